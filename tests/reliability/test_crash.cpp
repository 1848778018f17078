// A money flow killed at any moment leaves the store whole: the process that
// runs it is this test program itself (the child mode below), killed with
// SIGKILL after a random time again and again; after each kill the store
// passes its integrity check and every sum holds, so each flow took effect
// whole or not at all.
#include "TestDataFolder.h"
#include "TestEngine.h"
#include "cash/CustomerDebts.h"
#include "core/DataFolder.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "dbmaint/TerminalDialogs.h"
#include "print/PrinterCsv.h"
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
                                 "(3, 'Terasz', 1, 'N', 'N', 'N', 'N', 'N');"));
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

// The child: runs its flow over and over until it is killed.
void RunChild(const QString& flow) {
    Database db;
    OpenDataFolder(db, qEnvironmentVariable(kChildStore));
    QString out, err;
    QTextStream o(&out), e(&err);
    YesDialogs ui(o, e);
    AppContext app(db, ui);
    app.paths.settingsFolder = qEnvironmentVariable(kChildFolder);
    app.paths.programFolder = app.paths.settingsFolder;
    app.state.BusinessDate = QDate(2011, 1, 5);
    app.beall.VanAdossag = true;
    for (int i = 0;; ++i) {
        if (flow == QLatin1String("repay")) {
            PostDebt(app, DebtType::Credit, kCustomer, QStringLiteral("számla"), 100);
            RepayDebt(app, kCustomer);
            continue;
        }
        ExecSql(db,
                QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                               "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, knyom) "
                               "VALUES ('2011-01-05', 1, 3, 1, 0, 10, ?, 1200, 'N', 'I', 'N', "
                               "-1, 'I');"),
                {1 + i % 3});
        if (flow == QLatin1String("cash"))
            SettleInCash(app, 3);
        else
            SettleOnCredit(app, 3);
        out.clear();
        err.clear();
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
    const double sold =
        SqlFloat(db, QStringLiteral("SELECT SUM(db * ar) FROM rendelma WHERE fizetve = 'I';"), 0);
    const double soldQty =
        SqlFloat(db, QStringLiteral("SELECT SUM(db) FROM rendelma WHERE fizetve = 'I';"), 0);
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
    if (flow == QLatin1String("cash")) {
        EXPECT_NEAR(cashIn, sold, 0.001);
    } else if (flow == QLatin1String("credit")) {
        EXPECT_NEAR(lastClose, sold, 0.001);
        EXPECT_NEAR(cashIn, 0, 0.001);
    } else {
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
    constexpr int kKills = 12;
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
    // The flow did run: something was settled or repaid.
    EXPECT_GT(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM cassa;"), 0) +
                  SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM ugyfel_ados;"), 0),
              0);
}

INSTANTIATE_TEST_SUITE_P(MoneyFlows, Crash, ::testing::Values("cash", "credit", "repay"));
