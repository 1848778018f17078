/*
 * Checks the kitchen-screen flow from sending lines to the history. The Kitchen fixture fixes the
 * clock at kSix and seeds two busy tables, one waiter and two items, a soup routed to printer 1
 * and a beer to printer 2. It also sets up a paperless station for each printer, so a send prints
 * nothing unless a test gives a station paper. The tests send lines, then bump, recall and void
 * them, move and split them between tables, settle and close the day, clear old data, and offer
 * unprinted runs at a restart. Others run two tills at once and count statements and commits.
 * Helpers render station cards as short strings, read the printed marks and list change-log
 * entries. Dialog answers are queued on ScriptedDialogs before the call that asks for them, and
 * at() moves the clock between steps because sent and ready times are read back from it.
 */
#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "print/PrinterCsv.h"
#include "reports/Catalogue.h"
#include "reports/PrepTimes.h"
#include "service/Board.h"
#include "service/DayCycle.h"
#include "service/GuestMoves.h"
#include "service/KitchenFlow.h"
#include "service/KitchenRuns.h"
#include "service/OrderEntry.h"
#include "service/Settlement.h"
#include "service/TableActions.h"

#include <QSet>
#include <gtest/gtest.h>
#include <thread>

using K = ScriptedDialogs::Kind;

namespace {

// The fixture's clock and business date both come from this value, and every expected sent time is
// 18:00.
const QDateTime kSix(QDate(2011, 1, 5), QTime(18, 0));

// Builds a 32-column graphic entry for the printer list file. It is used where a station with
// paper needs a printer to print on.
TNyomtato TextPrinter(int number, const QString& queue) {
    TNyomtato p;
    p.nyomtato = number;
    p.nyomtato_nev = queue;
    p.nyomtipus = KindGraphic;
    p.szeles = 32;
    p.kodlapkonv = -1;
    p.marka = -1;
    p.hasCutter = false;
    SetDisplayNames(p);
    return p;
}

// Two tables, a soup for the kitchen (printer 1) and a beer for the bar
// (printer 2), and a screen for each without paper: sending prints nothing.
class Kitchen : public ::testing::Test {
protected:
    // Business date and shift 1 are set so that InsertOrderLine writes into the open day.
    void SetUp() override {
        t.app.clock.setFixed(kSix);
        t.app.state.BusinessDate = kSix.date();
        t.app.state.CurrentShift = 1;
        // Both tables start busy with waiter 1, as lines are taken on them.
        for (const auto& [key, name] : {std::pair{3, "Terasz 2"}, std::pair{4, "Bár 1"}})
            ExecSql(t.db,
                    QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                                   "kiszallitas, szoba, mostfizet, torolve) VALUES (?, ?, 1, "
                                   "'I', 'N', 'N', 'N', 'N');"),
                    {key, QString::fromUtf8(name)});
        ExecSql(t.db,
                QStringLiteral("INSERT INTO pincer (pincer, pincer_nev) VALUES (1, 'Anna');"));
        // port1 routes an item to a printer number, and the stations below are bound to printers,
        // so the soup goes to the kitchen and the beer to the bar.
        item(10, "Gulyásleves", "1");
        item(11, "Sör", "2");
        kitchen = station("Konyha", {1}, false);
        bar = station("Pult", {2}, false);
    }
    void item(int key, const char* name, const char* port1) {
        ExecSql(t.db,
                QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                               "torolve, port1, port2, port3, port4, kellar) "
                               "VALUES (?, ?, ?, 100, 'N', ?, '0', '0', '0', 'N');"),
                {key, QString::number(key), QString::fromUtf8(name), port1});
    }
    // Fails the test on a refusal and returns the stored station's id.
    int station(const char* name, const QList<int>& printers, bool paper) {
        KitchenStation s;
        s.name = QString::fromUtf8(name);
        s.printers = printers;
        s.paper = paper;
        const KitchenResult r = SaveStation(t.app, s);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return r.id;
    }
    // Inserts one line with waiter 1 and price 100 on the given table (3 by default) and returns
    // its key as the highest rendelesazon.
    int order(int item, int qty, int table = 3) {
        InsertOrderLine(t.app, table, 1, item, qty, 100, {});
        return SqlInt(t.db, QStringLiteral("SELECT MAX(rendelesazon) FROM rendelma;"), 0);
    }
    void at(int hour, int minute) {
        t.app.clock.setFixed(QDateTime(kSix.date(), QTime(hour, minute)));
    }
    // The station's cards as "table:item qty state|…", one string per card.
    QStringList cards(int st) {
        QStringList out;
        for (const KitchenCard& c : StationCards(t.db, st)) {
            QStringList lines;
            for (const KitchenCardLine& l : c.lines)
                lines << QStringLiteral("%1 %2 %3")
                             .arg(l.itemName)
                             .arg(l.qty)
                             .arg(QStringLiteral("KES")[int(l.state)]);
            out << c.tableName + (c.addition ? QStringLiteral("+") : QString()) + QLatin1Char(':') +
                       lines.join(QLatin1Char('|'));
        }
        return out;
    }
    // Returns the card line id of the first line with that item name, or 0 if there is none.
    int lineOf(int st, const QString& itemName) {
        for (const KitchenCard& c : StationCards(t.db, st))
            for (const KitchenCardLine& l : c.lines)
                if (l.itemName == itemName)
                    return l.lineId;
        return 0;
    }
    // Two letters, nyomtatva then knyom: "II" for a line marked sent and "NN" for one still
    // waiting.
    QString printed(int key) {
        return SqlStr(t.db,
                      QStringLiteral("SELECT nyomtatva || knyom FROM rendelma WHERE "
                                     "rendelesazon = ?;"),
                      {}, {key});
    }
    // Lists the change-log entries after the given sequence number as "kind@table".
    QStringList kinds(qint64 after = 0) {
        QStringList out;
        for (const ChangeEntry& c : ChangesSince(t.db, after))
            out << QStringLiteral("%1@%2").arg(c.kind).arg(c.tableId);
        return out;
    }
    TestDataFolder t;
    // These hold the station ids returned by station().
    int kitchen = 0;
    int bar = 0;
};

} // namespace

TEST_F(Kitchen, SendBumpRecallAndTheTillSeesReadyLines) {
    const int soup = order(10, 2);
    const int beer = order(11, 1);
    // Only changes after this sequence number count in the kinds checks.
    const qint64 before = LastChangeSeq(t.db);
    PrintKitchenTickets(t.app, 3);
    // Neither station keeps paper, so nothing is previewed, yet both lines are still marked sent.
    EXPECT_TRUE(t.ui.previews().empty()); // no station wants paper
    EXPECT_EQ(printed(soup), "II");
    EXPECT_EQ(printed(beer), "II");
    EXPECT_EQ(cards(kitchen), QStringList{"Terasz 2:Gulyásleves 2 K"});
    EXPECT_EQ(cards(bar), QStringList{"Terasz 2:Sör 1 K"});
    const std::vector<KitchenCard> card = StationCards(t.db, kitchen);
    EXPECT_EQ(card[0].waiterName, "Anna");
    EXPECT_EQ(card[0].sentAt, kSix);
    // One send gives one "kuldes" entry for the table, even though two stations got cards.
    EXPECT_EQ(kinds(before), QStringList{"kuldes@3"});

    at(18, 12);
    const int soupLine = lineOf(kitchen, "Gulyásleves");
    // The last argument is the client's operation id. The bump is stamped 18:12 by the moved
    // clock.
    const KitchenResult bumped = BumpLines(t.app, kitchen, {soupLine}, "tab-1");
    ASSERT_TRUE(bumped.ok) << bumped.message.toStdString();
    EXPECT_EQ(bumped.seq, LastChangeSeq(t.db));
    EXPECT_TRUE(cards(kitchen).isEmpty());
    // ReadyOrderLines returns the order line's key, not the card line id.
    EXPECT_EQ(ReadyOrderLines(t.db, 3), QList<int>{soup});
    EXPECT_EQ(TablesWithReadyLines(t.db), QList<int>{3});
    // The board and the order view read the same marks with their rows.
    for (const BoardTable& b : LoadBoard(t.db))
        EXPECT_EQ(b.keszTetel, b.asztal == 3) << b.asztal;
    for (const OrderLine& l : LoadOrderLines(t.db, 3))
        EXPECT_EQ(l.kesz, l.rendelesazon == soup) << l.rendelesazon;
    const std::vector<KitchenCardLine> recent = RecentlyBumped(t.db, kitchen);
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].readyAt, QDateTime(kSix.date(), QTime(18, 12)));

    // The bar's screen cannot bump the kitchen's line.
    const KitchenResult wrong = BumpLines(t.app, bar, {soupLine}, "tab-2");
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.message, "A tétel nem ennek a kijelzőnek szól.");

    const KitchenResult recalled = RecallLines(t.app, kitchen, {soupLine}, "tab-3");
    ASSERT_TRUE(recalled.ok);
    // The recall puts the line back on the card as sent and clears the table's ready marks.
    EXPECT_EQ(cards(kitchen), QStringList{"Terasz 2:Gulyásleves 2 K"});
    EXPECT_TRUE(ReadyOrderLines(t.db, 3).isEmpty());
    EXPECT_TRUE(TablesWithReadyLines(t.db).isEmpty());
    EXPECT_EQ(kinds(before), QStringList({"kuldes@3", "kesz@3", "visszahiv@3"}));

    // A later send to the same table is an addition.
    order(10, 1);
    // A second send to a table that already has a card makes a separate card marked as an
    // addition.
    PrintKitchenTickets(t.app, 3);
    EXPECT_EQ(cards(kitchen),
              QStringList({"Terasz 2:Gulyásleves 2 K", "Terasz 2+:Gulyásleves 1 K"}));
}

TEST_F(Kitchen, ARepeatedClientOperationIsAppliedOnce) {
    order(10, 1);
    order(10, 3);
    PrintKitchenTickets(t.app, 3);
    const std::vector<KitchenCard> card = StationCards(t.db, kitchen);
    ASSERT_EQ(card.size(), 1u);
    const int first = card[0].lines[0].lineId;
    const int second = card[0].lines[1].lineId;

    // This id is the one the repeats below send again.
    const KitchenResult once = BumpLines(t.app, kitchen, {first}, "screen-7:41");
    ASSERT_TRUE(once.ok);
    // The screen did not hear the answer and sends the bump again after the
    // cook recalled the line on another screen: the repeat changes nothing.
    ASSERT_TRUE(RecallLines(t.app, kitchen, {first}, "screen-8:2").ok);
    const qint64 last = LastChangeSeq(t.db);
    // The replay returns the stored answer with the same sequence number. It adds no log entry,
    // and the line stays recalled.
    const KitchenResult again = BumpLines(t.app, kitchen, {first}, "screen-7:41");
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.conflict);
    EXPECT_EQ(again.seq, once.seq);
    EXPECT_EQ(LastChangeSeq(t.db), last);
    EXPECT_EQ(cards(kitchen), QStringList{"Terasz 2:Gulyásleves 1 K|Gulyásleves 3 K"});

    // A refusal is remembered as well; an over-long id is refused outright.
    EXPECT_FALSE(BumpLines(t.app, bar, {first}, "screen-9:1").ok);
    // A repeated refusal under the same id is refused again.
    EXPECT_FALSE(BumpLines(t.app, bar, {first}, "screen-9:1").ok);
    // A 65-character id is refused, and the card is unchanged.
    const KitchenResult tooLong = BumpLines(t.app, kitchen, {first}, QString(65, 'x'));
    EXPECT_FALSE(tooLong.ok);
    EXPECT_EQ(cards(kitchen), QStringList{"Terasz 2:Gulyásleves 1 K|Gulyásleves 3 K"});

    // The id of another request is refused as a conflict and changes nothing:
    // other lines, another operation, another station, a waiter's id.
    OrderDraft draft;
    draft.table = 4;
    draft.waiter = 1;
    // The draft claims "phone-1", so that id already belongs to an order.
    draft.opId = QStringLiteral("phone-1");
    draft.lines = {{10, 1, {}, {}}};
    ASSERT_TRUE(SendOrderDraft(t.app, draft).ok);
    const qint64 before = LastChangeSeq(t.db);
    // Each call runs while the array is built, after before was read. Every call reuses an id with
    // a different request and must change nothing.
    const struct {
        const char* what;
        KitchenResult r;
    } reused[] = {
        {"other lines", BumpLines(t.app, kitchen, {first, second}, "screen-7:41")},
        {"a recall under a bump's id", RecallLines(t.app, kitchen, {first}, "screen-7:41")},
        {"another station", BumpLines(t.app, bar, {first}, "screen-7:41")},
        {"a waiter's id", BumpLines(t.app, kitchen, {second}, "phone-1")},
    };
    for (const auto& c : reused) {
        EXPECT_FALSE(c.r.ok) << c.what;
        EXPECT_TRUE(c.r.conflict) << c.what;
        EXPECT_TRUE(c.r.message.contains(QStringLiteral("egy másik kérés"))) << c.what;
    }
    // None of the four conflicting calls wrote a change.
    EXPECT_EQ(LastChangeSeq(t.db), before);
}

TEST_F(Kitchen, StornoOfASentLineVoidsItAndPrintsAStornoTicket) {
    // The kitchen's screen keeps its paper ticket here.
    WritePrinterFile(PrinterListFile(t.app), {TextPrinter(1, "konyha")});
    KitchenStation k = LoadStation(t.db, kitchen);
    k.paper = true;
    ASSERT_TRUE(SaveStation(t.app, k).ok);
    // Only the hash is stored. t.ui.text answers the password prompt with the plain word.
    t.app.beall.stornojelszo = HashSecret(QStringLiteral("Titok"));
    const int soup = order(10, 2);
    order(10, 1);
    t.ui.preview(true);
    PrintKitchenTickets(t.app, 3);
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    // This line is ordered after the send, so the kitchen never sees it.
    const int later = order(10, 4); // after the send: never in the kitchen

    t.ui.text(QStringLiteral("Titok"));
    // The queued text and pick answer the prompts that DeleteOrderLine asks.
    t.ui.pick(5);
    t.ui.preview(true);
    ASSERT_TRUE(DeleteOrderLine(t.app, soup));
    // The second preview is the storno ticket, and it is printed as the second job.
    ASSERT_EQ(t.ui.previews().size(), 2u);
    const QStringList storno = t.ui.previews()[1].lines;
    EXPECT_TRUE(std::any_of(storno.begin(), storno.end(), [](const QString& l) {
        return l.trimmed() == "*** STORNÓ ***";
    })) << storno.join('\n').toStdString();
    EXPECT_TRUE(storno.contains(QStringLiteral(" Gulyásleves                   2")));
    EXPECT_EQ(t.printer.jobs().size(), 2u);
    // The card keeps the voided soup as S next to the soup still to make.
    EXPECT_EQ(cards(kitchen), QStringList{"Terasz 2:Gulyásleves 2 S|Gulyásleves 1 K"});

    // The cook acknowledges the void; the card keeps the line still to make.
    const int voided = StationCards(t.db, kitchen)[0].lines[0].lineId;
    // Acknowledging the void sets voidAcked but leaves the line on the card.
    ASSERT_TRUE(AckVoids(t.app, kitchen, {voided}, "ack-1").ok);
    EXPECT_EQ(cards(kitchen), QStringList{"Terasz 2:Gulyásleves 2 S|Gulyásleves 1 K"});
    EXPECT_TRUE(StationCards(t.db, kitchen)[0].lines[0].voidAcked);

    // A storno of a line the kitchen never had prints nothing.
    t.ui.text(QStringLiteral("Titok"));
    t.ui.pick(5);
    ASSERT_TRUE(DeleteOrderLine(t.app, later));
    // No new preview or job is made for a line that was never sent. allAnswered shows that the
    // queued answers were still used.
    EXPECT_EQ(t.ui.previews().size(), 2u);
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST_F(Kitchen, MovesAndSplitsTakeTheCardToTheNewTable) {
    const int soup = order(10, 3);
    PrintKitchenTickets(t.app, 3);
    t.ui.pick(PickList::Table, 4);
    // The move takes the existing card to table 4's name.
    ASSERT_EQ(MoveGuests(t.app, 3, 0), 4);
    EXPECT_EQ(cards(kitchen), QStringList{"Bár 1:Gulyásleves 3 K"});

    // One soup of the three goes back to table 3: the run shows on a card
    // per table, each piece once.
    {
        // The split transfer runs inside its own unit of work. The commit makes it visible to the
        // card reads below.
        UnitOfWork uow(t.db);
        TransferSplit(t.app, 4, 3, {{soup, 1}});
        uow.commit();
    }
    // Each table shows its share, 1 and 2, on a card of its own.
    EXPECT_EQ(cards(kitchen), QStringList({"Terasz 2:Gulyásleves 1 K", "Bár 1:Gulyásleves 2 K"}));
    QSet<int> seen;
    for (const KitchenCard& c : StationCards(t.db, kitchen))
        for (const KitchenCardLine& l : c.lines) {
            // No order line may appear on more than one card.
            EXPECT_FALSE(seen.contains(l.orderLineId));
            seen.insert(l.orderLineId);
        }
    EXPECT_EQ(kinds().filter("athelyez").size(), 4);

    // A bump of the moved piece marks the line of its new table.
    const int piece = lineOf(kitchen, "Gulyásleves");
    // Here the operation id is empty.
    ASSERT_TRUE(BumpLines(t.app, kitchen, {piece}, {}).ok);
    // Bumping the piece on table 3's card marks table 3, not table 4.
    EXPECT_EQ(TablesWithReadyLines(t.db), QList<int>{3});
}

TEST_F(Kitchen, SettlementAndDayCloseKeepUnbumpedLinesOnTheScreen) {
    // An open day row for shift 1 and the napzar right are what CloseDay needs here.
    ExecSql(t.db, QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES (?, 1, 'N');"),
            {kSix.date()});
    t.app.jog.napzar = true;
    const int soup = order(10, 2);
    order(11, 1);
    PrintKitchenTickets(t.app, 3);
    at(18, 20);
    // The beer is bumped at 18:20, and the soup stays unmade.
    ASSERT_TRUE(BumpLines(t.app, bar, {lineOf(bar, "Sör")}, {}).ok);

    const qint64 before = LastChangeSeq(t.db);
    ASSERT_TRUE(SettleTable(t.app, 3, -1, ReadShownBill(t.db, 3), {}).settled);
    // Settling adds one "fizetes" entry and leaves the unbumped soup on its card.
    EXPECT_EQ(kinds(before), QStringList{"fizetes@3"});
    EXPECT_EQ(cards(kitchen), QStringList{"Terasz 2:Gulyásleves 2 K"});
    // A paid table has no ready lines to carry.
    EXPECT_TRUE(TablesWithReadyLines(t.db).isEmpty()); // paid: nothing to carry

    t.ui.confirm(true);
    t.ui.preview(false); // the day summary
    // The confirmation and the summary preview are answered before CloseDay asks for them.
    ASSERT_TRUE(CloseDay(t.app));
    EXPECT_EQ(cards(kitchen), QStringList{"Terasz 2:Gulyásleves 2 K"});
    const std::vector<KitchenCard> card = StationCards(t.db, kitchen);
    // After the close the card line no longer points at an order line (0), but it stays on the
    // screen.
    EXPECT_EQ(card[0].lines[0].orderLineId, 0);
    // The day close is logged with table 0.
    EXPECT_TRUE(kinds(before).contains("napzaras@0"));
    // The history has the kitchen's times of every line.
    EXPECT_EQ(SqlStr(t.db,
                     QStringLiteral("SELECT kuldve || '/' || COALESCE(kesz, '-') FROM rendeles "
                                    "WHERE cikkazon = 11;"),
                     {}),
              "2011-01-05T18:00:00/2011-01-05T18:20:00");
    EXPECT_EQ(SqlStr(t.db,
                     QStringLiteral("SELECT kuldve || '/' || COALESCE(kesz, '-') FROM rendeles "
                                    "WHERE cikkazon = 10;"),
                     {}),
              "2011-01-05T18:00:00/-");
    (void)soup;

    // The soup is still made after the close, and counts in the times.
    at(18, 30);
    // Bumped at 18:30, 30 minutes after the 18:00 send, and counted in the preparation times.
    ASSERT_TRUE(BumpLines(t.app, kitchen, {card[0].lines[0].lineId}, {}).ok);
    EXPECT_TRUE(cards(kitchen).isEmpty());
    const std::vector<PrepTimeRow> times = PrepTimes(t.db, kSix.date(), kSix.date());
    ASSERT_EQ(times.size(), 2u);
    EXPECT_EQ(times[0].stationName, "Konyha");
    // The station's only soup took 30 minutes, and the beer's 90th percentile is its single 20
    // minutes.
    EXPECT_DOUBLE_EQ(times[0].averageMinutes, 30);
    EXPECT_EQ(times[1].itemName, "Sör");
    EXPECT_DOUBLE_EQ(times[1].p90Minutes, 20);
}

// The day close moves the finished kitchen lines to the history: the cards,
// the till's marks and the preparation times read the same, a card still on
// a screen keeps its lines, and the recall list keeps only those.
TEST_F(Kitchen, TheDayCloseMovesFinishedLinesToTheHistoryUnseen) {
    // Table 3's run still has a soup on screen, so its lines must stay live. Table 4's run ends
    // made and acknowledged.
    const QDate day = kSix.date();
    ExecSql(t.db, QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES (?, 1, 'N');"),
            {day});
    t.app.jog.napzar = true;
    // Table 3: a soup still to make and a beer, one run. Table 4: a soup, a
    // beer and a voided soup: its run ends made and seen.
    order(10, 2);
    order(11, 1);
    PrintKitchenTickets(t.app, 3);
    order(10, 1, 4);
    order(11, 1, 4);
    const int voided = order(10, 3, 4);
    PrintKitchenTickets(t.app, 4);
    {
        // The kitchen void and the deletion of the order line commit together.
        UnitOfWork uow(t.db);
        ASSERT_TRUE(VoidKitchenLine(t.app, voided));
        ExecSql(t.db, QStringLiteral("UPDATE rendelma SET torolve = 'I' WHERE rendelesazon = ?;"),
                {voided});
        uow.commit();
    }
    // Finds the first line on the station's card for the given table in the given state, or
    // returns 0.
    const auto line = [this](int st, int table, KitchenCardLine::State state) {
        for (const KitchenCard& c : StationCards(t.db, st))
            for (const KitchenCardLine& l : c.lines)
                if (c.tableId == table && l.state == state)
                    return l.lineId;
        return 0;
    };
    // The void is acknowledged, then bumps follow at 18:10, 18:20 and 18:25.
    ASSERT_TRUE(AckVoids(t.app, kitchen, {line(kitchen, 4, KitchenCardLine::Voided)}, {}).ok);
    at(18, 10);
    ASSERT_TRUE(BumpLines(t.app, bar, {line(bar, 4, KitchenCardLine::Sent)}, {}).ok);
    at(18, 20);
    ASSERT_TRUE(BumpLines(t.app, bar, {line(bar, 3, KitchenCardLine::Sent)}, {}).ok);
    at(18, 25);
    ASSERT_TRUE(BumpLines(t.app, kitchen, {line(kitchen, 4, KitchenCardLine::Sent)}, {}).ok);
    EXPECT_EQ(TablesWithReadyLines(t.db), QList<int>({3, 4}));
    for (const BoardTable& b : LoadBoard(t.db))
        EXPECT_TRUE(b.keszTetel) << b.asztal;

    const auto recall = [this](int st) {
        QStringList out;
        for (const KitchenCardLine& l : RecentlyBumped(t.db, st))
            out << l.itemName + l.readyAt.toString(QStringLiteral(" HH:mm"));
        return out;
    };
    const ReportParams period = ReportParams::period(day, day);
    // The times are read through the catalogue report, as a user would see them.
    const auto times = [&] { return CatalogueReportText(t.app, "qrElkeszitesiIdok", period); };
    ASSERT_TRUE(SettleTable(t.app, 3, -1, ReadShownBill(t.db, 3), {}).settled);
    ASSERT_TRUE(SettleTable(t.app, 4, -1, ReadShownBill(t.db, 4), {}).settled);
    // Before the close only table 3's unmade soup is on a screen.
    const QStringList cardsBefore = cards(kitchen) + cards(bar);
    EXPECT_EQ(cardsBefore, QStringList{"Terasz 2:Gulyásleves 2 K"});
    // The recall list shows the most recent bump first.
    EXPECT_EQ(recall(bar), QStringList({"Sör 18:20", "Sör 18:10"}));
    EXPECT_EQ(recall(kitchen), QStringList{"Gulyásleves 18:25"});
    const QStringList timesBefore = times();
    ASSERT_TRUE(timesBefore.join('\n').contains("Sör")) << timesBefore.join('\n').toStdString();

    t.ui.confirm(true);
    t.ui.preview(false); // the day summary
    ASSERT_TRUE(CloseDay(t.app));
    const auto count = [this](const char* table) {
        return SqlInt(t.db, QStringLiteral("SELECT COUNT(*) FROM %1;").arg(table), -1);
    };
    // The close moves table 4's finished run to the history (three rows) and keeps table 3's run
    // live (two rows). Cards and times read the same as before.
    EXPECT_EQ(count("konyhatortenet"), 3);
    EXPECT_EQ(count("konyhasor"), 2);
    EXPECT_EQ(cards(kitchen) + cards(bar), cardsBefore);
    EXPECT_EQ(times(), timesBefore);
    // Recall keeps only lines of runs still on a screen: table 3's beer stays, and table 4's lines
    // leave.
    EXPECT_EQ(recall(bar), QStringList{"Sör 18:20"});
    EXPECT_TRUE(recall(kitchen).isEmpty());

    // The next day: the soup left on the screen is made, a new order is
    // marked ready on its own; the next close moves the first day's run.
    const QDate next = day.addDays(1);
    ExecSql(t.db, QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES (?, 1, 'N');"),
            {next});
    t.app.state.BusinessDate = next;
    t.app.clock.setFixed(QDateTime(next, QTime(12, 0)));
    // The soup left from the first day is made the next day.
    ASSERT_TRUE(BumpLines(t.app, kitchen, {line(kitchen, 3, KitchenCardLine::Sent)}, {}).ok);
    order(11, 1, 4);
    PrintKitchenTickets(t.app, 4);
    ASSERT_TRUE(BumpLines(t.app, bar, {line(bar, 4, KitchenCardLine::Sent)}, {}).ok);
    // Only table 4's new beer marks a table. The old run of table 3 does not.
    EXPECT_EQ(TablesWithReadyLines(t.db), QList<int>{4});
    for (const BoardTable& b : LoadBoard(t.db))
        EXPECT_EQ(b.keszTetel, b.asztal == 4) << b.asztal;
    // The report period is still the first day, so the next close must not change it.
    const QStringList timesOfTheFirstDay = times();
    ASSERT_TRUE(SettleTable(t.app, 4, -1, ReadShownBill(t.db, 4), {}).settled);
    t.ui.confirm(true);
    t.ui.preview(false); // the day summary
    ASSERT_TRUE(CloseDay(t.app));
    // The second close moves the first day's run, so all six rows are history.
    EXPECT_EQ(count("konyhatortenet"), 6);
    EXPECT_EQ(count("konyhasor"), 0);
    EXPECT_EQ(times(), timesOfTheFirstDay);

    // "Régi adatok törlése" deletes the history of the days it is given.
    ExecSql(t.db, QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES (?, 1, 'N');"),
            {next.addDays(1)});
    // The date prompt is answered with the first day, and the confirmation follows.
    t.app.jog.rendszergazda = true;
    t.ui.date(day);
    t.ui.confirm(true);
    ASSERT_TRUE(DeleteOldData(t.app));
    // The report counts five kitchen items deleted, and the next day's single row remains.
    EXPECT_TRUE(t.ui.texts(K::Info).last().contains("konyhai tétel: 5"))
        << t.ui.texts(K::Info).last().toStdString();
    EXPECT_EQ(count("konyhatortenet"), 1);
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST_F(Kitchen, AClosedPreviewLeavesTheLinesUnsentUnlessDiscarded) {
    WritePrinterFile(PrinterListFile(t.app), {TextPrinter(1, "konyha")});
    KitchenStation k = LoadStation(t.db, kitchen);
    k.paper = true;
    ASSERT_TRUE(SaveStation(t.app, k).ok);
    struct Case {
        bool discard;
        const char* marks;
        int cards;
    };
    // In both rounds the preview is closed without printing. Declining the confirmation keeps the
    // soup unsent on table 3 with no card. Confirming the discard marks it sent and gives table 4
    // a card.
    for (const Case c : {Case{false, "NN", 0}, Case{true, "II", 1}}) {
        const int soup = order(10, 1, c.discard ? 4 : 3);
        const int beer = order(11, 1, c.discard ? 4 : 3);
        t.ui.clear();
        t.ui.preview(false);
        t.ui.confirm(c.discard);
        PrintKitchenTickets(t.app, c.discard ? 4 : 3);
        EXPECT_TRUE(t.printer.jobs().empty());
        EXPECT_EQ(printed(soup), c.marks) << c.discard;
        // The beer goes to a paperless station, so it is sent whatever the preview's answer.
        EXPECT_EQ(printed(beer), "II") << "the bar's screen needs no paper";
        const QStringList asked = t.ui.texts(K::Confirm);
        ASSERT_EQ(asked.size(), 1);
        // The confirmation names only the lines that needed paper.
        EXPECT_TRUE(asked[0].contains("1 x Gulyásleves")) << asked[0].toStdString();
        EXPECT_FALSE(asked[0].contains("Sör"));
        EXPECT_EQ(int(StationCards(t.db, kitchen).size()), c.cards);
    }
    // The soup kept back goes with the table's next send.
    t.ui.clear();
    // The soup kept back on table 3 is printed with this send, quantity 1.
    t.ui.preview(true);
    PrintKitchenTickets(t.app, 3);
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_TRUE(t.ui.previews()[0].lines.contains(" Gulyásleves                   1"));
}

TEST_F(Kitchen, ARunThatNeverPrintedIsOfferedAtTheNextStartAndReprintsSurviveIt) {
    WritePrinterFile(PrinterListFile(t.app), {TextPrinter(1, "konyha")});
    KitchenStation k = LoadStation(t.db, kitchen);
    k.paper = true;
    ASSERT_TRUE(SaveStation(t.app, k).ok);
    const int soup = order(10, 2);
    const int other = order(10, 1, 4);
    // The till stops between taking the lines and printing them.
    const KitchenRun first = TakeKitchenRun(t.app, 3);
    ASSERT_NE(first.runId, 0);
    EXPECT_EQ(first.tableName, QStringLiteral("Terasz 2"));
    EXPECT_EQ(first.lines.size(), 1u);
    EXPECT_EQ(SqlInt(t.db, QStringLiteral("SELECT pincer FROM konyhakor WHERE kor = ?;"), 0,
                     {first.runId}),
              1);
    ASSERT_NE(TakeKitchenRun(t.app, 4).runId, 0);
    // The lines held by an open run are not taken again, so the second take on table 3 gets run 0.
    const KitchenRun none = TakeKitchenRun(t.app, 3); // its lines are held by the run
    EXPECT_EQ(none.runId, 0);
    EXPECT_EQ(SqlInt(t.db, QStringLiteral("SELECT COUNT(*) FROM konyhakor;"), 0), 2);

    // The next start, on a connection of its own.
    Database db2;
    // A second connection and context stand for the restarted till. They share the printer, so
    // jobs count on t.printer.
    OpenDataFolder(db2, t.store());
    ScriptedDialogs ui2;
    AppContext restarted(db2, ui2);
    restarted.paths = t.app.paths;
    restarted.printer = &t.printer;
    // The answers are used in order: print the first run, show its preview, decline the second.
    ui2.confirm(true); // print the first now
    ui2.preview(true);
    ui2.confirm(false); // not the second
    OfferUnfinishedKitchenRuns(restarted);
    EXPECT_TRUE(ui2.allAnswered());
    const QStringList asked = ui2.texts(K::Confirm);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].startsWith("A(z) Terasz 2 asztal 18:00-kor")) << asked[0].toStdString();
    EXPECT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_EQ(printed(soup), "II");
    // The declined run's line stays unsent, yet no run remains unfinished.
    EXPECT_EQ(printed(other), "NN");
    EXPECT_TRUE(UnfinishedKitchenRuns(db2).empty());

    // "Konyhai blokk újra" after the restart reads the run from the store.
    ui2.preview(true);
    // The reprint reads the run from the store, not from memory of the first process.
    EXPECT_TRUE(ReprintKitchenTickets(restarted, 3));
    ASSERT_EQ(t.printer.jobs().size(), 2u);
    // The declined run's line leaves with the table's next send.
    ui2.preview(true);
    // The declined run's line goes with table 4's next send.
    PrintKitchenTickets(restarted, 4);
    EXPECT_EQ(printed(other), "II");
}

TEST_F(Kitchen, TwoTillsSendingAtOnceSendEveryLineOnce) {
    constexpr int kRounds = 25;
    // Each till opens its own connection and copies paths, clock and state. It adds a soup or a
    // beer in turn and sends after each one.
    auto till = [this](bool orders) {
        Database db;
        OpenDataFolder(db, t.store());
        ScriptedDialogs ui;
        AppContext app(db, ui);
        app.paths = t.app.paths;
        app.clock = t.app.clock;
        app.state = t.app.state;
        for (int i = 0; i < kRounds; ++i) {
            if (orders)
                InsertOrderLine(app, 3, 1, 10 + i % 2, 1, 100, {});
            PrintKitchenTickets(app, 3);
        }
        EXPECT_TRUE(ui.texts(K::Error).isEmpty()) << ui.texts(K::Error).join('\n').toStdString();
    };
    std::thread a(till, true);
    std::thread b(till, true);
    a.join();
    b.join();
    // A last send from the main connection picks up anything left unsent.
    PrintKitchenTickets(t.app, 3);

    QList<int> shown;
    for (int st : {kitchen, bar})
        for (const KitchenCard& c : StationCards(t.db, st))
            for (const KitchenCardLine& l : c.lines)
                shown << l.orderLineId;
    // Two tills of 25 lines make 50 card lines, all with distinct order lines, and none is left
    // unsent.
    EXPECT_EQ(shown.size(), 2 * kRounds);
    EXPECT_EQ(QSet<int>(shown.begin(), shown.end()).size(), 2 * kRounds);
    EXPECT_EQ(
        SqlInt(t.db, QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE nyomtatva = 'N';"), -1),
        0);
    // The change log's sequence has no gaps or repeats.
    const std::vector<ChangeEntry> log = ChangesSince(t.db, 0, 100000);
    for (size_t i = 1; i < log.size(); ++i)
        EXPECT_GT(log[i].seq, log[i - 1].seq);
}

// Marking a run's delivered lines sent costs the same statements for a large
// order as for a small one; a line whose ticket did not print waits.
TEST_F(Kitchen, FinishingARunOfEightLinesTakesNoMoreStatementsThanOfTwo) {
    const auto statementsToFinish = [this](int table, int lines) {
        for (int i = 0; i < lines; ++i)
            order(10 + i % 2, 1, table);
        const KitchenRun run = TakeKitchenRun(t.app, table);
        EXPECT_EQ(int(run.lines.size()), lines);
        QList<int> delivered;
        for (const KitchenRunLine& l : run.lines)
            delivered << l.lineId;
        // The last line is left out, as if its ticket had not printed.
        delivered.removeLast(); // its ticket did not print
        int statements = 0;
        t.db.setTrace([&statements](const QString&) { ++statements; });
        const KitchenResult r = FinishKitchenRun(t.app, run.runId, delivered);
        t.db.setTrace({});
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        for (const KitchenRunLine& l : run.lines)
            EXPECT_EQ(printed(l.rendelesazon), l.lineId == run.lines.back().lineId ? "NN" : "II");
        return statements;
    };
    // Two lines and eight lines must cost the same number of statements.
    EXPECT_EQ(statementsToFinish(3, 2), statementsToFinish(4, 8));
}

// A send whose screens keep no paper is one commit: nothing prints between
// taking the run and marking it sent. A paper ticket still prints between two.
TEST_F(Kitchen, ASendWithoutPaperIsOneCommit) {
    WritePrinterFile(PrinterListFile(t.app), {TextPrinter(1, "konyha")});
    const auto commitsToSend = [this](int table) {
        order(10, 1, table);
        order(11, 1, table);
        int commits = 0;
        // Only statements exactly equal to "COMMIT;" are counted.
        t.db.setTrace([&commits](const QString& sql) { commits += sql == "COMMIT;"; });
        PrintKitchenTickets(t.app, table);
        t.db.setTrace({});
        return commits;
    };
    // With both stations paperless the send is one commit.
    EXPECT_EQ(commitsToSend(3), 1);
    EXPECT_EQ(StationCards(t.db, kitchen).size(), 1u);
    KitchenStation k = LoadStation(t.db, kitchen);
    k.paper = true;
    ASSERT_TRUE(SaveStation(t.app, k).ok);
    t.ui.preview(true);
    // With paper on the kitchen station, the print falls between two commits.
    EXPECT_EQ(commitsToSend(4), 2);
    EXPECT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_EQ(StationCards(t.db, kitchen).size(), 2u);
}

// A screen reads its cards in the same statements for one card as for many:
// each card's head and addition mark come with the others'.
TEST_F(Kitchen, TheScreenReadsFourCardsInTheStatementsOfOne) {
    const auto read = [this] {
        int statements = 0;
        t.db.setTrace([&statements](const QString&) { ++statements; });
        const std::vector<KitchenCard> shown = StationCards(t.db, kitchen);
        t.db.setTrace({});
        return std::pair{int(shown.size()), statements};
    };
    order(10, 1);
    PrintKitchenTickets(t.app, 3);
    const auto one = read();
    for (int i = 0; i < 3; ++i) {
        order(10, 1, 4);
        PrintKitchenTickets(t.app, 4);
    }
    const auto four = read();
    EXPECT_EQ(one.first, 1);
    EXPECT_EQ(four.first, 4);
    // Four cards are read in the same statements as one.
    EXPECT_EQ(four.second, one.second);
    // Table 4's three sends after the first are additions.
    EXPECT_EQ(cards(kitchen), QStringList({"Terasz 2:Gulyásleves 1 K", "Bár 1:Gulyásleves 1 K",
                                           "Bár 1+:Gulyásleves 1 K", "Bár 1+:Gulyásleves 1 K"}));
}

TEST_F(Kitchen, StationsAreCheckedBeforeTheyAreStored) {
    struct Case {
        const char* name;
        QList<int> printers;
        int late, veryLate;
        const char* refusal;
    };
    // Refusals, in order: a blank name, no printers, printer 5 outside 1–4, late not below very
    // late, late of 0, and "konyha" clashing with "Konyha".
    const Case cases[] = {
        {"  ", {1}, 10, 20, "Adja meg a kijelző nevét."},
        {"Grill", {}, 10, 20, "Válasszon legalább egy nyomtatót a kijelzőhöz."},
        {"Grill", {5}, 10, 20, "A nyomtató száma 1 és 4 között lehet."},
        {"Grill", {3}, 20, 20, "A késés határai: 1 ≤ késő < nagyon késő ≤ 999 perc."},
        {"Grill", {3}, 0, 20, "A késés határai: 1 ≤ késő < nagyon késő ≤ 999 perc."},
        {"konyha", {3}, 10, 20, "Már van „konyha” nevű kijelző."},
    };
    for (const Case& c : cases) {
        KitchenStation s;
        s.name = QString::fromUtf8(c.name);
        s.printers = c.printers;
        s.lateMinutes = c.late;
        s.veryLateMinutes = c.veryLate;
        const KitchenResult r = SaveStation(t.app, s);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.message, QString::fromUtf8(c.refusal));
    }
    KitchenStation grill;
    grill.name = QStringLiteral("Grill");
    // Duplicates are removed and the numbers stored sorted, so {3, 1, 3} is stored as {1, 3}.
    grill.printers = {3, 1, 3};
    grill.paper = false;
    const KitchenResult r = SaveStation(t.app, grill);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(LoadStation(t.db, r.id).printers, QList<int>({1, 3}));
    EXPECT_EQ(LoadStations(t.db).size(), 3u);
    // A printer is paperless only when every station that shows it is.
    EXPECT_EQ(PaperlessPrinters(t.db), QList<int>({1, 2, 3}));
    KitchenStation k = LoadStation(t.db, kitchen);
    k.paper = true;
    ASSERT_TRUE(SaveStation(t.app, k).ok);
    EXPECT_EQ(PaperlessPrinters(t.db), QList<int>({2, 3}));
    ASSERT_TRUE(DeleteStation(t.app, r.id).ok);
    // Deleting the same station twice fails the second time.
    EXPECT_FALSE(DeleteStation(t.app, r.id).ok);
}

TEST(PrepTimeFigures, NinetiethPercentileByNearestRank) {
    // Nearest rank takes sorted position ceil(0.9 n), with 0 for an empty list. For {3, 1, 2} that
    // is position 3, giving 3. For ten values it is position 9, giving 9. For eleven it is
    // position 10, giving 5.
    const std::pair<QList<double>, double> cases[] = {{{}, 0},
                                                      {{7}, 7},
                                                      {{3, 1, 2}, 3},
                                                      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 9},
                                                      {{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 40}, 5}};
    for (const auto& [values, p90] : cases)
        EXPECT_DOUBLE_EQ(Percentile90(values), p90);
}

TEST_F(Kitchen, PrepTimesReportPerStationAndItem) {
    order(10, 1);
    order(10, 1);
    order(11, 1);
    PrintKitchenTickets(t.app, 3);
    const std::vector<KitchenCard> card = StationCards(t.db, kitchen);
    at(18, 10);
    // The soups are ready at 18:10 and 18:25, 10 and 25 minutes after the send. The beer is not
    // bumped.
    ASSERT_TRUE(BumpLines(t.app, kitchen, {card[0].lines[0].lineId}, {}).ok);
    at(18, 25);
    ASSERT_TRUE(BumpLines(t.app, kitchen, {card[0].lines[1].lineId}, {}).ok);
    // Not made yet: the beer does not count.
    const ReportParams p = ReportParams::period(kSix.date(), kSix.date());
    const QStringList text = CatalogueReportText(t.app, "qrElkeszitesiIdok", p);
    const QString joined = text.join('\n');
    EXPECT_TRUE(joined.contains("Elkészítési idők")) << joined.toStdString();
    EXPECT_TRUE(text.contains("Konyha"));
    EXPECT_FALSE(joined.contains("Sör"));
    // Two soups, ready after 10 and 25 minutes.
    EXPECT_TRUE(text.contains("Gulyásleves           2   17,5   25,0")) << joined.toStdString();
    // Another period has nothing.
    EXPECT_TRUE(PrepTimes(t.db, kSix.date().addDays(1), kSix.date().addDays(2)).empty());
    // The 80 mm form renders too.
    EXPECT_NO_THROW(RenderCatalogueReport(t.app, "qrElkeszitesiIdok", p, false));
}
