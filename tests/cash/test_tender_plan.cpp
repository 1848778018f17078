/*
 * Checks the forint money type, the payment planner and the payment method rules. Forint tests
 * cover rounding at construction, cash rounding to 0 or 5, rounding up to a unit and grouped text.
 * PlanPayment gets the due amount, a fixed method list, the tendered parts with an optional tip,
 * and a euro rate of 400. The test either compares the planned rows, change and drawer amount with
 * the expected values or looks for a phrase in the refusal. The last test checks
 * PaymentMethodRefusal and PaymentMethodValues against the store's own method table.
 */
#include "TestDataFolder.h"
#include "cash/PaymentMethods.h"
#include "cash/TenderPlan.h"
#include "core/Money.h"
#include "core/SqlHelpers.h"

#include <gtest/gtest.h>

namespace {

Forint Ft(qint64 v) {
    return Forint(v);
}

TEST(Forint, RoundsOnceAtTheEdgeAndCashTo0Or5) {
    // Halves round away from zero on both signs; the sum 0.1 + 0.2 lands at 0, and a null variant
    // counts as zero.
    EXPECT_EQ(Forint::Of(1075.5).whole(), 1076);
    EXPECT_EQ(Forint::Of(-1075.5).whole(), -1076);
    EXPECT_EQ(Forint::Of(0.1 + 0.2).whole(), 0);
    EXPECT_EQ(Forint::OfVariant(QVariant()).whole(), 0);
    // 1 and 2 go down, 3 and 4 up to 5, 6 and 7 down to 5, 8 and 9 up to 10.
    const qint64 cash[][2] = {{1230, 1230}, {1231, 1230},   {1232, 1230},  {1233, 1235},
                              {1234, 1235}, {1236, 1235},   {1237, 1235},  {1238, 1240},
                              {1239, 1240}, {-1232, -1230}, {-1233, -1235}};
    // Only the last digit moves: 1233 goes up to 1235 and 1238 up to 1240, and negatives mirror
    // the positives.
    for (const auto& [in, out] : cash)
        EXPECT_EQ(Ft(in).cashRounded().whole(), out) << in;
    // An amount already on the unit stays, so 8300 does not jump to 8400.
    EXPECT_EQ(Ft(8230).roundedUpTo(100).whole(), 8300);
    EXPECT_EQ(Ft(8300).roundedUpTo(100).whole(), 8300);
    EXPECT_EQ(Ft(8230).roundedUpTo(1000).whole(), 9000);
    EXPECT_EQ(Ft(1234567).text(), QStringLiteral("1 234 567"));
}

// Cash 1 (drawer, change), card 2, SZÉP 3, euro 4 (drawer, change), voucher 5.
std::vector<PaymentMethod> Methods() {
    auto m = [](int key, const char* code, const char* name, PaymentKind kind, bool drawer,
                bool change) {
        PaymentMethod p;
        p.key = key;
        p.code = QString::fromUtf8(code);
        p.name = QString::fromUtf8(name);
        p.kind = kind;
        p.drawer = drawer;
        p.change = change;
        return p;
    };
    return {m(1, "K", "Készpénz", PaymentKind::CashHuf, true, true),
            m(2, "B", "Bankkártya", PaymentKind::BankCard, false, false),
            m(3, "S", "SZÉP kártya", PaymentKind::SzepCard, false, false),
            m(4, "E", "Euró", PaymentKind::CashEur, true, true),
            m(5, "U", "Utalvány", PaymentKind::Voucher, false, false)};
}

// A part with no amount takes whatever the other parts leave of the bill.
TenderPart Rest(int method) {
    return {method, std::nullopt, std::nullopt};
}
TenderPart Paid(int method, qint64 amount) {
    return {method, Ft(amount), std::nullopt};
}
// Euros always go to method 4. At the rate of 400 used in these tests, 30 € counts as 12 000 Ft
// and 40 € as 16 000 Ft.
TenderPart Euros(double euros) {
    return {4, std::nullopt, euros};
}

// "method:amount[+tip][/handed]" per tender, the rounding row as "R:amount".
QStringList Rows(const PaymentPlan& p) {
    QStringList out;
    for (const PlannedTender& t : p.tenders) {
        QString row =
            (t.kind == PaymentKind::Rounding ? QStringLiteral("R") : QString::number(t.method)) +
            QLatin1Char(':') + QString::number(t.amount.whole());
        if (!t.tip.isZero())
            row += QLatin1Char('+') + QString::number(t.tip.whole());
        // The handed amount appears only when it differs from amount plus tip; rounding rows never
        // show it.
        if (t.handed != t.amount + t.tip && t.kind != PaymentKind::Rounding)
            row += QLatin1Char('/') + QString::number(t.handed.whole());
        out << row;
    }
    return out;
}

// One planning case: the bill, the parts and tip, then the expected rows, change and drawer
// amount.
struct Case {
    const char* what;
    qint64 due;
    std::vector<TenderPart> parts;
    qint64 tip;
    int tipMethod;
    QStringList rows;
    qint64 change;
    qint64 drawer;
};

TEST(TenderPlan, SplitsTheBillSoThatTendersAndRoundingMakeTheTotal) {
    // Traced: the card takes 5000 of 8203, the cash rest 3203 rounds to 3205, and the R:-2 row
    // makes the tenders total the bill.
    const Case cases[] = {
        {"all cash, rounded", 4352, {}, 0, 0, {"1:4350", "R:2"}, 0, 4350},
        {"cash handed over with change",
         4352,
         {Paid(1, 5000)},
         0,
         0,
         {"1:4350/5000", "R:2"},
         650,
         4350},
        {"SZÉP then the rest by card with a tip",
         8200,
         {Paid(3, 5000), Rest(2)},
         500,
         0,
         {"3:5000", "2:3200+500"},
         0,
         0},
        {"card part, the rest in cash rounded up",
         8203,
         {Paid(2, 5000), Rest(1)},
         0,
         0,
         {"2:5000", "1:3205", "R:-2"},
         0,
         3205},
        {"card part, cash with change and the tip in cash",
         9000,
         {Paid(2, 5000), Paid(1, 5000)},
         500,
         1,
         {"2:5000", "1:4000+500/5000"},
         500,
         4000},
        {"euros and the rest in forints",
         15000,
         {Euros(30), Rest(1)},
         0,
         0,
         {"4:12000", "1:3000"},
         0,
         15000},
        {"euros over the bill: change in forints",
         15000,
         {Euros(40)},
         0,
         0,
         {"4:15000/16000"},
         1000,
         15000},
        {"forints give the change before euros",
         15000,
         {Euros(30), Paid(1, 5000)},
         0,
         0,
         {"4:12000", "1:3000/5000"},
         2000,
         15000},
        {"voucher and card exactly",
         3000,
         {Paid(5, 1000), Paid(2, 2000)},
         0,
         0,
         {"5:1000", "2:2000"},
         0,
         0},
        {"nothing to pay", 0, {}, 0, 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        PaymentInput in;
        in.parts = c.parts;
        in.tip = Ft(c.tip);
        in.tipMethod = c.tipMethod;
        // Methods() is rebuilt for each case, so no case sees another's list.
        const PaymentPlan p = PlanPayment(Ft(c.due), Methods(), in, 400);
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(p.ok()) << p.refusal.toStdString();
        EXPECT_EQ(Rows(p), c.rows);
        EXPECT_EQ(p.change.whole(), c.change);
        EXPECT_EQ(p.drawerAmount().whole(), c.drawer);
        // The total includes the rounding row, so it equals the unrounded bill.
        EXPECT_EQ(p.total(), Ft(c.due));
        Forint tips;
        for (const PlannedTender& t : p.tenders)
            tips += t.tip;
        EXPECT_EQ(tips, Ft(c.tip));
        // Everything handed over is the bill, the tip and the change.
        EXPECT_EQ(p.handed, Ft(c.due) - p.rounding + Ft(c.tip) + p.change);
    }
}

TEST(TenderPlan, RefusesWhatCannotBeBookedInHungarian) {
    struct Refusal {
        const char* what;
        std::vector<TenderPart> parts;
        qint64 tip;
        int tipMethod;
        double rate;
        const char* says;
    };
    // Every case here owes 8000. A rate of 0 makes any euro part unconvertible.
    const Refusal cases[] = {
        {"card over the bill", {Paid(2, 9000)}, 0, 0, 400, "több a fizetendőnél"},
        {"too little cash", {Paid(2, 3000), Paid(1, 3000)}, 0, 0, 400, "kevesebb a fizetendőnél"},
        {"cards short of the bill", {Paid(2, 3000), Paid(3, 3000)}, 0, 0, 400, "nem fedezik"},
        {"unknown method", {Paid(9, 8000)}, 0, 0, 400, "Ismeretlen"},
        {"a method twice", {Paid(2, 4000), Paid(2, 4000)}, 0, 0, 400, "kétszer"},
        {"two rests", {Rest(1), Rest(2)}, 0, 0, 400, "maradékot"},
        {"euros without a rate", {Euros(30), Rest(1)}, 0, 0, 0, "árfolyam"},
        {"negative amount", {Paid(1, -5)}, 0, 0, 400, "között lehet"},
        {"tip over what its method paid", {Paid(2, 500), Rest(1)}, 1000, 2, 400, "borravaló több"},
        {"tip on a method not paying", {Rest(1)}, 100, 2, 400, "nincs a fizetésben"},
    };
    for (const Refusal& c : cases) {
        PaymentInput in;
        in.parts = c.parts;
        in.tip = Ft(c.tip);
        in.tipMethod = c.tipMethod;
        const PaymentPlan p = PlanPayment(Ft(8000), Methods(), in, c.rate);
        EXPECT_TRUE(p.refusal.contains(QString::fromUtf8(c.says)))
            << c.what << ": " << p.refusal.toStdString();
        // A refused plan carries no tenders at all.
        EXPECT_TRUE(p.tenders.empty()) << c.what;
    }
    // An inactive method takes nothing.
    std::vector<PaymentMethod> methods = Methods();
    // Index 1 is the card with key 2, so Rest(2) has no active method to pay with.
    methods[1].active = false;
    PaymentInput card;
    card.parts = {Rest(2)};
    EXPECT_FALSE(PlanPayment(Ft(8000), methods, card, 400).ok());
}

} // namespace

namespace {

// The edit window's rules: a code and a name; the code's first letter is a
// key no other active method has; change only from cash.
TEST(PaymentMethods, AMethodNeedsACodeANameAndAKeyOfItsOwn) {
    // The case list runs against the store's seeded methods, not Methods(). "b2" is refused while
    // "B2", which is inactive, passes, and "B" with key 2 is accepted because it is that very
    // method.
    TestDataFolder f;
    struct Case {
        const char* code;
        const char* name;
        bool active;
        int key;
        const char* says; // empty: accepted
    } cases[] = {
        {"", "Csekk", true, -1, "kódját"},
        {"C", " ", true, -1, "nevét"},
        {"b2", "Hitelkártya", true, -1, "Bankkártya"},
        {"B2", "Hitelkártya", false, -1, ""},
        {"B", "Bankkártya", true, 2, ""},
        {"C", "Csekk", true, -1, ""},
    };
    for (const Case& c : cases) {
        const QVariantMap v =
            PaymentMethodValues(QString::fromUtf8(c.code), QString::fromUtf8(c.name),
                                PaymentKind::Other, false, true, c.active);
        const QString refusal = PaymentMethodRefusal(f.db, v, c.key);
        if (*c.says == 0)
            EXPECT_TRUE(refusal.isEmpty()) << c.code << ": " << refusal.toStdString();
        else
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.says)))
                << c.code << ": " << refusal.toStdString();
        // The fourth argument passed here is false, and the stored value is "N" in every case.
        EXPECT_EQ(v.value("visszajar").toString(), "N") << c.code;
    }
    EXPECT_EQ(PaymentMethodValues("e", "Euró", PaymentKind::CashEur, true, true, true)
                  .value("visszajar")
                  .toString(),
              "I");
    // An inactive method is no choice of the payment window.
    ExecSql(f.db,
            QStringLiteral("UPDATE fizetesimod SET aktiv = 'N' WHERE fizetesimod_kod = 'U';"));
    // After 'U' is switched off, six methods are listed in all but only five with the active
    // filter on.
    EXPECT_EQ(LoadPaymentMethods(f.db, true).size(), 5u);
    EXPECT_EQ(LoadPaymentMethods(f.db, false).size(), 6u);
    EXPECT_EQ(FirstOfKind(LoadPaymentMethods(f.db, true), PaymentKind::CashEur)->hotKey(), 'E');
}

} // namespace
