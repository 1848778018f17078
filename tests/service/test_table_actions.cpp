// The data-in entry points a waiter's phone calls (and the till's windows
// after their questions), run as a device runs them: DeviceAction reads the
// day and the settings from the store and answers no question.
#include "TestDataFolder.h"
#include "app/DbSettings.h"
#include "core/DataFolder.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "print/PrinterCsv.h"
#include "service/DeviceAction.h"
#include "service/GuestMoves.h"
#include "service/KitchenFlow.h"
#include "service/KitchenRuns.h"
#include "service/OrderEntry.h"
#include "service/TableActions.h"

#include <QSet>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using K = ScriptedDialogs::Kind;

namespace {

// Each test starts from a fresh TestDataFolder. Its store holds one open day (2011-01-05, shift
// 1), waiters 1 and 2, free tables 3 and 4 both assigned to waiter 2, four items and storno reason
// 5. Printer 1 is written to the printer list file. The helpers build drafts and read single
// values back from the store.
class TableActions : public ::testing::Test {
protected:
    void SetUp() override {
        // The day is open (lezarva 'N'). DeviceAction takes the day from here, so a test that
        // closes it gets its sends refused.
        ExecSql(t.db, QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES "
                                     "('2011-01-05', 1, 'N');"));
        ExecSql(t.db, QStringLiteral("INSERT INTO pincer (pincer, pincer_nev) VALUES (1, 'Anna'), "
                                     "(2, 'Béla');"));
        // Both tables start free (foglalt 'N') and assigned to waiter 2, so the tests can see when
        // a send makes the sender the table's waiter.
        for (int a : {3, 4})
            ExecSql(t.db,
                    QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                                   "kiszallitas, szoba, mostfizet, torolve) VALUES (?, ?, 2, 'N', "
                                   "'N', 'N', 'N', 'N');"),
                    {a, QStringLiteral("Terasz %1").arg(a)});
        // Item 10 has port1 '1' and so goes to printer 1. Item 11 has no port and needs no ticket.
        // Item 12 has price 0 with kellar 'I' and is refused unless the draft gives a price. Item
        // 13 is deleted and refused like an unknown item.
        ExecSql(t.db,
                QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                               "torolve, port1, port2, port3, port4, kellar) VALUES "
                               "(10, 'GUL', 'Gulyásleves', 1200, 'N', '1', '0', '0', '0', 'N'), "
                               "(11, 'SOR', 'Sör', 650, 'N', '0', '0', '0', '0', 'N'), "
                               "(12, 'NAP', 'Napi ajánlat', 0, 'N', '1', '0', '0', '0', 'I'), "
                               "(13, 'REG', 'Régi tétel', 100, 'I', '0', '0', '0', '0', 'N');"));
        ExecSql(t.db, QStringLiteral("INSERT INTO storno (storno, storno_nev) VALUES (5, "
                                     "'Visszaküldte');"));
        // Printer 1 is named konyha; the guest bill test checks that name to tell that the bill
        // went to printer 1.
        TNyomtato p;
        p.nyomtato = 1;
        p.nyomtato_nev = QStringLiteral("konyha");
        p.szeles = 32;
        p.kodlapkonv = -1;
        p.marka = -1;
        SetDisplayNames(p);
        WritePrinterFile(PrinterListFile(t.app), {p});
    }

    // Every draft is sent as waiter 1 unless the test changes it. The opId is what lets a resent
    // request be recognized as a repeat.
    static OrderDraft draft(int table, const QString& op, std::vector<DraftLine> lines) {
        OrderDraft d;
        d.table = table;
        d.waiter = 1;
        d.opId = op;
        d.lines = std::move(lines);
        return d;
    }
    int count(const QString& sql) { return SqlInt(t.db, sql, -1); }
    // Counts the lines still on the table, leaving out deleted (storno) lines.
    int openLines() {
        return count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE torolve = 'N';"));
    }
    QString field(const QString& sql, const QVariantList& params = {}) {
        return SqlStr(t.db, sql, {}, params);
    }

    // The fixture's own app context, store connection, scripted dialogs and capturing printer.
    // Every DeviceAction in these tests is built on t.app.
    TestDataFolder t;
};

} // namespace

TEST_F(TableActions, ASendRepeatedWithTheSameIdIsBookedAndPrintedOnce) {
    // A DeviceAction is built for each request, because a device request reads the day and the
    // settings when it starts.
    DeviceAction act(t.app);
    // Two lines: two soups with a remark, and one item 12 with price 990, since that item requires
    // a price.
    const OrderDraft d = draft(3, QStringLiteral("telefon-1_a"),
                               {{10, 2, QStringLiteral("csípős"), {}}, {12, 1, {}, 990.0}});
    const TableActionResult first = SendOrderDraft(act.app(), d);
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_FALSE(first.repeated);
    ASSERT_EQ(first.lines.size(), 2);
    EXPECT_TRUE(first.print.ok);
    EXPECT_GT(first.seq, 0);
    // The lines as the till writes them, on the store's open day, sent.
    EXPECT_EQ(field(QStringLiteral(
                        "SELECT asztal || '|' || pincer || '|' || db || '|' || CAST(ar AS "
                        "INTEGER) || '|' || megjegyzes || '|' || datum || '|' || nyomtatva FROM "
                        "rendelma WHERE rendelesazon = ?;"),
                    {first.lines[0]}),
              QStringLiteral("3|1|2|1200|csípős|2011-01-05|I"));
    // The draft's price replaces the stored price of 0 for item 12.
    EXPECT_EQ(
        field(QStringLiteral("SELECT CAST(ar AS INTEGER) FROM rendelma WHERE rendelesazon = ?;"),
              {first.lines[1]}),
        QStringLiteral("990"));
    // Sending to a free table marks it occupied.
    EXPECT_EQ(field(QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = 3;")), "I");
    // Both lines go to printer 1, so they share one ticket.
    ASSERT_EQ(t.printer.jobs().size(), 1u) << "one kitchen ticket, printed without a preview";

    // A second, separate DeviceAction with the same draft stands for the phone resending after
    // losing the answer. The stored result for the id comes back with repeated set, the same line
    // ids and run, and nothing is booked or printed again.
    DeviceAction again(t.app);
    const TableActionResult second = SendOrderDraft(again.app(), d);
    EXPECT_TRUE(second.ok);
    EXPECT_TRUE(second.repeated);
    EXPECT_EQ(second.lines, first.lines);
    EXPECT_EQ(second.run, first.run) << "the id is stored with its order run";
    EXPECT_GT(first.run, 0);
    EXPECT_EQ(openLines(), 2);
    EXPECT_EQ(t.printer.jobs().size(), 1u);

    // The id belongs to the send: another operation cannot take it over.
    const TableActionResult moved = MoveGuestsTo(again.app(), 3, 4, 0, d.opId);
    // Reusing a send's id for a move is refused as a conflict. Table 4 stays free, so the move did
    // not run.
    EXPECT_FALSE(moved.ok);
    EXPECT_EQ(moved.refusal, ActionRefusal::Conflict);
    EXPECT_EQ(field(QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = 4;")), "N");
}

TEST_F(TableActions, ASendSeatingTheGuestsOrToAnUnservedTableMakesTheTableTheSenders) {
    // Table 3 is free (Béla served its last guests); table 4 is occupied and
    // nobody's.
    ExecSql(t.db,
            QStringLiteral("UPDATE asztal SET pincer = NULL, foglalt = 'I' WHERE asztal = 4;"));
    // COALESCE turns a table without a waiter into 0.
    const auto waiterOf = [&](int table) {
        return count(
            QStringLiteral("SELECT COALESCE(pincer, 0) FROM asztal WHERE asztal = %1;").arg(table));
    };
    // Each send uses a fresh DeviceAction and one beer line, and fails the test at once if
    // refused.
    const auto send = [&](int table, int waiter, const QString& op) {
        DeviceAction act(t.app);
        OrderDraft d = draft(table, op, {{11, 1, {}, {}}});
        d.waiter = waiter;
        const TableActionResult r = SendOrderDraft(act.app(), d);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    };
    // Table 3 was free, so waiter 1's send takes it over from waiter 2, who was set in the
    // fixture.
    send(3, 1, QStringLiteral("w1"));
    EXPECT_EQ(waiterOf(3), 1) << "Anna seated the guests";
    // Table 3 is now occupied under waiter 1, so waiter 2's send leaves its waiter unchanged.
    send(3, 2, QStringLiteral("w2"));
    EXPECT_EQ(waiterOf(3), 1) << "Béla adds to Anna's table";
    // Table 4 is occupied with no waiter, so waiter 2 becomes its waiter.
    send(4, 2, QStringLiteral("w3"));
    EXPECT_EQ(waiterOf(4), 2);
    // A refused send takes nothing.
    ExecSql(t.db, QStringLiteral("UPDATE asztal SET foglalt = 'N' WHERE asztal = 4;"));
    DeviceAction act(t.app);
    // Item 13 is deleted, so this send by waiter 1 to the freed table 4 is refused. The table's
    // waiter stays 2 even though the table was free.
    OrderDraft refused = draft(4, QStringLiteral("w4"), {{13, 1, {}, {}}});
    EXPECT_FALSE(SendOrderDraft(act.app(), refused).ok);
    EXPECT_EQ(waiterOf(4), 2);
}

// Builds a history under ids u1 to u4: a send, a move out and back, and a storno. Then variants
// reuse those ids with different contents, and each must be refused as a conflict without touching
// the store.
TEST_F(TableActions, AUsedIdWithAnotherRequestIsAConflictAndBooksNothing) {
    ExecSql(t.db, QStringLiteral("INSERT INTO storno (storno, storno_nev) VALUES (6, 'Hiba');"));
    DeviceAction act(t.app);
    const OrderDraft d = draft(3, QStringLiteral("u1"), {{10, 2, {}, {}}});
    const TableActionResult sent = SendOrderDraft(act.app(), d);
    ASSERT_TRUE(sent.ok);
    // The guests move to table 4 and back, so the line ends on table 3 again.
    ASSERT_TRUE(MoveGuestsTo(act.app(), 3, 4, 0, QStringLiteral("u2")).ok);
    ASSERT_TRUE(MoveGuestsTo(act.app(), 4, 3, 0, QStringLiteral("u3")).ok);
    const StornoRequest storno{sent.lines[0], 3, {}, 5, QStringLiteral("u4")};
    ASSERT_TRUE(StornoOrderLine(act.app(), storno).ok);
    // Row counts taken before the conflicting calls; none of the calls may change them.
    const int booked = count(QStringLiteral("SELECT COUNT(*) FROM rendelma;"));
    const int changes = count(QStringLiteral("SELECT COUNT(*) FROM valtozas;"));

    // Each variant differs from the stored u1 send in exactly one thing.
    OrderDraft otherLines = d;
    otherLines.lines = {{11, 2, {}, {}}};
    OrderDraft otherQty = d;
    otherQty.lines[0].qty = 3;
    OrderDraft otherRemark = d;
    otherRemark.lines[0].remark = QStringLiteral("csípős");
    OrderDraft otherTable = d;
    otherTable.table = 4;
    OrderDraft otherWaiter = d;
    otherWaiter.waiter = 2;
    StornoRequest otherReason = storno;
    otherReason.reason = 6;
    // Each case pairs a label for the failure output with a call that reuses a stored id for a
    // different request.
    const struct Case {
        const char* what;
        std::function<TableActionResult()> call;
    } cases[] = {
        {"other lines", [&] { return SendOrderDraft(act.app(), otherLines); }},
        {"another quantity", [&] { return SendOrderDraft(act.app(), otherQty); }},
        {"another remark", [&] { return SendOrderDraft(act.app(), otherRemark); }},
        {"another table", [&] { return SendOrderDraft(act.app(), otherTable); }},
        {"another waiter", [&] { return SendOrderDraft(act.app(), otherWaiter); }},
        {"a move to another table",
         [&] { return MoveGuestsTo(act.app(), 3, 4, 0, QStringLiteral("u3")); }},
        {"a storno with another reason", [&] { return StornoOrderLine(act.app(), otherReason); }},
        {"a send under a move's id",
         [&] {
             // u2 is the id of the move to table 4.
             OrderDraft under = d;
             under.opId = QStringLiteral("u2");
             return SendOrderDraft(act.app(), under);
         }},
        {"a payment under a send's id",
         [&] {
             // u1 was the send, so a cash payment under it must not run.
             return SettleTableInCash(
                 act.app(), {3, -1, {}, CashSettlement::FreeTable, QStringLiteral("u1"), {}});
         }},
    };
    // Every case must fail as Conflict and carry the same message phrase, whichever kind of
    // operation stored the id.
    for (const Case& c : cases) {
        const TableActionResult r = c.call();
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.refusal, ActionRefusal::Conflict) << c.what;
        EXPECT_TRUE(r.message.contains(QStringLiteral("műveletazonosítót egy másik kérés")))
            << c.what << ": " << r.message.toStdString();
    }
    // No line, change record or cash register row was added by any refused call.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma;")), booked);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM valtozas;")), changes);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cassa;")), 0);
    // The line is still on table 3, so the conflicting move under u3 did not move it.
    EXPECT_EQ(field(QStringLiteral("SELECT asztal FROM rendelma WHERE rendelesazon = ?;"),
                    {sent.lines[0]}),
              "3");
    // The same request again is still a repeat.
    EXPECT_TRUE(SendOrderDraft(act.app(), d).repeated);
    // u3 was stored as the move from 4 to 3, so only that request repeats.
    EXPECT_TRUE(MoveGuestsTo(act.app(), 4, 3, 0, QStringLiteral("u3")).repeated);
}

namespace {

// The program stopped in the middle of a print (killed, the power gone): the
// print never returns.
struct ProgramStopped {};
// Replaces every output path of CapturingPrinter with a throw. A send or payment then unwinds in
// the middle of printing, after booking, as if the program had stopped there.
class StoppingPrinter : public CapturingPrinter {
public:
    void printGraphic(const QString&, const QString&, int, const QStringList&) override {
        throw ProgramStopped{};
    }
    void sendRaw(const QString&, const QByteArray&) override { throw ProgramStopped{}; }
    void writePort(const QString&, const QByteArray&) override { throw ProgramStopped{}; }
    void printReport(const QString&, const RenderedReport&) override { throw ProgramStopped{}; }
};

} // namespace

// Two sends stop in mid-print. The repeat of the table 3 send reports the unprinted ticket. Once
// kAbandonedRunSeconds have passed, table 4's next send picks up its stopped lines and
// HandOnAbandonedKitchenRuns prints table 3's run.
TEST_F(TableActions, AProgramStoppedBeforeThePaperLeavesARepeatThatSaysSoAndARunHandedOn) {
    StoppingPrinter stopping;
    const OrderDraft soup = draft(3, QStringLiteral("k1"), {{10, 2, {}, {}}});
    const OrderDraft lateSoup = draft(4, QStringLiteral("k2"), {{10, 1, {}, {}}});
    {
        // The shared app points at the stopping printer only inside this block and is restored
        // before anything else runs.
        t.app.printer = &stopping;
        DeviceAction act(t.app);
        // EXPECT_THROW catches the ProgramStopped thrown from the printer, so the lines are booked
        // but never marked sent.
        EXPECT_THROW(SendOrderDraft(act.app(), soup), ProgramStopped);
        EXPECT_THROW(SendOrderDraft(act.app(), lateSoup), ProgramStopped);
        t.app.printer = &t.printer;
    }
    const QString unsent = QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE nyomtatva = 'N' "
                                          "AND asztal = %1;");
    // The two soups of table 3 are one line, still unsent.
    ASSERT_EQ(count(unsent.arg(3)), 1);

    // The phone repeats the send after the restart: booked once, and the
    // answer says the ticket did not print.
    DeviceAction restarted(t.app);
    // The restarted device finds the stored result for k1: nothing is booked again, and the print
    // part says the ticket did not come out.
    const TableActionResult repeat = SendOrderDraft(restarted.app(), soup);
    EXPECT_TRUE(repeat.repeated);
    EXPECT_FALSE(repeat.print.ok);
    EXPECT_TRUE(repeat.print.message.startsWith(QStringLiteral("Nem nyomtatott blokk")))
        << repeat.print.message.toStdString();
    // One line from each stopped send; the repeat added none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma;")), 2);
    // A run a moment old may still be printing elsewhere: it is left alone.
    EXPECT_EQ(HandOnAbandonedKitchenRuns(restarted.app()), 0);
    // The stopped runs are younger than kAbandonedRunSeconds, so none is handed on and nothing
    // prints.
    EXPECT_TRUE(t.printer.jobs().empty());

    // Left longer than a print takes, it is printed and the repeat is ok.
    t.app.clock.setFixed(t.app.clock.now().addSecs(kAbandonedRunSeconds + 1));
    // Table 4's next send takes the lines its stopped run held.
    DeviceAction later(t.app);
    // The fixed clock was moved one second past kAbandonedRunSeconds, so both stopped runs now
    // count as abandoned. Table 4's new send prints its new item together with the soup from table
    // 4's stopped run, on one ticket.
    const TableActionResult next =
        SendOrderDraft(later.app(), draft(4, QStringLiteral("k3"), {{12, 1, {}, 990.0}}));
    ASSERT_TRUE(next.ok);
    EXPECT_TRUE(next.print.ok) << next.print.message.toStdString();
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    const QString ticket = t.printer.jobs()[0].lines.join('\n');
    EXPECT_TRUE(ticket.contains(QStringLiteral("Gulyásleves")) &&
                ticket.contains(QStringLiteral("Napi ajánlat")))
        << ticket.toStdString();
    // The k2 repeat now reports its print as ok, since its lines went out on k3's ticket.
    EXPECT_TRUE(SendOrderDraft(later.app(), lateSoup).print.ok) << "it reached the kitchen";

    // Only table 3's run is still abandoned. Exactly one run is handed on, and it prints a second
    // ticket naming table 3.
    EXPECT_EQ(HandOnAbandonedKitchenRuns(later.app()), 1);
    ASSERT_EQ(t.printer.jobs().size(), 2u);
    EXPECT_TRUE(t.printer.jobs()[1].lines.join('\n').contains(QStringLiteral("Terasz 3")));
    EXPECT_EQ(count(unsent.arg(3)), 0);
    // After the handover no run is left unfinished.
    EXPECT_TRUE(UnfinishedKitchenRuns(t.db).empty());
    // The k1 repeat now reports its print as ok without printing again.
    const TableActionResult printed = SendOrderDraft(later.app(), soup);
    EXPECT_TRUE(printed.repeated);
    EXPECT_TRUE(printed.print.ok) << printed.print.message.toStdString();
    EXPECT_EQ(t.printer.jobs().size(), 2u);

    // The cash settlement: the bill's repeat after a stop says it did not print.
    const CashSettleRequest pay{
        3, -1, {}, CashSettlement::FreeTable, QStringLiteral("k4"), ReadShownBill(t.db, 3)};
    {
        // The payment stops while printing the bill, after booking it.
        t.app.printer = &stopping;
        DeviceAction act(t.app);
        EXPECT_THROW(SettleTableInCash(act.app(), pay), ProgramStopped);
        t.app.printer = &t.printer;
    }
    // The repeat under k4 does not pay again. There is one cassa row, and the print part says the
    // bill was not printed.
    const TableActionResult paid = SettleTableInCash(later.app(), pay);
    EXPECT_TRUE(paid.repeated);
    EXPECT_FALSE(paid.print.ok);
    EXPECT_TRUE(paid.print.message.startsWith(QStringLiteral("A számla nem lett kinyomtatva")))
        << paid.print.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cassa;")), 1);
}

// Every refused send uses the same id op-1. The id stays free, as the final successful send under
// op-1 shows.
TEST_F(TableActions, ARefusedSendBooksNothingAndItsIdStaysFree) {
    // A second day, already closed, is added beside the open 2011-01-05. The last send still books
    // once only 2011-01-05 is reopened.
    ExecSql(t.db, QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES "
                                 "('2011-01-06', 1, 'I');"));
    struct Case {
        const char* what;
        int table;
        std::vector<DraftLine> lines;
        ActionRefusal refusal;
        const char* message;
    };
    // One line more than kMaxDraftLines.
    std::vector<DraftLine> tooMany(kMaxDraftLines + 1, DraftLine{10, 1, {}, {}});
    // Messages are compared as prefixes, so the entries that stop after the line number only check
    // which line was refused. The unknown item 99, in second place, is reported on the second
    // line.
    const Case cases[] = {
        {"empty", 3, {}, ActionRefusal::BadInput, "Nincs elküldendő tétel."},
        {"too many", 3, tooMany, ActionRefusal::BadInput, "Egy küldésben legfeljebb 100 tétel"},
        {"unknown item",
         3,
         {{10, 1, {}, {}}, {99, 1, {}, {}}},
         ActionRefusal::BadInput,
         "2. tétel: nincs ilyen cikk"},
        {"deleted item", 3, {{13, 1, {}, {}}}, ActionRefusal::BadInput, "1. tétel: nincs ilyen"},
        {"no quantity", 3, {{10, 0, {}, {}}}, ActionRefusal::BadInput, "1. tétel: "},
        {"a fraction",
         3,
         {{10, 1.5, {}, {}}},
         ActionRefusal::BadInput,
         "1. tétel: A mennyiség 1 és 999 közötti egész szám lehet."},
        {"over the largest quantity",
         3,
         {{10, 1000, {}, {}}},
         ActionRefusal::BadInput,
         "1. tétel: "},
        {"price not given",
         3,
         {{12, 1, {}, {}}},
         ActionRefusal::BadInput,
         "1. tétel: a(z) Napi ajánlat árát meg kell adni."},
        {"price too high", 3, {{12, 1, {}, 1e9}}, ActionRefusal::BadInput, "1. tétel: "},
        {"no such table", 77, {{10, 1, {}, {}}}, ActionRefusal::NotFound, "Nincs ilyen asztal."},
    };
    // One DeviceAction serves all the cases; a refusal leaves it usable for the next one.
    DeviceAction act(t.app);
    for (const Case& c : cases) {
        const TableActionResult r =
            SendOrderDraft(act.app(), draft(c.table, QStringLiteral("op-1"), c.lines));
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.refusal, c.refusal) << c.what;
        EXPECT_TRUE(r.message.startsWith(QString::fromUtf8(c.message)))
            << c.what << ": " << r.message.toStdString();
    }
    // A day closed by another till after the device read it.
    DeviceAction late(t.app);
    // The late DeviceAction read the open day just before this statement closes every day. Its
    // send therefore finds the day closed only at booking, and reports Conflict.
    ExecSql(t.db, QStringLiteral("UPDATE naplezar SET lezarva = 'I';"));
    const TableActionResult closed =
        SendOrderDraft(late.app(), draft(3, QStringLiteral("op-1"), {{10, 1, {}, {}}}));
    EXPECT_EQ(closed.refusal, ActionRefusal::Conflict);
    // Nothing was booked, no id was stored in eszkozmuvelet, and table 3 stayed free.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma;")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM eszkozmuvelet;")), 0);
    EXPECT_EQ(field(QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = 3;")), "N");

    // Corrected, the same id books.
    ExecSql(t.db, QStringLiteral("UPDATE naplezar SET lezarva = 'N' WHERE nap = '2011-01-05';"));
    // A fresh DeviceAction reads the reopened day, and op-1 books.
    DeviceAction fixed(t.app);
    EXPECT_TRUE(
        SendOrderDraft(fixed.app(), draft(3, QStringLiteral("op-1"), {{10, 1, {}, {}}})).ok);
}

// The capturing printer fails every job with the given message.
TEST_F(TableActions, ATicketThatDoesNotPrintLeavesTheLinesUnsentAndTheBookingStands) {
    t.printer.failWith = QStringLiteral("A nyomtató ki van kapcsolva.");
    DeviceAction act(t.app);
    const OrderDraft d = draft(3, QStringLiteral("x1"), {{10, 1, {}, {}}, {11, 1, {}, {}}});
    const TableActionResult r = SendOrderDraft(act.app(), d);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.print.ok);
    // Only the soup needs a ticket, so exactly one line is reported as unsent.
    EXPECT_TRUE(r.print.message.contains(QStringLiteral("1 tétel küldetlen")))
        << r.print.message.toStdString();
    // The printer's message is recorded in the device's dialog text rather than put as a question.
    EXPECT_TRUE(act.ui().text().contains(QStringLiteral("ki van kapcsolva")));
    // The soup waits for the next send; the beer needed no ticket.
    EXPECT_EQ(field(QStringLiteral("SELECT nyomtatva FROM rendelma WHERE rendelesazon = ?;"),
                    {r.lines[0]}),
              "N");
    // The beer has no port, so it counts as sent without a ticket.
    EXPECT_EQ(field(QStringLiteral("SELECT nyomtatva FROM rendelma WHERE rendelesazon = ?;"),
                    {r.lines[1]}),
              "I");
    // A repeat says how the prints came out the first time.
    DeviceAction again(t.app);
    // The repeat reports the failed print stored with the first result, without booking again.
    const TableActionResult repeat = SendOrderDraft(again.app(), d);
    EXPECT_TRUE(repeat.repeated);
    EXPECT_FALSE(repeat.print.ok);
    EXPECT_EQ(openLines(), 2);
}

// Printer 1 is served only by a kitchen screen with paper off. The send marks every line sent,
// finishes its run, records one kuldes change for table 3 and prints nothing. The repeat changes
// none of this.
TEST_F(TableActions, ASendWithoutPaperTicketsReachesTheScreensWithTheBookingOnce) {
    // Printer 1 serves a kitchen screen only: nothing prints on paper.
    KitchenStation screen;
    screen.name = QStringLiteral("Konyha");
    screen.printers = {1};
    screen.paper = false;
    // Saving the station is what puts a screen on printer 1, so it must succeed before the send.
    ASSERT_TRUE(SaveStation(t.app, screen).ok);
    DeviceAction act(t.app);
    const OrderDraft d = draft(3, QStringLiteral("kep-1"), {{10, 2, {}, {}}, {11, 1, {}, {}}});
    const TableActionResult r = SendOrderDraft(act.app(), d);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.print.ok);
    EXPECT_TRUE(t.printer.jobs().empty());
    EXPECT_GT(r.run, 0);
    const QString sent =
        QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE nyomtatva = 'I' AND torolve = 'N';");
    const QString runs = QStringLiteral("SELECT COUNT(*) || '|' || MIN(allapot) FROM konyhakor;");
    EXPECT_EQ(count(sent), 2) << "every line is marked sent";
    // One run in konyhakor, in state K.
    EXPECT_EQ(field(runs), "1|K") << "the run is finished, not left for a restart to offer";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM konyhasor WHERE allapot = 'F';")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM valtozas WHERE tipus = 'kuldes' AND "
                                   "asztal = 3;")),
              1)
        << "the screens hear of it";
    // The result's seq is the sequence number of the change the send recorded, which is the
    // highest in valtozas.
    EXPECT_EQ(r.seq, count(QStringLiteral("SELECT MAX(sorszam) FROM valtozas;")));

    DeviceAction again(t.app);
    const TableActionResult repeat = SendOrderDraft(again.app(), d);
    EXPECT_TRUE(repeat.repeated);
    EXPECT_EQ(repeat.lines, r.lines);
    EXPECT_EQ(openLines(), 2);
    EXPECT_EQ(count(sent), 2);
    EXPECT_EQ(field(runs), "1|K");
    EXPECT_TRUE(t.printer.jobs().empty());
}

// A send with a screen's lines and a paper ticket: the screen's lines reach
// it with the booking, before any paper, so a printer that does not answer
// holds up no screen; the paper lines wait in a run of their own. A paper
// line a screen shows too keeps the order one card.
TEST_F(TableActions, AScreensLinesDoNotWaitForThePaperOfTheSameSend) {
    // Item 14 goes to port 2, which the screen below serves.
    ExecSql(t.db, QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                                 "torolve, port1, port2, port3, port4, kellar) VALUES (14, 'RET', "
                                 "'Túrós rétes', 650, 'N', '2', '0', '0', '0', 'N');"));
    KitchenStation screen;
    screen.name = QStringLiteral("Cukrászat");
    screen.printers = {2};
    screen.paper = false;
    const KitchenResult saved = SaveStation(t.app, screen);
    ASSERT_TRUE(saved.ok);
    // Printer 1's paper ticket will fail.
    t.printer.failWith = QStringLiteral("A nyomtató ki van kapcsolva.");
    const QString printed =
        QStringLiteral("SELECT nyomtatva FROM rendelma WHERE rendelesazon = ?;");
    // Collects the names of the lines on the station's cards, trimmed.
    auto shownOnScreen = [&] {
        QStringList names;
        for (const KitchenCard& c : StationCards(t.db, saved.id))
            for (const KitchenCardLine& l : c.lines)
                names << l.itemName.trimmed();
        return names;
    };

    DeviceAction act(t.app);
    QStringList atBooking;
    // The third argument is called once the booking is done. Capturing the screen's cards there
    // shows what the screen held before any paper was tried.
    const TableActionResult r = SendOrderDraft(
        act.app(), draft(3, QStringLiteral("split-1"), {{10, 1, {}, {}}, {14, 1, {}, {}}}),
        [&](const TableActionResult&) { atBooking = shownOnScreen(); });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Only item 14 is on the screen at booking; the soup is a paper line.
    EXPECT_EQ(atBooking, QStringList{QStringLiteral("Túrós rétes")}) << "before the paper";
    EXPECT_FALSE(r.print.ok) << "the soup's ticket failed";
    EXPECT_EQ(field(printed, {r.lines[0]}), "N") << "the soup waits for the next send";
    EXPECT_EQ(field(printed, {r.lines[1]}), "I");
    // No run is left in state F, despite the failed ticket.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM konyhakor WHERE allapot = 'F';")), 0);

    // The screen shows the paper printer too (with paper): one run, one card.
    KitchenStation both = LoadStation(t.db, saved.id);
    both.printers = {1, 2};
    both.paper = true;
    ASSERT_TRUE(SaveStation(t.app, both).ok);
    t.printer.failWith.clear();
    DeviceAction again(t.app);
    const TableActionResult whole = SendOrderDraft(
        again.app(), draft(4, QStringLiteral("split-2"), {{10, 1, {}, {}}, {14, 1, {}, {}}}));
    ASSERT_TRUE(whole.ok);
    // Both lines of table 4 share one run, so the screen shows them as one card.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT kor) FROM konyhasor WHERE asztal = 4;")),
              1);
}

// Two threads book on table 3 at the same time, each with its own store connection, dialogs and
// printer. The phone sends item 10 fifteen times under new ids; the till enters item 11 through
// scripted windows.
TEST_F(TableActions, ASendRacingTheTillOnOneTableKeepsBothSetsOfLines) {
    constexpr int kRounds = 15;
    auto run = [this](bool phone) {
        Database db;
        OpenDataFolder(db, t.store());
        ScriptedDialogs ui;
        CapturingPrinter printer;
        AppContext program(db, ui);
        program.paths = t.app.paths;
        // Both threads share the fixture's paths and clock, so they see the same day and the same
        // printer list.
        program.clock = t.app.clock;
        program.printer = &printer;
        if (phone) {
            for (int i = 0; i < kRounds; ++i) {
                DeviceAction act(program);
                const TableActionResult r = SendOrderDraft(
                    act.app(), draft(3, QStringLiteral("p%1").arg(i), {{10, 1, {}, {}}}));
                EXPECT_TRUE(r.ok) << r.message.toStdString();
            }
            return;
        }
        // The till: its day from the store, the items picked in the windows.
        program.state.BusinessDate = QDate(2011, 1, 5);
        program.state.CurrentShift = 1;
        for (int i = 0; i < kRounds; ++i) {
            // Scripted answers for one round: item 11 at 650, quantity 1 with no remark, then -1.
            // EnterOrder must return 1 each round.
            ui.pick(11, 650);
            ui.quantityAndRemark(1, {});
            ui.pick(-1);
            EXPECT_EQ(EnterOrder(program, 3), 1);
        }
        // No error dialog came up on the till side.
        EXPECT_TRUE(ui.texts(K::Error).isEmpty()) << ui.texts(K::Error).join('\n').toStdString();
    };
    std::thread phone(run, true);
    std::thread till(run, false);
    phone.join();
    till.join();

    // Fifteen lines of each item, so neither side lost the other's lines.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE asztal = 3 AND cikkazon "
                                   "= 10;")),
              kRounds);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE asztal = 3 AND cikkazon "
                                   "= 11;")),
              kRounds);
    // Every line reached the kitchen exactly once.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE nyomtatva = 'N';")), 0);
    // 30 kitchen rows with 30 distinct line ids: each line entered a run exactly once.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM konyhasor;")), 2 * kRounds);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT rendelesazon) FROM konyhasor;")),
              2 * kRounds);
}

// A hashed storno password is set. Each wrong request under s1 is refused by its kind and leaves
// the line alone. The correct one deletes the line with reason 5 and prints a storno ticket.
TEST_F(TableActions, StornoChecksThePasswordOnTheServerAndTheLineOfTheTable) {
    DeviceAction act(t.app);
    const TableActionResult sent =
        SendOrderDraft(act.app(), draft(3, QStringLiteral("s0"), {{10, 1, {}, {}}}));
    ASSERT_TRUE(sent.ok);
    const int line = sent.lines[0];
    // The store keeps the password only as HashSecret's result. A fresh DeviceAction is needed to
    // read the new setting.
    ExecSql(t.db, QStringLiteral("UPDATE beallit SET stornojelszo = ?;"), {HashSecret("titok")});
    DeviceAction withPassword(t.app);
    EXPECT_TRUE(StornoNeedsPassword(withPassword.app()));

    struct Case {
        const char* what;
        int line, table;
        const char* password;
        int reason;
        ActionRefusal refusal;
    };
    // All the refused cases use id s1, which the successful storno takes afterwards, so refusals
    // leave the id free.
    const Case refused[] = {
        {"wrong password", line, 3, "rossz", 5, ActionRefusal::Forbidden},
        {"no password", line, 3, "", 5, ActionRefusal::Forbidden},
        {"unknown reason", line, 3, "titok", 9, ActionRefusal::BadInput},
        {"line of another table", line, 4, "titok", 5, ActionRefusal::NotFound},
        {"no such line", 99999, 3, "titok", 5, ActionRefusal::NotFound},
    };
    for (const Case& c : refused) {
        const TableActionResult r =
            StornoOrderLine(withPassword.app(), {c.line, c.table, QString::fromUtf8(c.password),
                                                 c.reason, QStringLiteral("s1")});
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.refusal, c.refusal) << c.what;
    }
    // The line is still open after all the refusals.
    EXPECT_EQ(openLines(), 1);

    const StornoRequest right{line, 3, QStringLiteral("titok"), 5, QStringLiteral("s1")};
    const TableActionResult done = StornoOrderLine(withPassword.app(), right);
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    // torolve and storno are read together: the line is deleted, with reason 5. Its storno ticket
    // joins the order's ticket on printer 1, where item 10 goes.
    EXPECT_EQ(field(QStringLiteral("SELECT torolve || ':' || storno FROM rendelma WHERE "
                                   "rendelesazon = ?;"),
                    {line}),
              "I:5");
    // The kitchen had the line: its STORNÓ ticket printed after the order's ticket.
    EXPECT_EQ(t.printer.jobs().size(), 2u);
    EXPECT_TRUE(StornoOrderLine(withPassword.app(), right).repeated);
    // A new id for a line deleted meanwhile: the till's message.
    StornoRequest again = right;
    // A new id for the already deleted line is a conflict, not a repeat.
    again.opId = QStringLiteral("s2");
    const TableActionResult late = StornoOrderLine(withPassword.app(), again);
    EXPECT_EQ(late.refusal, ActionRefusal::Conflict);
    EXPECT_TRUE(late.message.startsWith(QStringLiteral("A tételt közben")));

    // Without a stored password nothing is asked and an empty one passes.
    ExecSql(t.db, QStringLiteral("UPDATE beallit SET stornojelszo = NULL;"));
    // Once the stored password is cleared, only an empty password is accepted.
    DeviceAction open(t.app);
    EXPECT_FALSE(StornoNeedsPassword(open.app()));
    EXPECT_TRUE(StornoPasswordAccepted(open.app(), {}));
    EXPECT_FALSE(StornoPasswordAccepted(open.app(), QStringLiteral("bármi")));
}

// Moving the guests of table 3 to 4 moves the line and its kitchen row, frees table 3 and occupies
// table 4. Repeating the move's id after the guests went back changes nothing.
TEST_F(TableActions, GuestsMoveWithTheirLinesOnce) {
    DeviceAction act(t.app);
    ASSERT_TRUE(SendOrderDraft(act.app(), draft(3, QStringLiteral("m0"), {{10, 2, {}, {}}})).ok);
    const TableActionResult r = MoveGuestsTo(act.app(), 3, 4, 0, QStringLiteral("m1"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.target, 4);
    EXPECT_EQ(field(QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = 3;")), "N");
    EXPECT_EQ(field(QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = 4;")), "I");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE asztal = 4;")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM konyhasor WHERE asztal = 4;")), 1);

    // The repeat moves nothing back or again, even after the guests sat back.
    ASSERT_TRUE(MoveGuestsTo(act.app(), 4, 3, 0, QStringLiteral("m2")).ok);
    // m1 repeats as stored, so the line stays on table 3, where m2 put it.
    const TableActionResult repeat = MoveGuestsTo(act.app(), 3, 4, 0, QStringLiteral("m1"));
    EXPECT_TRUE(repeat.repeated);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE asztal = 3;")), 1);
    // A target table that does not exist is NotFound.
    EXPECT_EQ(MoveGuestsTo(act.app(), 3, 99, 0, QStringLiteral("m3")).refusal,
              ActionRefusal::NotFound);

    // The window path asks the target and calls the same move.
    t.app.state.BusinessDate = QDate(2011, 1, 5);
    // The window path uses the day held in the app state. The scripted dialog answers the table
    // question with 4, and MoveGuests returns that target.
    t.ui.pick(PickList::Table, 4);
    EXPECT_EQ(MoveGuests(t.app, 3, 0), 4);
    EXPECT_EQ(t.ui.texts(K::Info), QStringList{"Kész."});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE asztal = 4;")), 1);
}

// Prints a pro forma bill for table 3. There is nothing to print while the table is empty. After a
// send there is one job on printer 1 listing the beer, and the line stays unpaid. A failing
// printer's message reaches the device's dialogs.
TEST_F(TableActions, TheGuestBillPrintsOnPrinterOneAndBooksNothing) {
    DeviceAction act(t.app);
    EXPECT_EQ(PrintProForma(act.app(), 3).message, QStringLiteral("Nincs nyomtatható tétel."));
    ASSERT_TRUE(SendOrderDraft(act.app(), draft(3, QStringLiteral("b0"), {{11, 2, {}, {}}})).ok);
    // Clears the send's jobs so the count below is the bill's alone.
    t.printer.clear();
    const PrintReport p = PrintProForma(act.app(), 3);
    EXPECT_TRUE(p.ok) << p.message.toStdString();
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_EQ(t.printer.jobs()[0].name, QStringLiteral("konyha")) << "printer 1";
    EXPECT_TRUE(t.printer.jobs()[0].lines.join('\n').contains(QStringLiteral("Sör")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE fizetve = 'N';")), 1);

    t.printer.failWith = QStringLiteral("Nincs papír.");
    const PrintReport failed = PrintProForma(act.app(), 3);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(act.ui().text().contains(QStringLiteral("Nincs papír.")));
}

TEST_F(TableActions, TheCashSettlementOfADeviceBooksTheLoggedInWaitersPurseOnce) {
    // With pincerbuksza set to 'I', the test expects the lines to carry the paying waiter 1 and
    // the cash register row the table's waiter 2.
    ExecSql(t.db, QStringLiteral("UPDATE beallit SET pincerbuksza = 'I';"));
    // Béla seated the guests; Anna sends and settles.
    ExecSql(t.db, QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = 3;"));
    // Table 3 is already occupied under waiter 2, so waiter 1's send leaves waiter 2 in place.
    DeviceAction act(t.app);
    // 1 × 1200 + 2 × 650 = 2500.
    ASSERT_TRUE(SendOrderDraft(act.app(),
                               draft(3, QStringLiteral("f0"), {{10, 1, {}, {}}, {11, 2, {}, {}}}))
                    .ok);
    const ShownBill shown = ReadShownBill(t.db, 3);
    // 2000 is less than 2500, so it is refused as bad input. The id f1 stays free and is used
    // again below.
    EXPECT_EQ(SettleTableInCash(
                  act.app(), {3, 1, 2000.0, CashSettlement::FreeTable, QStringLiteral("f1"), shown})
                  .refusal,
              ActionRefusal::BadInput)
        << "less than the bill of 2500";

    // Paying 3000 for a bill of 2500 gives 500 change.
    const CashSettleRequest pay{3,    1, 3000.0, CashSettlement::FreeTable, QStringLiteral("f1"),
                                shown};
    const TableActionResult r = SettleTableInCash(act.app(), pay);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_GT(r.billNo, 0);
    EXPECT_EQ(r.total, 2500);
    ASSERT_TRUE(r.change);
    EXPECT_EQ(*r.change, 500);
    // The lines carry the paying waiter and the bill; the cash register got
    // the total for the table's waiter; the table is free.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE fizetve = 'I' AND "
                                   "pincer = 1 AND rendeles = %1;")
                        .arg(r.billNo)),
              2);
    EXPECT_EQ(field(QStringLiteral("SELECT pincer || ':' || CAST(osszeg AS INTEGER) FROM cassa;")),
              "2:2500");
    EXPECT_EQ(field(QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = 3;")), "N");

    // The repeat returns the stored bill number and change without a second cassa row.
    const TableActionResult repeat = SettleTableInCash(act.app(), pay);
    EXPECT_TRUE(repeat.repeated);
    EXPECT_EQ(repeat.billNo, r.billNo);
    ASSERT_TRUE(repeat.change);
    EXPECT_EQ(*repeat.change, 500);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cassa;")), 1);

    // A table with nothing to pay is freed without a bill, as on the till.
    ExecSql(t.db, QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = 4;"));
    // Table 4 is occupied but has no lines. It is freed with bill number -1 and no cassa row.
    const TableActionResult empty = SettleTableInCash(
        act.app(), {4, 1, std::nullopt, CashSettlement::FreeTable, QStringLiteral("f2"), {}});
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty.billNo, -1);
    EXPECT_EQ(empty.print.message, QStringLiteral("Nincs nyomtatható tétel."));
    EXPECT_EQ(field(QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = 4;")), "N");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cassa;")), 1);
}

// The phone showed goulash for 1 200; a second phone sends a beer over its own
// connection before the first one pays 2 000: refused with the new total,
// nothing booked and the id still free; paid again for the bill now shown.
TEST_F(TableActions, ADevicePaysOnlyTheBillItShowed) {
    // The first device reads the bill with one soup, 1200.
    DeviceAction act(t.app);
    ASSERT_TRUE(SendOrderDraft(act.app(), draft(3, QStringLiteral("s1"), {{10, 1, {}, {}}})).ok);
    const ShownBill shown = ReadShownBill(t.db, 3);
    {
        // A separate connection and context in their own block stand for the second phone; they
        // are gone before the payment.
        Database db;
        OpenDataFolder(db, t.store());
        ScriptedDialogs ui;
        CapturingPrinter printer;
        AppContext other(db, ui);
        other.paths = t.app.paths;
        other.clock = t.app.clock;
        other.printer = &printer;
        DeviceAction phone(other);
        ASSERT_TRUE(
            SendOrderDraft(phone.app(), draft(3, QStringLiteral("s2"), {{11, 1, {}, {}}})).ok);
    }
    // The shown bill is compared with the current one: 1200 against 1200 + 650 = 1850. The payment
    // is refused, nothing is paid and the table stays occupied.
    CashSettleRequest pay{3, -1, 2000.0, CashSettlement::FreeTable, QStringLiteral("f1"), shown};
    const TableActionResult stale = SettleTableInCash(act.app(), pay);
    EXPECT_FALSE(stale.ok);
    EXPECT_EQ(stale.refusal, ActionRefusal::Conflict);
    EXPECT_EQ(stale.message, BillChangedMessage(1200, 1850));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cassa;")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE fizetve = 'N';")), 2);
    EXPECT_EQ(field(QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = 3;")), "I");

    // After the bill is read again, the same id f1 pays 2000 for 1850, giving 150 change.
    pay.shown = ReadShownBill(t.db, 3);
    const TableActionResult paid = SettleTableInCash(act.app(), pay);
    ASSERT_TRUE(paid.ok) << paid.message.toStdString();
    EXPECT_FALSE(paid.repeated);
    EXPECT_EQ(paid.total, 1850);
    EXPECT_EQ(paid.change, std::optional<double>(150));
    EXPECT_EQ(field(QStringLiteral("SELECT CAST(osszeg AS INTEGER) FROM cassa;")), "1850");
}

// A fresh store reads as the default-constructed settings, and written values read back. A stored
// idle time of 0 reads as kDefaultWaiterIdleMinutes.
TEST(WaiterDeviceSettingsStore, DefaultsOffAndFiveMinutesAndKeepsWhatIsWritten) {
    TestDataFolder t;
    EXPECT_EQ(ReadWaiterDeviceSettings(t.db), WaiterDeviceSettings{});
    WriteWaiterDeviceSettings(t.db, {true, 12});
    EXPECT_EQ(ReadWaiterDeviceSettings(t.db), (WaiterDeviceSettings{true, 12}));
    ExecSql(t.db, QStringLiteral("UPDATE beallit SET pincerures = 0;"));
    EXPECT_EQ(ReadWaiterDeviceSettings(t.db).idleMinutes, kDefaultWaiterIdleMinutes);
}
