#pragma once

#include "SideBySide.h"

#include <utility>
#include <vector>

// Puts 20 open lines of different items on the free table (outside the timing).
void FillTwentyLines(Database& db);

// The least for a settled cash bill, in one unit: the table's open lines read
// once (the bill's text, its total and its cash-register groups come from
// them), the bill number after the day's largest (the end of its index), the
// stock of the bill's recipes taken in one statement, the cash posted after
// the last balance, the lines marked paid, the table freed and the change
// logged for the other screens.
struct BareSettlement {
    explicit BareSettlement(Database& d);
    // Settles table t; returns the groups and "Össz:" the panel shows.
    std::vector<std::pair<QString, double>> run(int t);

    Database& db;
    Bare lines, billNo, stock, method, tender, balance, cash, mark, freeTable, change;
};
