#include "OldLayout.h"
#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/Presence.h"
#include "dbmaint/Maintenance.h"
#include "dbmaint/VersionChange.h"

#include <QDir>
#include <QFile>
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
