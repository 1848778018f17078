#include "TestDataFolder.h"
#include "cash/CashLedger.h"
#include "cash/DrawerCount.h"
#include "cash/PaymentMethods.h"
#include "cash/Tenders.h"
#include "core/SqlHelpers.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// Waiters Anna 1 and Béla 2, the default payment methods (K 1 cash, B 2 bank
// card, S 3 SZÉP card), the day 2011-01-05 shift 2 open. The day before left
// 10 000 in the drawer; today a 5 000 cash bill, a 4 000 card bill of Béla's
// with a 500 tip on the card, a 3 000 cash bill of Anna's with a 300 cash tip,
// a 2 000 withdrawal and a 1 000 deposit: the drawer should hold 16 500 (the
// card tip is Béla's, paid from the drawer; the cash tip never went in).
class DrawerCount : public ::testing::Test {
protected:
    void SetUp() override {
        t.app.state.BusinessDate = QDate(2011, 1, 5);
        t.app.state.CurrentShift = 2;
        t.app.jog.napzar = true;
        t.app.jog.felhasznalo = QStringLiteral("fonok");
        ExecSql(t.db, QStringLiteral("INSERT INTO pincer (pincer, pincer_nev) VALUES (1, 'Anna'), "
                                     "(2, 'Béla');"));
        t.app.clock.setFixed(QDateTime(QDate(2011, 1, 4), QTime(22, 0)));
        PostCash(t.app, QStringLiteral("B"), {}, -1, 10000);
        t.app.clock.setFixed(QDateTime(QDate(2011, 1, 5), QTime(18, 5)));
        const std::vector<PaymentMethod> methods = LoadPaymentMethods(t.db, true);
        pay(1, 1, CashPlan(Forint(5000), FirstOfKind(methods, PaymentKind::CashHuf)));
        PaymentInput card;
        card.parts = {{2, std::nullopt, std::nullopt}};
        card.tip = Forint(500);
        pay(2, 2, PlanPayment(Forint(4000), methods, card, 400));
        PaymentInput cash;
        cash.parts = {{1, Forint(3300), std::nullopt}};
        cash.tip = Forint(300);
        pay(3, 1, PlanPayment(Forint(3000), methods, cash, 400));
        PostCash(t.app, QStringLiteral("K"), {}, -1, -2000);
        PostCash(t.app, QStringLiteral("B"), {}, -1, 1000);
    }
    void pay(int billNo, int waiter, const PaymentPlan& plan) {
        ASSERT_TRUE(plan.ok()) << plan.refusal.toStdString();
        BookTenders(t.app, plan, {QDate(2011, 1, 5), 2, billNo, 3, waiter}, waiter);
    }
    // 16 000: one 10 000, one 5 000 and one 1 000 piece.
    static DrawerCountInput sixteenThousand() {
        DrawerCountInput c;
        c.pieces[1] = 1;
        c.pieces[2] = 1;
        c.pieces[4] = 1;
        return c;
    }
    // "type|waiter|amount|balance" of the cash book rows after the first n.
    QStringList cashRows(int after) {
        QStringList out;
        QSqlQuery q = t.db.exec(
            QStringLiteral("SELECT cassatip, pincer, osszeg, zaro FROM cassa WHERE cassa > ? ORDER "
                           "BY cassa;"),
            {after});
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.value(0).toString())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toDouble());
        return out;
    }
    int lastCassa() { return SqlInt(t.db, QStringLiteral("SELECT MAX(cassa) FROM cassa;"), 0); }

    TestDataFolder t;
};

TEST_F(DrawerCount, ShowsWhatTheDrawerShouldHoldAndBooksTheDifference) {
    const int before = lastCassa();
    t.ui.drawerCount(sixteenThousand());
    t.ui.confirm(true);
    t.ui.preview(false);
    const DrawerCountResult r = CloseDrawer(t.app);
    ASSERT_TRUE(r.booked);
    EXPECT_EQ(r.expected, Forint(16500));
    EXPECT_EQ(r.counted, Forint(16000));
    EXPECT_TRUE(t.ui.allAnswered());

    const DrawerCountQuestion& shown = t.ui.drawerCountsShown().at(0);
    EXPECT_FALSE(shown.blind);
    EXPECT_EQ(shown.expected, Forint(16500));
    QStringList figures;
    for (const DrawerFigure& f : shown.figures)
        figures << f.label + QLatin1Char('=') + f.amount.text();
    EXPECT_EQ(figures, QStringList({"Nyitó egyenleg=10 000", "Készpénzes bevétel=8 000",
                                    "Kp berakás=1 000", "Kp kivétel=-2 000",
                                    "Kártyás borravaló kifizetés=-500", "Várt készpénz=16 500"}));
    EXPECT_TRUE(t.ui.texts(K::Confirm).at(0).contains("Eltérés: -500 Ft (hiány)"));

    // Béla's card tip paid out, the shortage booked: the book holds what was counted.
    EXPECT_EQ(cashRows(before), QStringList({"T|2|-500|16500", "Z|-1|-500|16000"}));
    QSqlQuery q = t.db.exec(QStringLiteral(
        "SELECT datum, muszak, felhasznalo, nyito, bevetel, kivet, berakas, borravalo, vart, "
        "szamolt, elteres, cimletek, vak FROM kasszazaras;"));
    ASSERT_TRUE(q.next());
    QStringList row;
    for (int i = 0; i < 13; ++i)
        row << q.value(i).toString().trimmed();
    EXPECT_EQ(row.join('|'), "2011-01-05|2|fonok|10000|8000|-2000|1000|500|16500|16000|-500|"
                             "0;1;1;0;1;0;0;0;0;0;0;0|N");
    EXPECT_FALSE(q.next());

    // The slip went through the preview with the pieces and the difference.
    const QStringList slip = t.ui.previews().at(0).lines;
    const QString text = slip.join('\n');
    EXPECT_TRUE(text.contains("Kasszazárás"));
    EXPECT_TRUE(text.contains("10 000 x 1"));
    EXPECT_TRUE(text.contains("5 000 x 1"));
    EXPECT_TRUE(text.contains("Hiány"));

    // The next count starts where this one ended: 16 000 and nothing owed.
    t.ui.clear();
    t.ui.drawerCount(sixteenThousand());
    t.ui.confirm(true);
    t.ui.preview(false);
    const int second = lastCassa();
    const DrawerCountResult again = CloseDrawer(t.app);
    ASSERT_TRUE(again.booked);
    EXPECT_EQ(again.expected, Forint(16000));
    EXPECT_TRUE(again.difference().isZero());
    EXPECT_TRUE(cashRows(second).isEmpty());
}

TEST_F(DrawerCount, BlindCountHidesTheExpectedUntilCountedAndMayBeCountedAgain) {
    t.app.beall.VakSzamolas = true;
    DrawerCountInput more = sixteenThousand();
    more.pieces[5] = 1; // 16 500: the drawer is right after all
    t.ui.drawerCount(sixteenThousand());
    t.ui.confirm(false); // counted again
    t.ui.drawerCount(more);
    t.ui.confirm(true);
    t.ui.preview(false);
    const int before = lastCassa();
    const DrawerCountResult r = CloseDrawer(t.app);
    ASSERT_TRUE(r.booked);
    EXPECT_TRUE(r.difference().isZero());
    ASSERT_EQ(t.ui.drawerCountsShown().size(), 2u);
    for (const DrawerCountQuestion& q : t.ui.drawerCountsShown()) {
        EXPECT_TRUE(q.blind);
        EXPECT_TRUE(q.figures.empty());
        EXPECT_TRUE(q.expected.isZero());
    }
    // Once counted, the difference is told.
    EXPECT_TRUE(t.ui.texts(K::Confirm).at(0).contains("Várt készpénz: 16 500 Ft"));
    EXPECT_TRUE(t.ui.texts(K::Confirm).at(0).contains("Eltérés: -500 Ft"));
    EXPECT_EQ(cashRows(before), QStringList({"T|2|-500|16500"}));
    EXPECT_EQ(SqlStr(t.db, QStringLiteral("SELECT vak FROM kasszazaras;"), {}), "I");
}

TEST_F(DrawerCount, RefusedWhenCashMovesWhileCountingOrWithoutAnOpenShift) {
    t.ui.drawerCount(sixteenThousand());
    t.ui.whileAsked(K::Confirm, [this] { PostCash(t.app, QStringLiteral("F"), {}, 1, 700); });
    t.ui.confirm(true);
    const int before = lastCassa();
    EXPECT_FALSE(CloseDrawer(t.app).booked);
    EXPECT_TRUE(t.ui.texts(K::Error).at(0).contains("17 200 Ft"));
    EXPECT_EQ(cashRows(before).size(), 1u); // the sale alone
    EXPECT_EQ(SqlInt(t.db, QStringLiteral("SELECT COUNT(*) FROM kasszazaras;"), -1), 0);

    t.ui.clear();
    t.app.state.DayClosed = true;
    EXPECT_FALSE(CloseDrawer(t.app).booked);
    EXPECT_EQ(t.ui.texts(K::Error).size(), 1u);
    t.app.state.DayClosed = false;
    t.app.jog.napzar = false;
    t.ui.clear();
    EXPECT_FALSE(CloseDrawer(t.app).booked);
    EXPECT_EQ(t.ui.texts(K::Error), QStringList({"Nincs hozzá jogosultság"}));
}

} // namespace
