/*
 * Checks the bill discount, one-line discount and service charge functions on the order lines of a
 * seeded test database, with dialog answers scripted on t.ui ahead of each call. A successful call
 * asks for a percentage, and depending on settings a customer, a waiter PIN or a password. It
 * removes the table's old discount or service lines and adds one line priced at the rounded
 * percentage of a base. That base sums the table's live lines whose item flags allow it.
 * PercentAmount's rounding and the remark texts are checked alone; the fixture traces each sum
 * with concrete prices, then refusals, cancellation, a failing insert and locked lines.
 */
#include "TestDataFolder.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "service/Discounts.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// Waiters Anna 1 (PIN 1111) and Béla 2; tables 3 (Anna's) and 4; goulash 10
// counts toward discounts and service, beer 11 toward service only; the
// discount item 90 and the service item 91 count toward neither (as the demo
// data sets them).
class Discounts : public ::testing::Test {
protected:
    // The business date matches the datum that line() writes, and kedvsor and szervsor make items
    // 90 and 91 the discount and service items.
    void SetUp() override {
        t.app.state.BusinessDate = QDate(2011, 1, 5);
        t.app.beall.kedvsor = 90;
        t.app.beall.szervsor = 91;
        // PINs are stored hashed; 2580 is the PIN the cancellation test types to pick waiter 2.
        ExecSql(t.db,
                QStringLiteral("INSERT INTO pincer (pincer, pincer_nev, pin) VALUES "
                               "(1, 'Anna', ?), (2, 'Béla', ?);"),
                {HashPin("1111"), HashPin("2580")});
        ExecSql(t.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                                     "torolve) VALUES (3, 'Terasz', 1, 'I', 'N'), "
                                     "(4, 'Pult', 2, 'I', 'N');"));
        // vankedv and vanszerviz are the per-item flags that decide whether a line counts toward
        // the discount base and the service base.
        ExecSql(t.db, QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                                     "torolve, vankedv, vanszerviz) VALUES "
                                     "(10, 'GUL', 'Gulyásleves', 1250, 'N', 'I', 'I'), "
                                     "(11, 'SOR', 'Sör', 650, 'N', 'N', 'I'), "
                                     "(90, 'KEDV', 'Kedvezmény', 0, 'N', 'N', 'N'), "
                                     "(91, 'SZERV', 'Szervizdíj', 0, 'N', 'N', 'N');"));
    }
    // Adds an open, printed line dated to the business day and always written for waiter 2, then
    // returns the largest rendelesazon, which is the new row as long as keys grow.
    int line(int asztal, int cikkazon, int db, double ar, const char* torolve = "N") {
        ExecSql(t.db,
                QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                               "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, knyom) "
                               "VALUES ('2011-01-05', 1, ?, 2, 0, ?, ?, ?, 'N', 'I', ?, -1, 'I');"),
                {asztal, cikkazon, db, ar, QString::fromLatin1(torolve)});
        return SqlInt(t.db, QStringLiteral("SELECT MAX(rendelesazon) FROM rendelma;"), 0);
    }
    // "ar|megjegyzes|torolve" of the table's lines of an item, in key order.
    QStringList linesOf(int cikkazon, int asztal = 3) {
        QStringList out;
        QSqlQuery q = t.db.exec(QStringLiteral("SELECT ar, megjegyzes, torolve FROM rendelma "
                                               "WHERE cikkazon = ? AND asztal = ? "
                                               "ORDER BY rendelesazon;"),
                                {cikkazon, asztal});
        // QString::number drops a zero fraction, so a stored -125.0 reads as -125 in the expected
        // strings.
        while (q.next())
            out << QString::number(q.value(0).toDouble()) + "|" + q.value(1).toString() + "|" +
                       q.value(2).toString();
        return out;
    }
    // gtest builds a new fixture for each test, so every test starts from its own data folder and
    // app.
    TestDataFolder t;
};

TEST(DiscountAmounts, PercentOfTheBaseRoundsHalvesToEven) {
    struct Case {
        double base, percent, amount;
    };
    // Halves go to the even neighbour: 125 x 10 % = 12.5 gives 12, 135 x 10 % = 13.5 gives 14,
    // -250 x 5 % = -12.5 gives -12; 333 x 12.5 % = 41.625 rounds normally to 42.
    for (const Case& c :
         {Case{1250, 10, 125}, Case{1250, 20, 250}, Case{990, 10, 99}, Case{125, 10, 12},
          Case{135, 10, 14}, Case{0, 10, 0}, Case{333, 12.5, 42}, Case{-250, 5, -12}})
        EXPECT_EQ(PercentAmount(c.base, c.percent), c.amount) << c.base << " " << c.percent;
    // A customer name, when given, goes in front of the discount text; the service remark has no
    // blank after its colon.
    EXPECT_EQ(DiscountRemark({}, 10), QStringLiteral("Kedv: 10%"));
    EXPECT_EQ(DiscountRemark(QStringLiteral("Anna"), 5), QStringLiteral("Anna Kedv: 5%"));
    EXPECT_EQ(ServiceRemark({}, 10), QStringLiteral("Szerv:10%"));
}

TEST_F(Discounts, BillDiscountCountsLiveEligibleLinesAndReplacesTheTablesOldOne) {
    // Only the live goulash lines of table 3 reach the base: 1000 + 250 = 1250, so 10 % gives
    // -125.
    line(3, 10, 1, 1000);
    line(3, 10, 1, 250);
    line(3, 11, 2, 650);      // beer: no discount
    line(3, 10, 1, 500, "I"); // deleted: never counts
    line(3, 91, 1, 300);      // the service line never counts
    line(4, 10, 1, 800);      // another table
    line(3, 90, 1, -40, "I"); // a deleted discount stays as the storno record

    // Accepts whatever percentage the dialog proposes, here 10 with no customer involved.
    t.ui.proposedNumber();
    ASSERT_TRUE(AddBillDiscount(t.app, 3, 0));
    EXPECT_EQ(t.ui.asked().back().caption, QStringLiteral("Százalékos kedvezmény"));
    EXPECT_EQ(t.ui.asked().back().prompt, QStringLiteral("Hány százalékot számítsak?"));
    EXPECT_EQ(linesOf(90), QStringList({"-40||I", "-125|Kedv: 10%|N"}));

    // At 20 % the earlier -125 line is removed outright rather than flagged deleted, and -250
    // takes its place beside the kept deleted -40 line.
    t.ui.number(20);
    ASSERT_TRUE(AddBillDiscount(t.app, 3, 0));
    EXPECT_EQ(linesOf(90), QStringList({"-40||I", "-250|Kedv: 20%|N"}));
    // An ordinary open line: quantity 1, the table's waiter, not printed.
    QSqlQuery q = t.db.exec(QStringLiteral(
        "SELECT db, pincer, rendeles, fizetve, nyomtatva, knyom, storno, datum, muszak FROM "
        "rendelma WHERE cikkazon = 90 AND torolve = 'N';"));
    ASSERT_TRUE(q.next());
    // The waiter is 1, table 3's own, even though every other line was written for waiter 2.
    EXPECT_EQ(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                           q.value(6).toString(), q.value(7).toString(), q.value(8).toString()})
                  .join('|'),
              QStringLiteral("1|1|0|N|N|N|-1|2011-01-05|1"));
    EXPECT_TRUE(t.ui.messages().empty());
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST_F(Discounts, ATableWithoutLinesGetsADiscountOfZero) {
    t.ui.proposedNumber();
    // An empty table gives a base of 0, and a zero-priced discount line is still written.
    ASSERT_TRUE(AddBillDiscount(t.app, 4, 0));
    EXPECT_EQ(linesOf(90, 4), QStringList{"0|Kedv: 10%|N"});
}

TEST_F(Discounts, OneLineDiscountReplacesEveryDiscountLineOfTheTable) {
    line(3, 10, 1, 1250);
    line(3, 90, 1, -125);
    line(4, 90, 1, -80); // another table's discount stays
    const int beer = line(3, 11, 3, 330);

    t.ui.proposedNumber();
    // The base is just the chosen beer line, 3 x 330 = 990, so 10 % gives -99; the earlier -125 on
    // table 3 goes while table 4's line stays.
    ASSERT_TRUE(AddLineDiscount(t.app, 3, beer));
    EXPECT_EQ(t.ui.asked().back().caption, QStringLiteral("Százalékos kedvezmény 1 tételre"));
    EXPECT_EQ(t.ui.asked().back().prompt,
              QStringLiteral("Hány százalékot számítsak erre a tételre?"));
    EXPECT_EQ(linesOf(90), QStringList{"-99|Kedv: 10%|N"});
    EXPECT_EQ(linesOf(90, 4), QStringList{"-80||N"});

    // A discount line itself takes no discount.
    const int discount = SqlInt(t.db, "SELECT rendelesazon FROM rendelma WHERE ar = -99;", 0);
    // Refused with a warning before anything is removed, so the -99 line is still there.
    EXPECT_FALSE(AddLineDiscount(t.app, 3, discount));
    EXPECT_EQ(t.ui.texts(K::Warning),
              QStringList{QStringLiteral("A kedvezmény sorára nem adható kedvezmény.")});
    EXPECT_EQ(linesOf(90), QStringList{"-99|Kedv: 10%|N"});
}

TEST_F(Discounts, ADiscountTiedToACustomerProposesTheirPercentageAndNamesThem) {
    // With KedvNevhez set, a customer is picked first and their percentage becomes the proposed
    // one.
    t.app.beall.KedvNevhez = true;
    line(3, 10, 1, 1250);
    const int beer = line(3, 11, 3, 330);
    // The scripted pick returns customer 7 with 5 %, which the following proposedNumber accepts.
    t.ui.pick(PickList::CustomerDiscount, 7, QStringLiteral("Anna"), 5);
    t.ui.proposedNumber();
    ASSERT_TRUE(AddBillDiscount(t.app, 3, 0));
    EXPECT_EQ(linesOf(90), QStringList{"-62|Anna Kedv: 5%|N"}); // 62.5 to the even 62

    t.ui.pick(PickList::CustomerDiscount, 8, QStringLiteral("Béla"), 10);
    t.ui.proposedNumber();
    ASSERT_TRUE(AddLineDiscount(t.app, 3, beer));
    EXPECT_EQ(linesOf(90), QStringList{"-99|Béla Kedv: 10%|N"});

    // No customer chosen: nothing changes, not even the old line goes.
    t.ui.pick(PickList::CustomerDiscount, -1);
    EXPECT_FALSE(AddBillDiscount(t.app, 3, 0));
    EXPECT_EQ(linesOf(90), QStringList{"-99|Béla Kedv: 10%|N"});
    // The service charge names no customer.
    t.ui.proposedNumber();
    // Service base is goulash 1250 plus beer 990 = 2240, the discount line's item having no
    // service flag, so 10 % gives 224.
    ASSERT_TRUE(AddServiceCharge(t.app, 3, 0));
    EXPECT_EQ(linesOf(91), QStringList{"224|Szerv:10%|N"});
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST_F(Discounts, ServiceChargeOnServiceLinesBehindItsPassword) {
    line(3, 10, 1, 1250);
    line(3, 11, 2, 650);
    line(3, 90, 1, -125); // the discount never counts
    line(3, 91, 1, 999);  // the old service line goes
    t.app.beall.vanszervizjelszo = true;
    // Settings hold only the hashed password; the typed text must match it exactly.
    t.app.beall.szervizjelszo = HashSecret(QStringLiteral("pukr"));

    t.ui.text(QStringLiteral("PUKR")); // the case counts
    EXPECT_FALSE(AddServiceCharge(t.app, 3, 0));
    // A wrong password stops before any percentage is asked and leaves the old 999 service line in
    // place.
    EXPECT_EQ(t.ui.texts(K::Error), QStringList{QStringLiteral("Nem megfelelő jelszó")});
    EXPECT_EQ(t.ui.asked().back().caption, QStringLiteral("Jelszó megadás"));
    EXPECT_EQ(t.ui.asked().back().prompt, QStringLiteral("Adja meg a szervízdíj jelszót"));
    EXPECT_EQ(linesOf(91), QStringList{"999||N"});

    t.ui.text(QStringLiteral("pukr"));
    t.ui.proposedNumber();
    ASSERT_TRUE(AddServiceCharge(t.app, 3, 0));
    // 1250 + 2 x 650 = 2550, and 10 % is 255; the discount line is left alone by a service charge.
    EXPECT_EQ(linesOf(91), QStringList{"255|Szerv:10%|N"});
    EXPECT_EQ(linesOf(90), QStringList{"-125||N"});

    // Without a stored password an empty entry passes, and only that.
    t.app.beall.szervizjelszo.clear();
    t.ui.text(QStringLiteral("x"));
    EXPECT_FALSE(AddServiceCharge(t.app, 3, 0));
    t.ui.text(QString());
    t.ui.number(20);
    // The empty entry passes the cleared password, and 20 % of 2550 gives 510.
    ASSERT_TRUE(AddServiceCharge(t.app, 3, 0));
    EXPECT_EQ(linesOf(91), QStringList{"510|Szerv:20%|N"});
    EXPECT_TRUE(t.ui.allAnswered());
}

// The item flags decide what the bases hold, the discount and service items'
// own flags too: an owner can reckon the service charge on the discounted total.
TEST_F(Discounts, TheItemFlagsOfTheDiscountAndServiceItemsDecideTheirBases) {
    // A larger price makes the rounding visible: 10 % of 4230 is 423.
    ExecSql(t.db, QStringLiteral("UPDATE cikkszam SET ar = 4230 WHERE cikkazon = 10;"));
    line(3, 10, 1, 4230);
    t.ui.proposedNumber();
    ASSERT_TRUE(AddBillDiscount(t.app, 3, 0));
    EXPECT_EQ(linesOf(90), QStringList{"-423|Kedv: 10%|N"});

    const struct {
        const char* discountCountsForService;
        const char* service;
    } cases[] = {{"N", "423|Szerv:10%|N"}, {"I", "381|Szerv:10%|N"}};
    // With the discount item flagged for service the base is 4230 - 423 = 3807, and 380.7 rounds
    // to 381; without the flag it stays 4230, giving 423.
    for (const auto& c : cases) {
        ExecSql(t.db, QStringLiteral("UPDATE cikkszam SET vanszerviz = ? WHERE cikkazon = 90;"),
                {QString::fromLatin1(c.discountCountsForService)});
        t.ui.proposedNumber();
        ASSERT_TRUE(AddServiceCharge(t.app, 3, 0));
        EXPECT_EQ(linesOf(91), QStringList{QString::fromLatin1(c.service)});
    }
    // A service line flagged for discounts is discounted with the rest; the
    // table's old discount line never counts toward the new one.
    ExecSql(t.db, QStringLiteral("UPDATE cikkszam SET vankedv = 'I' WHERE cikkazon = 91;"));
    t.ui.proposedNumber();
    ASSERT_TRUE(AddBillDiscount(t.app, 3, 0));
    EXPECT_EQ(linesOf(90), QStringList{"-461|Kedv: 10%|N"}); // (4230 + 381) x 10 %
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST_F(Discounts, APercentageOutside0To100IsRefusedAndAskedAgain) {
    line(3, 10, 1, 1250);
    // Answers are used in order: 150 and -5 each raise the range error and the question is asked
    // again, then 100 takes the whole 1250.
    t.ui.number(150);
    t.ui.number(-5);
    t.ui.number(100);
    ASSERT_TRUE(AddBillDiscount(t.app, 3, 0));
    EXPECT_EQ(t.ui.texts(K::Error), QStringList({"A százalék 0 és 100 között lehet.",
                                                 "A százalék 0 és 100 között lehet."}));
    EXPECT_EQ(linesOf(90), QStringList{"-1250|Kedv: 100%|N"});
    // Both ends are accepted: 101 is refused, and 0 then writes a zero-priced service line.
    t.ui.number(101);
    t.ui.number(0);
    ASSERT_TRUE(AddServiceCharge(t.app, 3, 0));
    EXPECT_EQ(linesOf(91), QStringList{"0|Szerv:0%|N"});
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST_F(Discounts, ACancelledQuestionLeavesTheOldLinesRemovedAndAddsNone) {
    // With these two settings a waiter PIN is asked for after the percentage.
    t.app.beall.PincerKerdez = true;
    t.app.beall.PinPincer = true;
    struct Case {
        const char* what;
        std::function<void(ScriptedDialogs&)> answers;
        QStringList errors;
    };
    const std::vector<Case> cases = {
        {"percentage cancelled", [](ScriptedDialogs& ui) { ui.cancel(K::Number); }, {}},
        {"PIN cancelled",
         [](ScriptedDialogs& ui) {
             ui.number(10);
             ui.cancel(K::Text);
         },
         {}},
        {"PIN not found",
         [](ScriptedDialogs& ui) {
             ui.number(10);
             ui.text(QStringLiteral("9999"));
         },
         {QStringLiteral("Hibás PIN kód")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round adds back a goulash line and an old discount line; clearing t.ui first means
        // only this round's errors are compared.
        line(3, 10, 1, 1250);
        line(3, 90, 1, -125);
        t.ui.clear();
        c.answers(t.ui);
        EXPECT_FALSE(AddBillDiscount(t.app, 3, 0));
        EXPECT_TRUE(linesOf(90).isEmpty());
        EXPECT_EQ(t.ui.texts(K::Error), c.errors);
    }
    // The PIN chooses the waiter of the line.
    t.ui.clear();
    t.ui.number(10);
    t.ui.text(QStringLiteral("2580"));
    // 2580 is waiter 2's PIN, so the new line is written for waiter 2 instead of the table's
    // waiter 1.
    ASSERT_TRUE(AddBillDiscount(t.app, 3, 0));
    EXPECT_EQ(SqlInt(t.db, "SELECT pincer FROM rendelma WHERE cikkazon = 90;", 0), 2);
}

TEST_F(Discounts, AFailingInsertRemovesNothing) {
    line(3, 10, 1, 1250);
    line(3, 90, 1, -125);
    // The trigger fails only a price of -250, which is 20 % of 1250; the server and the embedded
    // database need their own trigger syntax.
    if (TestOnServer()) {
        ExecSql(t.db, QStringLiteral("CREATE FUNCTION fail_line() RETURNS trigger LANGUAGE plpgsql "
                                     "AS $$BEGIN IF NEW.ar = -250 THEN RAISE EXCEPTION "
                                     "'lemez megtelt'; END IF; RETURN NEW; END$$;"));
        ExecSql(t.db, QStringLiteral("CREATE TRIGGER fail_line BEFORE INSERT ON rendelma FOR EACH "
                                     "ROW EXECUTE FUNCTION fail_line();"));
    } else {
        ExecSql(t.db, QStringLiteral("CREATE TRIGGER fail_line BEFORE INSERT ON rendelma WHEN "
                                     "NEW.ar = -250 BEGIN SELECT RAISE(ABORT, 'lemez megtelt'); "
                                     "END;"));
    }
    t.ui.number(20);
    // The error text carries the database's message, and removing the old -125 line is undone
    // along with the failed insert.
    EXPECT_FALSE(AddBillDiscount(t.app, 3, 0));
    ASSERT_EQ(t.ui.texts(K::Error).size(), 1);
    EXPECT_TRUE(t.ui.texts(K::Error)[0].startsWith(
        QStringLiteral("A sor rögzítése nem sikerült, a rendelés változatlan maradt.")));
    EXPECT_TRUE(t.ui.texts(K::Error)[0].contains(QStringLiteral("lemez megtelt")));
    EXPECT_EQ(linesOf(90), QStringList{"-125||N"});
}

TEST_F(Discounts, NothingRunsWithoutTheItemOrWhileTheLinesAreLocked) {
    line(3, 90, 1, -125);
    // A zero kedvsor means no discount item is set, so the call refuses without asking anything.
    t.app.beall.kedvsor = 0;
    EXPECT_FALSE(AddBillDiscount(t.app, 3, 0));
    t.app.beall.kedvsor = 90;
    // Locked lines refuse both the discount and the service charge before any dialog, and the old
    // line stays.
    t.app.state.LinesLocked = true;
    EXPECT_FALSE(AddBillDiscount(t.app, 3, 0));
    EXPECT_FALSE(AddServiceCharge(t.app, 3, 0));
    EXPECT_EQ(linesOf(90), QStringList{"-125||N"});
    EXPECT_TRUE(t.ui.asked().empty());
}

} // namespace
