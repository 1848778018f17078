#pragma once

#include "service/Board.h"

#include <QRect>
#include <QTime>
#include <vector>

class Database;

// One table of "Asztaltérkép": where the owner placed it ("Elhelyezés") and
// what is going on there.
struct FloorTable {
    BoardTable board;     // name, waiter and state, as on the list board
    QRect place;          // l, t, w, h as stored; see ArrangeUnplaced
    double openTotal = 0; // the open, not deleted lines
    int openLines = 0;
    QTime firstOpen; // when the earliest open line was recorded; invalid without one
};

// Every live table in board order with its place, state, waiter, open total
// and the time of its first open line, read in one statement.
std::vector<FloorTable> LoadFloorPlan(Database& db);

// Gives a place to the tables that have none of their own: no stored size, or
// the very box of a table before them (an upgraded store gives every old table
// the same place). They are set in rows under the placed tables, in board
// order, so that every table can be seen and reached.
void ArrangeUnplaced(std::vector<FloorTable>& tables);

// Whole minutes from the time to now, on the same day or from the day before
// (a table opened before midnight).
int MinutesSince(const QTime& since, const QTime& now);

// The table an arrow key moves to from the one at index from: the nearest table
// whose centre lies in that direction (within a 45° cone first, then anywhere
// on that side); from itself when there is none.
enum class FloorDirection { Left, Right, Up, Down };
int NeighbourTable(const std::vector<QRect>& places, int from, FloorDirection direction);
