#include "TestDataFolder.h"
#include "cash/CashLedger.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class CashLedger : public ::testing::Test {
protected:
    // "tip|datum|pincer|osszeg|nyito|zaro|szoveg" per row in posting order.
    QStringList rows() {
        QStringList out;
        QSqlQuery q = t.db.exec(QStringLiteral("SELECT cassatip, datum, pincer, osszeg, nyito, "
                                               "zaro, szoveg FROM cassa ORDER BY cassa;"));
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 7; ++i)
                f << q.value(i).toString();
            out << f.join('|');
        }
        return out;
    }
    TestDataFolder t;
};

TEST_F(CashLedger, EachPostingChainsFromTheLastRowInPostingOrder) {
    PostCash(t.app, "B", "nyitó", -1, 3000);
    PostCash(t.app, "K", "", -1, -5000); // nothing refuses a negative balance
    // A row dated later (a wrong clock once) does not break the chain.
    ExecSql(t.db, "UPDATE cassa SET datum = '2012-01-01' WHERE cassatip = 'K';");
    PostCash(t.app, "F", "", 2, 1234.5);
    EXPECT_EQ(rows(),
              QStringList({"B|2011-01-05|-1|3000|0|3000|nyitó", "K|2012-01-01|-1|-5000|3000|-2000|",
                           "F|2011-01-05|2|1234.5|-2000|-765.5|"}));
    // Old rows deleted: the next posting goes on from the last remaining one.
    ExecSql(t.db, "DELETE FROM cassa WHERE cassatip <> 'F';");
    PostCash(t.app, "H", "", -1, 100);
    EXPECT_EQ(rows().last(), "H|2011-01-05|-1|100|-765.5|-665.5|");
}

TEST_F(CashLedger, APostingInsideTheCallersUnitGoesWithItsRollback) {
    PostCash(t.app, "B", "", -1, 500);
    {
        UnitOfWork uow(t.db);
        PostCash(t.app, "F", "", 1, 700);
        EXPECT_EQ(LastCashBalance(t.app), 1200);
    }
    EXPECT_EQ(LastCashBalance(t.app), 500);
    PostCash(t.app, "F", "", 1, 50);
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(rows().last(), "F|2011-01-05|1|50|500|550|");
}

} // namespace
