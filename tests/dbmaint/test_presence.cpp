#include "OldLayout.h"
#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/Presence.h"
#include "dbmaint/Maintenance.h"
#include "dbmaint/VersionChange.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

TEST(Presence, ARunningTillRefusesBothRunsUntilItEnds) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("DROP TABLE cassa;"));
    RecordingView view;
    {
        Database till;
        OpenDataFolder(till, f.store());
        PresenceMark mark(till, f.store());
        ASSERT_EQ(PresenceMarks(&f.db, f.store()).size(), 1);

        EXPECT_FALSE(RunVersionChange(f.store(), f.ui, view, nullptr, true));
        EXPECT_FALSE(RunMaintenance(f.store(), f.ui, view, true));
        const QStringList errors = f.ui.texts(K::Error);
        ASSERT_EQ(errors.size(), 2);
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("A program fut a következő gépen")))
            << errors[0].toStdString();
        EXPECT_FALSE(f.db.hasTable("cassa")) << "nothing changed";
    }
    EXPECT_TRUE(PresenceMarks(&f.db, f.store()).isEmpty());
    f.ui.clear();
    EXPECT_TRUE(RunVersionChange(f.store(), f.ui, view));
    EXPECT_TRUE(f.db.hasTable("cassa"));
}

TEST(Presence, AStaleMarkRefusesUnlessItIsToBeIgnored) {
    TestDataFolder f;
    if (f.db.isServer())
        GTEST_SKIP() << "a server forgets a till when its connection ends";
    const QString folder = QDir(f.store()).filePath(QStringLiteral("Jelenlet"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("kassza1-4242.jel"));
    {
        QFile mark(file);
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        mark.write(QStringLiteral("kassza1\n4242\n%1\n")
                       .arg(QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate))
                       .toUtf8());
    }
    RecordingView view;
    EXPECT_FALSE(RunMaintenance(f.store(), f.ui, view));
    ASSERT_EQ(f.ui.texts(K::Error).size(), 1);
    EXPECT_TRUE(f.ui.texts(K::Error)[0].contains(QStringLiteral("kassza1 (folyamat: 4242")));
    EXPECT_TRUE(f.ui.texts(K::Error)[0].contains(QStringLiteral("--ignore-stale")));
    EXPECT_TRUE(QFile::exists(file));

    f.ui.clear();
    EXPECT_TRUE(RunMaintenance(f.store(), f.ui, view, true));
    EXPECT_TRUE(f.ui.messages().empty());
    EXPECT_FALSE(QFile::exists(file));
}

// The real program marks the store as soon as it has opened it: a pos
// waiting at its login window keeps the maintenance away too.
TEST(Presence, APosAtItsLoginWindowIsSeen) {
    TestDataFolder f;
    QTemporaryDir common;
    const QString settings = QDir(common.path()).filePath("ZelmoOne");
    QDir().mkpath(settings);
    {
        QFile ini(QDir(settings).filePath("ZelmoOne.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Alapertek]\r\nUtvonal=%1\r\n").arg(f.store()).toUtf8());
    }
    ASSERT_FALSE(QFileInfo::exists(QDir(QFileInfo(ZO_POS_PATH).path()).filePath("ZelmoOne.ini")))
        << "a settings file beside the program would win";
    QProcess pos;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZELMOONE_COMMON_DIR", common.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    pos.setProcessEnvironment(env);
    pos.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pos.start(ZO_POS_PATH, {});
    ASSERT_TRUE(pos.waitForStarted());
    // Waits for the program to open the store (it then sits at its window).
    QElapsedTimer waited;
    waited.start();
    QList<PresenceEntry> marks;
    while (marks.isEmpty() && pos.state() == QProcess::Running && waited.elapsed() < 60000) {
        QThread::msleep(100);
        marks = PresenceMarks(&f.db, f.store());
    }
    EXPECT_EQ(pos.state(), QProcess::Running) << "pos waits at its login window";
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].process, pos.processId());

    RecordingView view;
    EXPECT_FALSE(RunMaintenance(f.store(), f.ui, view, true));
    ASSERT_EQ(f.ui.texts(K::Error).size(), 1);
    EXPECT_TRUE(
        f.ui.texts(K::Error)[0].startsWith(QStringLiteral("A program fut a következő gépen")));
    pos.kill();
    pos.waitForFinished();
}
