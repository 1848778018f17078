#include "ParadoxWriter.h"
#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "dbmaint/ui/MaintenanceWindow.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

// The window takes an old folder over into the folder of its field, shows the
// run on its bars, and is usable again afterwards.
TEST(MaintenanceWindow, ImportRunsFromTheWindowAndLeavesItUsable) {
    if (TestOnServer())
        GTEST_SKIP() << "the window drives the same flow on both engines";
    QTemporaryDir old;
    std::vector<std::vector<QVariant>> rows;
    for (int i = 1; i <= 400; ++i)
        rows.push_back({i, QStringLiteral("Pincér %1").arg(i)});
    ASSERT_TRUE(WriteOldTable(old.path() + "/PINCER.DB",
                              {{"pincer", pxfLong, 4}, {"pincer_nev", pxfAlpha, 20}}, rows));
    for (const char* t : {"/RENDELES.DB", "/RENDELMA.DB"})
        ASSERT_TRUE(WriteOldTable(old.path() + t,
                                  {{"rendelesazon", pxfLong, 4}, {"datum", pxfDate, 4}}, {}));
    QTemporaryDir work;
    const QString target = QDir(work.path()).filePath("Uj");

    ScriptedDialogs ui;
    MaintenanceWindow w(target, nullptr, &ui);
    w.show();
    int busyMaximum = -1;
    bool buttonsLocked = false;
    // Seen while the copy runs (the bar lets events through).
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &w, [&] {
        for (QLabel* l : w.findChildren<QLabel*>())
            if (busyMaximum < 0 && l->text().startsWith("Importálás")) {
                for (QProgressBar* bar : w.findChildren<QProgressBar*>())
                    if (bar->isVisible())
                        busyMaximum = bar->maximum();
                buttonsLocked = !w.findChildren<QPushButton*>().front()->isEnabled();
                if (const char* shots = getenv("ZO_SCREENSHOT_DIR"))
                    w.grab().save(QString::fromLocal8Bit(shots) + "/dbmaint-import-run.png");
            }
    });
    watch.start(0);
    w.runImport(old.path());
    watch.stop();
    EXPECT_TRUE(ui.texts(K::Error).isEmpty()) << ui.texts(K::Error).join("|").toStdString();
    ASSERT_EQ(ui.texts(K::Info).size(), 1);
    EXPECT_TRUE(ui.texts(K::Info)[0].contains("pincer: 400 sor"));
    EXPECT_TRUE(DataFolderHasDatabase(target));
    EXPECT_EQ(busyMaximum, 400);
    EXPECT_TRUE(buttonsLocked);
    for (QPushButton* b : w.findChildren<QPushButton*>())
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    if (const char* shots = getenv("ZO_SCREENSHOT_DIR"))
        w.grab().save(QString::fromLocal8Bit(shots) + "/dbmaint-import-done.png");
}

// "Karbantartás" ends with its bar full and says so.
TEST(MaintenanceWindow, MaintenanceEndsAtAFullBarWithAMessage) {
    TestDataFolder f;
    ScriptedDialogs ui;
    MaintenanceWindow w(f.store(), nullptr, &ui);
    w.show();
    w.runMaintenance();
    EXPECT_TRUE(ui.texts(K::Error).isEmpty()) << ui.texts(K::Error).join("|").toStdString();
    EXPECT_EQ(ui.texts(K::Info),
              QStringList{QStringLiteral("A karbantartás kész: minden tábla indexe újraépült.")});
    QProgressBar* bar = w.findChildren<QProgressBar*>().back(); // the main bar
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}
