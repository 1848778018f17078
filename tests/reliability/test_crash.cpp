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
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "dbmaint/TerminalDialogs.h"
#include "print/PrinterCsv.h"
#include "service/DayCycle.h"
#include "service/Settlement.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

const char* const kChildFlow = "ZO_CRASH_FLOW";
const char* const kChildStore = "ZO_CRASH_STORE";
const char* const kChildFolder = "ZO_CRASH_FOLDER";
const char* const kChildTable = "ZO_CRASH_TABLE";
const char* const kChildCount = "ZO_CRASH_COUNT";
constexpr int kCustomer = 5;

// The child's dialogs: every question answered yes, the customer picker
// answers with the test customer, amounts as offered.
class YesDialogs : public TerminalDialogs {
public:
    using TerminalDialogs::TerminalDialogs;
    bool ConfirmBox(const QString&, const QString&) override { return true; }
    bool AskNumber(const QString&, const QString&, double& v) override {
        v = 70;
        return true;
    }
    Picked Pick(PickList, int) override {
        Picked p;
        p.key = kCustomer;
        p.name = QStringLiteral("Törzsvendég");
        return p;
    }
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
                                 "(10, 'GUL', 'Gulyásleves', 1200, 'N', '1', 'N');"));
    ExecSql(f.db, QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_nev, db, kelldb, torolve) "
                                 "VALUES (7, 'Leves', 100000, 'I', 'N');"));
    ExecSql(f.db,
            QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (10, 7, 0.5);"));
    ExecSql(f.db,
            QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, osszeg, torolve) VALUES "
                           "(?, 'Törzsvendég', 0, 'N');"),
            {kCustomer});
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

// The child: runs its flow over and over, until it is killed or has done
// ZO_CRASH_COUNT rounds. "mixed" settles in cash, settles on credit and takes
// a repayment in turn; each round of the others is one settlement or one
// credit-and-repayment.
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
    for (int i = 0; count <= 0 || i < count; ++i) {
        const int step = flow == QLatin1String("mixed") ? i % 3 : -1;
        if (flow == QLatin1String("repay") || step == 2) {
            if (step < 0)
                PostDebt(app, DebtType::Credit, kCustomer, QStringLiteral("számla"), 100);
            RepayDebt(app, kCustomer);
        } else {
            ExecSql(db,
                    QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                                   "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, knyom) "
                                   "VALUES ('2011-01-05', 1, ?, 1, 0, 10, ?, 1200, 'N', 'I', 'N', "
                                   "-1, 'I');"),
                    {table, 1 + i % 3});
            if (flow == QLatin1String("cash") || flow == QLatin1String("dayclose") || step == 0)
                SettleInCash(app, table);
            else
                SettleOnCredit(app, table);
            if (flow == QLatin1String("dayclose") && i % 2 == 1) {
                CloseDay(app);
                // The next business day goes on at once.
                app.state.BusinessDate = QDate(2011, 1, 5);
                app.state.DayClosed = false;
            }
        }
        out.clear();
        err.clear();
        printer.clear();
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
    // The stock went down by exactly what was sold.
    EXPECT_NEAR(SqlFloat(db, QStringLiteral("SELECT db FROM gyujto WHERE gyujto = 7;"), 0),
                100000 - 0.5 * soldQty, 0.001);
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
    }
}

} // namespace

// Not a test of its own: the process the crash test starts and kills.
TEST(CrashChild, RunsAFlowUntilKilled) {
    const QString flow = qEnvironmentVariable(kChildFlow);
    if (flow.isEmpty())
        GTEST_SKIP() << "started only by the crash test";
    RunChild(flow);
}

class Crash : public ::testing::TestWithParam<const char*> {};

TEST_P(Crash, AKilledFlowLeavesEverySumWhole) {
    const QString flow = QString::fromLatin1(GetParam());
    TestDataFolder f;
    Seed(f);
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
        QThread::msleep(150 + QRandomGenerator::global()->bounded(400));
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();
        CheckStore(f.db, flow, round);
        if (HasFailure())
            return;
    }
    if (flow == QLatin1String("dayclose")) {
        EXPECT_GT(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM rendeles;"), 0), 0)
            << "no day was closed";
    }
    // The flow did run: something was settled or repaid.
    EXPECT_GT(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM cassa;"), 0) +
                  SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM ugyfel_ados;"), 0),
              0);
}

INSTANTIATE_TEST_SUITE_P(MoneyFlows, Crash,
                         ::testing::Values("cash", "credit", "repay", "dayclose"));

// Two tills, each a process of its own, settle in cash and on credit and take
// repayments of the same customer at once.
TEST(TwoTillProcesses, SettlementsAndRepaymentsKeepEveryChainAndSum) {
    TestDataFolder f;
    Seed(f);
    // Rounds per till, a multiple of three (scripts/stress.sh asks for more).
    const int kRounds = qEnvironmentVariableIntValue("ZO_STRESS_ROUNDS") > 0
                            ? qEnvironmentVariableIntValue("ZO_STRESS_ROUNDS") / 3 * 3
                            : 150;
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
    // Every round of both tills is booked: 50 of each kind per till.
    EXPECT_EQ(SqlInt(db, QStringLiteral("SELECT COUNT(*) FROM cassa WHERE cassatip = 'F';"), -1),
              2 * kRounds / 3);
    EXPECT_EQ(
        SqlInt(db, QStringLiteral("SELECT COUNT(*) FROM ugyfel_ados WHERE hiteltip = 'P';"), -1),
        2 * kRounds / 3);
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
              4 * kRounds / 3);
    CheckStore(db, QStringLiteral("mixed"), 0);
}
