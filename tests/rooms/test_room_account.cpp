/*
 * Tests the room account: the consumption list built from a room's charges, printing that list,
 * and paying a room's unpaid charges and any balance they do not cover. SetUp seeds the owner's
 * data, two occupied rooms, two items and a 40-character receipt printer, then applies the receipt
 * width. charge() writes one charge and keeps the room's balance in step with it, and printed()
 * reads a print job back as text. Each test queues its dialog answers on t.ui before the call. It
 * then checks szoba, szobarendel and cassa, and what reached the preview or the printer.
 */
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "core/Win1250.h"
#include "print/PrinterCsv.h"
#include "print/ReceiptWidth.h"
#include "rooms/RoomAccount.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// Room 4 "Bükk" with a guest; items 10 "Gulyásleves" and 11 "Sör"; a
// 40-character receipt printer as printer 1.
class RoomAccount : public ::testing::Test {
protected:
    // The owner's name, address and phone set here come out as the three centred header lines of
    // every consumption list below.
    void SetUp() override {
        t.app.beall.Tulajdonos = "Kisvendéglő";
        t.app.beall.TulCim = "Fő utca 1.";
        t.app.beall.TulTel = "06 1 234 5678";
        // Both rooms are occupied ('I') with a zero balance, and room 5 exists so the payment
        // tests can show that another room's charges and balance stay untouched.
        ExecSql(t.db, "INSERT INTO szoba (szoba, szoba_nev, ugyfel, foglalt, osszeg) VALUES "
                      "(4, 'Bükk', 1, 'I', 0), (5, 'Cser', 2, 'I', 0);");
        ExecSql(t.db, "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, torolve) "
                      "VALUES (10, 'GUL', 'Gulyásleves', 500, 'N'), (11, 'SOR', 'Sör', 650, 'N');");
        // The printer list is written to the app's printer file before ApplyReceiptWidth runs, so
        // the width of 40 is in place when the receipt width is applied.
        TNyomtato p;
        p.nyomtato = 1;
        p.nyomtato_nev = "blokk";
        p.nyomtipus = KindRawQueue;
        p.szeles = 40;
        p.kodlapkonv = CodePageWin1250;
        p.marka = BrandOther;
        SetDisplayNames(p);
        WritePrinterFile(PrinterListFile(t.app), {p});
        ApplyReceiptWidth(t.app);
    }
    // A charge of the room; the room's balance grows with unpaid ones.
    void charge(int key, int room, const char* datum, int cikkazon, int db, double ar,
                const char* fizetve = "N") {
        // Every charge sits on table 3, shift 1, waiter 1 and order 7, and ar is the line's total:
        // 3 pieces for 1500 is later divided back to a unit price of 500.
        ExecSql(t.db,
                "INSERT INTO szobarendel (szobarendel, szoba, asztal, datum, muszak, pincer, "
                "rendeles, cikkazon, db, ar, fizetve, torolve) "
                "VALUES (?, ?, 3, ?, 1, 1, 7, ?, ?, ?, ?, 'N');",
                {key, room, QDate::fromString(datum, Qt::ISODate), cikkazon, db, ar, fizetve});
        // Only unpaid charges raise osszeg, so the balance equals the sum of unpaid charges; a
        // charge made with fizetve 'I' is stored but left out of the balance.
        if (QLatin1String(fizetve) == QLatin1String("N"))
            ExecSql(t.db, "UPDATE szoba SET osszeg = osszeg + ? WHERE szoba = ?;", {ar, room});
    }
    // Splits the job at LF, drops the CR of each CRLF and decodes Win1250; a job index past the
    // end gives an empty list, so a check on a missing job fails on its contents instead of
    // indexing out of range.
    QStringList printed(size_t job = 0) {
        if (t.printer.jobs().size() <= job)
            return {};
        QStringList out;
        for (QByteArray l : t.printer.jobs()[job].data.split('\n')) {
            if (l.endsWith('\r'))
                l.chop(1);
            out << FromWin1250(l);
        }
        return out;
    }
    TestDataFolder t;
};

TEST_F(RoomAccount, TheConsumptionListGroupsByDayAndDividesForTheUnitPrice) {
    // The unit price is the value divided by the quantity, 1500 / 3 = 500 and 1300 / 2 = 650, and
    // the total adds the values: 1500 + 1300 + 0 = 2800.
    std::vector<RoomCharge> charges = {
        {1, QDate(2011, 1, 4), 1, "Gulyásleves", 3, 1500},
        {2, QDate(2011, 1, 4), 2, "Sör", 2, 1300},
        // An order and its return: no unit price, no division by zero.
        {3, QDate(2011, 1, 5), 1, "Sör", 0, 0},
    };
    const QStringList text = ConsumptionListText(t.app, "Bükk", charges);
    const QStringList expected = {
        "",
        "",
        "               Kisvendéglő",
        "               Fő utca 1.",
        "              06 1 234 5678",
        "",
        "         Bükk fogyasztási lista",
        "",
        "",
        "tétel                 menny   eár  érték",
        "",
        "*** dátum: 2011.01.04",
        "",
        "Gulyásleves               3   500   1500",
        "Sör                       2   650   1300",
        "",
        "*** dátum: 2011.01.05",
        "",
        "Sör                       0     0      0",
        "",
        "Összesen                            2800",
        "",
        "2011.január.05 18:05:00",
        "",
    };
    // Exactly seven lines follow the expected block, and the first of them is the footer carrying
    // the maker's web address.
    ASSERT_GE(text.size(), expected.size() + 7);
    EXPECT_EQ(text.mid(0, expected.size()), expected);
    // The footer ends in the address and is 40 - 21 + its length long, so 19 characters stand
    // before the address.
    EXPECT_EQ(text[expected.size()].size(), 40 - 21 + t.app.beall.MakerWebAddress.size());
    EXPECT_TRUE(text[expected.size()].endsWith(t.app.beall.MakerWebAddress));
    EXPECT_EQ(text.size(), expected.size() + 7);
}

TEST_F(RoomAccount, Paying12400MarksTheRowsPaidPostsCashAndKeepsTheGuest) {
    charge(1, 4, "2011-01-04", 10, 3, 1500);
    charge(2, 4, "2011-01-05", 11, 4, 2600);
    charge(3, 4, "2011-01-05", 10, 16, 8300);
    charge(4, 4, "2011-01-03", 11, 1, 650, "I"); // paid before
    charge(5, 5, "2011-01-05", 11, 1, 650);      // another room
    // Only the three unpaid charges of room 4 count toward its balance: 1500 + 2600 + 8300 =
    // 12400.
    EXPECT_DOUBLE_EQ(SqlFloat(t.db, "SELECT osszeg FROM szoba WHERE szoba = 4;", -1), 12400);
    // The lists open in the preview, "Előbb nyomtatási kép" or not.
    t.app.beall.elobbnyomkep = false;
    // With the preview answered false the list is only shown, so no print job is created.
    t.ui.preview(false);
    PrintConsumptionList(t.app, 4);
    ASSERT_EQ(t.ui.previews().size(), 1u);
    EXPECT_TRUE(t.ui.previews()[0].lines.contains("Összesen                           12400"));
    EXPECT_TRUE(t.printer.jobs().empty());
    t.ui.clear();
    // Paying asks one question and then shows the paid list in the preview; answering that preview
    // with true sends the list on to the printer, where printed() reads it as job 0.
    t.ui.confirm(true);
    t.ui.preview(true);
    EXPECT_TRUE(PayRoomAccount(t.app, 4));
    EXPECT_EQ(t.ui.asked()[0].prompt, "Valóban kifizeti az összes tételt?");
    EXPECT_EQ(t.ui.previews().size(), 1u);
    // Paying clears the balance but keeps the room occupied; room 5's balance of 650 and its
    // single unpaid charge are left as they were.
    EXPECT_EQ(SqlStr(t.db, "SELECT foglalt FROM szoba WHERE szoba = 4;", {}), "I");
    EXPECT_DOUBLE_EQ(SqlFloat(t.db, "SELECT osszeg FROM szoba WHERE szoba = 4;", -1), 0);
    EXPECT_DOUBLE_EQ(SqlFloat(t.db, "SELECT osszeg FROM szoba WHERE szoba = 5;", -1), 650);
    EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(*) FROM szobarendel WHERE fizetve = 'N';", -1), 1);
    // Exactly one cash row is written: type 'F', waiter -1, carrying the whole 12400.
    QSqlQuery q = t.db.exec("SELECT cassatip, pincer, osszeg, zaro FROM cassa;");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "F");
    EXPECT_EQ(q.value(1).toInt(), -1);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 12400);
    EXPECT_FALSE(q.next());
    // The list of what was paid, printed after the booking.
    const QStringList list = printed();
    EXPECT_TRUE(list.contains("Gulyásleves               3   500   1500"));
    EXPECT_TRUE(list.contains("Összesen                           12400"));
    // Once paid, the rows are no longer returned by ReadRoomCharges for room 4.
    EXPECT_TRUE(ReadRoomCharges(t.db, 4).empty());
}

TEST_F(RoomAccount, PayingTakesTheChargesOfTheMomentAndNoOrAFailureChangesNothing) {
    charge(1, 4, "2011-01-04", 10, 3, 1500);
    // "Nem" to the question.
    t.ui.confirm(false);
    // A 'Nem' makes the call return false before anything is written.
    EXPECT_FALSE(PayRoomAccount(t.app, 4));
    EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(*) FROM szobarendel WHERE fizetve = 'N';", -1), 1);
    // The cash posting fails: the charges stay unpaid, the balance stays.
    ExecSql(t.db, "DROP TABLE cassa;");
    t.ui.confirm(true);
    EXPECT_FALSE(PayRoomAccount(t.app, 4));
    ASSERT_EQ(t.ui.texts(K::Error).size(), 1u);
    EXPECT_TRUE(t.ui.texts(K::Error)[0].startsWith("A kifizetés nem sikerült"));
    EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(*) FROM szobarendel WHERE fizetve = 'N';", -1), 1);
    EXPECT_DOUBLE_EQ(SqlFloat(t.db, "SELECT osszeg FROM szoba WHERE szoba = 4;", -1), 1500);
    EXPECT_TRUE(t.printer.jobs().empty());
}

// A balance the charges do not cover (their rows went with old data) can be
// paid too, after a question that shows it; with nothing to pay the user is
// told so.
TEST_F(RoomAccount, TheBalanceTheChargesDoNotCoverIsOfferedWithItsAmount) {
    const auto balance = [this] {
        return SqlFloat(t.db, "SELECT osszeg FROM szoba WHERE szoba = 4;", -1);
    };
    const auto cash = [this] { return SqlFloat(t.db, "SELECT SUM(osszeg) FROM cassa;", 0); };
    charge(1, 4, "2011-01-04", 10, 3, 1500);
    // The balance is raised to 5000 against 1500 of charges, which leaves 5000 - 1500 = 3500 not
    // covered by any charge.
    ExecSql(t.db, "UPDATE szoba SET osszeg = 5000 WHERE szoba = 4;");

    // The rest declined: the charges alone are paid.
    t.ui.confirm(true);
    // The first answer accepts paying the charges and the second declines the rest; the second
    // confirm text states both amounts with a space between thousands.
    t.ui.confirm(false);
    t.ui.preview(false);
    EXPECT_TRUE(PayRoomAccount(t.app, 4));
    EXPECT_EQ(t.ui.texts(K::Confirm).value(1),
              "A szoba egyenlegéből 3 500 Ft-ot nem fednek le a tételek (tételek: 1 500 Ft, "
              "egyenleg: 5 000 Ft).\r\nEzt az összeget is kifizeti?");
    EXPECT_DOUBLE_EQ(balance(), 3500);
    EXPECT_DOUBLE_EQ(cash(), 1500);

    // No charges left: only the rest is asked, and paid.
    t.ui.clear();
    // With no charges left only one confirm is asked, for the 3500 rest, and the cash total
    // reaches 1500 + 3500 = 5000.
    t.ui.confirm(true);
    EXPECT_TRUE(PayRoomAccount(t.app, 4));
    EXPECT_EQ(t.ui.texts(K::Confirm).size(), 1);
    EXPECT_DOUBLE_EQ(balance(), 0);
    EXPECT_DOUBLE_EQ(cash(), 5000);

    // Nothing to pay at all.
    t.ui.clear();
    // With neither charges nor balance no question is asked: an info message appears, false is
    // returned and the cash total stays at 5000.
    EXPECT_FALSE(PayRoomAccount(t.app, 4));
    EXPECT_EQ(t.ui.texts(K::Info),
              QStringList{"A szobának nincs kifizetendő tétele, az egyenlege 0."});
    EXPECT_DOUBLE_EQ(cash(), 5000);
    // allAnswered shows that no queued answer was left over, so no step asked fewer questions than
    // were scripted.
    EXPECT_TRUE(t.ui.allAnswered());
}

} // namespace
