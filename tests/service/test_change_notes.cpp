/*
 * Tests that writes to tables, order lines and kitchen runs leave change notes in the database,
 * which the screens read back with ChangesSince. Restaurant builds a fresh seeded database for
 * each case: table 2 occupied with a sent line and an unsent line, plus a customer, a room and a
 * receipt printer. Each case records LastChangeSeq before acting, so notes written by setup or by
 * a prepare step are not counted. Tells then accepts either a note naming the table or one that
 * concerns every table. The second test runs raw writes inside a UnitOfWork and lists the exact
 * notes its commit leaves.
 */
#include "KitchenSeed.h"
#include "TestDataFolder.h"
#include "core/ChangeNotes.h"
#include "core/RowPost.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "core/Win1250.h"
#include "masterdata/MasterFlows.h"
#include "print/PrinterCsv.h"
#include "print/ReceiptWidth.h"
#include "service/DayCycle.h"
#include "service/GuestMoves.h"
#include "service/KitchenFlow.h"
#include "service/KitchenRuns.h"
#include "service/OrderEntry.h"
#include "service/Settlement.h"
#include "service/TableActions.h"
#include "service/TenderSettlement.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// The small kitchen (tables 1..5, waiter 1, items 1..3, a screen station) on
// the clock's open day, a receipt printer as printer 1, a customer and a
// room with a guest. Table 2 is occupied with two lines, the first of them
// sent to the kitchen.
struct Restaurant {
    // The business date and shift are set to the clock's day before RefreshDayState, so that the
    // order and settlement flows find an open day.
    Restaurant() {
        station = SeedKitchen(t.app, 5);
        OpenWaiterDay(t.app);
        t.app.state.BusinessDate = t.app.clock.today();
        t.app.state.CurrentShift = 1;
        RefreshDayState(t.app);
        TNyomtato p;
        p.nyomtato = 1;
        p.nyomtato_nev = QStringLiteral("blokk");
        p.nyomtipus = KindRawQueue;
        p.szeles = 40;
        p.kodlapkonv = CodePageWin1250;
        p.marka = BrandOther;
        SetDisplayNames(p);
        // One raw-queue receipt printer, 40 columns wide and using the Win1250 code page, is
        // written to the printer list file, and that width is applied.
        WritePrinterFile(PrinterListFile(t.app), {p});
        ApplyReceiptWidth(t.app);
        ExecSql(t.db, QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, osszeg, torolve) "
                                     "VALUES (6, 'Kiss Ilona', 0, 'N');"));
        ExecSql(t.db, QStringLiteral("INSERT INTO szoba (szoba, szoba_nev, ugyfel, foglalt, "
                                     "osszeg) VALUES (4, 'Bükk', 6, 'I', 0);"));
        // Table 2 is marked occupied, then gets one line sent to the kitchen and one line at 1000
        // that is not sent.
        ExecSql(t.db, QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = 2;"));
        OrderAndSend(t.app, 2, 1, 2);
        InsertOrderLine(t.app, 2, 1, 2, 1, 1000, {});
        // The sent line is the first one inserted, so it has the lowest id; the only kitchen row
        // belongs to it.
        sentLine = SqlInt(t.db, QStringLiteral("SELECT MIN(rendelesazon) FROM rendelma;"), 0);
        kitchenLine = SqlInt(t.db, QStringLiteral("SELECT sor FROM konyhasor;"), 0);
    }
    // A one-line draft for waiter 1 on the given table; opId is passed through for the flows that
    // take one from a phone.
    OrderDraft draft(int table, const QString& opId = {}) const {
        OrderDraft d;
        d.table = table;
        d.waiter = 1;
        d.lines.push_back(DraftLine{3, 1, {}, {}});
        d.opId = opId;
        return d;
    }

    // Keeps a table action's refusal for the test's message.
    bool done(const TableActionResult& result) {
        // The message is kept even on success, but the test reports it only when ok is false.
        said = result.message;
        return result.ok;
    }

    TestDataFolder t;
    QString said;
    int station = 0;
    int sentLine = 0;
    int kitchenLine = 0;
};

// Whether the log tells the screens of the table (0: of every table) that
// it changed: a note naming it or one for every table.
bool Tells(const std::vector<ChangeEntry>& log, int table) {
    return std::any_of(log.begin(), log.end(), [table](const ChangeEntry& c) {
        // Table 0 can only be satisfied by a note that concerns every table, because it never
        // matches a tableId.
        return ConcernsEveryTable(c) || (table != 0 && c.tableId == table);
    });
}

} // namespace

// Every flow that writes tables, order lines or the kitchen's runs leaves a
// note that reaches the screens of the tables it changed: the till's board
// and order view, the kitchen screens and the phones read nothing else.
TEST(ChangeNotes, EveryFlowThatWritesTablesOrLinesLeavesANote) {
    struct Case {
        const char* what;
        QList<int> tables; // 0: every table
        std::function<void(Restaurant&)> prepare;
        std::function<bool(Restaurant&)> act;
    };
    // A prepare step that does nothing, for cases whose starting state is the seeded one.
    const auto nothing = [](Restaurant&) {};
    const std::vector<Case> cases = {
        {"Leülnek",
         {3},
         nothing,
         [](Restaurant& r) {
             SeatGuests(r.t.app, 3);
             return true;
         }},
        {"új rendelés, a választó bezárva",
         {3},
         nothing,
         [](Restaurant& r) {
             // The guests are seated before the first pick.
             r.t.ui.pick(-1);
             // Picking -1 closes the item picker without choosing; the flow must still have seated
             // the guests on table 3.
             return EnterOrder(r.t.app, 3) == 0 &&
                    SqlStr(r.t.db, QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = 3;"),
                           {}) == QLatin1String("I");
         }},
        {"rendelési sor",
         {3},
         nothing,
         [](Restaurant& r) { return r.done(RecordOrderLines(r.t.app, r.draft(3))); }},
        {"küldés a telefonról",
         {3},
         nothing,
         [](Restaurant& r) { return r.done(SendOrderDraft(r.t.app, r.draft(3, "k-1"))); }},
        {"konyhai küldés",
         {3},
         [](Restaurant& r) { RecordOrderLines(r.t.app, r.draft(3)); },
         [](Restaurant& r) {
             PrintKitchenTickets(r.t.app, 3);
             // The seed's kitchen row plus the line recorded in prepare make two rows.
             return SqlInt(r.t.db, QStringLiteral("SELECT COUNT(*) FROM konyhasor;"), 0) == 2;
         }},
        {"kész a konyhán",
         {2},
         nothing,
         [](Restaurant& r) { return BumpLines(r.t.app, r.station, {r.kitchenLine}, {}).ok; }},
        {"sztornó",
         {2},
         nothing,
         [](Restaurant& r) {
             StornoRequest s;
             s.line = r.sentLine;
             s.reason = 1;
             return r.done(StornoOrderLine(r.t.app, s));
         }},
        {"vendég átül",
         {2, 4},
         nothing,
         [](Restaurant& r) { return r.done(MoveGuestsTo(r.t.app, 2, 4, 0, {})); }},
        {"megbont",
         {2, 4},
         nothing,
         [](Restaurant& r) {
             r.t.ui.pick(PickList::Table, 4, QStringLiteral("Asztal 4"));
             r.t.ui.split({1});
             // The scripted dialogs choose table 4 and the line at index 1 to move; SplitBill
             // returns the target table.
             return SplitBill(r.t.app, 2) == 4;
         }},
        {"pincér az asztalhoz",
         {2},
         nothing,
         [](Restaurant& r) {
             r.t.ui.pick(PickList::Waiter, 1);
             return SetTableWaiter(r.t.app, 2);
         }},
        {"fizet, szabad",
         {2},
         nothing,
         [](Restaurant& r) { return SettleInCash(r.t.app, 2, ReadShownBill(r.t.db, 2)).settled; }},
        {"fizet, asztal még nem szabad",
         {2},
         nothing,
         [](Restaurant& r) {
             return SettleInCash(r.t.app, 2, ReadShownBill(r.t.db, 2), CashSettlement::KeepTable)
                 .settled;
         }},
        {"fizet a telefonról",
         {2},
         nothing,
         [](Restaurant& r) {
             CashSettleRequest s;
             s.table = 2;
             s.shown = ReadShownBill(r.t.db, 2);
             s.opId = QStringLiteral("f-1");
             return r.done(SettleTableInCash(r.t.app, s));
         }},
        {"hitelre",
         {2},
         nothing,
         [](Restaurant& r) {
             r.t.ui.pick(PickList::Customer, 6, QStringLiteral("Kiss Ilona"));
             return SettleOnCredit(r.t.app, 2, ReadShownBill(r.t.db, 2)).settled;
         }},
        {"szobára",
         {2},
         nothing,
         [](Restaurant& r) {
             r.t.ui.pick(PickList::Room, 4, QStringLiteral("Bükk"));
             return SettleToRoom(r.t.app, 2, ReadShownBill(r.t.db, 2)).settled;
         }},
        {"fizetés fizetőeszközökkel",
         {2},
         nothing,
         [](Restaurant& r) {
             TenderSettleRequest s;
             s.table = 2;
             s.payment.parts = {{1, std::nullopt, std::nullopt}};
             s.shown = ReadShownBill(r.t.db, 2);
             return SettleTableWithTenders(r.t.app, s).settlement.settled;
         }},
        {"nap zárása",
         {0},
         [](Restaurant& r) {
             // Every line is marked paid so that no open line remains on the day being closed.
             ExecSql(r.t.db, QStringLiteral("UPDATE rendelma SET fizetve = 'I';"));
         },
         [](Restaurant& r) {
             // Closing the day needs the napzar right and a confirmation; the summary preview is
             // declined.
             r.t.app.jog.napzar = true;
             r.t.ui.confirm(true);
             r.t.ui.preview(false); // the day summary
             return CloseDay(r.t.app);
         }},
        {"asztal szerkesztése",
         {4},
         nothing,
         [](Restaurant& r) {
             PostRow(r.t.db, QStringLiteral("asztal"), QStringLiteral("asztal"),
                     {{QStringLiteral("asztal_nev"), QStringLiteral("KERT")}}, false, false, 4);
             return true;
         }},
        {"új asztal",
         {0},
         nothing,
         [](Restaurant& r) {
             QVariantMap values = NewGuestTableValues();
             values.insert(QStringLiteral("asztal_nev"), QStringLiteral("TERASZ"));
             // Tables 1 to 5 exist, so a new row must get an id above 5; a new table is expected
             // to be noted for every table.
             return PostRow(r.t.db, QStringLiteral("asztal"), QStringLiteral("asztal"), values,
                            true, true) > 5;
         }},
        {"asztal törlése",
         {5},
         nothing,
         [](Restaurant& r) {
             r.t.ui.confirm(true);
             return DeleteGuestTable(r.t.app, 5);
         }},
        {"asztalok elrendezése",
         {4},
         nothing,
         [](Restaurant& r) {
             SaveTablePlaces(r.t.db, {{4, 10, 10, 80, 80, QStringLiteral("Asztal 4")}});
             return true;
         }},
    };
    // Each case gets its own Restaurant, so earlier cases do not affect its state or its notes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restaurant r;
        c.prepare(r);
        // Read after prepare, so notes written by prepare are left out of the log checked below.
        const qint64 before = LastChangeSeq(r.t.db);
        // Dialog texts are cleared so that a refusal report shows only what act displayed.
        r.t.ui.clear();
        if (!c.act(r)) {
            ADD_FAILURE() << "refused: " << r.said.toStdString() << " "
                          << r.t.ui.texts(K::Error).join('\n').toStdString();
            // A refused action is reported and its notes are not checked.
            continue;
        }
        const std::vector<ChangeEntry> log = ChangesSince(r.t.db, before);
        for (int table : c.tables)
            EXPECT_TRUE(Tells(log, table)) << "asztal " << table;
    }
}

// The commit notes what a unit of work wrote when the unit itself noted
// nothing: one note for every table. A unit that noted its change, wrote
// nothing the screens show, or whose write was rolled back gets none.
TEST(ChangeNotes, AUnitThatWroteWithoutANoteIsNotedAtCommit) {
    struct Case {
        const char* what;
        std::function<void(Database&)> write;
        QStringList notes; // "kind:table" of the notes the unit left, in order
    };
    const auto exec = [](const char* sql) {
        return [sql](Database& db) { ExecSql(db, QString::fromUtf8(sql)); };
    };
    const std::vector<Case> cases = {
        {"a table", exec("UPDATE asztal SET foglalt = 'I' WHERE asztal = 1;"), {"asztal:0"}},
        {"an order line",
         exec("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, cikkazon, db, ar, "
              "fizetve, torolve) VALUES ('2011-01-05', 1, 1, 1, 0, 1, 1, 1000, 'N', 'N');"),
         {"rendeles:0"}},
        {"a kitchen line", exec("  delete from konyhasor;"), {"kuldes:0"}},
        {"a noted change",
         [](Database& db) {
             ExecSql(db, QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = 1;"));
             LogChange(db, QStringLiteral("rendeles"), 1);
         },
         {"rendeles:1"}},
        {"nothing the screens show", exec("UPDATE pincer SET pincer_nev = 'Kata';"), {}},
        {"a rolled-back write",
         [](Database& db) {
             UnitOfWork inner(db);
             ExecSql(db, QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = 1;"));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restaurant r;
        // Each case starts from a fresh Restaurant, and only notes written after this point are
        // listed.
        const qint64 before = LastChangeSeq(r.t.db);
        {
            UnitOfWork uow(r.t.db);
            // The write runs inside the open unit, so the commit below decides which note, if any,
            // is added.
            c.write(r.t.db);
            uow.commit();
        }
        QStringList notes;
        for (const ChangeEntry& e : ChangesSince(r.t.db, before))
            notes << QStringLiteral("%1:%2").arg(e.kind).arg(e.tableId);
        // A statement in lowercase with leading spaces is still recognised as a kitchen write. A
        // unit that logged its own note gets no extra one, and a write the screens do not show
        // gets none.
        EXPECT_EQ(notes, c.notes);
    }
}
