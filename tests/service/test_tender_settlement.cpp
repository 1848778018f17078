/*
 * Tests settling a table's bill with one or more tenders: SZÉP card, bank card, forint and euro
 * cash, credit and room bills, with tips, rounding and change. Each test adds order lines through
 * the TenderSettle fixture, settles through a settling function, then checks the booked tenders as
 * pipe-joined rows, the drawer entries, the lines' state string, a stock count and the payment
 * block of the printed receipt. Refused or cancelled payments must leave every one of these
 * untouched. The scripted dialogs supply PINs, payment windows and picks in the order the settling
 * code asks for them.
 */
#include "TenderSettleFixture.h"
#include "cash/Tenders.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "core/Win1250.h"
#include "print/PrinterCsv.h"
#include "print/ReceiptWidth.h"
#include "service/Settlement.h"
#include "service/TenderSettlement.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

TEST_F(TenderSettle, SzepCardAndTheRestByCardWithATip) {
    line(3, 10, 5); // 6000
    line(3, 11, 4); // 2600
    // The SZÉP card pays a fixed 5000 and the card takes the rest, 8600 - 5000 = 3600, plus the
    // 500 tip, which is why the receipt prints 4 100 for it.
    const TenderSettlement s =
        settle(3, {{3, Forint(5000), std::nullopt}, {2, std::nullopt, std::nullopt}}, 500);

    ASSERT_TRUE(s.settlement.settled);
    EXPECT_EQ(s.settlement.billNo, 1);
    EXPECT_EQ(tenders(),
              QStringList({"SZEPKARTYA|3|5000|0|-|1|1|2", "BANKKARTYA|2|3600|500|-|1|1|2"}));
    // Nothing went into the drawer; the lines are paid by other methods.
    EXPECT_TRUE(cash().isEmpty());
    EXPECT_EQ(linesOf(3), "IIT1");
    EXPECT_FALSE(s.settlement.change.has_value());
    // Row 7 of gyujto starts at 100, as the refused cases show, and settling these lines lowers it
    // to 97.5.
    EXPECT_EQ(SqlFloat(t.db, "SELECT db FROM gyujto WHERE gyujto = 7;", 0), 97.5);
    EXPECT_EQ(printedPayment(), QStringList({"Fizetendő                           8600", "",
                                             "SZÉP kártya                        5 000",
                                             "Bankkártya                         4 100",
                                             "Borravaló                            500", ""}));
    EXPECT_TRUE(t.ui.messages().empty());

    // The copy of the bill shows the same tenders.
    ReprintLastBill(t.app, 3);
    // The reprint's payment block must match the first print's line for line.
    EXPECT_EQ(printedPayment(1), printedPayment(0));
}

TEST_F(TenderSettle, CardThenCashWithChangeAndATipInCash) {
    line(3, 10, 7); // 8400
    line(3, 12, 1); // 433: 8833
    const TenderSettlement s =
        settle(3, {{2, Forint(5000), std::nullopt}, {1, Forint(5000), std::nullopt}}, 300, 1);

    ASSERT_TRUE(s.settlement.settled);
    // Cash pays 3833 + 300 = 4133, rounded to 4135: 865 back.
    EXPECT_EQ(tenders(),
              QStringList({"BANKKARTYA|2|5000|0|-|1|1|2", "KESZPENZHUF|1|3835|300|-|1|1|2",
                           "KEREKITES|0|-2|0|-|1|1|2"}));
    // The drawer gets the rounded 3835 that the bill keeps, not the 5000 handed over, because 5000
    // - 4135 = 865 goes back.
    EXPECT_EQ(cash(), QStringList({"F|1|3835"}));
    ASSERT_TRUE(s.settlement.change);
    EXPECT_EQ(*s.settlement.change, 865);
    EXPECT_EQ(printedPayment(), QStringList({"Fizetendő                           8833", "",
                                             "Bankkártya                         5 000",
                                             "Készpénz                           5 000",
                                             "Kerekítés                             -2",
                                             "Borravaló                            300",
                                             "Visszajár                            865", ""}));
}

TEST_F(TenderSettle, EurosAtTheDaysRateAndTheRestInForints) {
    line(3, 10, 10); // 12000
    const TenderSettlement s =
        settle(3, {{5, std::nullopt, 25.5}, {1, std::nullopt, std::nullopt}});

    ASSERT_TRUE(s.settlement.settled);
    // The euro part is booked as 10200 forints, leaving 12000 - 10200 = 1800 for forint cash, so
    // no change is due.
    EXPECT_EQ(tenders(),
              QStringList({"KESZPENZEUR|5|10200|0|25.5|1|1|2", "KESZPENZHUF|1|1800|0|-|1|1|2"}));
    // Both go into the drawer, in forints.
    EXPECT_EQ(cash(), QStringList({"F|1|12000"}));
    EXPECT_EQ(linesOf(3), "IIT1");
    ASSERT_TRUE(s.settlement.change);
    EXPECT_EQ(*s.settlement.change, 0);
    const QStringList printed = printedPayment();
    EXPECT_TRUE(printed.contains("Euró (25,50 €)                    10 200"))
        << printed.join('\n').toStdString();
}

// "Fizet, szabad" books one cash tender rounded to 0 or 5 forints and the
// rounding; the drawer gets the rounded amount. Credit and room bills are
// tenders of their own kind.
TEST_F(TenderSettle, EveryWayOfSettlingLeavesTendersThatMakeTheBillTotal) {
    // 433 ends in 3, so the single cash tender rounds up to 435 and a rounding tender of -2 brings
    // the tenders back to the bill total.
    line(3, 12, 1); // 433
    ASSERT_TRUE(SettleInCash(t.app, 3, ReadShownBill(t.db, 3)).settled);
    EXPECT_EQ(tenders(), QStringList({"KESZPENZHUF|1|435|0|-|1|1|2", "KEREKITES|0|-2|0|-|1|1|2"}));
    EXPECT_EQ(cash(), QStringList({"F|1|435"}));
    EXPECT_EQ(linesOf(3), "IIK1");
    EXPECT_EQ(printedPayment(), QStringList({"Fizetendő                            433", "",
                                             "Készpénz                             435",
                                             "Kerekítés                             -2", ""}));

    ExecSql(t.db, QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, osszeg, torolve) VALUES "
                                 "(5, 'Törzsvendég', 0, 'N');"));
    line(4, 11, 2);
    t.ui.pick(PickList::Customer, 5, QStringLiteral("Törzsvendég"));
    ASSERT_TRUE(SettleOnCredit(t.app, 4, ReadShownBill(t.db, 4)).settled);
    // Table 4's two lines of item 11 cost 1300, one credit tender with no tip; item 11 costs 650,
    // as 4 cost 2600 above.
    EXPECT_EQ(tenders().last(), "HITEL|0|1300|0|-|2|2|2");
    // A credit bill adds no drawer entry, so only the earlier cash entry remains.
    EXPECT_EQ(cash().size(), 1);

    const std::vector<BillTender> read = LoadBillTenders(t.db, QDate(2011, 1, 5), 2, 1);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "Készpénz");
    EXPECT_EQ(read[1].kind, PaymentKind::Rounding);
    // The cash bill reads back as cash plus rounding, 435 + (-2) = 433, the bill total.
    EXPECT_EQ((read[0].amount + read[1].amount).whole(), 433);
}

// A payment that cannot be booked, or a bill that changed since the waiter
// saw it, books nothing at all.
TEST_F(TenderSettle, ARefusedPaymentLeavesTheTableAsItWas) {
    line(3, 10, 2); // 2400
    // Each case names what is refused, the tenders offered, the total the waiter saw, and a word
    // the error text must contain.
    struct Case {
        const char* what;
        std::vector<TenderPart> parts;
        std::optional<Forint> expected;
        const char* says;
    } cases[] = {
        {"card over the bill", {{2, Forint(3000), std::nullopt}}, std::nullopt, "több"},
        {"too little cash", {{1, Forint(2000), std::nullopt}}, std::nullopt, "kevesebb"},
        {"the total changed", {{2, std::nullopt, std::nullopt}}, Forint(1200), "megváltozott"},
    };
    for (const Case& c : cases) {
        t.ui.clear();
        TenderSettleRequest r;
        r.table = 3;
        r.payment.parts = c.parts;
        // Only the last case sets expectedDue, at 1200 against the real 2400, so settling must
        // refuse it as changed.
        r.expectedDue = c.expected;
        const TenderSettlement s = SettleTableWithTenders(t.app, r);
        EXPECT_FALSE(s.settlement.settled) << c.what;
        ASSERT_EQ(t.ui.texts(K::Error).size(), 1) << c.what;
        EXPECT_TRUE(t.ui.texts(K::Error)[0].contains(QString::fromUtf8(c.says))) << c.what;
        // NN0 is the unsettled state the lines had before the attempt; a settled table shows IIT1
        // or IIK1 instead.
        EXPECT_EQ(linesOf(3), "NN0") << c.what;
        EXPECT_TRUE(tenders().isEmpty()) << c.what;
        EXPECT_TRUE(cash().isEmpty()) << c.what;
        EXPECT_EQ(SqlFloat(t.db, "SELECT db FROM gyujto WHERE gyujto = 7;", 0), 100) << c.what;
        EXPECT_TRUE(t.printer.jobs().empty()) << c.what;
    }
}

// "Fizetés": the window shows the bill total; a payment it cannot book is
// told and the window asked again; the paying waiter's PIN comes first.
TEST_F(TenderSettle, ThePaymentWindowAsksAgainUntilThePaymentCanBeBooked) {
    t.app.beall.pincerbuksza = true;
    line(4, 11, 3); // 1950
    // The scripted text answers the PIN prompt that pincerbuksza turns on, before any payment
    // window opens.
    t.ui.text("2580");
    PaymentInput tooMuch;
    tooMuch.parts = {{2, Forint(2500), std::nullopt}};
    // The first window's card part of 2500 exceeds the 1950 due, so it is refused with one error
    // and the window is shown again.
    t.ui.payment(tooMuch);
    PaymentInput card;
    card.parts = {{2, std::nullopt, std::nullopt}};
    card.tip = Forint(50);
    t.ui.payment(card);

    const SettlementResult r = SettleWithPayment(t.app, 4, ReadShownBill(t.db, 4));

    ASSERT_TRUE(r.settled);
    EXPECT_EQ(t.ui.paymentShown().due.whole(), 1950);
    EXPECT_EQ(t.ui.paymentShown().tableName, "Pult");
    EXPECT_EQ(t.ui.texts(K::Error).size(), 1);
    // All scripted answers were used: the PIN, the refused payment and the accepted one.
    EXPECT_TRUE(t.ui.allAnswered());
    // The tip is the paying waiter's.
    EXPECT_EQ(tenders(), QStringList({"BANKKARTYA|2|1950|50|-|2|1|2"}));
    // Settling in full frees table 4.
    EXPECT_EQ(SqlStr(t.db, "SELECT foglalt FROM asztal WHERE asztal = 4;", {}), "N");

    // A cancelled window changes nothing.
    line(3, 10, 1);
    t.ui.text("2580");
    // The PIN is answered but the payment window is cancelled, so the table keeps its unsettled
    // lines.
    t.ui.cancel(K::Payment);
    EXPECT_FALSE(SettleWithPayment(t.app, 3, ReadShownBill(t.db, 3)).settled);
    EXPECT_EQ(linesOf(3), "NN0");
    EXPECT_TRUE(t.ui.allAnswered());
}

} // namespace
