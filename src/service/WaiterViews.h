#pragma once

// What a waiter's phone shows, read from the store: the floor with the open
// totals and ready lines, a table's open lines, the items to order and the
// storno reasons. The phone's handlers turn them into JSON.

#include "service/Board.h"
#include "service/FloorPlan.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <vector>

class Database;

// The floor in board order, placed (ArrangeUnplaced), with per table the
// number of open lines the kitchen has ready.
struct WaiterFloor {
    std::vector<FloorTable> tables;
    QHash<int, int> readyLines; // asztal → count
};
WaiterFloor LoadWaiterFloor(Database& db);
// One table of the floor; false when there is no such live table.
bool LoadWaiterTable(Database& db, int asztal, FloorTable& table, int& readyLines);

// The table's open lines that have been sent to the kitchen (or needed no
// ticket): nyomtatva 'I'.
QSet<int> SentOrderLines(Database& db, int asztal);

// An item the phone offers, as the till's item picker has it.
struct ItemChoice {
    int id = 0;
    QString code;
    QString name;
    double price = 0;
    bool askPrice = false;
};
inline constexpr int kMaxItemChoices = 60;
// The live items whose code or name contains search (case and accents
// ignored), or of one category code; in the picker's order (by code), at most
// kMaxItemChoices.
std::vector<ItemChoice> FindItems(Database& db, const QString& search);
std::vector<ItemChoice> ItemsOfCategory(Database& db, const QString& category);

// The item categories that have live items, by code; the name is the
// category's name where a category has that number, else the code.
struct ItemCategory {
    QString code;
    QString name;
};
std::vector<ItemCategory> ItemCategories(Database& db);

struct StornoReason {
    int id = 0;
    QString name;
};
std::vector<StornoReason> StornoReasons(Database& db);

// The waiter's name; empty when there is none with that key.
QString WaiterName(Database& db, int pincer);
