#pragma once

class Database;

// The kitchen's finished lines of closed days leave the working table
// (konyhasor) for the history (konyhatortenet): the screens, the board and the
// till's marks then read only the open day, however long the kitchen has
// worked. A line moves when the day close has cut it from its order line
// (rendelesazon is null), when it is finished (made, or voided and seen by the
// cook) and when nothing of its run is left to make or to see: a card still on
// a screen keeps every line. Run by the day close and by the upgrade, inside
// their unit of work; returns the number of lines moved.
int MoveFinishedKitchenLines(Database& db);
