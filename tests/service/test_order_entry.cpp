/*
 * Tests order entry, storno and waiter PIN lookup against a scratch data folder with scripted
 * dialogs. Each test queues the answers the dialogs will get, such as picks, quantities, prices,
 * texts and confirms, in the order they will be asked. It then calls EnterOrder, DeleteOrderLine,
 * FindWaiterByPin or AskWaiterByPin and checks the rendelma rows, the dialogs asked, the previews
 * and the printer jobs. The OrderEntry fixture seeds waiters, tables, items and one printer, and
 * Storno extends it with a reason and two printed lines. allAnswered confirms that every queued
 * answer was consumed, so an answer that is never asked for also fails a test.
 */
#include "TestDataFolder.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "core/StoreValues.h"
#include "print/PrinterCsv.h"
#include "service/Board.h"
#include "service/OrderEntry.h"
#include "service/WaiterPin.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// Seeds shift 2, waiters 1 and 2 with hashed PINs, tables 3 and 4, and items 10, 11 and 12. Item
// 12 has kellar 'I', which makes entry ask for a typed price after its quantity.
class OrderEntry : public ::testing::Test {
protected:
    void SetUp() override {
        t.app.state.BusinessDate = QDate(2011, 1, 4);
        t.app.state.CurrentShift = 2;
        ExecSql(t.db,
                QStringLiteral("INSERT INTO pincer (pincer, pincer_nev, pin) VALUES "
                               "(1, 'Anna', ?), (2, 'Béla', ?);"),
                {HashPin("1111"), HashPin("2580")});
        // Table 3 has no waiter (a null QVariant) and mostfizet 'N'. Table 4 belongs to waiter 2
        // and has mostfizet 'I', which the cancel test shows runs settleInCash.
        table(3, "Terasz 2", QVariant(), "N");
        table(4, "Pult", 2, "I");
        ExecSql(t.db,
                QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                               "torolve, port1, port2, port3, port4, kellar, pgepgyujto) VALUES "
                               "(10, 'GUL', 'Gulyásleves ', 1200, 'N', '1', '0', '0', '0', 'N', "
                               "'KONY'), "
                               "(11, 'SOR', 'Sör', 650, 'N', '1', '0', '0', '0', 'N', 'PULT'), "
                               "(12, 'NAP', 'Napi ajánlat', 0, 'N', '1', '0', '0', '0', 'I', "
                               "NULL);"));
        // Writes the one-printer list so kitchen tickets have a printer; the tests count one job
        // per EnterOrder run that stores lines.
        WritePrinterFile(PrinterListFile(t.app), {kitchenPrinter()});
    }
    // Printer 1, 32 columns wide, with kodlapkonv and marka -1 and no cutter, passed through
    // SetDisplayNames before use.
    static TNyomtato kitchenPrinter() {
        TNyomtato p;
        p.nyomtato = 1;
        p.nyomtato_nev = QStringLiteral("konyha");
        p.szeles = 32;
        p.kodlapkonv = -1;
        p.marka = -1;
        p.hasCutter = false;
        SetDisplayNames(p);
        return p;
    }
    // Inserts a free, undeleted table; waiter may be a null QVariant, and payNow is written into
    // mostfizet.
    void table(int key, const char* name, const QVariant& waiter, const char* payNow) {
        ExecSql(t.db,
                QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                               "kiszallitas, szoba, mostfizet, torolve) "
                               "VALUES (?, ?, ?, 'N', 'N', 'N', ?, 'N');"),
                {key, QString::fromUtf8(name), waiter, payNow});
    }
    // "asztal|pincer|cikkazon|db|ar|megjegyzes|datum|muszak|flags|storno|rogzitve" per line.
    QStringList lines() {
        // Flattens each rendelma row into the layout above. The flags field concatenates fizetve,
        // nyomtatva, torolve and knyom, so 'NINI' means nyomtatva and knyom are set. Ordering by
        // rendelesazon keeps entry order.
        QStringList out;
        QSqlQuery q = t.db.exec(QStringLiteral(
            "SELECT asztal, pincer, cikkazon, db, ar, megjegyzes, datum, muszak, rendeles, "
            "fizetve || nyomtatva || torolve || knyom, storno, rogzitve FROM rendelma "
            "ORDER BY rendelesazon;"));
        while (q.next()) {
            QStringList f;
            // 12 matches the selected columns; a column added to the SELECT must raise it.
            for (int i = 0; i < 12; ++i)
                f << q.value(i).toString();
            out << f.join('|');
        }
        return out;
    }
    // Every field of an order-view line.
    static QString Described(const OrderLine& l) {
        // Joins every OrderLine field with '|' and the time to the millisecond, so two lines
        // compare equal only when all fields, including rogzitve, match.
        return QStringList({QString::number(l.rendelesazon), QString::number(l.rendeles),
                            QString::number(l.cikkazon), l.cikkszam, l.cikkNev,
                            QString::number(l.pincer), l.pincerNev, QString::number(l.db),
                            QString::number(l.ar), QString::number(l.osszar),
                            l.rogzitve.toString(QStringLiteral("HH:mm:ss.zzz")), l.megjegyzes,
                            l.sor2, QString::number(l.kesz), QString::number(l.hasItem),
                            l.registerGroup})
            .join(QLatin1Char('|'));
    }
    QString occupied(int asztal) {
        // Returns the table's foglalt flag as stored, with an empty default.
        return SqlStr(t.db, QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = ?;"), {},
                      {asztal});
    }
    TestDataFolder t;
};

} // namespace

TEST_F(OrderEntry, ThreeItemsInOneRunPrintOneTicketAfterTheLast) {
    // Answers in call order: item 10 ×2 with a remark, item 11 ×3, item 12 ×1 with a typed price
    // of 990. A pick of -1 then closes the picker, and the ticket preview is accepted.
    t.ui.pick(10, 1200);
    t.ui.quantityAndRemark(2, QStringLiteral("csípős"));
    t.ui.pick(11, 650);
    t.ui.quantityAndRemark(3, {});
    t.ui.pick(12, 0, true);
    t.ui.quantityAndRemark(1, {});
    t.ui.number(990);
    t.ui.pick(-1);
    t.ui.preview(true);
    // The order view is told after each stored line, before the next picker,
    // with the line exactly as the order view would read it back.
    QStringList seen;
    // The hook records the table, how many rows exist and the last dialog's caption. For each
    // line, one row more is already stored and the last caption is that item's quantity or price
    // dialog, not the next picker.
    OrderEntrySteps steps;
    steps.lineEntered = [&](AppContext&, int asztal, const std::vector<OrderLine>& entered) {
        seen << QStringLiteral("%1:%2:%3")
                    .arg(asztal)
                    .arg(lines().size())
                    .arg(t.ui.asked().back().caption);
        // The line handed to the hook must equal the newest line read back, field by field.
        const std::vector<OrderLine> read = LoadOrderLines(t.db, asztal);
        ASSERT_EQ(entered.size(), 1u);
        ASSERT_FALSE(read.empty());
        EXPECT_EQ(Described(entered[0]), Described(read.back()));
    };
    // EnterOrder returns the count of lines stored, 3 here.
    EXPECT_EQ(EnterOrder(t.app, 3, steps), 3);
    EXPECT_EQ(seen,
              QStringList({"3:1:Mennyiség megadás", "3:2:Mennyiség megadás", "3:3:Ár megadás"}));

    // All three share one time, date and shift. The remark stays on the first line only, and item
    // 12 carries the typed 990 instead of its 0 price.
    EXPECT_EQ(lines(), QStringList({"3|0|10|2|1200|csípős|2011-01-04|2|0|NINI|-1|18:05:00",
                                    "3|0|11|3|650||2011-01-04|2|0|NINI|-1|18:05:00",
                                    "3|0|12|1|990||2011-01-04|2|0|NINI|-1|18:05:00"}))
        << "lines are printed and marked at the end: nyomtatva and knyom 'I'";
    // Storing lines marks table 3 occupied.
    EXPECT_EQ(occupied(3), "I");
    // The dialogs in order, and one kitchen ticket with all three lines.
    QStringList asked;
    // Ár megadás appears only after item 12's quantity, because only that item asks for a price.
    // Blokknyomtatás is the single preview after the closing pick.
    for (const auto& a : t.ui.asked())
        asked << a.caption;
    EXPECT_EQ(asked, QStringList({"PickItem", "Mennyiség megadás", "PickItem", "Mennyiség megadás",
                                  "PickItem", "Mennyiség megadás", "Ár megadás", "PickItem",
                                  "Blokknyomtatás"}));
    // One preview and one printer job hold all three lines.
    ASSERT_EQ(t.ui.previews().size(), 1u);
    EXPECT_EQ(t.ui.previews()[0].lines.size(), 5 + 6 + 2);
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST_F(OrderEntry, TheQuantityDialogNamesThePickedItem) {
    // The richer pick overload carries the item's name. The second dialog asked, the quantity,
    // puts that name on its own line above the prompt. QuantityPrompt with no name gives the
    // prompt alone.
    t.ui.pick(PickList::Item, 11, QStringLiteral("Sör"), 650);
    t.ui.quantityAndRemark(2, {});
    t.ui.pick(-1);
    t.ui.preview(true);
    EXPECT_EQ(EnterOrder(t.app, 3), 1);
    ASSERT_GE(t.ui.asked().size(), 2u);
    EXPECT_EQ(t.ui.asked()[1].caption, QStringLiteral("Mennyiség megadás"));
    EXPECT_EQ(t.ui.asked()[1].prompt, QStringLiteral("Sör\nAdd meg a mennyiséget"));
    EXPECT_EQ(QuantityPrompt({}), QStringLiteral("Add meg a mennyiséget"));
}

TEST_F(OrderEntry, CancellingTheFirstPickerStillRunsTicketsAndThePayAtOnceStep) {
    int settled = 0;
    OrderEntrySteps steps;
    // Records which table was settled. Table 4 pays at once, so the step runs with nothing picked,
    // and the table still ends up occupied.
    steps.settleInCash = [&settled](AppContext&, int asztal) { settled = asztal; };
    t.ui.pick(-1);
    EXPECT_EQ(EnterOrder(t.app, 4, steps), 0);
    EXPECT_EQ(settled, 4);
    EXPECT_EQ(occupied(4), "I");
    // A table that pays later is not settled.
    t.ui.pick(-1);
    // Table 3 has mostfizet 'N', so settled keeps the 4 from before.
    EnterOrder(t.app, 3, steps);
    EXPECT_EQ(settled, 4);
}

TEST_F(OrderEntry, AnOccupiedTableIsNotWrittenAgainBeforeThePicker) {
    ExecSql(t.db, QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = 3;"));
    QStringList sent;
    // The trace collects every statement sent during EnterOrder. An empty UPDATE asztal filter
    // proves an already occupied table is not rewritten.
    t.db.setTrace([&sent](const QString& sql) { sent << sql; });
    t.ui.pick(-1);
    EXPECT_EQ(EnterOrder(t.app, 3), 0);
    t.db.setTrace({});
    EXPECT_TRUE(sent.filter(QStringLiteral("UPDATE asztal")).isEmpty())
        << sent.join('\n').toStdString();
    EXPECT_EQ(occupied(3), "I");
}

TEST_F(OrderEntry, CancelledQuantityOrPriceRecordsNothingForThatItem) {
    // The quantity dialog is cancelled for item 10 and the price dialog for item 12; each run ends
    // with no line stored.
    t.ui.pick(10, 1200);
    t.ui.cancel(K::QuantityAndRemark);
    EnterOrder(t.app, 3);
    t.ui.pick(12, 0, true);
    t.ui.quantityAndRemark(1, {});
    t.ui.cancel(K::Number);
    EnterOrder(t.app, 3);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(t.ui.allAnswered());
}

// Each picked item is stored as soon as it is entered: an item deleted in the
// master data meanwhile stops the entry with a Hungarian message, and the lines
// before it stay and go to the kitchen.
TEST_F(OrderEntry, EachItemIsStoredAtOnceAndARefusedOneStopsTheEntry) {
    // Item 13 is inserted below as already deleted (torolve 'I'). Its quantity is still asked,
    // since allAnswered holds, and storing it is then refused. The run returns 1 for the goulash
    // stored before it.
    t.ui.pick(10, 1200);
    t.ui.quantityAndRemark(1, {});
    t.ui.pick(13, 300);
    t.ui.quantityAndRemark(1, {});
    t.ui.preview(true);
    ExecSql(t.db, QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                                 "torolve, port1, port2, port3, port4, kellar) VALUES "
                                 "(13, 'RET', 'Rétes', 300, 'I', '1', '0', '0', '0', 'N');"));
    EXPECT_EQ(EnterOrder(t.app, 3), 1);
    EXPECT_EQ(lines(), QStringList({"3|0|10|1|1200||2011-01-04|2|0|NINI|-1|18:05:00"}));
    ASSERT_FALSE(t.ui.messages().empty());
    EXPECT_TRUE(t.ui.messages().back().text.contains(QStringLiteral("törölték")))
        << t.ui.messages().back().text.toStdString();
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_TRUE(t.ui.allAnswered());
}

// An absurd, zero or negative quantity, or an absurd typed price, is refused in
// Hungarian and asked again; only a storno takes a line back.
TEST_F(OrderEntry, QuantityAndTypedPriceOutOfRangeAreRefusedAndAskedAgain) {
    // Each refused value is followed by a valid 999, so exactly one error appears per case.
    // MIN(db) being 999 proves the refused value was never stored. The fractional cases show only
    // whole numbers pass, and only negative input adds the storno hint.
    const QString range = QStringLiteral("A mennyiség 1 és 999 közötti egész szám lehet.");
    const struct {
        double typed;
        bool negative;
    } refused[] = {
        {99999999999.0, false}, {1000, false}, {0, false},     {0.5, false}, {1.5, false},
        {2.5, false},           {2.6, false},  {998.9, false}, {-2, true},   {-1.5, true}};
    for (const auto& c : refused) {
        t.ui.clear();
        ExecSql(t.db, QStringLiteral("DELETE FROM rendelma;"));
        t.ui.pick(10, 1200);
        t.ui.quantityAndRemark(c.typed, {});
        t.ui.quantityAndRemark(999, {});
        t.ui.pick(-1);
        t.ui.preview(true);
        EXPECT_EQ(EnterOrder(t.app, 3), 1) << c.typed;
        const QStringList errors = t.ui.texts(K::Error);
        ASSERT_EQ(errors.size(), 1) << c.typed;
        EXPECT_TRUE(errors[0].startsWith(range)) << errors[0].toStdString();
        EXPECT_EQ(errors[0].contains(QStringLiteral("sztornóval")), c.negative);
        EXPECT_EQ(SqlInt(t.db, QStringLiteral("SELECT MIN(db) FROM rendelma;"), 0), 999);
        EXPECT_TRUE(t.ui.allAnswered());
    }

    // The largest quantity is a setting; a typed price must be 0 .. 10 000 000.
    t.ui.clear();
    // Each case and this last part start from an empty rendelma and a cleared dialog script.
    ExecSql(t.db, QStringLiteral("DELETE FROM rendelma;"));
    // With MaxMennyiseg 5, 6 is refused and the message names 5 as the top. The prices -100 and
    // 1e12 are each refused once before 1500 is taken.
    t.app.beall.MaxMennyiseg = 5;
    t.ui.pick(12, 0, true);
    t.ui.quantityAndRemark(6, {});
    t.ui.quantityAndRemark(5, {});
    t.ui.number(-100);
    t.ui.number(1e12);
    t.ui.number(1500);
    t.ui.pick(-1);
    t.ui.preview(true);
    EXPECT_EQ(EnterOrder(t.app, 3), 1);
    EXPECT_EQ(t.ui.texts(K::Error), QStringList({"A mennyiség 1 és 5 közötti egész szám lehet.",
                                                 "Az ár 0 és 10 000 000 között lehet.",
                                                 "Az ár 0 és 10 000 000 között lehet."}));
    // Fields 2 to 4 of the first line are cikkazon, db and ar.
    EXPECT_EQ(lines().value(0).section('|', 2, 4), "12|5|1500");
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST_F(OrderEntry, WaiterComesFromThePinTheListOrTheTable) {
    // Without asking: the table's waiter, 0 when it has none (table 3 above).
    t.ui.pick(11, 650);
    // Table 4's waiter is 2, so the first run stores waiter 2 without asking.
    t.ui.quantityAndRemark(1, {});
    t.ui.pick(-1);
    t.ui.preview(false);
    t.ui.confirm(true); // the closed ticket is discarded
    EnterOrder(t.app, 4);

    // PincerKerdez opens the waiter list first, and pick(1) takes waiter 1.
    t.app.beall.PincerKerdez = true;
    t.ui.pick(1);
    t.ui.pick(11, 650);
    t.ui.quantityAndRemark(1, {});
    t.ui.pick(-1);
    t.ui.preview(false);
    t.ui.confirm(true); // the closed ticket is discarded
    EnterOrder(t.app, 4);

    // PinPincer asks for a PIN text instead of the list, and that PIN belongs to waiter 2.
    t.app.beall.PinPincer = true;
    t.ui.text(QStringLiteral("2580"));
    t.ui.pick(11, 650);
    t.ui.quantityAndRemark(1, {});
    t.ui.pick(-1);
    t.ui.preview(false);
    t.ui.confirm(true); // the closed ticket is discarded
    EnterOrder(t.app, 4);

    QStringList waiters;
    for (const QString& l : lines())
        waiters << l.section('|', 1, 1);
    EXPECT_EQ(waiters, QStringList({"2", "1", "2"}));
    // The list opened on the table's waiter.
    EXPECT_EQ(t.ui.asked()[5].caption, "PickWaiter");
    // Index 5 is the second run's waiter list, and its prompt carries table 4's waiter 2 as the
    // starting choice.
    EXPECT_EQ(t.ui.asked()[5].prompt, "2");
}

TEST_F(OrderEntry, WrongPinOrCancelledWaiterStopsBeforeAnything) {
    t.app.beall.PincerKerdez = true;
    // Cancelling the waiter list returns 0. With PinPincer also on, a wrong PIN shows one error
    // and returns 0. The table stays free and no ticket is previewed.
    t.ui.pick(-1);
    EXPECT_EQ(EnterOrder(t.app, 3), 0);
    t.app.beall.PinPincer = true;
    t.ui.text(QStringLiteral("9999"));
    EXPECT_EQ(EnterOrder(t.app, 3), 0);
    EXPECT_EQ(t.ui.texts(K::Error), QStringList{"Hibás PIN kód"});
    EXPECT_EQ(occupied(3), "N");
    EXPECT_TRUE(t.ui.previews().empty());
}

TEST_F(OrderEntry, LockedLinesOrAClosedDayRefuseSilently) {
    // LinesLocked, and then DayClosed, each make EnterOrder return 0. LinesLocked also makes
    // DeleteOrderLine return false, and none of these calls asks a dialog or shows a message.
    t.app.state.LinesLocked = true;
    EXPECT_EQ(EnterOrder(t.app, 3), 0);
    EXPECT_FALSE(DeleteOrderLine(t.app, 1));
    t.app.state.LinesLocked = false;
    t.app.state.DayClosed = true;
    EXPECT_EQ(EnterOrder(t.app, 3), 0);
    EXPECT_TRUE(t.ui.asked().empty());
    EXPECT_TRUE(t.ui.messages().empty());
}

TEST(WaiterPin, FindsTheWaiterByTheCleanedPinAndGivesAnOlderStoreTheDigest) {
    TestDataFolder t;
    // An older store: the PINs are slow hashes without a digest.
    ExecSql(t.db,
            QStringLiteral("INSERT INTO pincer (pincer, pincer_nev, pin) VALUES "
                           "(1, 'Anna', ?), (2, 'Béla', NULL), (3, 'Cili', ?);"),
            {HashPin("AB12"), HashPin("0707")});
    // Lists each waiter as id, then 'slow' or '-' for whether pin is set, then the digest length.
    const auto forms = [&t] {
        QStringList out;
        QSqlQuery q = t.db.exec(
            QStringLiteral("SELECT pincer, pin IS NULL, pinlenyomat FROM pincer ORDER BY 1;"));
        while (q.next())
            out << QStringLiteral("%1:%2:%3")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toBool() ? "-" : "slow")
                       .arg(q.value(2).toString().size());
        return out;
    };
    // A PIN nobody has and an empty PIN both return -1.
    EXPECT_EQ(FindWaiterByPin(t.db, "1234"), -1);
    EXPECT_EQ(FindWaiterByPin(t.db, ""), -1);
    EXPECT_EQ(forms(), (QStringList{"1:slow:0", "2:-:0", "3:slow:0"})) << "a miss converts nobody";

    // Lookup ignores letter case and reads 'Ö' as 0. After these two hits, both slow-hashed rows
    // hold a 64-character digest and pin is null.
    EXPECT_EQ(FindWaiterByPin(t.db, "ab12"), 1);
    EXPECT_EQ(FindWaiterByPin(t.db, "Ö7Ö7"), 3); // "Ö" is typed for the digit 0
    EXPECT_EQ(forms(), (QStringList{"1:-:64", "2:-:0", "3:-:64"}));
    // Found again by the digest alone.
    EXPECT_EQ(FindWaiterByPin(t.db, "AB12"), 1);
    EXPECT_EQ(FindWaiterByPin(t.db, "0707"), 3);
    EXPECT_EQ(FindWaiterByPin(t.db, "0708"), -1);
    // The stored digest equals PinDigest of the store key and the uppercase PIN, so the cleaned
    // form is what gets digested.
    EXPECT_EQ(SqlInt(t.db, QStringLiteral("SELECT COUNT(*) FROM pincer WHERE pinlenyomat = ?;"), -1,
                     {PinDigest(StorePinKey(t.db), QStringLiteral("AB12"))}),
              1);
}

TEST(WaiterPin, WrongPinsInARowSlowThePromptDownOnThisTill) {
    TestDataFolder t;
    ExecSql(t.db,
            QStringLiteral("INSERT INTO pincer (pincer, pincer_nev, pin) VALUES "
                           "(1, 'Anna', ?);"),
            {HashPin("1111")});
    // start anchors the clock so the wait windows can be stepped through with setFixed.
    const QDateTime start = t.app.clock.now();
    // Each of the three wrong PINs returns -1 with the plain error.
    for (int i = 0; i < 3; ++i) {
        t.ui.text(QStringLiteral("9999"));
        EXPECT_EQ(AskWaiterByPin(t.app), -1);
    }
    // The third wrong PIN: a second before the prompt shows again.
    EXPECT_EQ(AskWaiterByPin(t.app), -1);
    // No PIN is queued. Inside the wait, -1 and the wait message come back without the prompt,
    // here at 999 ms as well.
    t.app.clock.setFixed(start.addMSecs(999));
    EXPECT_EQ(AskWaiterByPin(t.app), -1);
    EXPECT_EQ(t.ui.texts(K::Error),
              (QStringList{"Hibás PIN kód", "Hibás PIN kód", "Hibás PIN kód",
                           "Túl sok hibás PIN kód. Várj még 1 másodpercet.",
                           "Túl sok hibás PIN kód. Várj még 1 másodpercet."}));
    // At exactly 1000 ms the prompt shows again. This fourth wrong PIN starts a two-second wait,
    // still running at 2999 ms and over at 3000.
    t.app.clock.setFixed(start.addMSecs(1000));
    t.ui.text(QStringLiteral("9999"));
    EXPECT_EQ(AskWaiterByPin(t.app), -1);
    t.app.clock.setFixed(start.addMSecs(2999));
    EXPECT_EQ(AskWaiterByPin(t.app), -1) << "the fourth waits two seconds";
    t.app.clock.setFixed(start.addMSecs(3000));
    t.ui.text(QStringLiteral("1111"));
    EXPECT_EQ(AskWaiterByPin(t.app), 1);
    // A right PIN starts over.
    t.ui.text(QStringLiteral("9999"));
    // After the right PIN, one wrong PIN is followed at once by a prompt that is asked and
    // answered, so the count restarted.
    EXPECT_EQ(AskWaiterByPin(t.app), -1);
    t.ui.text(QStringLiteral("1111"));
    EXPECT_EQ(AskWaiterByPin(t.app), 1);
}

namespace {

// Adds storno reason 5 and two printed, unpaid lines on table 3 for waiter 1. The tests address
// them as rendelesazon 1 and 2.
class Storno : public OrderEntry {
protected:
    void SetUp() override {
        OrderEntry::SetUp();
        ExecSql(t.db, QStringLiteral(
                          "INSERT INTO storno (storno, storno_nev) VALUES (5, 'Visszaküldte');"));
        for (int i = 0; i < 2; ++i)
            ExecSql(t.db,
                    QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, "
                                   "rendeles, cikkazon, db, ar, fizetve, nyomtatva, torolve, "
                                   "storno, megjegyzes, knyom, rogzitve) VALUES ('2011-01-04', "
                                   "2, 3, 1, 0, 10, 1, 1200, 'N', 'I', 'N', -1, '', 'I', "
                                   "'18:00:00');"));
    }
    // Returns 'torolve:storno', so 'N:-1' is an untouched line and 'I:5' one stornoed with reason
    // 5.
    QString state(int key) {
        return SqlStr(t.db,
                      QStringLiteral("SELECT torolve || ':' || storno FROM rendelma "
                                     "WHERE rendelesazon = ?;"),
                      {}, {key});
    }
    // Hashed once and reused by every test that needs the stored password.
    static const QString& storedHash() {
        static const QString hash = HashSecret(QStringLiteral("Titok"));
        return hash;
    }
};

} // namespace

TEST_F(Storno, RightPasswordAndReasonDeleteTheLineAndPrintNothing) {
    t.app.beall.stornojelszo = storedHash();
    t.ui.text(QStringLiteral("Titok"));
    t.ui.pick(5);
    EXPECT_TRUE(DeleteOrderLine(t.app, 1));
    EXPECT_EQ(state(1), "I:5");
    EXPECT_EQ(state(2), "N:-1");
    EXPECT_TRUE(t.ui.previews().empty());
    EXPECT_TRUE(t.printer.jobs().empty());
}

TEST_F(Storno, PasswordChecks) {
    // An empty stored password skips the prompt, so nothing is typed. In the accepted cases the
    // reason list is cancelled with -1, so DeleteOrderLine still returns false, without an error.
    struct Case {
        const char* stored;
        const char* typed;
        bool accepted;
    };
    // "titok" differs in case only; without a stored password nothing is asked (a null typed).
    for (const Case c : {Case{"hash", "titok", false}, Case{"hash", "", false},
                         Case{"hash", "Titok", true}, Case{"", nullptr, true}}) {
        t.ui.clear();
        t.app.beall.stornojelszo = QString::fromLatin1(c.stored) == "hash" ? storedHash() : "";
        if (c.typed)
            t.ui.text(QString::fromLatin1(c.typed));
        if (c.accepted)
            t.ui.pick(-1);
        EXPECT_FALSE(DeleteOrderLine(t.app, 1));
        EXPECT_EQ(t.ui.texts(K::Error),
                  c.accepted ? QStringList() : QStringList{"Nem megfelelő jelszó"})
            << c.stored << "/" << (c.typed ? c.typed : "(nothing asked)");
        EXPECT_TRUE(t.ui.allAnswered());
    }
    EXPECT_EQ(state(1), "N:-1");
}

TEST_F(Storno, ALineSettledOrDeletedMeanwhileIsNotTouched) {
    ExecSql(t.db, QStringLiteral("UPDATE rendelma SET fizetve = 'I', rendeles = 17 "
                                 "WHERE rendelesazon = 1;"));
    ExecSql(t.db, QStringLiteral("UPDATE rendelma SET torolve = 'I', storno = 6 "
                                 "WHERE rendelesazon = 2;"));
    // Both attempts return false with a warning each and leave the rows as they were.
    for (int key : {1, 2}) {
        t.ui.pick(5);
        EXPECT_FALSE(DeleteOrderLine(t.app, key));
    }
    EXPECT_EQ(state(1), "N:-1");
    EXPECT_EQ(state(2), "I:6");
    EXPECT_EQ(t.ui.texts(K::Warning).size(), 2);
}
