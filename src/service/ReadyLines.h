#pragma once

#include <QString>

// The FROM and WHERE of the open order lines (rendelma r) with a kitchen line
// (konyhasor s) that is ready: the board, the till's marks and the waiters'
// floor select their tables from it. Both sides are read through their
// indexes (the open lines by paid flag, the kitchen's by state and by order
// line), never through the kitchen's history.
QString ReadyOpenLinesFrom();
