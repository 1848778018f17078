/*
 * Tests the cash book, where each PostCash call appends a cassa row whose opening (nyito) is the
 * previous row's closing (zaro) in key order, and whose closing is opening plus amount. The tests
 * cover that chain, rollback inside a caller's UnitOfWork, the deposit and withdrawal dialogs, the
 * period list and its printouts, and two threads posting at once. Each test gets a fresh
 * TestDataFolder, which supplies the database, the AppContext and the ScriptedDialogs.
 * ScriptedDialogs answers each question from answers queued beforehand, and allAnswered confirms
 * that every queued answer was used.
 */
#include "TestDataFolder.h"
#include "cash/CashLedger.h"
#include "cash/CashRegister.h"
#include "core/DataFolder.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Fixture owning a fresh TestDataFolder per test; rows() flattens the cassa table so a whole
// ledger can be compared as one string list.
class CashLedger : public ::testing::Test {
protected:
    // "tip|datum|pincer|osszeg|nyito|zaro|szoveg" per row in posting order.
    QStringList rows() {
        QStringList out;
        // Ordering by the cassa key gives posting order, not date order, which the first test
        // relies on after it moves a row's date.
        QSqlQuery q = t.db.exec(QStringLiteral("SELECT cassatip, datum, pincer, osszeg, nyito, "
                                               "zaro, szoveg FROM cassa ORDER BY cassa;"));
        while (q.next()) {
            QStringList f;
            // The seven columns match the select list; numbers come back through toString, so 3000
            // prints as "3000" and 1234.5 as "1234.5".
            for (int i = 0; i < 7; ++i)
                f << q.value(i).toString();
            out << f.join('|');
        }
        return out;
    }
    TestDataFolder t;
};

// Trace: B 3000 runs 0 to 3000; K -5000 runs 3000 to -2000; F 1234.5 runs -2000 to -765.5. Every
// posting here is stamped 2011-01-05.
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

// PostCash joins the open UnitOfWork; leaving the block without commit rolls the F 700 row back,
// and the balance returns to 500.
TEST_F(CashLedger, APostingInsideTheCallersUnitGoesWithItsRollback) {
    PostCash(t.app, "B", "", -1, 500);
    {
        UnitOfWork uow(t.db);
        PostCash(t.app, "F", "", 1, 700);
        // The uncommitted row is visible on the same connection, so the balance reads 500 + 700 =
        // 1200 inside the unit.
        EXPECT_EQ(LastCashBalance(t.app), 1200);
    }
    EXPECT_EQ(LastCashBalance(t.app), 500);
    PostCash(t.app, "F", "", 1, 50);
    // Two rows means the rolled-back F 700 row is gone, and the new F 50 chains from 500 to 550.
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(rows().last(), "F|2011-01-05|1|50|500|550|");
}

} // namespace

namespace {

using K = ScriptedDialogs::Kind;

// Without rendszergazda the deposit fails with an error before anything is asked. With the right
// granted, a cancelled amount dialog returns false, and a withdrawal posts as K with a negated
// amount.
TEST_F(CashLedger, DepositAndWithdrawalNeedTheAdministratorAndPostTheSignedAmount) {
    EXPECT_FALSE(DepositCash(t.app));
    EXPECT_EQ(t.ui.texts(K::Error), QStringList({"Nincs jogosultság a művelethez."}));
    t.app.jog.rendszergazda = true;
    t.ui.cancel(K::AmountAndText);
    EXPECT_FALSE(WithdrawCash(t.app));
    t.ui.amountAndText(3000, "váltópénz");
    EXPECT_TRUE(DepositCash(t.app));
    t.ui.amountAndText(5000, "");
    // 5000 is more than the 3000 in the drawer, so WithdrawCash asks for confirmation; the queued
    // yes lets it post.
    t.ui.confirm(true); // more than the drawer holds, taken all the same
    EXPECT_TRUE(WithdrawCash(t.app));
    EXPECT_EQ(rows(), QStringList({"B|2011-01-05|-1|3000|0|3000|váltópénz",
                                   "K|2011-01-05|-1|-5000|3000|-2000|"}));
    const auto& asked = t.ui.asked();
    // Entry 0 is the cancelled withdrawal's ask, so entries 1 and 2 are the deposit and the
    // withdrawal that went through.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[1].caption, "Kp berakás");
    EXPECT_EQ(asked[1].prompt, "Mekkora összeget raksz be?");
    EXPECT_EQ(asked[2].caption, "Kp kivét");
    EXPECT_EQ(asked[2].prompt, "Mekkora összeget veszel ki?");
}

// A withdrawal larger than the drawer's balance is asked about, showing the
// balance; an absurd or negative amount is refused and asked again.
TEST_F(CashLedger, AWithdrawalAboveTheBalanceAsksAndAbsurdAmountsAreRefused) {
    // Balance 3000. A 3500 withdrawal is asked about and refused; exactly 3000 passes with no
    // question, so only a strictly larger amount is asked about.
    t.app.jog.rendszergazda = true;
    PostCash(t.app, "B", "", -1, 3000);
    t.ui.amountAndText(3500, "");
    t.ui.confirm(false);
    EXPECT_FALSE(WithdrawCash(t.app));
    EXPECT_EQ(t.ui.texts(K::Confirm),
              QStringList{"A kivét (3 500 Ft) nagyobb, mint a kassza egyenlege (3 000 Ft).\r\n"
                          "Mégis kiveszi?"});
    EXPECT_EQ(rows().size(), 1);

    t.ui.clear();
    t.ui.amountAndText(3000, ""); // the whole balance: no question
    EXPECT_TRUE(WithdrawCash(t.app));
    // Three answers queued for one deposit: the first two are refused and asked again, and 200 is
    // accepted.
    t.ui.amountAndText(99999999999.0, "");
    t.ui.amountAndText(-200, "");
    t.ui.amountAndText(200, "");
    EXPECT_TRUE(DepositCash(t.app));
    // One identical error for each of the two refused amounts, 99999999999 and -200.
    EXPECT_EQ(t.ui.texts(K::Error), QStringList(2, "Az összeg 0 és 10 000 000 között lehet."));
    EXPECT_TRUE(t.ui.texts(K::Confirm).isEmpty());
    // The 3000 withdrawal emptied the drawer, so the deposit opens at 0.
    EXPECT_EQ(rows().last(), "B|2011-01-05|-1|200|0|200|");
    EXPECT_TRUE(t.ui.allAnswered());
}

// The period list filters on datum, so after B moves to 01-04 the one-day query for 01-05 returns
// only F, joined to the waiter's and the type's names. The printout is checked in the wide and the
// narrow layout.
TEST_F(CashLedger, ThePeriodListAndItsPrintoutKeepToThePeriod) {
    ExecSql(t.db, "INSERT INTO pincer (pincer, pincer_nev) VALUES (2, 'Béla');");
    PostCash(t.app, "B", "", -1, 3000);
    PostCash(t.app, "F", "", 2, 1234);
    // Setting ido as well makes B print at 09:30, while F keeps the 18:05 it was posted with.
    ExecSql(t.db, "UPDATE cassa SET datum = '2011-01-04', ido = '09:30:00' WHERE cassatip = 'B';");
    const ListRows day = ReadList(t.db, CashListQuery(QDate(2011, 1, 5), QDate(2011, 1, 5)));
    ASSERT_EQ(day.size(), 1);
    EXPECT_EQ(day.value(0, "pincer_nev").toString(), "Béla");
    EXPECT_EQ(day.value(0, "cassatip_nev").toString(), "Bevétel forgalomból");
    EXPECT_EQ(CashPeriodTitle(QDate(2011, 1, 4), QDate(2011, 1, 5)),
              "Időszak szűrés: 2011.január.04 - 2011.január.05");

    // In the wide layout each row is one line with the waiter name cut to three letters ("Bél").
    // In the narrow layout each row splits over two lines, the name in full.
    struct Case {
        bool narrow;
        QStringList body;
    };
    const Case cases[] = {
        {false,
         {"# dátum idő   pin  nyitó  összeg    záró", "",
          "B 01.04 09:30          0    3000    3000", "F 01.05 18:05 Bél   3000    1234    4234"}},
        {true,
         {"B 01.04 09:30          ", "       0    3000    3000", "F 01.05 18:05 Béla     ",
          "    3000    1234    4234"}},
    };
    for (const Case& c : cases) {
        t.app.beall.NarrowReceipt = c.narrow;
        t.app.beall.ReceiptWidthOffset = c.narrow ? -18 : -2;
        const QStringList text =
            CashReportText(t.app, "cassa", QDate(2011, 1, 4), QDate(2011, 1, 5));
        // The body is located by its first line, so the header above it does not have to match
        // exactly.
        const qsizetype at = text.indexOf(c.body[0]);
        // On a miss, the layout flag and the whole text are printed to show what was produced.
        ASSERT_GE(at, 0) << c.narrow << text.join("|\n").toStdString();
        EXPECT_EQ(text.mid(at, c.body.size()), c.body) << c.narrow;
        // An empty line after the last body row separates it from the footer.
        EXPECT_EQ(text[at + c.body.size()], "") << c.narrow; // the footer follows
    }

    // The report form: a group per day, the count at the end.
    const RenderedReport report = CashReport(t.app, "cassa", QDate(2011, 1, 4), QDate(2011, 1, 5));
    const QStringList texts = report.texts();
    // "4 234" is F's closing with a space as thousands separator; "Összesen: 2 tétel" counts both
    // rows across the two day groups.
    for (const char* expected : {"Kassza", "2011.01.04 - 2011.01.05", "2011.01.04", "09:30",
                                 "2011.01.05", "Béla", "4 234", "Összesen: 2 tétel", "qrCassa"})
        EXPECT_TRUE(texts.contains(expected)) << expected;
    EXPECT_LT(texts.indexOf("2011.01.04"), texts.indexOf("2011.01.05"));
    // Writes a PDF only when the environment variable is set; the assertions do not depend on it.
    if (const char* shots = getenv("ZO_SCREENSHOT_DIR"))
        WriteReportPdf(report, QString::fromLocal8Bit(shots) + "/qrCassa.pdf");

    // Like every list, the printout opens in the preview even with "Előbb
    // nyomtatási kép" off; closing it prints nothing.
    t.app.beall.elobbnyomkep = false;
    t.app.beall.csiliviliblokk = false;
    // The queued preview answer closes the preview without printing; exactly one preview must
    // appear even with elobbnyomkep off.
    t.ui.preview(false);
    PrintCashReport(t.app, "cassa", QDate(2011, 1, 4), QDate(2011, 1, 5));
    ASSERT_EQ(t.ui.previews().size(), 1u);
    EXPECT_TRUE(t.ui.previews()[0].lines.contains("F 01.05 18:05 Béla     "));
    EXPECT_TRUE(t.ui.allAnswered());
}

} // namespace

namespace {

// Two tills posting at once, each on its own connection: one unbroken chain.
TEST(CashLedgerTills, TwoTillsPostingAtOnceKeepOneChain) {
    // 200 postings per till, 400 rows in all.
    constexpr int kPerTill = 200;
    TestDataFolder f;
    const QString store = f.store();
    // Each thread opens its own Database connection on the same store, because a Qt SQL connection
    // belongs to the thread that created it. A DbError is caught into the caller's string so the
    // main thread can assert on it after join.
    auto till = [&store](int waiter, QString& error) {
        try {
            Database db;
            OpenDataFolder(db, store);
            if (!db.isServer())
                ExecSql(db, QStringLiteral("PRAGMA synchronous=OFF;"));
            ScriptedDialogs ui;
            AppContext app(db, ui);
            for (int i = 0; i < kPerTill; ++i)
                PostCash(app, QStringLiteral("F"), {}, waiter, waiter * 10 + i % 3);
        } catch (const DbError& e) {
            error = e.message();
        }
    };
    QString errorA, errorB;
    std::thread a(till, 1, std::ref(errorA));
    std::thread b(till, 2, std::ref(errorB));
    a.join();
    b.join();
    ASSERT_EQ(errorA, QString());
    ASSERT_EQ(errorB, QString());
    QSqlQuery q =
        f.db.exec(QStringLiteral("SELECT nyito, osszeg, zaro FROM cassa ORDER BY cassa;"));
    // The store starts empty, so the first row must open at 0.
    double previous = 0;
    int rows = 0, breaks = 0;
    while (q.next()) {
        // A break is any row that does not open at the previous closing, or whose closing is not
        // opening + amount. Exact double comparison works because every amount is whole.
        if (q.value(0).toDouble() != previous ||
            q.value(2).toDouble() != q.value(0).toDouble() + q.value(1).toDouble())
            ++breaks;
        previous = q.value(2).toDouble();
        ++rows;
    }
    EXPECT_EQ(rows, 2 * kPerTill);
    EXPECT_EQ(breaks, 0);
}

} // namespace
