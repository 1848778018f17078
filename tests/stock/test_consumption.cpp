/*
 * Checks how selling an item lowers collector stock through its cikkgyujto recipe rows.
 * ConsumeStock handles one item and a quantity through the app context. ConsumeBillStock handles a
 * list of rendelma keys on the database and is run inside a committed UnitOfWork. Both are
 * expected to skip collectors whose kelldb is N or whose torolve is I, and recipe rows that point
 * at no collector; stock is allowed to go below zero.
 */
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "stock/Consumption.h"

#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

void addCollector(Database& db, int key, double stock, const char* tracked, const char* deleted) {
    ExecSql(db,
            QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, db, kelldb, "
                           "torolve) VALUES (?, ?, ?, ?, ?, ?);"),
            {key, QStringLiteral("G%1").arg(key), QStringLiteral("gyűjtő %1").arg(key), stock,
             QString::fromLatin1(tracked), QString::fromLatin1(deleted)});
}

// Returns -999 when no gyujto row has the key, so a missing collector shows up as that value
// rather than as zero.
double stockOf(Database& db, int key) {
    return SqlFloat(db, QStringLiteral("SELECT db FROM gyujto WHERE gyujto = ?;"), -999, {key});
}

} // namespace

// One item uses five collectors: tracked, untracked, deleted, missing and a
// small stock that goes negative.
TEST(ConsumeStock, TakesRecipeTimesQuantityFromTrackedLiveCollectorsOnly) {
    TestDataFolder f;
    addCollector(f.db, 1, 10.0, "I", "N");
    addCollector(f.db, 2, 10.0, "N", "N");
    addCollector(f.db, 3, 10.0, "I", "I");
    addCollector(f.db, 5, 0.5, "I", "N");
    const QString recipe =
        QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (7, ?, ?);");
    ExecSql(f.db, recipe, {1, 0.04});
    ExecSql(f.db, recipe, {2, 0.04});
    ExecSql(f.db, recipe, {3, 0.04});
    ExecSql(f.db, recipe, {4, 0.04}); // no such collector
    ExecSql(f.db, recipe, {5, 0.25});

    // Three units: collector 1 loses 3 x 0.04 = 0.12 and drops to 9.88, and collector 5 loses 3 x
    // 0.25 = 0.75, going from 0.5 to -0.25. Collector 2 is untracked, 3 is deleted and 4 is
    // missing, so they stay as they were.
    ConsumeStock(f.app, 7, 3);

    EXPECT_NEAR(stockOf(f.db, 1), 9.88, 1e-9);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 2), 10.0);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 3), 10.0);
    EXPECT_NEAR(stockOf(f.db, 5), -0.25, 1e-9);

    // A second group of the same bill reduces the same collector again.
    ConsumeStock(f.app, 7, 1);
    // 9.88 - 1 x 0.04 = 9.84. Each call subtracts again; nothing marks the item as already
    // consumed.
    EXPECT_NEAR(stockOf(f.db, 1), 9.84, 1e-9);
}

TEST(ConsumeStock, ItemWithoutRecipeChangesNothing) {
    TestDataFolder f;
    addCollector(f.db, 1, 4.0, "I", "N");
    // Item 99 has no cikkgyujto rows, so the call finds nothing to subtract.
    ConsumeStock(f.app, 99, 5);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 1), 4.0);
}

// A whole bill in one statement takes off what consuming it line by line
// does: items repeated on several lines, recipes sharing collectors, a
// deleted line, an item without recipe, untracked and deleted collectors.
TEST(ConsumeBillStock, MatchesLineByLineConsumption) {
    TestDataFolder f;
    addCollector(f.db, 1, 10.0, "I", "N");
    addCollector(f.db, 2, 10.0, "N", "N");
    addCollector(f.db, 3, 10.0, "I", "I");
    addCollector(f.db, 4, 0.5, "I", "N");
    const QString recipe =
        QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (?, ?, ?);");
    // Item 7 uses all four collectors, and item 8 shares collectors 1 and 4 with it; item 9 gets
    // no recipe at all.
    for (const auto& [item, collector, perUnit] : std::vector<std::tuple<int, int, double>>{
             {7, 1, 0.04}, {7, 2, 0.04}, {7, 3, 0.04}, {7, 4, 0.25}, {8, 1, 0.5}, {8, 4, 1.0}})
        ExecSql(f.db, recipe, {item, collector, perUnit});
    // item, quantity, deleted
    const std::vector<std::tuple<int, int, const char*>> lines = {
        {7, 2, "N"}, {8, 1, "N"}, {7, 3, "N"}, {9, 4, "N"}, {8, 5, "I"}, {7, 1, "N"}};
    QList<int> keys;
    for (const auto& [item, quantity, deleted] : lines) {
        ExecSql(f.db,
                QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                               "cikkazon, db, ar, fizetve, nyomtatva, torolve, rogzitve) VALUES "
                               "('2011-01-05', 1, 4, 1, 0, ?, ?, 100, 'N', 'I', ?, '18:00:00');"),
                {item, quantity, QString::fromLatin1(deleted)});
        // Each line's key is read back as the highest rendelesazon. keys therefore holds one key
        // per line in insertion order, including the deleted line.
        keys << SqlInt(f.db, QStringLiteral("SELECT MAX(rendelesazon) FROM rendelma;"), 0);
    }
    const auto stocks = [&f] {
        std::vector<double> out;
        for (int c = 1; c <= 4; ++c)
            out.push_back(stockOf(f.db, c));
        return out;
    };
    // Restores every collector's starting stock, so the whole-bill run starts from the same state
    // as the line-by-line run.
    const auto reset = [&f] {
        ExecSql(f.db, QStringLiteral("UPDATE gyujto SET db = 10 WHERE gyujto < 4;"));
        ExecSql(f.db, QStringLiteral("UPDATE gyujto SET db = 0.5 WHERE gyujto = 4;"));
    };

    // The reference run skips the line marked I. ConsumeBillStock, in contrast, receives all six
    // keys and must leave that line out by itself.
    for (const auto& [item, quantity, deleted] : lines)
        if (QLatin1String(deleted) == QLatin1String("N"))
            ConsumeStock(f.app, item, quantity);
    const std::vector<double> lineByLine = stocks();
    reset();
    {
        // The bill version works on the database directly, so the test supplies the transaction
        // and commits it before reading the stocks.
        UnitOfWork uow(f.db);
        ConsumeBillStock(f.db, keys);
        uow.commit();
    }
    const std::vector<double> wholeBill = stocks();

    // 10 - 6 x 0.04 - 1 x 0.5; 0.5 - 6 x 0.25 - 1 x 1.
    EXPECT_NEAR(wholeBill[0], 9.26, 1e-9);
    EXPECT_DOUBLE_EQ(wholeBill[1], 10.0);
    EXPECT_DOUBLE_EQ(wholeBill[2], 10.0);
    EXPECT_DOUBLE_EQ(wholeBill[3], -2.0);
    // Comparing against the line-by-line run also covers collectors 2 and 3, which must stay at 10
    // in both runs.
    for (size_t i = 0; i < lineByLine.size(); ++i)
        EXPECT_NEAR(wholeBill[i], lineByLine[i], 1e-9) << "collector " << i + 1;
}
