#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "service/BillNumber.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr int kUnitsPerTill = 1500;

// One till: its own connection (a connection belongs to its thread), taking a
// bill number as the settlement takes it and posting to the cash book with a running balance, one
// unit of work per sale, as the settlement does.
void RunTill(const QString& store, int waiter, QString& error) {
    try {
        Database db;
        OpenDataFolder(db, store);
        // Durability is not under test here; the locking is.
        if (!db.isServer())
            ExecSql(db, QStringLiteral("PRAGMA synchronous=OFF;"));
        for (int i = 0; i < kUnitsPerTill; ++i) {
            UnitOfWork uow(db);
            const int bill = NextBillNumber(db);
            ExecSql(db,
                    QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                                   "cikkazon, db, ar, fizetve, nyomtatva, torolve) VALUES "
                                   "('2011-01-05', 1, ?, ?, ?, 1, 1, 10, 'I', 'I', 'N');"),
                    {waiter, waiter, bill});
            const double opening = SqlFloat(
                db, QStringLiteral("SELECT zaro FROM cassa ORDER BY cassa DESC LIMIT 1;"), 0);
            const double amount = waiter * 100 + i % 7;
            ExecSql(
                db,
                QStringLiteral("INSERT INTO cassa (cassatip, datum, ido, pincer, osszeg, nyito, "
                               "zaro) VALUES ('F', '2011-01-05', '18:05:00', ?, ?, ?, ?);"),
                {waiter, amount, opening, opening + amount});
            uow.commit();
        }
    } catch (const DbError& e) {
        error = e.message();
    }
}

} // namespace

TEST(TwoTills, BillNumbersStayUniqueAndTheCashBalanceChainUnbroken) {
    TestDataFolder f;
    f.db.close();
    QString errorA, errorB;
    std::thread a(RunTill, f.store(), 1, std::ref(errorA));
    std::thread b(RunTill, f.store(), 2, std::ref(errorB));
    a.join();
    b.join();
    ASSERT_EQ(errorA, QString());
    ASSERT_EQ(errorB, QString());
    OpenDataFolder(f.db, f.store());

    constexpr int total = 2 * kUnitsPerTill;
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(DISTINCT rendeles) FROM rendelma;"), -1),
              total);
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT MAX(rendeles) FROM rendelma;"), -1), total);
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE pincer = 1;"), -1),
              kUnitsPerTill);

    // Every posting opens with the balance the previous one closed with.
    QSqlQuery q =
        f.db.exec(QStringLiteral("SELECT nyito, osszeg, zaro FROM cassa ORDER BY cassa;"));
    double previous = 0;
    int rows = 0, breaks = 0;
    while (q.next()) {
        const double nyito = q.value(0).toDouble();
        if (nyito != previous || q.value(2).toDouble() != nyito + q.value(1).toDouble())
            ++breaks;
        previous = q.value(2).toDouble();
        ++rows;
    }
    EXPECT_EQ(rows, total);
    EXPECT_EQ(breaks, 0);
    EXPECT_DOUBLE_EQ(previous, SqlFloat(f.db, QStringLiteral("SELECT SUM(osszeg) FROM cassa;"), 0));
}
