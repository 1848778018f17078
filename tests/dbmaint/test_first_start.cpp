#include "TestDataFolder.h"
#include "app/SettingsFile.h"
#include "app/Startup.h"
#include "core/DataFolder.h"
#include "core/IniFile.h"
#include "core/SqlHelpers.h"
#include "dbmaint/FirstStart.h"
#include "dbmaint/ui/FirstStartWindow.h"
#include "service/DayCycle.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// A workstation that was never set up: its settings folder does not exist yet.
struct FreshWorkstation {
    QTemporaryDir dir;
    AppPaths paths;
    FreshWorkstation() {
        paths.programFolder = dir.filePath(QStringLiteral("bin"));
        paths.settingsFolder = dir.filePath(QStringLiteral("beallitas/ZelmoOne"));
        paths.settingsFile = QDir(paths.settingsFolder).filePath(QStringLiteral("ZelmoOne.ini"));
    }
    QString settingsDataFolder() const {
        return IniFile(paths.settingsFile)
            .readString(QStringLiteral("Alapertek"), QStringLiteral("Utvonal"), QString());
    }
};

// Fills the window as a user would and presses "Létrehozás".
void Choose(FirstStartWindow& w, bool demo, const QString& folder) {
    w.findChild<QRadioButton*>(demo ? "rbBemutato" : "rbUres")->click();
    w.findChild<QLineEdit*>("edAdatmappa")->setText(folder);
    w.findChild<QPushButton*>("btnLetrehozas")->click();
}

} // namespace

TEST(FirstStart, OnlyAWorkstationWithoutSettingsOrDefaultDatabaseIsNew) {
    FreshWorkstation fresh;
    EXPECT_TRUE(IsFirstStart(fresh.paths));

    FreshWorkstation withSettings;
    QDir().mkpath(withSettings.paths.settingsFolder);
    QFile ini(withSettings.paths.settingsFile);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    EXPECT_FALSE(IsFirstStart(withSettings.paths));

    FreshWorkstation withDatabase; // e.g. made by dbmaint --create
    ASSERT_TRUE(CreateDataFolder(QDir(withDatabase.paths.settingsFolder).filePath("Data")));
    EXPECT_FALSE(IsFirstStart(withDatabase.paths));
    ScriptedDialogs ui;
    EXPECT_TRUE(OfferFirstStart(withDatabase.paths, ui)) << "no window for a set-up workstation";
    EXPECT_EQ(ProposedDataFolder("/home/anna"), QStringLiteral("/home/anna/ZelmoOne/Data"));
}

// The window's choice is what the start-up opens next: an empty folder asks
// for the first administrator, a demo folder logs in with its own login and
// has the demo printers.
TEST(FirstStartWindow, CreatesTheChosenFolderThatTheStartUpThenOpens) {
    if (TestOnServer())
        GTEST_SKIP() << "a first start creates a data folder on this workstation";
    for (const bool demo : {false, true}) {
        SCOPED_TRACE(demo ? "demo" : "empty");
        FreshWorkstation ws;
        const QString folder = ws.dir.filePath(QStringLiteral("Kávézó adatai/Data"));
        TestDataFolder f;
        FirstStartWindow w(ws.paths, f.ui);
        w.show();
        EXPECT_EQ(w.findChild<QLineEdit*>("edAdatmappa")->text(),
                  ProposedDataFolder(QDir::homePath()));
        EXPECT_TRUE(w.findChild<QRadioButton*>("rbUres")->isChecked());
        Choose(w, demo, folder);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_TRUE(f.ui.texts(K::Error).isEmpty()) << f.ui.texts(K::Error).join("|").toStdString();
        EXPECT_EQ(ws.settingsDataFolder(), folder);
        EXPECT_FALSE(IsFirstStart(ws.paths));
        EXPECT_EQ(QFileInfo::exists(QDir(ws.paths.settingsFolder).filePath("Nyomtato.csv")), demo);

        f.db.close();
        f.app.paths = ws.paths;
        StartupServices s;
        s.loadSettings = LoadWorkstationSettings;
        s.openDay = OpenDayShift;
        if (demo) {
            f.ui.login(QStringLiteral("admin"), QStringLiteral("admin"));
        } else {
            f.ui.firstAdmin({QStringLiteral("gazda"), QStringLiteral("Kis Gazda"),
                             QStringLiteral("titok1"), QStringLiteral("titok1")});
            f.ui.login(QStringLiteral("gazda"), QStringLiteral("titok1"));
        }
        f.ui.dayAndShift(QDate(2011, 1, 5), 1);
        ASSERT_TRUE(RunStartup(f.app, s));
        EXPECT_EQ(QDir::cleanPath(f.app.beall.utvonal), folder);
        EXPECT_EQ(f.app.jog.felhasznalo, demo ? QStringLiteral("admin") : QStringLiteral("gazda"));
        EXPECT_TRUE(f.app.jog.rendszergazda);
        EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM pincer;"), {}), demo ? 5 : 0);
        // Only the empty folder lacks printers, which the start-up reports.
        EXPECT_EQ(f.ui.texts(K::Error).size(), demo ? 0 : 1);
    }
}

TEST(FirstStartWindow, RefusedPlaceKeepsTheWindowOpenAndWritesNothing) {
    FreshWorkstation ws;
    QDir().mkpath(ws.dir.path());
    const QString file = ws.dir.filePath(QStringLiteral("egy fajl"));
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case {
        QString folder;
        const char* reason;
    };
    const Case cases[] = {{QString(), "Adja meg az adatmappa helyét"},
                          {QStringLiteral("ZelmoOne/Data"), "teljes elérési úttal"},
                          {file, "nem mappa"},
                          {file + QStringLiteral("/Data"), "nem hozható létre"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        ScriptedDialogs ui;
        FirstStartWindow w(ws.paths, ui);
        w.show();
        Choose(w, true, c.folder);
        EXPECT_TRUE(w.isVisible());
        EXPECT_NE(w.result(), QDialog::Accepted);
        ASSERT_EQ(ui.texts(K::Error).size(), 1);
        EXPECT_TRUE(ui.texts(K::Error)[0].contains(QString::fromUtf8(c.reason)))
            << ui.texts(K::Error)[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(ws.paths.settingsFile));
        EXPECT_EQ(w.findChild<QLineEdit*>("edAdatmappa")->text(), c.folder);
    }
}
