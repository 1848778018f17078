/*
 * Tests correcting the payment method of a settled bill and cancelling a settled bill, on top of
 * the TenderSettle fixture, which seeds order lines and settles them with tenders. Each test first
 * settles a bill with settle(), then calls CorrectBillPayment or CancelSettledBill (or the menu
 * entries that ask for the same input) with a request naming the bill by date, shift and number.
 * It then compares every table those services touch: tenders, drawer postings, line rows, stock
 * and the correction log. SetUp grants the correction right to user tulaj, and the refusal test
 * turns it off case by case.
 */
#include "TenderSettleFixture.h"
#include "cash/Tenders.h"
#include "core/TextUtil.h"
#include "service/BillCorrection.h"
#include "service/Settlement.h"

using K = ScriptedDialogs::Kind;

namespace {

// Fixture adding the correction right and two readers, one for the correction log and one for
// printed receipts, to the tender-settlement fixture.
class BillCorrection : public TenderSettle {
protected:
    // The base SetUp runs first so that t.app exists before its rights are overwritten; without
    // javithat every correction in these tests would be refused.
    void SetUp() override {
        TenderSettle::SetUp();
        t.app.jog.felhasznalo = QStringLiteral("tulaj");
        t.app.jog.javithat = true;
    }
    // Every bill here is on 2011-01-05, shift 2, the day and shift that LoadBillTenders is later
    // asked about; only the bill number varies.
    SettledBillRef bill(int billNo) { return {QDate(2011, 1, 5), 2, billNo}; }
    // "fajta|bill|total|user|time|reason|lines" per logged correction.
    QStringList logged() {
        // The rows come back in javitas order, so the expected lists follow the order in which the
        // corrections were made.
        QStringList out;
        QSqlQuery q = t.db.exec(QStringLiteral("SELECT fajta, rendeles, osszeg, felhasznalo, "
                                               "ido, ok, sorok FROM fizetesjavitas ORDER BY "
                                               "javitas;"));
        while (q.next()) {
            QStringList row;
            // The seven columns match the format above; each value is trimmed so that padding
            // around a stored value does not change the comparison.
            for (int i = 0; i < 7; ++i)
                row << q.value(i).toString().trimmed();
            out << row.join('|');
        }
        return out;
    }
    QStringList printedText(size_t job) {
        QStringList out;
        // The job's raw bytes are split on '\n'.
        for (QByteArray l : t.printer.jobs().at(job).data.split('\n')) {
            // A line ending in "\r\n" leaves a trailing '\r' that is dropped, so the text compares
            // equal to the plain expected line.
            if (l.endsWith('\r'))
                l.chop(1);
            out << FromWin1250(l);
        }
        return out;
    }
};

// Cash that was a card: the cash tender and the drawer's posting are
// countered, the card tender is booked, the lines read as paid otherwise;
// the log names the owner, the time and the reason, and a copy of the bill
// shows the card. Nothing is deleted.
TEST_F(BillCorrection, AWrongMethodIsCorrectedByCounterRowsAndCounterPostings) {
    line(3, 10, 2); // 2400
    // Method 1 is the cash tender (the row below reads KESZPENZHUF|1), 2 is BANKKARTYA and 3
    // SZEPKARTYA, as the tender rows in this file show.
    ASSERT_TRUE(settle(3, {{1, std::nullopt, std::nullopt}}).settlement.settled);
    ASSERT_EQ(cash(), QStringList({"F|1|2400"}));
    PaymentCorrectionRequest request;
    request.bill = bill(1);
    request.payment.parts = {{2, std::nullopt, std::nullopt}};
    // The tip goes into the fourth field of the new card row (100), while the booked amount stays
    // at the bill's 2400.
    request.payment.tip = Forint(100);
    request.reason = QStringLiteral("Kártyával fizetett");
    // The caller states the total it saw; a different total is refused ("changed total" in the
    // next test).
    request.expectedTotal = Forint(2400);

    const BillCorrectionResult r = CorrectBillPayment(t.app, request);

    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The original cash row stays and a -2400 row counters it, so the cash nets to zero and the
    // card carries the 2400 plus its 100 tip.
    EXPECT_EQ(tenders(),
              QStringList({"KESZPENZHUF|1|2400|0|-|1|1|2", "KESZPENZHUF|1|-2400|0|-|1|1|2",
                           "BANKKARTYA|2|2400|100|-|1|1|2"}));
    // SqlStr reads the earliest tender row, and its null marks read as 0/0: the original row is
    // left unmarked.
    EXPECT_EQ(SqlStr(t.db,
                     "SELECT COALESCE(javitas, 0) || '/' || COALESCE(ellen, 0) FROM "
                     "fizetes ORDER BY fizetes;",
                     {}),
              "0/0");
    // Exactly one row carries both marks, the counter row.
    EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(*) FROM fizetes WHERE javitas = 1 AND ellen = 1;", 0), 1);
    // The drawer posting is countered by a negative one, not removed.
    EXPECT_EQ(cash(), QStringList({"F|1|2400", "F|1|-2400"}));
    // A payment correction leaves the lines and the stock as settlement left them.
    EXPECT_EQ(linesOf(3), "IIT1");
    EXPECT_EQ(stock(), 99);
    // J is the kind of a payment correction; the last column, which holds the lines for a cancel,
    // stays empty.
    EXPECT_EQ(logged(), QStringList({"J|1|2400|tulaj|2011-01-05T18:05:00|Kártyával fizetett|"}));
    // The countered pair nets to zero and is not listed, so only the card tender remains for bill
    // 1.
    const std::vector<BillTender> now = LoadBillTenders(t.db, QDate(2011, 1, 5), 2, 1);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].kind, PaymentKind::BankCard);
    EXPECT_EQ(now[0].amount.whole(), 2400);

    // Card to SZÉP card leaves the drawer alone.
    request.payment.parts = {{3, std::nullopt, std::nullopt}};
    // The tip is cleared so that the second correction books exactly the bill's 2400.
    request.payment.tip = Forint();
    ASSERT_TRUE(CorrectBillPayment(t.app, request).ok);
    EXPECT_EQ(cash(), QStringList({"F|1|2400", "F|1|-2400"}));
    // Neither card touches the drawer, so only the tenders change: SZÉP gets 2400, and the bank
    // card's 2400 is countered to 0.
    EXPECT_EQ(SqlInt(t.db, "SELECT SUM(osszeg) FROM fizetes WHERE fajta = 'SZEPKARTYA';", 0), 2400);
    EXPECT_EQ(SqlInt(t.db, "SELECT SUM(osszeg) FROM fizetes WHERE fajta = 'BANKKARTYA';", 0), 0);
    // Across all rows 2400 - 2400 + 2400 - 2400 + 2400 leaves 2400, the bill's total.
    EXPECT_EQ(SqlInt(t.db, "SELECT SUM(osszeg) FROM fizetes;", 0), 2400);
}

// Refusals book nothing: no right, no reason, a changed total, a payment
// that cannot be booked, a bill that is not a settled one of the open day,
// a bill on credit.
TEST_F(BillCorrection, RefusedCorrectionsBookNothing) {
    line(3, 10, 2);
    ASSERT_TRUE(settle(3, {{1, std::nullopt, std::nullopt}}).settlement.settled);
    // Snapshot taken after the settlement, so any row a refused request added would show as a
    // difference.
    const QStringList tendersBefore = tenders();
    // Each case sets one field wrong and names a substring the refusal message must contain.
    struct Case {
        const char* what;
        bool right;
        const char* reason;
        int billNo;
        std::optional<Forint> total;
        int method;
        const char* says;
    } cases[] = {
        {"no right", false, "x", 1, std::nullopt, 2, "jogosultság"},
        {"no reason", true, "  ", 1, std::nullopt, 2, "okát"},
        {"changed total", true, "x", 1, Forint(2000), 2, "megváltozott"},
        {"unknown method", true, "x", 1, std::nullopt, 99, "fizetési mód"},
        {"no such bill", true, "x", 7, std::nullopt, 2, "7. számla"},
    };
    for (const Case& c : cases) {
        // The right is set per case, so only the first case runs without it.
        t.app.jog.javithat = c.right;
        PaymentCorrectionRequest request;
        request.bill = bill(c.billNo);
        request.payment.parts = {{c.method, std::nullopt, std::nullopt}};
        request.reason = QString::fromUtf8(c.reason);
        request.expectedTotal = c.total;
        const BillCorrectionResult r = CorrectBillPayment(t.app, request);
        EXPECT_FALSE(r.ok) << c.what;
        // The refusal text is matched as a case-insensitive substring, not word for word.
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says), Qt::CaseInsensitive))
            << c.what << ": " << r.message.toStdString();
        BillCancelRequest cancel;
        cancel.bill = request.bill;
        cancel.reason = request.reason;
        cancel.expectedTotal = c.total;
        // A cancel carries no payment method, so the unknown-method case would not be refused by a
        // cancel and is left out here.
        if (c.method == 2) {
            EXPECT_FALSE(CancelSettledBill(t.app, cancel).ok) << c.what;
        }
    }
    // None of the refused corrections or cancels wrote a tender, a posting, a log row or a stock
    // change.
    EXPECT_EQ(tenders(), tendersBefore);
    EXPECT_EQ(cash(), QStringList({"F|1|2400"}));
    EXPECT_TRUE(logged().isEmpty());
    EXPECT_EQ(stock(), 99);

    // A bill on credit is not corrected here.
    t.app.jog.javithat = true;
    // A new bill on table 4 is settled on credit to customer 1, picked through the scripted
    // dialog; it becomes bill number 2.
    line(4, 11, 1);
    ExecSql(t.db, "INSERT INTO ugyfel (ugyfel, ugyfel_nev, osszeg, torolve) VALUES "
                  "(1, 'Kovács', 0, 'N');");
    t.ui.pick(PickList::Customer, 1, QStringLiteral("Kovács"));
    ASSERT_TRUE(SettleOnCredit(t.app, 4, ReadShownBill(t.db, 4)).settled);
    BillCancelRequest credit;
    credit.bill = bill(2);
    credit.reason = QStringLiteral("x");
    // The credit bill is refused, and the message must mention Hitelre.
    const BillCorrectionResult r = CancelSettledBill(t.app, credit);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains("Hitelre")) << r.message.toStdString();
}

// A cancelled bill: its tenders and the drawer's part countered, the stock
// given back, its lines voided on it (it keeps them and its number) and,
// when they go back, open copies on the table, which pays them again under
// the next number; a "SZTORNÓ" bill prints the lines and tenders negated.
TEST_F(BillCorrection, ACancelledBillIsCounteredAndItsLinesReopenedOrVoided) {
    // Two runs, one per fate of the cancelled lines; rowsAfter lists table 3's rows with ids
    // counted from 1, and sorok is the value expected in the log's last column.
    struct Case {
        CancelledLines fate;
        QStringList rowsAfter;
        const char* sorok;
        double stockAfter;
    } cases[] = {
        {CancelledLines::BackOnTable,
         {"1|2|I|1|I", "2|1|I|1|I", "3|2|N|0|N", "4|1|N|0|N"},
         "A",
         100},
        {CancelledLines::Voided, {"1|2|I|1|I", "2|1|I|1|I"}, "T", 100},
    };
    // Each run clears the bill tables, the log and the printer and puts stock back to 100, so both
    // runs start from the same state and number their bill 1.
    for (const Case& c : cases) {
        // Tenders are read through the fixture's own helpers, while direct SQL goes through this
        // TestDataFolder reference.
        TestDataFolder& f = t;
        ExecSql(f.db, "DELETE FROM rendelma;");
        ExecSql(f.db, "DELETE FROM fizetes;");
        ExecSql(f.db, "DELETE FROM cassa;");
        ExecSql(f.db, "DELETE FROM fizetesjavitas;");
        ExecSql(f.db, "UPDATE gyujto SET db = 100;");
        f.printer.clear();
        line(3, 10, 2); // 2400
        line(3, 12, 1); // 433
        // Row ids keep rising across runs, so the first new id is read here and used to rebase the
        // expected ids.
        const int first = SqlInt(f.db, "SELECT MIN(rendelesazon) FROM rendelma;", 0);
        // 1000 goes on SZÉP card and the rest, 2833 - 1000 = 1833, in cash; the cash is booked as
        // 1835 with a -2 rounding row, so 1000 + 1835 - 2 = 2833.
        ASSERT_TRUE(settle(3, {{3, Forint(1000), std::nullopt}, {1, std::nullopt, std::nullopt}})
                        .settlement.settled);
        // The drawer sees only the cash part, 1835.
        ASSERT_EQ(cash(), QStringList({"F|1|1835"}));
        ASSERT_EQ(stock(), 99);
        BillCancelRequest request;
        request.bill = bill(1);
        request.lines = c.fate;
        request.reason = QStringLiteral("Rossz asztalra ütve");
        // 2400 + 433 = 2833, the bill total the cancel must confirm.
        request.expectedTotal = Forint(2833);

        const BillCorrectionResult r = CancelSettledBill(t.app, request);

        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_TRUE(r.printed);
        // The three settlement rows are followed by their negations in the same order, and the
        // rounding row is countered as +2.
        EXPECT_EQ(tenders(),
                  QStringList({"SZEPKARTYA|3|1000|0|-|1|1|2", "KESZPENZHUF|1|1835|0|-|1|1|2",
                               "KEREKITES|0|-2|0|-|1|1|2", "SZEPKARTYA|3|-1000|0|-|1|1|2",
                               "KESZPENZHUF|1|-1835|0|-|1|1|2", "KEREKITES|0|2|0|-|1|1|2"}));
        // As with a payment correction, the drawer posting is countered by a negative one.
        EXPECT_EQ(cash(), QStringList({"F|1|1835", "F|1|-1835"}));
        // Both fates give the stock back, from 99 to 100.
        EXPECT_EQ(stock(), c.stockAfter);
        QStringList expectedRows;
        // An expected id k becomes k + first - 1; for example, with first = 7, "3|2|N|0|N" becomes
        // "9|2|N|0|N".
        for (QString row : c.rowsAfter) {
            QStringList parts = row.split('|');
            parts[0] = QString::number(parts[0].toInt() + first - 1);
            expectedRows << parts.join('|');
        }
        EXPECT_EQ(rows(3), expectedRows);
        // The table is occupied again only when the lines go back on it.
        EXPECT_EQ(SqlStr(f.db, "SELECT foglalt FROM asztal WHERE asztal = 3;", {}),
                  c.fate == CancelledLines::BackOnTable ? "I" : "N");
        // S is the kind of a cancel; the last column holds the case's sorok value.
        EXPECT_EQ(logged(), QStringList({QStringLiteral("S|1|2833|tulaj|2011-01-05T18:05:00|"
                                                        "Rossz asztalra ütve|") +
                                         c.sorok}));
        // The log keeps the cancelled lines as JSON; item 10 must appear among them.
        const QString kept = SqlStr(f.db, "SELECT tetelek FROM fizetesjavitas;", {});
        EXPECT_TRUE(kept.contains("\"cikkazon\":10")) << kept.toStdString();
        // Job 0 is the receipt printed at settlement and job 1 the SZTORNÓ bill.
        ASSERT_EQ(f.printer.jobs().size(), 2u);
        const QStringList storno = printedText(1);
        const QString all = storno.join('\n');
        // The title is compared centred on a 40-column line, the width set up for the receipt.
        EXPECT_TRUE(storno.contains(CenterText(QStringLiteral("SZTORNÓ"), 40)))
            << all.toStdString();
        EXPECT_TRUE(all.contains("Eredeti számla: 1.")) << all.toStdString();
        EXPECT_TRUE(all.contains("Ok: Rossz asztalra ütve")) << all.toStdString();
        // Totals and tenders are printed negated and right-aligned, with a space as the thousands
        // separator (-1 000).
        EXPECT_TRUE(storno.contains("Fizetendő                          -2833"))
            << all.toStdString();
        EXPECT_TRUE(storno.contains("SZÉP kártya                       -1 000"))
            << all.toStdString();
        // The bill is no longer one to correct.
        EXPECT_FALSE(CancelSettledBill(t.app, request).ok);
        // After a voiding cancel, the table has nothing open to pay.
        if (c.fate != CancelledLines::BackOnTable)
            continue;
        // The lines back on the table are paid again under the next number.
        const TenderSettlement again = settle(3, {{2, std::nullopt, std::nullopt}});
        // The reopened copies are settled by card as a new bill, number 2; the cancelled bill
        // keeps number 1.
        ASSERT_TRUE(again.settlement.settled);
        EXPECT_EQ(again.settlement.billNo, 2);
        // The same 2833 is paid again, and the stock goes back down to 99.
        EXPECT_EQ(again.settlement.total, 2833);
        EXPECT_EQ(stock(), 99);
    }
}

// The menu entry: the bill from the list, the payment window with its total,
// the reason (asked again when empty), then the correction.
TEST_F(BillCorrection, TheMenuEntryAsksTheBillThePaymentAndTheReason) {
    line(3, 10, 1); // 1200
    ASSERT_TRUE(settle(3, {{1, std::nullopt, std::nullopt}}).settlement.settled);
    // The scripted answers are used in order: the first bill in the list, a card payment, an empty
    // reason and then a real one.
    t.ui.choose(0);
    PaymentInput card;
    card.parts = {{2, std::nullopt, std::nullopt}};
    t.ui.payment(card);
    // The empty reason is refused with an error, and the reason is asked again, which takes the
    // next queued text.
    t.ui.text(QString());
    t.ui.text(QStringLiteral("Kártyás volt"));

    AskCorrectBillPayment(t.app);

    // Every queued answer was used, so the reason was indeed asked twice.
    EXPECT_TRUE(t.ui.allAnswered());
    // The payment window shows the bill's total and the name of table 3.
    EXPECT_EQ(t.ui.paymentShown().due.whole(), 1200);
    EXPECT_EQ(t.ui.paymentShown().tableName, "Terasz");
    EXPECT_EQ(t.ui.texts(K::Error), QStringList({"Adja meg az okát."}));
    EXPECT_EQ(t.ui.texts(K::Info), QStringList({"A(z) 1. számla fizetése javítva."}));
    EXPECT_EQ(cash(), QStringList({"F|1|1200", "F|1|-1200"}));

    // Without the right nothing is asked.
    t.ui.clear();
    // Without the right, the cancel entry only shows the refusal and asks nothing.
    t.app.jog.javithat = false;
    AskCancelSettledBill(t.app);
    EXPECT_EQ(t.ui.texts(K::Error), QStringList({RefusalText(Right::BillCorrection)}));
}

} // namespace
