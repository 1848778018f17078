#pragma once

#include <QDate>
#include <QString>

class Database;

// The size of the generated restaurant. Scale 1 is the full history: two
// years at about 2,000 lines a day and a busy open day of 2,000 open and
// 50,000 paid lines; a small scale keeps the master data and shrinks the
// history and the open day, so a quick run still has every shape.
struct BenchSize {
    double scale = 1.0;
    unsigned seed = 2011;

    static constexpr int kTables = 100;
    static constexpr int kItems = 300;
    static constexpr int kCollectors = 60;
    static constexpr int kWaiters = 20;
    static constexpr int kCustomers = 40;
    static constexpr int kRooms = 20;
    static constexpr int kLinesPerDay = 2000;
    // Tables whose food the kitchen is still making: the cards on its screens.
    static constexpr int kOpenCards = 40;
    // Finished kitchen lines of the closed days (in the kitchen's history);
    // negative: a busy kitchen's year, shrunk with the scale.
    int kitchenHistory = -1;

    int historyDays() const;
    int openLines() const;
    int paidLines() const;
    int cashDays() const;
    int kitchenLines() const;
};

// The open business day (shift 1); the history ends the day before.
QDate BenchOpenDay();
// The table the generator leaves without lines, for the flows that fill one.
inline constexpr int kBenchFreeTable = BenchSize::kTables;
// The PIN of waiter n (1-based) of the generated data.
QString BenchWaiterPin(int n);

// Fills a new data folder's store with a seeded, realistic restaurant: tables,
// waiters with PINs, units, categories, collectors with stock, items with
// recipes, customers with debts, rooms, a year of cash movements, the closed
// days of the history with their lines in rendeles, and the busy open day in
// rendelma (open lines on every table but the free one), the kitchen's two
// paperless screens with every line of the open day sent (the first
// kOpenCards tables still waiting for theirs, the other lines made) and a
// year of finished kitchen lines in its history. Same size and seed, same
// data. Throws DbError.
void GenerateBenchData(Database& db, const BenchSize& size);

// Only waiters: count of them with the PINs of BenchWaiterPin.
void GenerateWaiters(Database& db, int count);
