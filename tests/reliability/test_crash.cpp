// A money flow killed at any moment leaves the store whole: the process that
// runs it is this test program itself (the child mode below), killed with
// SIGKILL after a random time again and again; after each kill the store
// passes its integrity check and every sum holds, so each flow took effect
// whole or not at all.
#include "CapturingPrinter.h"
#include "TestDataFolder.h"
#include "TestEngine.h"
#include "cash/CustomerDebts.h"
#include "core/DataFolder.h"
#include "core/DbError.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "dbmaint/TerminalDialogs.h"
#include "print/PrinterCsv.h"
#include "rooms/RoomAccount.h"
#include "service/DayCycle.h"
#include "service/GuestMoves.h"
#include "service/Settlement.h"
#include "service/TenderSettlement.h"
#include "stock/StockMovements.h"
#include "tools/ItemImport.h"
#include "tools/Progress.h"
#include "tools/TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

const char* const kChildFlow = "ZO_CRASH_FLOW";
const char* const kChildStore = "ZO_CRASH_STORE";
const char* const kChildFolder = "ZO_CRASH_FOLDER";
const char* const kChildTable = "ZO_CRASH_TABLE";
const char* const kChildCount = "ZO_CRASH_COUNT";
// What the child prints once its store is open and its flow starts.
const char* const kChildReady = "ZO_CRASH_CHILD_READY\n";
// And after each round it finished.
const char* const kChildRoundDone = "ZO_CRASH_CHILD_ROUND_DONE\n";
constexpr int kCustomer = 5;
constexpr int kRoom = 2;
// The collectors and what they hold at the start.
constexpr int kSoup = 7;
constexpr int kFlour = 8;
constexpr double kSoupStart = 100000;
constexpr double kFlourStart = 5000;
// The split flow: lines of item 10 that give one piece at every split, each
// starting with so many pieces that no child ever empties one.
constexpr int kSplitLines = 4;
constexpr int kSplitPieces = 1000000;
// The import flow: items IMP001... in every file, and its first price.
constexpr int kImportItems = 120;
constexpr int kImportBasePrice = 100;

// The child's dialogs: every question answered yes; the pickers answer with
// the test customer, the occupied room, the other one of tables 3 and 4 and
// collectors 7 and 8 in turn; the split window sends one piece of every
// line; a quantity is 1 to 4 and a price 100 to 136, changing at every
// question; any other amount is 70.
class YesDialogs : public TerminalDialogs {
public:
    using TerminalDialogs::TerminalDialogs;
    bool ConfirmBox(const QString&, const QString&) override { return true; }
    bool AskNumber(const QString& caption, const QString&, double& v) override {
        ++asked_;
        if (caption == QLatin1String("Mennyiség"))
            v = 1 + asked_ % 4;
        else if (caption == QLatin1String("Ár"))
            v = 100 + asked_ % 37;
        else
            v = 70;
        return true;
    }
    bool AskSplit(const QString&, std::vector<SplitLine>& lines) override {
        for (SplitLine& l : lines)
            l.atvisz = 1;
        return true;
    }
    Picked Pick(PickList list, int key) override {
        Picked p;
        switch (list) {
        case PickList::Table:
            p.key = key == 3 ? 4 : 3;
            p.name = p.key == 3 ? QStringLiteral("Terasz") : QStringLiteral("Pult");
            break;
        case PickList::Room:
            p.key = kRoom;
            p.name = QStringLiteral("Kék szoba");
            break;
        case PickList::Collector:
            p.key = collectorPicks_++ % 2 == 0 ? kSoup : kFlour;
            break;
        default:
            p.key = kCustomer;
            p.name = QStringLiteral("Törzsvendég");
        }
        return p;
    }

private:
    int asked_ = 0;
    int collectorPicks_ = 0;
};

void Seed(TestDataFolder& f) {
    ExecSql(f.db,
            QStringLiteral("INSERT INTO pincer (pincer, pincer_nev, pin) VALUES (1, 'Anna', ?);"),
            {HashPin("1111")});
    ExecSql(f.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                                 "kiszallitas, szoba, mostfizet, torolve) VALUES "
                                 "(3, 'Terasz', 1, 'N', 'N', 'N', 'N', 'N'), "
                                 "(4, 'Pult', 1, 'N', 'N', 'N', 'N', 'N');"));
    ExecSql(f.db, QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                                 "torolve, pgepgyujto, kellar) VALUES "
                                 "(10, 'GUL', 'Gulyásleves', 1200, 'N', '1', 'N'), "
                                 "(11, 'KEN', 'Kenyér', 300, 'N', '1', 'N');"));
    ExecSql(f.db,
            QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_nev, db, kelldb, torolve, ar) "
                           "VALUES (?, 'Leves', ?, 'I', 'N', 90), (?, 'Liszt', ?, 'I', 'N', 90);"),
            {kSoup, kSoupStart, kFlour, kFlourStart});
    ExecSql(f.db,
            QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (10, 7, 0.5);"));
    ExecSql(f.db,
            QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, osszeg, torolve) VALUES "
                           "(?, 'Törzsvendég', 0, 'N');"),
            {kCustomer});
    // The customer stays in a room.
    ExecSql(f.db,
            QStringLiteral("INSERT INTO szoba (szoba, szoba_nev, ugyfel, foglalt, osszeg) VALUES "
                           "(?, 'Kék szoba', ?, 'I', 0);"),
            {kRoom, kCustomer});
    TNyomtato p;
    p.nyomtato = 1;
    p.nyomtato_nev = QStringLiteral("FILE");
    p.nyomtipus = KindPort;
    p.szeles = 40;
    p.kodlapkonv = CodePageWin1250;
    p.marka = BrandOther;
    p.hasBetumeret = false;
    SetDisplayNames(p);
    WritePrinterFile(PrinterListFile(f.app), {p});
}

int Count(Database& db, const char* sql, const QVariantList& params = {}) {
    return SqlInt(db, QString::fromUtf8(sql), -1, params);
}

void AddOrderLine(Database& db, int table, int item, int quantity, double price) {
    ExecSql(db,
            QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                           "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, knyom) "
                           "VALUES ('2011-01-05', 1, ?, 1, 0, ?, ?, ?, 'N', 'I', 'N', -1, 'I');"),
            {table, item, quantity, price});
}

// A goods receipt or a write-off of two lines (soup, then flour), posted and,
// with cancel, cancelled again.
void PostStockMovement(AppContext& app, bool receipt, bool cancel) {
    const int key = receipt ? CreateReceipt(app, QDate(2011, 1, 5), QStringLiteral("Nagyker Kft."))
                            : CreateWriteOff(app);
    if (key < 0)
        return;
    AddMovementLine(app, key);
    AddMovementLine(app, key);
    if (PostMovement(app, key) && cancel)
        CancelMovement(app, key);
}

// The item file imported again and again: every IMP item gets the next price
// and one new item UJ<price> is added among them, so each import changes
// every line it has.
void ImportItemFile(AppContext& app, const QString& folder) {
    const int price = SqlInt(app.db,
                             QStringLiteral("SELECT MAX(ar) FROM cikkszam WHERE cikkszam LIKE "
                                            "'IMP%';"),
                             kImportBasePrice - 1) +
                      1;
    QStringList lines = {QStringLiteral("cikkszam;cikkszam_nev;ar")};
    for (int n = 1; n <= kImportItems; ++n) {
        lines << QStringLiteral("IMP%1;Import tétel %1;%2")
                     .arg(n, 3, 10, QLatin1Char('0'))
                     .arg(price);
        if (n == kImportItems / 2)
            lines << QStringLiteral("UJ%1;Új tétel;%1").arg(price, 5, 10, QLatin1Char('0'));
    }
    const QString file = folder + QStringLiteral("/cikkek.csv");
    QString text, error;
    if (!WriteTextFile(file, lines.join(QLatin1Char('\n')), error) ||
        !ReadTextFile(file, text, error))
        qFatal("%s", qPrintable(error));
    const QStringList read = text.split(QLatin1Char('\n'));
    std::vector<ImportColumn> columns = ImportColumnsOfHeader(read.first());
    ImportItems(app, read, columns, false, NoProgress());
}

// One round of a flow. Each settling round orders a line first. "mixed" (the
// two-till test) settles in cash, settles on credit, takes a repayment and
// posts a stock movement in turn; "roompay" settles to the room and pays the
// room account once it has two charges; "dayclose" closes the day once it has
// two bills; "stock" posts receipts and write-offs in turn and cancels every
// third; "split" orders a piece of bread and splits table 3 to table 4.
void RunRound(AppContext& app, const QString& flow, int i, int table) {
    Database& db = app.db;
    auto is = [&](const char* name) { return flow == QLatin1String(name); };
    const int step = is("mixed") ? i % 4 : -1;
    if (is("repay") || step == 2) {
        if (step < 0)
            PostDebt(app, DebtType::Credit, kCustomer, QStringLiteral("számla"), 100);
        RepayDebt(app, kCustomer);
    } else if (is("stock") || step == 3) {
        // The crash test counts the movements in the store, as its children
        // start again at round 0.
        const int n = step < 0 ? Count(db, "SELECT COUNT(*) FROM mozgas;") : i / 4;
        PostStockMovement(app, n % 2 == 0, step < 0 && n % 3 == 2);
    } else if (is("import")) {
        ImportItemFile(app, qEnvironmentVariable(kChildFolder));
    } else if (is("split")) {
        // A bread line left by a child killed before its split goes with
        // this split; a second one would make the rounds uncountable.
        if (Count(db, "SELECT COUNT(*) FROM rendelma WHERE asztal = 3 AND cikkazon = 11;") == 0)
            AddOrderLine(db, 3, 11, 1, 300);
        SplitBill(app, 3);
    } else if (is("tender")) {
        // 500 by card with a tip of 100, the rest in cash.
        AddOrderLine(db, table, 10, 1 + i % 3, 1200);
        TenderSettleRequest r;
        r.table = table;
        r.payment.parts = {{2, Forint(500), std::nullopt}, {1, std::nullopt, std::nullopt}};
        r.payment.tip = Forint(100);
        r.payment.tipMethod = 2;
        SettleTableWithTenders(app, r);
    } else {
        AddOrderLine(db, table, 10, 1 + i % 3, 1200);
        if (is("cash") || is("dayclose") || step == 0)
            SettleInCash(app, table, ReadShownBill(db, table));
        else if (is("credit") || step == 1)
            SettleOnCredit(app, table, ReadShownBill(db, table));
        else
            SettleToRoom(app, table, ReadShownBill(db, table));
        if (is("roompay") &&
            Count(db, "SELECT COUNT(*) FROM szobarendel WHERE fizetve = 'N';") >= 2)
            PayRoomAccount(app, kRoom);
        if (is("dayclose") &&
            Count(db, "SELECT COUNT(*) FROM rendelma WHERE fizetve = 'I';") >= 2) {
            CloseDay(app);
            // The next business day goes on at once.
            app.state.BusinessDate = QDate(2011, 1, 5);
            app.state.DayClosed = false;
        }
    }
}

// The child: runs its flow over and over, until it is killed or has done
// ZO_CRASH_COUNT rounds.
void RunChild(const QString& flow) {
    Database db;
    OpenDataFolder(db, qEnvironmentVariable(kChildStore));
    QString out, err;
    QTextStream o(&out), e(&err);
    YesDialogs ui(o, e);
    CapturingPrinter printer;
    AppContext app(db, ui);
    app.printer = &printer;
    app.paths.settingsFolder = qEnvironmentVariable(kChildFolder);
    app.paths.programFolder = app.paths.settingsFolder;
    app.state.BusinessDate = QDate(2011, 1, 5);
    app.beall.VanAdossag = true;
    app.jog.napzar = true;
    app.jog.rendszergazda = true;
    const int table = qEnvironmentVariableIntValue(kChildTable) > 0
                          ? qEnvironmentVariableIntValue(kChildTable)
                          : 3;
    const int count = qEnvironmentVariableIntValue(kChildCount);
    fputs(kChildReady, stdout);
    fflush(stdout);
    for (int i = 0; count <= 0 || i < count; ++i) {
        try {
            RunRound(app, flow, i, table);
        } catch (const DbError& ex) {
            fprintf(stderr, "%s\n", ex.what());
            throw;
        }
        // What a flow showed as an error goes to the test's output.
        if (!err.isEmpty())
            fprintf(stderr, "%s\n", qPrintable(err));
        out.clear();
        err.clear();
        printer.clear();
        fputs(kChildRoundDone, stdout);
        fflush(stdout);
    }
}

// Every posting of a chain opens with the balance the one before it closed with.
int ChainBreaks(Database& db, const QString& sql) {
    QSqlQuery q = db.exec(sql);
    double previous = 0;
    int breaks = 0;
    while (q.next()) {
        const double nyito = q.value(0).toDouble();
        if (qAbs(nyito - previous) > 0.001 ||
            qAbs(q.value(2).toDouble() - (nyito + q.value(1).toDouble())) > 0.001)
            ++breaks;
        previous = q.value(2).toDouble();
    }
    return breaks;
}

// What the posted and not cancelled movements added to a collector: receipts
// add, write-offs take off.
double Moved(Database& db, int gyujto) {
    return SqlFloat(db,
                    QStringLiteral("SELECT SUM(CASE WHEN m.prntip = 'B' THEN s.db ELSE -s.db END) "
                                   "FROM mozgas_sorok s JOIN mozgas m ON m.mozgas = s.mozgas "
                                   "WHERE m.konyvelve = 'I' AND m.storno <> 'I' AND s.gyujto = ?;"),
                    0, {gyujto});
}

// Every movement's total is the sum of its lines, its number is its own within
// its type, and a collector's purchase price is that of its last line on the
// last posted receipt.
void CheckMovements(Database& db) {
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM mozgas m WHERE ABS(m.ar - COALESCE((SELECT "
                        "SUM(s.db * s.ar) FROM mozgas_sorok s WHERE s.mozgas = m.mozgas), 0)) "
                        "> 0.001;"),
              0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM (SELECT prntip, mozgaz FROM mozgas GROUP BY "
                        "prntip, mozgaz HAVING COUNT(*) > 1) x;"),
              0);
    for (int gyujto : {kSoup, kFlour}) {
        const double last = SqlFloat(
            db,
            QStringLiteral("SELECT s.ar FROM mozgas_sorok s JOIN mozgas m ON m.mozgas = s.mozgas "
                           "WHERE m.prntip = 'B' AND m.konyvelve = 'I' AND s.gyujto = ? "
                           "ORDER BY m.mozgas DESC, s.sor DESC LIMIT 1;"),
            90, {gyujto});
        EXPECT_NEAR(
            SqlFloat(db, QStringLiteral("SELECT ar FROM gyujto WHERE gyujto = ?;"), 0, {gyujto}),
            last, 0.001)
            << "collector " << gyujto;
    }
}

// Everything sold went to the room: per bill, the room's rows hold the bill's
// lines; the paid rows are in the cash book, the unpaid ones the balance.
void CheckRoomAccount(Database& db, double sold, double cashIn) {
    auto sum = [&](const char* sql) { return SqlFloat(db, QString::fromUtf8(sql), 0); };
    EXPECT_NEAR(sum("SELECT SUM(ar) FROM szobarendel;"), sold, 0.001);
    EXPECT_NEAR(sum("SELECT SUM(ar) FROM szobarendel WHERE fizetve = 'I';"), cashIn, 0.001);
    EXPECT_NEAR(
        SqlFloat(db, QStringLiteral("SELECT osszeg FROM szoba WHERE szoba = ?;"), 0, {kRoom}),
        sum("SELECT SUM(ar) FROM szobarendel WHERE fizetve = 'N';"), 0.001);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM (SELECT rendeles, SUM(db * ar) AS s FROM rendelma "
                        "WHERE fizetve = 'I' GROUP BY rendeles) b LEFT JOIN (SELECT rendeles, "
                        "SUM(ar) AS s FROM szobarendel GROUP BY rendeles) r ON r.rendeles = "
                        "b.rendeles WHERE ABS(b.s - COALESCE(r.s, 0)) > 0.001;"),
              0);
}

// Every bill is paid by its tenders to the forint, no tender is without its
// bill, and the drawer holds the cash tenders.
void CheckTenders(Database& db, double sold, double cashIn) {
    EXPECT_NEAR(SqlFloat(db, QStringLiteral("SELECT SUM(osszeg) FROM fizetes;"), 0), sold, 0.001);
    EXPECT_NEAR(SqlFloat(db,
                         QStringLiteral("SELECT SUM(osszeg) FROM fizetes WHERE fajta = "
                                        "'KESZPENZHUF';"),
                         0),
                cashIn, 0.001);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM (SELECT rendeles, SUM(db * ar) AS s FROM rendelma "
                        "WHERE fizetve = 'I' AND torolve = 'N' GROUP BY rendeles) b LEFT JOIN "
                        "(SELECT rendeles, SUM(osszeg) AS s FROM fizetes GROUP BY rendeles) f ON "
                        "f.rendeles = b.rendeles WHERE ABS(b.s - COALESCE(f.s, 0)) > 0.001;"),
              0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM fizetes f WHERE NOT EXISTS (SELECT 1 FROM "
                        "rendelma r WHERE r.rendeles = f.rendeles AND r.fizetve = 'I');"),
              0);
    EXPECT_NEAR(SqlFloat(db, QStringLiteral("SELECT SUM(borravalo) FROM fizetes;"), 0),
                100.0 * Count(db, "SELECT COUNT(DISTINCT rendeles) FROM fizetes;"), 0.001);
}

// Every split sends one piece of each of the kSplitLines lines (a split copy)
// and the one bread line (moved whole) from table 3 to table 4: after s splits
// every line left on table 3 has kSplitPieces - s pieces, table 4 has
// s * kSplitLines copies and s bread lines, and no piece is lost.
void CheckSplits(Database& db) {
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM rendelma WHERE asztal = 3 AND cikkazon = 10;"),
              kSplitLines);
    EXPECT_EQ(Count(db, "SELECT COUNT(DISTINCT db) FROM rendelma WHERE asztal = 3 AND "
                        "cikkazon = 10;"),
              1)
        << "a split stopped half-way";
    const int splits =
        kSplitPieces -
        Count(db, "SELECT MIN(db) FROM rendelma WHERE asztal = 3 AND cikkazon = 10;");
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM rendelma WHERE asztal = 4 AND cikkazon = 10 AND "
                        "db = 1;"),
              splits * kSplitLines);
    EXPECT_EQ(Count(db, "SELECT SUM(db) FROM rendelma WHERE cikkazon = 10;"),
              kSplitLines * kSplitPieces);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM rendelma WHERE asztal = 4 AND cikkazon = 11;"),
              splits);
    // The round's bread line may still wait on table 3 when the kill came
    // between the order and the split.
    EXPECT_LE(Count(db, "SELECT COUNT(*) FROM rendelma WHERE asztal = 3 AND cikkazon = 11;"), 1);
    if (splits > 0) {
        EXPECT_EQ(SqlStr(db, QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = 4;"), {}),
                  "I");
    }
}

// Each import gives all kImportItems IMP items one new price and adds one UJ
// item: either no IMP item exists or all of them, with one price, and there
// is one UJ item per import done.
void CheckImports(Database& db) {
    const int items = Count(db, "SELECT COUNT(*) FROM cikkszam WHERE cikkszam LIKE 'IMP%';");
    EXPECT_TRUE(items == 0 || items == kImportItems) << items << " items";
    EXPECT_EQ(Count(db, "SELECT COUNT(DISTINCT cikkszam) FROM cikkszam WHERE cikkszam LIKE "
                        "'IMP%';"),
              items);
    EXPECT_LE(Count(db, "SELECT COUNT(DISTINCT ar) FROM cikkszam WHERE cikkszam LIKE 'IMP%';"), 1);
    const int imports = items == 0 ? 0
                                   : Count(db, "SELECT MAX(ar) FROM cikkszam WHERE cikkszam LIKE "
                                               "'IMP%';") -
                                         kImportBasePrice + 1;
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM cikkszam WHERE cikkszam LIKE 'UJ%';"), imports);
    EXPECT_EQ(Count(db, "SELECT COUNT(DISTINCT cikkazon) FROM cikkszam;"),
              Count(db, "SELECT COUNT(*) FROM cikkszam;"));
}

// The sums a flow's all-or-nothing promise keeps, whatever moment it died.
void CheckStore(Database& db, const QString& flow, int round) {
    SCOPED_TRACE(QStringLiteral("%1, kill %2").arg(flow).arg(round).toStdString());
    if (!db.isServer()) {
        EXPECT_EQ(SqlStr(db, QStringLiteral("PRAGMA integrity_check;"), {}), "ok");
    }
    // Paid lines of the open day and of closed days (in the history).
    const double sold =
        SqlFloat(db, QStringLiteral("SELECT SUM(db * ar) FROM rendelma WHERE fizetve = 'I';"), 0) +
        SqlFloat(db, QStringLiteral("SELECT SUM(db * ar) FROM rendeles WHERE fizetve = 'I';"), 0);
    const double soldQty =
        SqlFloat(db, QStringLiteral("SELECT SUM(db) FROM rendelma WHERE fizetve = 'I';"), 0) +
        SqlFloat(db, QStringLiteral("SELECT SUM(db) FROM rendeles WHERE fizetve = 'I';"), 0);
    // Paid lines carry a bill number, open ones none.
    EXPECT_EQ(SqlInt(db,
                     QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE fizetve = 'I' AND "
                                    "rendeles <= 0;"),
                     -1),
              0);
    EXPECT_EQ(SqlInt(db,
                     QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE fizetve = 'N' AND "
                                    "rendeles > 0;"),
                     -1),
              0);
    // The stock went down by exactly what was sold, and up and down by
    // exactly the movements posted and not cancelled.
    EXPECT_NEAR(SqlFloat(db, QStringLiteral("SELECT db FROM gyujto WHERE gyujto = ?;"), 0, {kSoup}),
                kSoupStart - 0.5 * soldQty + Moved(db, kSoup), 0.001);
    EXPECT_NEAR(
        SqlFloat(db, QStringLiteral("SELECT db FROM gyujto WHERE gyujto = ?;"), 0, {kFlour}),
        kFlourStart + Moved(db, kFlour), 0.001);
    const double cashIn = SqlFloat(db, QStringLiteral("SELECT SUM(osszeg) FROM cassa;"), 0);
    EXPECT_EQ(
        ChainBreaks(db, QStringLiteral("SELECT nyito, osszeg, zaro FROM cassa ORDER BY cassa;")),
        0);
    // A repayment's amount is stored positive and closes lower.
    EXPECT_EQ(ChainBreaks(db, QStringLiteral("SELECT nyito, CASE WHEN hiteltip = 'M' THEN -osszeg "
                                             "ELSE osszeg END, zaro FROM ugyfel_ados WHERE "
                                             "ugyfel = 5 ORDER BY ugyfel_ados;")),
              0);
    const double lastClose = SqlFloat(db,
                                      QStringLiteral("SELECT zaro FROM ugyfel_ados WHERE ugyfel "
                                                     "= 5 ORDER BY ugyfel_ados DESC LIMIT 1;"),
                                      0);
    EXPECT_NEAR(SqlFloat(db, QStringLiteral("SELECT osszeg FROM ugyfel WHERE ugyfel = 5;"), 0),
                lastClose, 0.001);
    if (flow == QLatin1String("cash") || flow == QLatin1String("dayclose")) {
        // A day close copies the day's lines into the history and deletes
        // them in one go: half of it would count them twice or not at all.
        EXPECT_NEAR(cashIn, sold, 0.001);
    } else if (flow == QLatin1String("credit")) {
        EXPECT_NEAR(lastClose, sold, 0.001);
        EXPECT_NEAR(cashIn, 0, 0.001);
    } else if (flow == QLatin1String("repay")) {
        // Repayments: what was repaid is in the cash book, and the debt is
        // what was lent minus that.
        const double lent = SqlFloat(db,
                                     QStringLiteral("SELECT SUM(osszeg) FROM ugyfel_ados "
                                                    "WHERE hiteltip = 'P';"),
                                     0);
        EXPECT_NEAR(lastClose, lent - cashIn, 0.001);
    } else if (flow == QLatin1String("room") || flow == QLatin1String("roompay")) {
        CheckRoomAccount(db, sold, cashIn);
    } else if (flow == QLatin1String("tender")) {
        CheckTenders(db, sold, cashIn);
    } else if (flow == QLatin1String("split")) {
        CheckSplits(db);
    } else if (flow == QLatin1String("import")) {
        CheckImports(db);
    }
    CheckMovements(db);
}

} // namespace

// Not a test of its own: the process the crash test starts and kills.
TEST(CrashChild, RunsAFlowUntilKilled) {
    const QString flow = qEnvironmentVariable(kChildFlow);
    if (flow.isEmpty())
        GTEST_SKIP() << "started only by the crash test";
    RunChild(flow);
}

// A flow the crash test kills, and what shows that it did run (a count above 0).
struct CrashFlow {
    const char* name;
    const char* done;
};

void PrintTo(const CrashFlow& flow, std::ostream* os) {
    *os << flow.name;
}

class Crash : public ::testing::TestWithParam<CrashFlow> {};

TEST_P(Crash, AKilledFlowLeavesEverySumWhole) {
    const QString flow = QString::fromLatin1(GetParam().name);
    TestDataFolder f;
    Seed(f);
    if (flow == QLatin1String("split")) {
        for (int n = 0; n < kSplitLines; ++n)
            AddOrderLine(f.db, 3, 10, kSplitPieces, 1200);
    }
    // scripts/stress.sh asks for more.
    const int kKills = qEnvironmentVariableIntValue("ZO_STRESS_KILLS") > 0
                           ? qEnvironmentVariableIntValue("ZO_STRESS_KILLS")
                           : 12;
    for (int round = 0; round < kKills; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildFlow), flow);
        env.insert(QString::fromLatin1(kChildStore), f.store());
        env.insert(QString::fromLatin1(kChildFolder), f.folder());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=CrashChild.RunsAFlowUntilKilled")});
        ASSERT_TRUE(child.waitForStarted());
        // Killed only once it works on the store, however slow the machine
        // is to start it, so that every kill lands in the flow.
        QByteArray said;
        while (!said.contains(kChildReady) && child.waitForReadyRead(60000))
            said += child.readAllStandardOutput();
        ASSERT_TRUE(said.contains(kChildReady)) << "the child did not start";
        // On a slow machine every kill may come before a first round ends;
        // the last child is then left one whole round before its kill, so
        // the flow surely ran.
        if (round == kKills - 1 && SqlInt(f.db, QString::fromLatin1(GetParam().done), 0) == 0) {
            while (!said.contains(kChildRoundDone) && child.waitForReadyRead(60000))
                said += child.readAllStandardOutput();
            ASSERT_TRUE(said.contains(kChildRoundDone)) << "the child did not finish a round";
        }
        QThread::msleep(QRandomGenerator::global()->bounded(400));
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();
        {
            // The sums are read at one moment: on the server, a unit the
            // killed child had sent whole may still be committing, and the
            // checker's unit waits for its lock. Rolled back: it writes nothing.
            UnitOfWork moment(f.db);
            CheckStore(f.db, flow, round);
        }
        if (HasFailure())
            return;
    }
    EXPECT_GT(SqlInt(f.db, QString::fromLatin1(GetParam().done), 0), 0) << "the flow never ran";
}

INSTANTIATE_TEST_SUITE_P(
    MoneyFlows, Crash,
    ::testing::Values(CrashFlow{"cash", "SELECT COUNT(*) FROM cassa;"},
                      CrashFlow{"credit", "SELECT COUNT(*) FROM ugyfel_ados;"},
                      CrashFlow{"repay", "SELECT COUNT(*) FROM cassa WHERE cassatip = 'H';"},
                      CrashFlow{"dayclose", "SELECT COUNT(*) FROM rendeles;"},
                      CrashFlow{"room", "SELECT COUNT(*) FROM szobarendel;"},
                      CrashFlow{"roompay", "SELECT COUNT(*) FROM szobarendel WHERE fizetve = 'I';"},
                      CrashFlow{"tender", "SELECT COUNT(*) FROM fizetes;"},
                      CrashFlow{"split", "SELECT COUNT(*) FROM rendelma WHERE asztal = 4;"},
                      CrashFlow{"stock", "SELECT COUNT(*) FROM mozgas WHERE storno = 'I';"},
                      CrashFlow{"import", "SELECT COUNT(*) FROM cikkszam WHERE cikkszam LIKE "
                                          "'UJ%';"}),
    [](const ::testing::TestParamInfo<CrashFlow>& info) { return std::string(info.param.name); });

// Two tills, each a process of its own, settle in cash and on credit, take
// repayments of the same customer and post stock movements of the collector
// their sales take from, at once.
TEST(TwoTillProcesses, SettlementsRepaymentsAndPostingsKeepEveryChainAndSum) {
    TestDataFolder f;
    Seed(f);
    // Rounds per till, a multiple of four (scripts/stress.sh asks for more).
    const int kRounds = qEnvironmentVariableIntValue("ZO_STRESS_ROUNDS") > 0
                            ? qEnvironmentVariableIntValue("ZO_STRESS_ROUNDS") / 4 * 4
                            : 160;
    const int kEach = kRounds / 4;
    QProcess tills[2];
    for (int t = 0; t < 2; ++t) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildFlow), QStringLiteral("mixed"));
        env.insert(QString::fromLatin1(kChildStore), f.store());
        env.insert(QString::fromLatin1(kChildFolder), f.folder());
        env.insert(QString::fromLatin1(kChildTable), QString::number(3 + t));
        env.insert(QString::fromLatin1(kChildCount), QString::number(kRounds));
        tills[t].setProcessEnvironment(env);
        tills[t].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tills[t].start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=CrashChild.RunsAFlowUntilKilled")});
        ASSERT_TRUE(tills[t].waitForStarted());
    }
    for (QProcess& p : tills) {
        ASSERT_TRUE(p.waitForFinished(-1)) << "a till ended abnormally";
        EXPECT_EQ(p.exitCode(), 0);
    }
    Database& db = f.db;
    if (!db.isServer()) {
        EXPECT_EQ(SqlStr(db, QStringLiteral("PRAGMA integrity_check;"), {}), "ok");
    }
    auto sum = [&](const char* sql) { return SqlFloat(db, QString::fromLatin1(sql), 0); };
    const double cashSales = sum("SELECT SUM(osszeg) FROM cassa WHERE cassatip = 'F';");
    const double repaid = sum("SELECT SUM(osszeg) FROM cassa WHERE cassatip = 'H';");
    const double lent = sum("SELECT SUM(osszeg) FROM ugyfel_ados WHERE hiteltip = 'P';");
    const double taken = sum("SELECT SUM(osszeg) FROM ugyfel_ados WHERE hiteltip = 'M';");
    // Every round of both tills is booked: kEach of each kind per till.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM cassa WHERE cassatip = 'F';"), 2 * kEach);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM ugyfel_ados WHERE hiteltip = 'P';"), 2 * kEach);
    // Every movement posted once with both its lines, receipts and write-offs
    // in turn; CheckStore below holds each collector's stock to the start plus
    // receipts minus write-offs minus what was sold.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM mozgas WHERE konyvelve = 'I' AND storno = 'N';"),
              2 * kEach);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM mozgas WHERE prntip = 'B';"), 2 * ((kEach + 1) / 2));
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM mozgas_sorok;"), 4 * kEach);
    EXPECT_NEAR(sum("SELECT SUM(db * ar) FROM rendelma WHERE fizetve = 'I';"), cashSales + lent,
                0.001);
    EXPECT_NEAR(repaid, taken, 0.001);
    EXPECT_NEAR(sum("SELECT osszeg FROM ugyfel WHERE ugyfel = 5;"), lent - taken, 0.001);
    // Bill numbers are unique: one table and one settlement each.
    EXPECT_EQ(SqlInt(db,
                     QStringLiteral("SELECT COUNT(*) FROM (SELECT rendeles FROM rendelma "
                                    "WHERE fizetve = 'I' GROUP BY rendeles HAVING "
                                    "COUNT(DISTINCT asztal) > 1) x;"),
                     -1),
              0);
    EXPECT_EQ(SqlInt(db,
                     QStringLiteral("SELECT COUNT(DISTINCT rendeles) FROM rendelma WHERE "
                                    "fizetve = 'I';"),
                     -1),
              4 * kEach);
    CheckStore(db, QStringLiteral("mixed"), 0);
}
