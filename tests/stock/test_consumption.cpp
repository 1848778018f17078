#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "stock/Consumption.h"

#include <gtest/gtest.h>

namespace {

void addCollector(Database& db, int key, double stock, const char* tracked, const char* deleted) {
    ExecSql(db,
            QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, db, kelldb, "
                           "torolve) VALUES (?, ?, ?, ?, ?, ?);"),
            {key, QStringLiteral("G%1").arg(key), QStringLiteral("gyűjtő %1").arg(key), stock,
             QString::fromLatin1(tracked), QString::fromLatin1(deleted)});
}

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

    ConsumeStock(f.app, 7, 3);

    EXPECT_NEAR(stockOf(f.db, 1), 9.88, 1e-9);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 2), 10.0);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 3), 10.0);
    EXPECT_NEAR(stockOf(f.db, 5), -0.25, 1e-9);

    // A second group of the same bill reduces the same collector again.
    ConsumeStock(f.app, 7, 1);
    EXPECT_NEAR(stockOf(f.db, 1), 9.84, 1e-9);
}

TEST(ConsumeStock, ItemWithoutRecipeChangesNothing) {
    TestDataFolder f;
    addCollector(f.db, 1, 4.0, "I", "N");
    ConsumeStock(f.app, 99, 5);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 1), 4.0);
}
