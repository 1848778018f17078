/*
 * Tests the settlement service against a real data folder. Each test writes waiters, tables, items
 * and stock collectors in SQL, adds order lines, reads the table's bill with ReadShownBill and
 * passes that snapshot to SettleInCash or SettleOnCredit. It then checks rendelma, cassa, gyujto,
 * asztal and ugyfel_ados, the scripted dialogs and the recorded printer jobs. Dialog answers are
 * queued before the call that asks for them, and allAnswered confirms each was used. A snapshot
 * read before the lines change must make the settlement refuse and book nothing.
 */
#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "core/Win1250.h"
#include "print/PrinterCsv.h"
#include "print/ReceiptWidth.h"
#include "service/DayCycle.h"
#include "service/OrderEntry.h"
#include "service/Settlement.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// Two waiters (Anna 1 with PIN 1111, Béla 2 with PIN 2580), tables 3 "Terasz"
// (Anna's) and 4 "Pult", goulash (recipe: 0.5 of collector 7) and beer
// (1 of collector 8), a receipt printer of the given width as printer 1.
class Settlement : public ::testing::Test {
protected:
    // Collector 7 starts at 100 and collector 8 at 50, so stock() reads "100|50" until a
    // settlement consumes something.
    void SetUp() override {
        t.app.state.BusinessDate = QDate(2011, 1, 5);
        t.app.beall.Tulajdonos = QStringLiteral("Kisvendéglő");
        t.app.beall.TulCim = QStringLiteral("Fő utca 1.");
        // Only hashes are stored; a settlement that asks for a PIN compares what is typed against
        // these hashes, so waiter 2's PIN makes waiter 2 the paying waiter.
        ExecSql(t.db,
                QStringLiteral("INSERT INTO pincer (pincer, pincer_nev, pin) VALUES "
                               "(1, 'Anna', ?), (2, 'Béla', ?);"),
                {HashPin("1111"), HashPin("2580")});
        ExecSql(t.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                                     "kiszallitas, szoba, mostfizet, torolve) VALUES "
                                     "(3, 'Terasz', 1, 'I', 'N', 'N', 'N', 'N'), "
                                     "(4, 'Pult', 2, 'I', 'N', 'N', 'N', 'N');"));
        ExecSql(t.db, QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                                     "torolve, pgepgyujto, kellar) VALUES "
                                     "(10, 'GUL', 'Gulyásleves', 1200, 'N', '1', 'N'), "
                                     "(11, 'SOR', 'Sör', 650, 'N', '2', 'N');"));
        ExecSql(t.db,
                QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_nev, db, kelldb, torolve) "
                               "VALUES (7, 'Leves', 100, 'I', 'N'), (8, 'Sör', 50, 'I', 'N');"));
        ExecSql(t.db, QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES "
                                     "(10, 7, 0.5), (11, 8, 1);"));
        // Tests that need another width call printer() again; it replaces the whole printer list,
        // so printer 1 is always the only receipt printer.
        printer(40);
    }
    void printer(int width) {
        TNyomtato p;
        p.nyomtato = 1;
        p.nyomtato_nev = QStringLiteral("blokk");
        p.nyomtipus = KindRawQueue;
        p.szeles = width;
        p.kodlapkonv = CodePageWin1250;
        p.marka = BrandOther;
        p.cutter = false;
        p.hasBetumeret = false;
        SetDisplayNames(p);
        // The list file is written first, because ApplyReceiptWidth takes the width from the
        // printer configured there.
        WritePrinterFile(PrinterListFile(t.app), {p});
        ApplyReceiptWidth(t.app);
    }
    // Each line is open (rendeles 0, fizetve 'N') and already printed, at the line's own price;
    // passing "I" as torolve adds a deleted line that must still be settled but never billed or
    // consumed.
    void line(int asztal, int pincer, int cikkazon, int db, double ar, const char* torolve = "N") {
        ExecSql(
            t.db,
            QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                           "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, knyom) "
                           "VALUES (?, 1, ?, ?, 0, ?, ?, ?, 'N', 'I', ?, -1, 'I');"),
            {QDate(2011, 1, 5), asztal, pincer, cikkazon, db, ar, QString::fromLatin1(torolve)});
    }
    // "asztal|pincer|rendeles|fizetve|torolve" per line in key order.
    QStringList lines() {
        QStringList out;
        // rendelesazon is the insert order, so the strings come back in the order the lines were
        // added.
        QSqlQuery q = t.db.exec(QStringLiteral("SELECT asztal, pincer, rendeles, fizetve, torolve "
                                               "FROM rendelma ORDER BY rendelesazon;"));
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString()}
                       .join('|');
        return out;
    }
    // "tip|pincer|osszeg|nyito|zaro" per cash movement.
    QStringList cash() {
        QStringList out;
        // nyito and zaro carry the drawer's running balance, so each movement's zaro is the next
        // one's nyito.
        QSqlQuery q = t.db.exec(QStringLiteral(
            "SELECT cassatip, pincer, osszeg, nyito, zaro FROM cassa ORDER BY cassa;"));
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString()}
                       .join('|');
        return out;
    }
    QString stock() {
        // SqlFloat falls back to 0 when no row is found, and QString::number drops trailing zeros,
        // so half units show as "99.5".
        return QString::number(SqlFloat(t.db, "SELECT db FROM gyujto WHERE gyujto = 7;", 0)) + "|" +
               QString::number(SqlFloat(t.db, "SELECT db FROM gyujto WHERE gyujto = 8;", 0));
    }
    QString occupied() {
        // The result is two marks, table 3 first, e.g. "NI" when table 3 was freed and table 4
        // still has open lines.
        return SqlStr(t.db, "SELECT foglalt FROM asztal WHERE asztal = 3;", {}) +
               SqlStr(t.db, "SELECT foglalt FROM asztal WHERE asztal = 4;", {});
    }
    // Another till adds an open line to the table over its own connection.
    void anotherTillAdds(int asztal, int cikkazon, int db, double ar) {
        // A second connection to the same store writes outside the connection under test, as
        // another till would; it commits before the settlement reads the table again.
        Database other;
        OpenDataFolder(other, t.store());
        ExecSql(other,
                QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                               "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, knyom) "
                               "VALUES (?, 1, ?, 2, 0, ?, ?, ?, 'N', 'I', 'N', -1, 'I');"),
                {QDate(2011, 1, 5), asztal, cikkazon, db, ar});
    }
    // The text lines of the printed job that follow the owner header.
    QStringList printedLines(size_t job = 0) {
        // An index past the recorded jobs gives an empty list, so an expectation fails on the
        // compared lines rather than on a bad index.
        if (t.printer.jobs().size() <= job)
            return {};
        const QList<QByteArray> raw = t.printer.jobs()[job].data.split('\n');
        QStringList out;
        // The job is split on '\n' and each trailing '\r' is dropped, so a CRLF receipt becomes
        // one string per printed row.
        for (QByteArray l : raw) {
            if (l.endsWith('\r'))
                l.chop(1);
            out << FromWin1250(l);
        }
        return out;
    }
    TestDataFolder t;
};

TEST_F(Settlement, BooksStockAndCashAndMarksTheReadLinesWithTheNextBillNumber) {
    // pincerbuksza on makes the settlement ask for a waiter's PIN; the scripted text answers with
    // waiter 2's.
    t.app.beall.pincerbuksza = true;
    line(3, 1, 10, 2, 1200);
    line(3, 1, 11, 3, 650);
    line(3, 1, 11, 1, 650, "I"); // deleted: paid with the others, on no bill
    line(4, 2, 11, 1, 650);
    // Table 4 is wrongly marked free to show the settlement marks every table with open lines as
    // occupied again.
    ExecSql(t.db, "UPDATE asztal SET foglalt = 'N' WHERE asztal = 4;");
    t.ui.text("2580");

    // Total 2 × 1200 + 3 × 650 = 4350; the deleted beer adds nothing, and this first bill of the
    // day gets number 1.
    const SettlementResult r = SettleInCash(t.app, 3, ReadShownBill(t.db, 3));

    EXPECT_TRUE(r.settled);
    EXPECT_EQ(r.billNo, 1);
    EXPECT_EQ(r.total, 4350);
    EXPECT_EQ(t.app.state.LastBillNo, 1);
    // Cash for the table's waiter; the lines go to the paying waiter.
    EXPECT_EQ(cash(), QStringList({"F|1|4350|0|4350"}));
    // All three lines of table 3, the deleted one included, get bill 1 and fizetve 'I'; table 4's
    // line stays open.
    EXPECT_EQ(lines(), QStringList({"3|2|1|I|N", "3|2|1|I|N", "3|2|1|I|I", "4|2|0|N|N"}));
    // Collector 7 loses 2 × 0.5 = 1 (100 → 99) and collector 8 loses 3 × 1 (50 → 47); the deleted
    // line consumes nothing.
    EXPECT_EQ(stock(), "99|47");
    // The settled table is free; a table with open lines shows occupied again.
    EXPECT_EQ(occupied(), "NI");
    // One group total per pgepgyujto value of the items, then the sum under "Össz:".
    const std::vector<std::pair<QString, double>> groups{{"1", 2400}, {"2", 1950}, {"Össz:", 4350}};
    EXPECT_EQ(r.groupTotals, groups);
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_EQ(t.printer.jobs()[0].name, "blokk");
    EXPECT_TRUE(t.ui.messages().empty());
    EXPECT_TRUE(t.ui.allAnswered());
}

// The cash rows pin both numbering and the drawer: cash goes to each table's own waiter, and the
// running balance 1200 → 1850 → 2500 goes on across the day close.
TEST_F(Settlement, BillNumbersFollowEachOtherAndStartAgainAfterTheDayClose) {
    line(3, 1, 10, 1, 1200);
    line(4, 2, 11, 1, 650);
    EXPECT_EQ(SettleInCash(t.app, 3, ReadShownBill(t.db, 3)).billNo, 1);
    EXPECT_EQ(SettleInCash(t.app, 4, ReadShownBill(t.db, 4)).billNo, 2);
    EXPECT_EQ(t.app.state.LastBillNo, 2);

    // Closing the day needs the napzar right, a confirmation and an answer to the summary preview,
    // all scripted before the call.
    t.app.jog.napzar = true;
    t.ui.confirm(true);
    t.ui.preview(false); // the day summary
    ASSERT_TRUE(CloseDay(t.app));
    // After the close LastBillNo is back to -1, so the next bill is numbered 1 again.
    EXPECT_EQ(t.app.state.LastBillNo, -1);
    t.app.state.BusinessDate = QDate(2011, 1, 6);
    // A new business day is opened by hand so SettleInCash runs on a day that is not closed.
    t.app.state.DayClosed = false;
    t.ui.clear();
    line(4, 2, 11, 1, 650);
    EXPECT_EQ(SettleInCash(t.app, 4, ReadShownBill(t.db, 4)).billNo, 1);
    EXPECT_EQ(cash(), QStringList({"F|1|1200|0|1200", "F|2|650|1200|1850", "F|2|650|1850|2500"}));
}

// A bill longer than one statement's slice of keys: every line of the table
// is marked and consumed once, the other table's line stays open.
TEST_F(Settlement, ALongBillIsMarkedAndConsumedWholeInSlices) {
    ExecSql(t.db, QStringLiteral(
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                      "505) INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                      "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, knyom) SELECT "
                      "'2011-01-05', 1, 3, 1, 0, 11, 1, 650, 'N', 'I', CASE WHEN i = 502 THEN "
                      "'I' ELSE 'N' END, -1, 'I' FROM n;"));
    line(4, 2, 11, 1, 650);

    const SettlementResult r = SettleInCash(t.app, 3, ReadShownBill(t.db, 3));

    EXPECT_TRUE(r.settled);
    // 504 counted lines × 650 = 327600.
    EXPECT_EQ(r.total, 504 * 650);
    EXPECT_EQ(SqlInt(t.db,
                     "SELECT COUNT(*) FROM rendelma WHERE asztal = 3 AND fizetve = 'I' AND "
                     "rendeles = 1;",
                     0),
              505);
    EXPECT_EQ(lines().last(), "4|2|0|N|N");
    // Collector 8 goes 50 − 504 = −454; the stock is not held at zero.
    EXPECT_EQ(stock(), "100|-454");
    EXPECT_EQ(occupied(), "NI");
}

// A deleted line is closed and the table freed, yet no number is used and nothing is printed or
// posted.
TEST_F(Settlement, ATableWithOnlyDeletedLinesIsFreedWithoutABill) {
    line(3, 1, 10, 1, 1200, "I");
    const SettlementResult r = SettleInCash(t.app, 3, ReadShownBill(t.db, 3));
    EXPECT_TRUE(r.settled);
    EXPECT_EQ(t.ui.texts(K::Error), QStringList({"Nincs nyomtatható tétel."}));
    // The line still gets rendeles 1 and fizetve 'I' though no bill was issued.
    EXPECT_EQ(lines(), QStringList({"3|1|1|I|I"}));
    EXPECT_TRUE(cash().isEmpty());
    EXPECT_EQ(stock(), "100|50");
    EXPECT_EQ(occupied(), "NI");
    EXPECT_TRUE(t.printer.jobs().empty());
    // LastBillNo stays -1, so the next real bill is still number 1.
    EXPECT_EQ(t.app.state.LastBillNo, -1);
}

TEST_F(Settlement, AnAnswerThatStopsLeavesEverythingAsItWas) {
    struct Case {
        const char* what;
        bool vankerdes;
        bool pincerbuksza;
        std::function<void(ScriptedDialogs&)> answer;
        QStringList errors;
    };
    // Each case stops at a different step: the confirmation (vankerdes), the PIN prompt
    // (pincerbuksza) or a PIN matching no waiter; only the last gives an error message.
    const Case cases[] = {
        {"confirmation No", true, false, [](ScriptedDialogs& ui) { ui.confirm(false); }, {}},
        {"PIN cancelled", false, true, [](ScriptedDialogs& ui) { ui.cancel(K::Text); }, {}},
        {"PIN unknown",
         true,
         true,
         [](ScriptedDialogs& ui) {
             ui.confirm(true);
             ui.text("9999");
         },
         {"Hibás PIN kód"}},
    };
    line(3, 1, 10, 1, 1200);
    // The same open line serves each case, so after every stop the line, the cash, the stock and
    // both tables must be unchanged.
    for (const Case& c : cases) {
        t.ui.clear();
        t.app.beall.vankerdes = c.vankerdes;
        t.app.beall.pincerbuksza = c.pincerbuksza;
        c.answer(t.ui);
        EXPECT_FALSE(SettleInCash(t.app, 3, ReadShownBill(t.db, 3)).settled) << c.what;
        EXPECT_EQ(t.ui.texts(K::Error), c.errors) << c.what;
        EXPECT_TRUE(t.ui.allAnswered()) << c.what;
        EXPECT_EQ(lines(), QStringList({"3|1|0|N|N"})) << c.what;
        EXPECT_TRUE(cash().isEmpty()) << c.what;
        EXPECT_EQ(stock(), "100|50") << c.what;
        // Table 4 keeps its 'I' from SetUp because a stopped settlement never recomputes the
        // occupied marks.
        EXPECT_EQ(occupied(), "II") << c.what;
    }
    EXPECT_TRUE(t.printer.jobs().empty());
}

// Dropping cassa makes the cash posting fail after the stock was taken; the expectations show the
// whole settlement is rolled back.
TEST_F(Settlement, AnEngineErrorHalfWayLeavesTheTableExactlyAsBefore) {
    line(3, 1, 10, 2, 1200);
    // The stock is taken before the cash posting fails.
    ExecSql(t.db, "DROP TABLE cassa;");
    const SettlementResult r = SettleInCash(t.app, 3, ReadShownBill(t.db, 3));
    EXPECT_FALSE(r.settled);
    ASSERT_EQ(t.ui.texts(K::Error).size(), 1u);
    EXPECT_TRUE(t.ui.texts(K::Error)[0].startsWith("A fizetés nem sikerült"));
    EXPECT_EQ(lines(), QStringList({"3|1|0|N|N"}));
    EXPECT_EQ(stock(), "100|50");
    EXPECT_EQ(occupied(), "II");
    // The failed settlement does not use up a bill number.
    EXPECT_EQ(t.app.state.LastBillNo, -1);
    EXPECT_TRUE(t.printer.jobs().empty());
}

// The booking is kept when the print fails; the settlement reports settled but not printed and
// offers to print again.
TEST_F(Settlement, ABillThatDidNotPrintIsSaidToBeBookedAndOfferedAgain) {
    line(3, 1, 10, 1, 1200);
    t.printer.failWith = QStringLiteral("A nyomtató nem válaszol.");
    // Printing again at once fails too; the second offer is declined.
    t.ui.confirm(true);
    t.ui.confirm(false);
    const SettlementResult r = SettleInCash(t.app, 3, ReadShownBill(t.db, 3));
    EXPECT_TRUE(r.settled);
    EXPECT_FALSE(r.printed);
    // The first print and the accepted reprint both fail, so two errors and two offers are
    // recorded, the second declined.
    EXPECT_EQ(t.ui.texts(K::Error).size(), 2) << "each failed print says why";
    const QStringList offers = t.ui.texts(K::Confirm);
    ASSERT_EQ(offers.size(), 2);
    EXPECT_TRUE(offers[0].startsWith(QStringLiteral("A fizetés rögzítve: 1. számla, 1 200 Ft.\r\n"
                                                    "A számla azonban nem lett kinyomtatva.")))
        << offers[0].toStdString();
    EXPECT_TRUE(offers[0].contains(QStringLiteral("\"Számla újranyomtatása\"")));
    EXPECT_EQ(lines(), QStringList({"3|1|1|I|N"}));
    EXPECT_EQ(cash(), QStringList({"F|1|1200|0|1200"}));
    EXPECT_EQ(t.app.state.LastBillNo, 1);
    EXPECT_TRUE(t.ui.allAnswered());

    // The printer comes back while the offer is on screen: it prints once.
    line(4, 2, 11, 1, 650);
    t.ui.clear();
    // whileAsked clears the failure while the offer is on screen, so the reprint accepted by the
    // scripted confirm succeeds.
    t.ui.whileAsked(K::Confirm, [this] { t.printer.failWith.clear(); });
    t.ui.confirm(true);
    // One recorded job shows the failed first attempt left none and the reprint printed once.
    EXPECT_TRUE(SettleInCash(t.app, 4, ReadShownBill(t.db, 4)).printed);
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_TRUE(FromWin1250(t.printer.jobs()[0].data).contains("Sör"));

    // "Utolsó lista újranyomtatás" gives the last bill again.
    t.ui.clear();
    t.printer.clear();
    // ReprintLastBill prints the table's last bill again; the cash rows stay at two, so nothing is
    // booked twice.
    ReprintLastBill(t.app, 4);
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_TRUE(FromWin1250(t.printer.jobs()[0].data).contains("Sör"));
    EXPECT_EQ(cash().size(), 2);
}

// "Számla újranyomtatása": the bills of the open day, newest first, as they
// were settled; the chosen one prints by its number and nothing is booked.
TEST_F(Settlement, AnyOfTheLastBillsOfTheDayPrintsAgainAsItWasSettled) {
    t.ui.clear();
    // With no settled bill that day the call only informs and asks nothing.
    ReprintSettledBill(t.app);
    EXPECT_EQ(t.ui.texts(K::Info), QStringList({"Nincs újranyomtatható számla."}));

    ExecSql(t.db, "INSERT INTO ugyfel (ugyfel, ugyfel_nev, osszeg, torolve) "
                  "VALUES (6, 'Kiss Ilona', 0, 'N');");
    line(3, 1, 10, 2, 1200);
    line(3, 1, 11, 1, 650, "I");
    ASSERT_TRUE(SettleInCash(t.app, 3, ReadShownBill(t.db, 3)).settled);
    line(4, 2, 11, 1, 650);
    t.ui.pick(PickList::Customer, 6, "Kiss Ilona");
    ASSERT_TRUE(SettleOnCredit(t.app, 4, ReadShownBill(t.db, 4)).settled);
    // This third settlement closes only a deleted line, so it makes no bill and is missing from
    // the reprint list.
    line(4, 2, 11, 1, 650, "I"); // a bill of deleted lines only is no bill to print
    ASSERT_TRUE(SettleInCash(t.app, 4, ReadShownBill(t.db, 4)).settled);
    const QStringList cashBefore = cash();
    t.ui.clear();
    t.printer.clear();

    // The list is newest first, so choice 1 is bill 1, the cash bill of table 3, with its deleted
    // beer left out.
    t.ui.choose(1);
    ReprintSettledBill(t.app);
    ASSERT_EQ(t.ui.asked().size(), 1u);
    EXPECT_EQ(t.ui.asked()[0].caption, QStringLiteral("Számla újranyomtatása"));
    // The choices reach the dialog as one prompt joined by commas; a credit bill is marked
    // "(hitelre)".
    EXPECT_EQ(t.ui.asked()[0].prompt,
              QStringLiteral("2. számla – Pult – 650 Ft (hitelre),1. számla – Terasz – 2 400 Ft"));
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    const QString printed = FromWin1250(t.printer.jobs()[0].data);
    EXPECT_TRUE(printed.contains("Gulyásleves"));
    EXPECT_FALSE(printed.contains("Sör")) << "its deleted line";
    EXPECT_FALSE(printed.contains("Hitelre"));

    // Choice 0 is bill 2, the credit bill, printed again with its credit text.
    t.ui.choose(0);
    ReprintSettledBill(t.app);
    ASSERT_EQ(t.printer.jobs().size(), 2u);
    EXPECT_TRUE(FromWin1250(t.printer.jobs()[1].data).contains("Hitelre"));
    EXPECT_EQ(cash(), cashBefore);
    // Printing the credit bill again writes no second debt row.
    EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(*) FROM ugyfel_ados;", -1), 1);
    EXPECT_TRUE(t.ui.allAnswered());
}

// Another till adds a beer over its own connection after the waiter was shown
// the bill: each way of settling refuses with the new total and books
// nothing; the bill shown again settles with the beer.
TEST_F(Settlement, ALineAddedAfterTheBillWasShownRefusesEveryWayOfSettling) {
    // The customer is picked for the on-credit way; the cash ways never ask for it.
    ExecSql(t.db, "INSERT INTO ugyfel (ugyfel, ugyfel_nev, osszeg, torolve) "
                  "VALUES (6, 'Kiss Ilona', 0, 'N');");
    struct Way {
        const char* what;
        std::function<void()> answers;
        std::function<SettlementResult(const ShownBill&)> settle;
    };
    const Way ways[] = {
        {"cash", [] {}, [this](const ShownBill& shown) { return SettleInCash(t.app, 3, shown); }},
        {"cash, paying and staying", [] {},
         [this](const ShownBill& shown) {
             return SettleInCash(t.app, 3, shown, CashSettlement::KeepTable);
         }},
        {"on credit", [this] { t.ui.pick(PickList::Customer, 6, "Kiss Ilona"); },
         [this](const ShownBill& shown) { return SettleOnCredit(t.app, 3, shown); }},
    };
    // Each way starts from one open goulash line, takes a snapshot, and only then gets the beer
    // from the other connection, so the live total 1200 + 650 = 1850 differs from the shown 1200.
    for (const Way& way : ways) {
        ExecSql(t.db, "DELETE FROM rendelma;");
        t.ui.clear();
        line(3, 1, 10, 1, 1200);
        const ShownBill shown = ReadShownBill(t.db, 3);
        anotherTillAdds(3, 11, 1, 650);
        way.answers();
        const SettlementResult r = way.settle(shown);
        EXPECT_FALSE(r.settled) << way.what;
        EXPECT_EQ(r.changedTotal, std::optional<double>(1850)) << way.what;
        EXPECT_EQ(t.ui.texts(K::Error),
                  QStringList({"Az asztal rendelése időközben megváltozott, a fizetés nem lett "
                               "rögzítve.\r\nA fizetendő most 1 850 Ft (a kijelzett 1 200 Ft "
                               "helyett).\r\nNézze át a rendelést, és fizessen újra."}))
            << way.what;
        // The added line keeps waiter 2 from anotherTillAdds and stays open alongside the first.
        EXPECT_EQ(lines(), QStringList({"3|1|0|N|N", "3|2|0|N|N"})) << way.what;
        EXPECT_TRUE(cash().isEmpty()) << way.what;
        EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(*) FROM ugyfel_ados;", -1), 0) << way.what;
        EXPECT_EQ(stock(), "100|50") << way.what;
        EXPECT_EQ(occupied(), "II") << way.what;
        EXPECT_TRUE(t.printer.jobs().empty()) << way.what;
        EXPECT_TRUE(t.ui.allAnswered()) << way.what;
    }
    // A line stornoed meanwhile refuses too.
    const ShownBill both = ReadShownBill(t.db, 3);
    // The last loop left both lines open, and the snapshot holds both; deleting the beer drops the
    // live total to 1200, which refuses too.
    ExecSql(t.db, "UPDATE rendelma SET torolve = 'I' WHERE cikkazon = 11;");
    EXPECT_EQ(SettleInCash(t.app, 3, both).changedTotal, std::optional<double>(1200));

    t.ui.clear();
    // A snapshot read afresh matches the table, so it settles for the goulash alone.
    const SettlementResult again = SettleInCash(t.app, 3, ReadShownBill(t.db, 3));
    EXPECT_TRUE(again.settled);
    EXPECT_EQ(again.total, 1200);
    EXPECT_EQ(cash(), QStringList({"F|1|1200|0|1200"}));
}

// With "Kapott összeg" the amount is asked against the total shown, and a
// line added while the guest hands the money over refuses the settlement: no
// change is given from a total nobody saw.
TEST_F(Settlement, TheChangeIsGivenFromTheShownTotalOnly) {
    // KapottOsszeg makes a cash settlement ask for the amount handed over before booking.
    t.app.beall.KapottOsszeg = true;
    line(3, 1, 10, 1, 1200);
    const ShownBill shown = ReadShownBill(t.db, 3);
    // The beer is added while the amount prompt is open, so the check after the answer finds 1850
    // instead of the 1200 in the prompt.
    t.ui.whileAsked(K::Number, [this] { anotherTillAdds(3, 11, 1, 650); });
    t.ui.number(2000);
    const SettlementResult r = SettleInCash(t.app, 3, shown);
    EXPECT_FALSE(r.settled);
    EXPECT_FALSE(r.change.has_value());
    ASSERT_FALSE(t.ui.asked().empty());
    EXPECT_TRUE(t.ui.asked()[0].prompt.startsWith(QStringLiteral("Fizetendő: 1 200 Ft")));
    ASSERT_EQ(t.ui.texts(K::Error).size(), 1);
    EXPECT_TRUE(t.ui.texts(K::Error)[0].contains(QStringLiteral("1 850 Ft")));
    EXPECT_TRUE(cash().isEmpty());
    EXPECT_TRUE(t.ui.allAnswered());
}

// KeepTable books and closes the lines like a normal cash settlement but leaves the table's
// occupied mark as it was.
TEST_F(Settlement, PayingAndStayingKeepsTheTableOccupied) {
    line(3, 1, 10, 1, 1200);
    EXPECT_TRUE(SettleInCash(t.app, 3, ReadShownBill(t.db, 3), CashSettlement::KeepTable).settled);
    EXPECT_EQ(lines(), QStringList({"3|1|1|I|N"}));
    EXPECT_EQ(occupied(), "II");
    // Seating guests on a table already occupied keeps it occupied.
    SeatGuests(t.app, 3);
    EXPECT_EQ(occupied(), "II");
}

TEST_F(Settlement, APayAtOnceTableIsSettledRightAfterItsOrderWithoutConfirmation) {
    t.app.beall.vankerdes = true;
    // Table 4 becomes pay-at-once and free, so the order that follows must settle it and leave it
    // free.
    ExecSql(t.db, "UPDATE asztal SET mostfizet = 'I', foglalt = 'N' WHERE asztal = 4;");
    t.ui.pick(11, 650);
    t.ui.quantityAndRemark(2, {});
    // The first pick orders two beers; cancelling the next pick ends the order entry.
    t.ui.cancel(K::Pick);
    OrderEntrySteps steps;
    // The hook replaces the settlement step of order entry with an AtOnce cash settlement of the
    // table's fresh snapshot; AtOnce does not ask for the confirmation that vankerdes turns on.
    steps.settleInCash = [](AppContext& app, int asztal) {
        SettleInCash(app, asztal, ReadShownBill(app.db, asztal), CashSettlement::AtOnce);
    };
    // EnterOrder returns 1 here; the order's line then appears settled on bill 1.
    EXPECT_EQ(EnterOrder(t.app, 4, steps), 1);
    EXPECT_EQ(lines(), QStringList({"4|2|1|I|N"}));
    // 2 × 650 = 1300 goes to table 4's waiter 2; occupied() "IN" shows table 4 free again.
    EXPECT_EQ(cash(), QStringList({"F|2|1300|0|1300"}));
    EXPECT_EQ(occupied(), "IN");
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST_F(Settlement, TheReprintBooksNothingAndLeavesOutDeletedLines) {
    line(3, 1, 10, 1, 1200);
    // Before any settlement: the table's open lines as a pro-forma bill.
    ReprintLastBill(t.app, 3);
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_EQ(lines(), QStringList({"3|1|0|N|N"}));
    EXPECT_TRUE(cash().isEmpty());

    line(3, 1, 11, 1, 650, "I");
    SettleInCash(t.app, 3, ReadShownBill(t.db, 3));
    line(4, 2, 11, 1, 650);
    ReprintLastBill(t.app, 4);
    // Jobs are the earlier pro-forma, the settled bill of table 3, and the last-bill reprint asked
    // from table 4.
    ASSERT_EQ(t.printer.jobs().size(), 3u);
    EXPECT_EQ(t.printer.jobs()[2].data, t.printer.jobs()[1].data);
    // The three jobs have the same content, so the deleted beer is left out of the bill and its
    // reprint, and table 4's open line is not printed.
    EXPECT_EQ(t.printer.jobs()[2].data, t.printer.jobs()[0].data);
    EXPECT_EQ(cash(), QStringList({"F|1|1200|0|1200"}));
    // Only the goulash is consumed: 1 × 0.5 from collector 7.
    EXPECT_EQ(stock(), "99.5|50");
    EXPECT_EQ(lines(), QStringList({"3|1|1|I|N", "3|1|1|I|I", "4|2|0|N|N"}));
}

// A total of 2 × 1200 + 652 = 3052 shows a cash figure of 3050, and the handed amount is measured
// against 3050.
TEST_F(Settlement, KapottOsszegAsksWhatWasHandedOverAndGivesTheChange) {
    t.app.beall.KapottOsszeg = true;
    line(3, 1, 10, 2, 1200);
    line(3, 1, 11, 1, 652); // 3052: 3050 in cash
    // Too little is refused and asked again; the change is from the cash total.
    t.ui.number(3000);
    // 3000 is below 3050, refused with a message and asked again; 5000 is accepted.
    t.ui.number(5000);
    const SettlementResult r = SettleInCash(t.app, 3, ReadShownBill(t.db, 3));
    EXPECT_TRUE(r.settled);
    ASSERT_TRUE(r.change.has_value());
    // Change is 5000 − 3050 = 1950.
    EXPECT_EQ(*r.change, 1950);
    ASSERT_GE(t.ui.asked().size(), 2u);
    EXPECT_EQ(t.ui.asked()[0].caption, QStringLiteral("Kapott összeg"));
    EXPECT_EQ(
        t.ui.asked()[0].prompt,
        QStringLiteral("Fizetendő: 3 052 Ft (készpénzben 3 050 Ft)\nAdja meg a kapott összeget"));
    EXPECT_EQ(t.ui.messages().at(0).text,
              QStringLiteral("A kapott összeg kevesebb a fizetendőnél."));
    // The drawer gets the cash paid; the 2 forints of rounding are a tender of their own.
    EXPECT_EQ(cash(), QStringList({"F|1|3050|0|3050"}));

    // A cancel books nothing; a table with nothing to pay is not asked.
    line(4, 2, 11, 1, 650);
    // The cancelled amount prompt leaves table 4's line open; answering exactly 650 then settles
    // with zero change.
    t.ui.clear();
    t.ui.cancel(K::Number);
    EXPECT_FALSE(SettleInCash(t.app, 4, ReadShownBill(t.db, 4)).settled);
    EXPECT_EQ(lines().last(), QStringLiteral("4|2|0|N|N"));
    t.ui.clear();
    t.ui.number(650);
    EXPECT_EQ(SettleInCash(t.app, 4, ReadShownBill(t.db, 4)).change, std::optional<double>(0));
    t.ui.clear();
    // The table has no open line now, so no amount is asked and no change is returned.
    const SettlementResult empty = SettleInCash(t.app, 4, ReadShownBill(t.db, 4));
    EXPECT_TRUE(empty.settled);
    EXPECT_FALSE(empty.change.has_value());
    EXPECT_TRUE(t.ui.asked().empty());
}

TEST_F(Settlement, TheWayOfPayingIsKeptOnTheLines) {
    line(3, 1, 10, 1, 1200);
    SettleInCash(t.app, 3, ReadShownBill(t.db, 3));
    // A cash settlement writes "K" into fizmod of the table's lines.
    EXPECT_EQ(SqlStr(t.db, "SELECT fizmod FROM rendelma WHERE asztal = 3;", {}), "K");
}

TEST_F(Settlement, TheProFormaIsMarkedAndBooksNothing) {
    line(3, 1, 10, 2, 1200);
    // The pro-forma prints the open lines under a preview title but writes no rendelma, cassa or
    // gyujto change and takes no bill number.
    PrintProFormaBill(t.app, 3);
    const QStringList printed = printedLines();
    QStringList trimmed;
    for (const QString& l : printed)
        trimmed << l.trimmed();
    EXPECT_TRUE(trimmed.contains(QStringLiteral("SZÁMLA ELŐNÉZET")))
        << printed.join('\n').toStdString();
    EXPECT_TRUE(printed.join('\n').contains(QStringLiteral("Gulyásleves")));
    EXPECT_EQ(lines(), QStringList({"3|1|0|N|N"}));
    EXPECT_TRUE(cash().isEmpty());
    EXPECT_EQ(t.app.state.LastBillNo, -1);
    EXPECT_EQ(stock(), "100|50");
    // Nothing open: said so, nothing printed.
    t.ui.clear();
    // Table 4 has no lines, so only the message is shown and the job count stays at one.
    PrintProFormaBill(t.app, 4);
    EXPECT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_EQ(t.ui.messages().at(0).text, QStringLiteral("Nincs nyomtatható tétel."));
}

TEST_F(Settlement, TheTextBillIsLaidOutForTheWidthOfTheReceiptPrinter) {
    struct Case {
        int width;
        QStringList expected;
    };
    const Case cases[] = {
        {40,
         {"",
          "               Kisvendéglő",
          "               Fő utca 1.",
          "                    ",
          "",
          "        Terasz asztal fogyasztása",
          "",
          "Gulyásleves                         2400",
          "      2 X  1200",
          "Sör                                  650",
          "      1 X   650",
          "Palacsinta                         12345",
          "     15 X   823",
          "",
          "Fizetendő                          15395",
          "  Euro (€)                         61,58",
          "KÉSZPÉNZ ÁTVÉTELÉRE NEM JOGOSÍT",
          "NOT VALID FOR CASH PAYMENT",
          "",
          "2011.január.05",
          "Felszolgáló: Anna",
          "Jó étvágyat!",
          "",
          "2011.01.05 18:05:00",
          "Zelmo.One 17.0.0.503      www.example.hu",
          "",
          "",
          "",
          ""}},
        {24,
         {"",
          "       Kisvendéglő",
          "            ",
          "            ",
          "            ",
          "",
          "Terasz asztal fogyasztás",
          "",
          "Gulyásleves             ",
          "    2 X  1200       2400",
          "Sör                     ",
          "    1 X   650        650",
          "Palacsinta              ",
          "   15 X   823      12345",
          "",
          "Fizetendő          15395",
          "  Euro (€)         61,58",
          "KÉSZPÉNZ ÁTVÉTELÉRE NEM JOGOSÍT",
          "NOT VALID FOR CASH PAYMENT",
          "",
          "2011.január.05",
          "Felszolgáló: Anna",
          "Jó étvágyat!",
          "",
          "2011.01.05 18:05:00",
          "Zelmo.One 17.0.0.503    ",
          "https://www.example.com",
          "",
          "",
          "",
          ""}},
    };
    // The item has no pgepgyujto and no recipe, so it is billed without touching any collector.
    ExecSql(t.db, "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, torolve, kellar) "
                  "VALUES (12, 'PAL', 'Palacsinta', 823, 'N', 'N');");
    t.app.beall.VanValuta = true;
    t.app.beall.vanfigyelmeztetes = true;
    t.app.beall.PincerNyom = true;
    t.app.beall.UdvozletSzoveg = QStringLiteral("Jó étvágyat!");
    for (const Case& c : cases) {
        // Each case rewrites the printer with its width and clears the jobs, so printedLines()
        // reads this case's bill as job 0.
        printer(c.width);
        t.printer.clear();
        line(3, 1, 10, 2, 1200);
        line(3, 1, 11, 1, 650);
        // The lines are added again in each case because the previous case settled and closed
        // them.
        line(3, 1, 12, 15, 823);
        ASSERT_TRUE(SettleInCash(t.app, 3, ReadShownBill(t.db, 3)).settled);
        const QStringList printed = printedLines();
        // Only the expected prefix is compared; rows after it may differ.
        ASSERT_GE(printed.size(), c.expected.size()) << c.width;
        for (qsizetype i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(printed[i].toStdString(), c.expected[i].toStdString())
                << c.width << " line " << i;
    }
}

TEST_F(Settlement, OnCreditTheBillTotalAndItsTextBecomeTheCustomersDebt) {
    t.app.beall.vankerdes = true;
    t.app.beall.pincerbuksza = true;
    ExecSql(t.db, "INSERT INTO ugyfel (ugyfel, ugyfel_nev, osszeg, torolve) "
                  "VALUES (6, 'Kiss Ilona', 1000, 'N');");
    // The existing debt row shows the new one takes its nyito from the customer's balance of 1000.
    ExecSql(t.db, "INSERT INTO ugyfel_ados (ugyfel, hiteltip, datum, osszeg, nyito, zaro) "
                  "VALUES (6, 'P', '2011-01-02', 1000, 0, 1000);");
    line(3, 1, 10, 2, 1200);
    line(3, 1, 11, 1, 650, "I");
    t.ui.confirm(true);
    t.ui.text("2580");
    t.ui.pick(PickList::Customer, 6, "Kiss Ilona");

    // The confirmation, waiter 2's PIN and the customer pick are answered in that order before the
    // call.
    const SettlementResult r = SettleOnCredit(t.app, 3, ReadShownBill(t.db, 3));

    EXPECT_TRUE(r.settled);
    EXPECT_EQ(r.billNo, 1);
    EXPECT_EQ(lines(), QStringList({"3|2|1|I|N", "3|2|1|I|I"}));
    EXPECT_EQ(stock(), "99|50");
    EXPECT_EQ(occupied(), "NI");
    EXPECT_TRUE(cash().isEmpty());
    // The balance grows by the bill total: 1000 + 2400 = 3400.
    EXPECT_EQ(SqlFloat(t.db, "SELECT osszeg FROM ugyfel WHERE ugyfel = 6;", 0), 3400);
    QSqlQuery q = t.db.exec("SELECT hiteltip, osszeg, nyito, zaro, blokk FROM ugyfel_ados "
                            "ORDER BY ugyfel_ados;");
    // The first next() passes the row inserted above; the second reads the row of this settlement.
    ASSERT_TRUE(q.next() && q.next());
    EXPECT_EQ(q.value(0).toString(), "P");
    EXPECT_EQ(q.value(1).toDouble(), 2400);
    EXPECT_EQ(q.value(2).toDouble(), 1000);
    EXPECT_EQ(q.value(3).toDouble(), 3400);
    // The stored text is the printed bill, "Hitelre: " and the name included.
    const QStringList stored = q.value(4).toString().split("\r\n");
    const QStringList printed = printedLines();
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_TRUE(stored.contains("           Hitelre: Kiss Ilona"));
    // The stored text equals the first printed rows, so the printed bill starts with exactly what
    // was stored.
    EXPECT_EQ(printed.mid(0, stored.size()), stored);
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST_F(Settlement, OnCreditACancelledChoiceOrAFailureLeavesNothing) {
    ExecSql(t.db, "INSERT INTO ugyfel (ugyfel, ugyfel_nev, osszeg, torolve) "
                  "VALUES (6, 'Kiss Ilona', 0, 'N');");
    line(3, 1, 10, 2, 1200);
    // Picking -1 cancels the customer choice; nothing is settled.
    t.ui.pick(PickList::Customer, -1);
    EXPECT_FALSE(SettleOnCredit(t.app, 3, ReadShownBill(t.db, 3)).settled);
    // The debt posting fails after the stock was taken and the debt row written.
    ExecSql(t.db, "DROP TABLE ugyfel;");
    // With ugyfel dropped the debt posting fails after the stock and debt rows were written, and
    // all of it is rolled back.
    t.ui.pick(PickList::Customer, 6, "Kiss Ilona");
    EXPECT_FALSE(SettleOnCredit(t.app, 3, ReadShownBill(t.db, 3)).settled);
    ASSERT_EQ(t.ui.texts(K::Error).size(), 1u);
    EXPECT_TRUE(t.ui.texts(K::Error)[0].startsWith("A fizetés nem sikerült"));
    // The lines stay open, the stock whole, both tables occupied, and no debt row or print job
    // remains.
    EXPECT_EQ(lines(), QStringList({"3|1|0|N|N"}));
    EXPECT_EQ(stock(), "100|50");
    EXPECT_EQ(occupied(), "II");
    EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(*) FROM ugyfel_ados;", -1), 0);
    EXPECT_TRUE(t.printer.jobs().empty());
}

} // namespace
