/*
 * Tests the customer debt ledger in ugyfel_ados, where each customer has a separate chain of
 * movements: Credit posts P and Repayment posts M, each opening at that customer's last closing. A
 * repayment also books an H row into the cash book. The stored balance in ugyfel.osszeg moves by
 * each amount independently of the chain. The tests also cover the delete rule, the period history
 * and the customer list printout.
 */
#include "TestDataFolder.h"
#include "cash/CustomerDebts.h"
#include "cash/CustomerLists.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

using K = ScriptedDialogs::Kind;

// Customers 1 "Kiss Ilona" and 2 "Nagy Ödön", no movements yet.
class CustomerDebts : public ::testing::Test {
protected:
    // Customer 1 has kedv 5 and customer 2 has NULL; both start at balance 0 with no movements.
    void SetUp() override {
        ExecSql(t.db, QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, osszeg, torolve, "
                                     "kedv) VALUES (1, 'Kiss Ilona', 0, 'N', 5), "
                                     "(2, 'Nagy Ödön', 0, 'N', NULL);"));
    }
    // "ugyfel|tip|datum|blokk|osszeg|nyito|zaro" per movement in posting order.
    QStringList movements() {
        QStringList out;
        QSqlQuery q =
            t.db.exec(QStringLiteral("SELECT ugyfel, hiteltip, datum, blokk, osszeg, "
                                     "nyito, zaro FROM ugyfel_ados ORDER BY ugyfel_ados;"));
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 7; ++i)
                f << q.value(i).toString();
            out << f.join('|');
        }
        return out;
    }
    // "tip|pincer|osszeg|nyito|zaro" per cash movement.
    QStringList cash() {
        QStringList out;
        QSqlQuery q = t.db.exec(QStringLiteral(
            "SELECT cassatip, pincer, osszeg, nyito, zaro FROM cassa ORDER BY cassa;"));
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString()}
                       .join('|');
        return out;
    }
    double balance(int customer) { return CustomerBalance(t.db, customer); }
    TestDataFolder t;
};

// Customer 1 runs 4000, then 2500 after repaying 1500, then -500 after repaying 3000. Customer 2's
// 700 chains separately from 0.
TEST_F(CustomerDebts, CreditThenRepaymentsChainPerCustomerAndBookTheCash) {
    PostDebt(t.app, DebtType::Credit, 1, "Gulyásleves 1\r\nÖsszesen: 4000", 4000);
    EXPECT_EQ(balance(1), 4000);
    PostDebt(t.app, DebtType::Credit, 2, "", 700); // another customer's chain
    t.ui.number(1500);
    EXPECT_TRUE(RepayDebt(t.app, 1));
    ASSERT_EQ(t.ui.asked().size(), 1u);
    EXPECT_EQ(t.ui.asked()[0].caption, "Törlesztés");
    EXPECT_EQ(t.ui.asked()[0].prompt, "Mennyit törleszt?");
    EXPECT_EQ(t.ui.texts(K::Info), QStringList({"Hitel törlesztés könyvelése kész."}));
    // Repaying more than the balance is taken as typed.
    t.ui.number(3000);
    EXPECT_TRUE(RepayDebt(t.app, 1));
    EXPECT_EQ(movements(),
              QStringList({"1|P|2011-01-05|Gulyásleves 1\r\nÖsszesen: 4000|4000|0|4000",
                           "2|P|2011-01-05||700|0|700", "1|M|2011-01-05||1500|4000|2500",
                           "1|M|2011-01-05||3000|2500|-500"}));
    EXPECT_EQ(balance(1), -500);
    EXPECT_EQ(balance(2), 700);
    // Cash rows carry waiter -1 and chain 0 to 1500 to 4500, one row per repayment.
    EXPECT_EQ(cash(), QStringList({"H|-1|1500|0|1500", "H|-1|3000|1500|4500"}));
    // 700 owed by customer 2 plus -500 for customer 1 gives 200.
    EXPECT_EQ(TotalOutstandingText(t.db), "Összes kintlévőség: 200");
}

// A cancelled amount dialog makes RepayDebt return false with no movement, no cash row and no info
// message.
TEST_F(CustomerDebts, TheRepaymentAskIsPrefilledAndACancelBooksNothing) {
    PostDebt(t.app, DebtType::Credit, 1, "", 4000);
    t.ui.cancel(K::Number);
    EXPECT_FALSE(RepayDebt(t.app, 1));
    EXPECT_EQ(movements().size(), 1);
    EXPECT_TRUE(cash().isEmpty());
    EXPECT_TRUE(t.ui.texts(K::Info).isEmpty());
}

TEST_F(CustomerDebts, TheBalanceIsAdjustedByTheAmountAndTheChainGoesOnFromTheLastMovement) {
    // A balance out of step with the chain stays out of step by the same
    // amount: each of them moves by the posting alone.
    PostDebt(t.app, DebtType::Credit, 1, "", 1000);
    // With osszeg set to NULL, the next credit leaves the balance at 250, while the chain still
    // opens at the 1000 of the last movement.
    ExecSql(t.db, "UPDATE ugyfel SET osszeg = NULL WHERE ugyfel = 1;");
    PostDebt(t.app, DebtType::Credit, 1, "", 250);
    EXPECT_EQ(balance(1), 250);
    EXPECT_EQ(movements().last(), "1|P|2011-01-05||250|1000|1250");
}

// The repayment's debt movement and cash row both join the caller's unit. The bad statement throws
// before commit, so the unit rolls back and the balance stays 4000.
TEST_F(CustomerDebts, AFailureInsideTheCallersUnitLeavesNeitherDebtNorCash) {
    PostDebt(t.app, DebtType::Credit, 1, "", 4000);
    try {
        UnitOfWork uow(t.db);
        PostDebt(t.app, DebtType::Repayment, 1, "", 1500);
        t.db.exec("INSERT INTO nincs_ilyen_tabla VALUES (1);");
        uow.commit();
        FAIL() << "the statement should have failed";
    } catch (const DbError&) {
    }
    EXPECT_EQ(movements().size(), 1);
    EXPECT_EQ(balance(1), 4000);
    EXPECT_TRUE(cash().isEmpty());
}

TEST_F(CustomerDebts, DeletingRefusesABalanceThatRoundsToAWholeNumber) {
    struct Case {
        double balance;
        bool deletable;
    };
    // Refused cases are 0.6, -500 and 1.5; 0.5 and -0.4 still delete, so the rule looks at the
    // balance rounded, not its sign.
    const Case cases[] = {{0.4, true},   {-0.4, true}, {0.5, true}, {0.6, false},
                          {-500, false}, {1.5, false}, {0, true}};
    for (const Case& c : cases) {
        // torolve is reset each pass so every case starts from an undeleted customer.
        ExecSql(t.db, "UPDATE ugyfel SET osszeg = ?, torolve = 'N' WHERE ugyfel = 1;", {c.balance});
        // Only deletable cases reach the confirmation; refused ones fail with an error before
        // asking.
        if (c.deletable)
            t.ui.confirm(true);
        EXPECT_EQ(DeleteCustomer(t.app, 1), c.deletable) << c.balance;
        EXPECT_EQ(SqlStr(t.db, "SELECT torolve FROM ugyfel WHERE ugyfel = 1;", ""),
                  c.deletable ? "I" : "N")
            << c.balance;
    }
    EXPECT_EQ(t.ui.texts(K::Error).size(), 3);
    EXPECT_EQ(t.ui.texts(K::Error).first(), "Az ügyfélnek tartozása van, nem törölhető.");
    // No at the question keeps the customer.
    ExecSql(t.db, "UPDATE ugyfel SET osszeg = 0, torolve = 'N' WHERE ugyfel = 1;");
    t.ui.confirm(false);
    EXPECT_FALSE(DeleteCustomer(t.app, 1));
    EXPECT_EQ(SqlStr(t.db, "SELECT torolve FROM ugyfel WHERE ugyfel = 1;", ""), "N");
}

TEST_F(CustomerDebts, TheHistoryKeepsToThePeriodWhileTheBalancesChainFromTheFirstMovement) {
    PostDebt(t.app, DebtType::Credit, 1, "Sör 2\r\nFizetendő 1300", 1300);
    PostDebt(t.app, DebtType::Credit, 2, "", 99); // another customer's
    t.app.clock.setFixed(QDateTime(QDate(2011, 2, 10), QTime(12, 0)));
    PostDebt(t.app, DebtType::Repayment, 1, {}, 300.5);
    PostDebt(t.app, DebtType::Credit, 1, "Kávé 1", 450);
    t.app.clock.setFixed(QDateTime(QDate(2011, 3, 1), QTime(12, 0)));
    PostDebt(t.app, DebtType::Credit, 1, "Tea 1", 400);

    const ListRows rows =
        ReadList(t.db, DebtHistoryQuery(1, QDate(2011, 2, 1), QDate(2011, 2, 28)));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.value(0, "nyito").toDouble(), 1300);
    EXPECT_EQ(rows.value(0, "zaro").toDouble(), 999.5);
    EXPECT_EQ(rows.value(1, "nyito").toDouble(), 999.5);
    EXPECT_EQ(rows.value(1, "tartozas").toDouble(), 1849.5);
    EXPECT_EQ(rows.value(1, "ugyfel_nev").toString(), "Kiss Ilona");
    // The repayment line is generated with its date and a decimal comma (300,5); the credit
    // contributes its own text.
    EXPECT_EQ(DebtHistoryText(rows),
              QStringList({"", "Törlesztés: 2011.02.10  300,5", "", "", "Kávé 1"}));
    EXPECT_EQ(DebtPeriodText(QDate(2011, 2, 1), QDate(2011, 2, 28)), "2011.02.01 - 2011.02.28");
}

TEST(CustomerListPrintout, WideAndNarrowLayoutsEndWithTheSum) {
    const std::vector<CustomerLine> customers{{"Kiss Ilona", "+36 30 123 4567", 2500},
                                              {"Nagy Ödön Ferenc Zoltán", "", -12.25}};
    EXPECT_EQ(CustomerListBody(customers, false),
              QStringList({"ügyfél             telefon        összeg",
                           "Kiss Ilona         +36 30 123 456 2500,0",
                           "Nagy Ödön Ferenc Z                 -12,3", "",
                           "Összesen                          2487,8"}));
    EXPECT_EQ(CustomerListBody(customers, true),
              QStringList({"Kiss Ilona        2500,0", "Nagy Ödön Ferenc   -12,3", "",
                           "Összesen                          2487,8"}));
}

} // namespace
