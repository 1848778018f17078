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
#include "service/OrderEntry.h"
#include "service/TableActions.h"

#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <thread>

using K = ScriptedDialogs::Kind;

namespace {

class TableActions : public ::testing::Test {
protected:
    void SetUp() override {
        ExecSql(t.db, QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES "
                                     "('2011-01-05', 1, 'N');"));
        ExecSql(t.db, QStringLiteral("INSERT INTO pincer (pincer, pincer_nev) VALUES (1, 'Anna'), "
                                     "(2, 'Béla');"));
        for (int a : {3, 4})
            ExecSql(t.db,
                    QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                                   "kiszallitas, szoba, mostfizet, torolve) VALUES (?, ?, 2, 'N', "
                                   "'N', 'N', 'N', 'N');"),
                    {a, QStringLiteral("Terasz %1").arg(a)});
        ExecSql(t.db,
                QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                               "torolve, port1, port2, port3, port4, kellar) VALUES "
                               "(10, 'GUL', 'Gulyásleves', 1200, 'N', '1', '0', '0', '0', 'N'), "
                               "(11, 'SOR', 'Sör', 650, 'N', '0', '0', '0', '0', 'N'), "
                               "(12, 'NAP', 'Napi ajánlat', 0, 'N', '1', '0', '0', '0', 'I'), "
                               "(13, 'REG', 'Régi tétel', 100, 'I', '0', '0', '0', '0', 'N');"));
        ExecSql(t.db, QStringLiteral("INSERT INTO storno (storno, storno_nev) VALUES (5, "
                                     "'Visszaküldte');"));
        TNyomtato p;
        p.nyomtato = 1;
        p.nyomtato_nev = QStringLiteral("konyha");
        p.szeles = 32;
        p.kodlapkonv = -1;
        p.marka = -1;
        SetDisplayNames(p);
        WritePrinterFile(PrinterListFile(t.app), {p});
    }

    static OrderDraft draft(int table, const QString& op, std::vector<DraftLine> lines) {
        OrderDraft d;
        d.table = table;
        d.waiter = 1;
        d.opId = op;
        d.lines = std::move(lines);
        return d;
    }
    int count(const QString& sql) { return SqlInt(t.db, sql, -1); }
    int openLines() {
        return count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE torolve = 'N';"));
    }
    QString field(const QString& sql, const QVariantList& params = {}) {
        return SqlStr(t.db, sql, {}, params);
    }

    TestDataFolder t;
};

} // namespace

TEST_F(TableActions, ASendRepeatedWithTheSameIdIsBookedAndPrintedOnce) {
    DeviceAction act(t.app);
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
    EXPECT_EQ(
        field(QStringLiteral("SELECT CAST(ar AS INTEGER) FROM rendelma WHERE rendelesazon = ?;"),
              {first.lines[1]}),
        QStringLiteral("990"));
    EXPECT_EQ(field(QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = 3;")), "I");
    ASSERT_EQ(t.printer.jobs().size(), 1u) << "one kitchen ticket, printed without a preview";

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
    EXPECT_FALSE(moved.ok);
    EXPECT_EQ(moved.refusal, ActionRefusal::BadInput);
    EXPECT_EQ(field(QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = 4;")), "N");
}

TEST_F(TableActions, ARefusedSendBooksNothingAndItsIdStaysFree) {
    ExecSql(t.db, QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES "
                                 "('2011-01-06', 1, 'I');"));
    struct Case {
        const char* what;
        int table;
        std::vector<DraftLine> lines;
        ActionRefusal refusal;
        const char* message;
    };
    std::vector<DraftLine> tooMany(kMaxDraftLines + 1, DraftLine{10, 1, {}, {}});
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
    ExecSql(t.db, QStringLiteral("UPDATE naplezar SET lezarva = 'I';"));
    const TableActionResult closed =
        SendOrderDraft(late.app(), draft(3, QStringLiteral("op-1"), {{10, 1, {}, {}}}));
    EXPECT_EQ(closed.refusal, ActionRefusal::Conflict);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma;")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM eszkozmuvelet;")), 0);
    EXPECT_EQ(field(QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = 3;")), "N");

    // Corrected, the same id books.
    ExecSql(t.db, QStringLiteral("UPDATE naplezar SET lezarva = 'N' WHERE nap = '2011-01-05';"));
    DeviceAction fixed(t.app);
    EXPECT_TRUE(
        SendOrderDraft(fixed.app(), draft(3, QStringLiteral("op-1"), {{10, 1, {}, {}}})).ok);
}

TEST_F(TableActions, ATicketThatDoesNotPrintLeavesTheLinesUnsentAndTheBookingStands) {
    t.printer.failWith = QStringLiteral("A nyomtató ki van kapcsolva.");
    DeviceAction act(t.app);
    const OrderDraft d = draft(3, QStringLiteral("x1"), {{10, 1, {}, {}}, {11, 1, {}, {}}});
    const TableActionResult r = SendOrderDraft(act.app(), d);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.print.ok);
    EXPECT_TRUE(r.print.message.contains(QStringLiteral("1 tétel küldetlen")))
        << r.print.message.toStdString();
    EXPECT_TRUE(act.ui().text().contains(QStringLiteral("ki van kapcsolva")));
    // The soup waits for the next send; the beer needed no ticket.
    EXPECT_EQ(field(QStringLiteral("SELECT nyomtatva FROM rendelma WHERE rendelesazon = ?;"),
                    {r.lines[0]}),
              "N");
    EXPECT_EQ(field(QStringLiteral("SELECT nyomtatva FROM rendelma WHERE rendelesazon = ?;"),
                    {r.lines[1]}),
              "I");
    // A repeat says how the prints came out the first time.
    DeviceAction again(t.app);
    const TableActionResult repeat = SendOrderDraft(again.app(), d);
    EXPECT_TRUE(repeat.repeated);
    EXPECT_FALSE(repeat.print.ok);
    EXPECT_EQ(openLines(), 2);
}

TEST_F(TableActions, ASendWithoutPaperTicketsReachesTheScreensWithTheBookingOnce) {
    // Printer 1 serves a kitchen screen only: nothing prints on paper.
    KitchenStation screen;
    screen.name = QStringLiteral("Konyha");
    screen.printers = {1};
    screen.paper = false;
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
    EXPECT_EQ(field(runs), "1|K") << "the run is finished, not left for a restart to offer";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM konyhasor WHERE allapot = 'F';")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM valtozas WHERE tipus = 'kuldes' AND "
                                   "asztal = 3;")),
              1)
        << "the screens hear of it";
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

TEST_F(TableActions, ASendRacingTheTillOnOneTableKeepsBothSetsOfLines) {
    constexpr int kRounds = 15;
    auto run = [this](bool phone) {
        Database db;
        OpenDataFolder(db, t.store());
        ScriptedDialogs ui;
        CapturingPrinter printer;
        AppContext program(db, ui);
        program.paths = t.app.paths;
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
            ui.pick(11, 650);
            ui.quantityAndRemark(1, {});
            ui.pick(-1);
            EXPECT_EQ(EnterOrder(program, 3), 1);
        }
        EXPECT_TRUE(ui.texts(K::Error).isEmpty()) << ui.texts(K::Error).join('\n').toStdString();
    };
    std::thread phone(run, true);
    std::thread till(run, false);
    phone.join();
    till.join();

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE asztal = 3 AND cikkazon "
                                   "= 10;")),
              kRounds);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE asztal = 3 AND cikkazon "
                                   "= 11;")),
              kRounds);
    // Every line reached the kitchen exactly once.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE nyomtatva = 'N';")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM konyhasor;")), 2 * kRounds);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT rendelesazon) FROM konyhasor;")),
              2 * kRounds);
}

TEST_F(TableActions, StornoChecksThePasswordOnTheServerAndTheLineOfTheTable) {
    DeviceAction act(t.app);
    const TableActionResult sent =
        SendOrderDraft(act.app(), draft(3, QStringLiteral("s0"), {{10, 1, {}, {}}}));
    ASSERT_TRUE(sent.ok);
    const int line = sent.lines[0];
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
    EXPECT_EQ(openLines(), 1);

    const StornoRequest right{line, 3, QStringLiteral("titok"), 5, QStringLiteral("s1")};
    const TableActionResult done = StornoOrderLine(withPassword.app(), right);
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    EXPECT_EQ(field(QStringLiteral("SELECT torolve || ':' || storno FROM rendelma WHERE "
                                   "rendelesazon = ?;"),
                    {line}),
              "I:5");
    // The kitchen had the line: its STORNÓ ticket printed after the order's ticket.
    EXPECT_EQ(t.printer.jobs().size(), 2u);
    EXPECT_TRUE(StornoOrderLine(withPassword.app(), right).repeated);
    // A new id for a line deleted meanwhile: the till's message.
    StornoRequest again = right;
    again.opId = QStringLiteral("s2");
    const TableActionResult late = StornoOrderLine(withPassword.app(), again);
    EXPECT_EQ(late.refusal, ActionRefusal::Conflict);
    EXPECT_TRUE(late.message.startsWith(QStringLiteral("A tételt közben")));

    // Without a stored password nothing is asked and an empty one passes.
    ExecSql(t.db, QStringLiteral("UPDATE beallit SET stornojelszo = NULL;"));
    DeviceAction open(t.app);
    EXPECT_FALSE(StornoNeedsPassword(open.app()));
    EXPECT_TRUE(StornoPasswordAccepted(open.app(), {}));
    EXPECT_FALSE(StornoPasswordAccepted(open.app(), QStringLiteral("bármi")));
}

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
    const TableActionResult repeat = MoveGuestsTo(act.app(), 3, 4, 0, QStringLiteral("m1"));
    EXPECT_TRUE(repeat.repeated);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE asztal = 3;")), 1);
    EXPECT_EQ(MoveGuestsTo(act.app(), 3, 99, 0, QStringLiteral("m3")).refusal,
              ActionRefusal::NotFound);

    // The window path asks the target and calls the same move.
    t.app.state.BusinessDate = QDate(2011, 1, 5);
    t.ui.pick(PickList::Table, 4);
    EXPECT_EQ(MoveGuests(t.app, 3, 0), 4);
    EXPECT_EQ(t.ui.texts(K::Info), QStringList{"Kész."});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE asztal = 4;")), 1);
}

TEST_F(TableActions, TheGuestBillPrintsOnPrinterOneAndBooksNothing) {
    DeviceAction act(t.app);
    EXPECT_EQ(PrintProForma(act.app(), 3).message, QStringLiteral("Nincs nyomtatható tétel."));
    ASSERT_TRUE(SendOrderDraft(act.app(), draft(3, QStringLiteral("b0"), {{11, 2, {}, {}}})).ok);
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
    ExecSql(t.db, QStringLiteral("UPDATE beallit SET pincerbuksza = 'I';"));
    DeviceAction act(t.app);
    ASSERT_TRUE(SendOrderDraft(act.app(),
                               draft(3, QStringLiteral("f0"), {{10, 1, {}, {}}, {11, 2, {}, {}}}))
                    .ok);
    EXPECT_EQ(SettleTableInCash(act.app(),
                                {3, 1, 2000.0, CashSettlement::FreeTable, QStringLiteral("f1")})
                  .refusal,
              ActionRefusal::BadInput)
        << "less than the bill of 2500";

    const CashSettleRequest pay{3, 1, 3000.0, CashSettlement::FreeTable, QStringLiteral("f1")};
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

    const TableActionResult repeat = SettleTableInCash(act.app(), pay);
    EXPECT_TRUE(repeat.repeated);
    EXPECT_EQ(repeat.billNo, r.billNo);
    ASSERT_TRUE(repeat.change);
    EXPECT_EQ(*repeat.change, 500);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cassa;")), 1);

    // A table with nothing to pay is freed without a bill, as on the till.
    ExecSql(t.db, QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = 4;"));
    const TableActionResult empty = SettleTableInCash(
        act.app(), {4, 1, std::nullopt, CashSettlement::FreeTable, QStringLiteral("f2")});
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty.billNo, -1);
    EXPECT_EQ(empty.print.message, QStringLiteral("Nincs nyomtatható tétel."));
    EXPECT_EQ(field(QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = 4;")), "N");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cassa;")), 1);
}

TEST(WaiterDeviceSettingsStore, DefaultsOffAndFiveMinutesAndKeepsWhatIsWritten) {
    TestDataFolder t;
    EXPECT_EQ(ReadWaiterDeviceSettings(t.db), WaiterDeviceSettings{});
    WriteWaiterDeviceSettings(t.db, {true, 12});
    EXPECT_EQ(ReadWaiterDeviceSettings(t.db), (WaiterDeviceSettings{true, 12}));
    ExecSql(t.db, QStringLiteral("UPDATE beallit SET pincerures = 0;"));
    EXPECT_EQ(ReadWaiterDeviceSettings(t.db).idleMinutes, kDefaultWaiterIdleMinutes);
}
