#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"

#include <gtest/gtest.h>

TEST(Database, NextIdStartsAtOneAndCountsDeletedRows) {
    TestDataFolder f;
    EXPECT_EQ(NextId(f.db, QStringLiteral("asztal")), 1);
    ExecSql(f.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, torolve) VALUES (41, 'A', 'I');"));
    EXPECT_EQ(NextId(f.db, QStringLiteral("asztal"), QStringLiteral("asztal")), 42);
}
