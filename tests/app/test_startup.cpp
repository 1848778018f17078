#include "TestDataFolder.h"
#include "app/Login.h"
#include "app/SettingsFile.h"
#include "app/Startup.h"
#include "app/StartupPaths.h"
#include "app/Users.h"
#include "core/DataFolder.h"
#include "core/Schema.h"
#include "core/SqlHelpers.h"
#include "core/StoreValues.h"
#include "service/DayCycle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using K = ScriptedDialogs::Kind;

const char* const kNoPrinters =
    "Nincsenek nyomtatók beállítva: válassza a rendszer menü/Nyomtatók beállítása pontját!";

void Touch(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Start-up services over a test folder: the login window answers with the
// code and password (a first start creates that administrator); the settings
// "file" is a data folder value kept here.
struct FakeServices {
    explicit FakeServices(ScriptedDialogs& dialogs) : ui(dialogs) {}
    ScriptedDialogs& ui;
    QString settingsDataFolder;
    int writes = 0;
    QString loginCode = QStringLiteral("admin");
    QString loginPassword = QStringLiteral("titok");
    bool cancelLogin = false;
    int logins() const { return ui.loginsAsked(); }

    StartupServices make() {
        ui.alwaysLogin(cancelLogin ? QString() : loginCode, loginPassword);
        ui.alwaysFirstAdmin({QStringLiteral("admin"), QStringLiteral("Gazda"),
                             QStringLiteral("titok"), QStringLiteral("titok")});
        StartupServices s;
        s.openDay = OpenDayShift;
        s.loadSettings = [this](AppContext& app) { app.beall.utvonal = settingsDataFolder; };
        s.writeDataFolder = [this](AppContext& app) {
            settingsDataFolder = app.beall.utvonal;
            ++writes;
        };
        return s;
    }
};

} // namespace

TEST(StartupPaths, OldSettingsFileIsRenamedAndTheProgramFolderWins) {
    struct Case {
        const char* name;
        QStringList programFiles;
        QStringList commonFiles; // in <common>/ZelmoOne
        bool settingsInProgram;
        QByteArray settingsContent; // content of the settings file afterwards
    };
    const Case cases[] = {
        {"old name in the program folder", {"Zelmo.One.ini"}, {}, true, "x"},
        {"both in the program folder", {"Zelmo.One.ini=old", "ZelmoOne.ini=new"}, {}, true, "new"},
        {"old name in the settings folder", {}, {"Zelmo.One.ini"}, false, "x"},
        {"none anywhere", {}, {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString program = root.filePath(QStringLiteral("prog"));
        const QString common = root.filePath(QStringLiteral("common"));
        QDir().mkpath(program);
        auto place = [](const QString& folder, const QString& entry) {
            const QStringList parts = entry.split(QLatin1Char('='));
            Touch(QDir(folder).filePath(parts[0]), parts.value(1, QStringLiteral("x")).toUtf8());
        };
        for (const QString& f : c.programFiles)
            place(program, f);
        for (const QString& f : c.commonFiles)
            place(QDir(common).filePath(QStringLiteral("ZelmoOne")), f);

        AppPaths paths = LocateSettings(program, common, root.filePath(QStringLiteral("user")));
        RenameAndRelocateSettings(paths);

        const QString expectFolder =
            c.settingsInProgram ? program : QDir(common).filePath(QStringLiteral("ZelmoOne"));
        EXPECT_EQ(paths.settingsFolder, expectFolder);
        EXPECT_EQ(paths.settingsFile, QDir(expectFolder).filePath(QStringLiteral("ZelmoOne.ini")));
        EXPECT_EQ(Read(paths.settingsFile), c.settingsContent);
        if (QByteArray(c.name) == "both in the program folder") {
            EXPECT_EQ(Read(QDir(program).filePath(QStringLiteral("Zelmo.One.ini"))), "old");
        }
    }
}

TEST(StartupPaths, UnwritableCommonFolderFallsBackToTheUserFolder) {
    QTemporaryDir root;
    const QString common = root.filePath(QStringLiteral("common"));
    Touch(common); // a file, so no folder can be made under it
    const AppPaths paths = LocateSettings(root.filePath(QStringLiteral("prog")), common,
                                          root.filePath(QStringLiteral("user")));
    EXPECT_EQ(paths.settingsFolder, root.filePath(QStringLiteral("user/ZelmoOne")));

    qputenv(kCommonDirVariable, "/some/where");
    EXPECT_EQ(CommonAppDataFolder(), QStringLiteral("/some/where"));
    qunsetenv(kCommonDirVariable);
    EXPECT_EQ(CommonAppDataFolder(), QStringLiteral("/var/lib"));
}

TEST(Startup, FirstStartAsksForTheAdministratorThenLogsInAndRecordsTheDay) {
    TestDataFolder f;
    FakeServices fake(f.ui);
    fake.settingsDataFolder = f.store();
    ExecSql(f.db, QStringLiteral("UPDATE tulajdonos SET tulajdonos = 'Kis Kocsma', irsz = '1234', "
                                 "varos = 'Falu', cim = 'Fő u. 1.', telefon = NULL;"));
    f.app.beall.VanValuta = true;
    f.app.beall.Szorzo = 250;
    f.ui.number(301.5);
    f.ui.dayAndShift(QDate(2011, 1, 4), 2);

    StartupServices s = fake.make();
    s.loadSettings = [&](AppContext& app) {
        app.beall.utvonal = fake.settingsDataFolder;
        app.beall.VanValuta = true;
    };
    ASSERT_TRUE(RunStartup(f.app, s));

    EXPECT_FALSE(f.app.state.StartFailed);
    EXPECT_EQ(f.app.state.LastBillNo, -1);
    EXPECT_EQ(f.app.state.BusinessDate, QDate(2011, 1, 4));
    EXPECT_EQ(f.app.state.CurrentShift, 2);
    EXPECT_DOUBLE_EQ(f.app.beall.Szorzo, 301.5);
    EXPECT_EQ(f.app.jog.felhasznalo, QStringLiteral("admin"));
    EXPECT_TRUE(f.app.jog.rendszergazda && f.app.jog.torzsszerkeszt && f.app.jog.napzar &&
                f.app.jog.nyomtathat && f.app.jog.kasszanez);
    EXPECT_EQ(MainCaption(f.app.beall.Tulajdonos),
              QStringLiteral("Zelmo.One 17.0.0.503: [Kis Kocsma]"));
    EXPECT_EQ(f.app.beall.TulCim, QStringLiteral("1234 Falu, Fő u. 1."));
    EXPECT_EQ(f.app.beall.TulVaros, QStringLiteral("1234 Falu"));
    EXPECT_EQ(f.app.beall.TulTel, QString());
    // The first administrator, the login, then the rate.
    ASSERT_GE(f.ui.asked().size(), 3u);
    EXPECT_EQ(f.ui.asked()[0].kind, K::FirstAdmin);
    EXPECT_EQ(f.ui.asked()[1].kind, K::Login);
    EXPECT_EQ(f.ui.asked()[2].caption, QStringLiteral("Euro szorzó megadás"));
    EXPECT_EQ(f.ui.asked()[2].prompt, QStringLiteral("Adja meg a mai árfolyamot"));
    EXPECT_EQ(f.ui.texts(K::Error), QStringList{kNoPrinters}) << "only the missing printer 1";
    EXPECT_TRUE(f.ui.allAnswered());
    EXPECT_EQ(fake.writes, 0);
    EXPECT_EQ(SqlStr(f.db,
                     QStringLiteral(
                         "SELECT lezarva FROM naplezar WHERE nap = '2011-01-04' AND muszak = 2;"),
                     {}),
              "N");
}

TEST(Startup, MissingDataFolderIsResetAndWrittenBackAtOnce) {
    TestDataFolder f;
    // The default data folder (settings folder + "Data") is the fixture's own.
    FakeServices fake(f.ui);
    fake.settingsDataFolder = QDir(f.folder()).filePath(QStringLiteral("nincs/ilyen"));
    fake.cancelLogin = true;
    EXPECT_FALSE(RunStartup(f.app, fake.make())) << "the login was cancelled";
    EXPECT_EQ(f.ui.texts(K::Error), QStringList{MissingDataFolderMessage(
                                        QDir(f.folder()).filePath("nincs/ilyen"), f.dataFolder())});
    EXPECT_TRUE(f.ui.texts(K::Error)[0].contains("nincs/ilyen"));
    EXPECT_EQ(fake.writes, 1);
    EXPECT_EQ(fake.settingsDataFolder, f.dataFolder());
    EXPECT_EQ(fake.logins(), 1);
    EXPECT_TRUE(f.app.state.StartFailed);
}

TEST(Startup, NewInstallationGetsItsDefaultDataFolderAndFirstAdministrator) {
    TestDataFolder f;
    f.db.close();
    QTemporaryDir fresh;
    f.app.paths.settingsFolder = fresh.path();
    const QString data = QDir(fresh.path()).filePath(QStringLiteral("Data"));
    FakeServices fake(f.ui);
    fake.settingsDataFolder = data; // the default, not there yet
    f.ui.dayAndShift(QDate(2011, 1, 5), 1);
    EXPECT_TRUE(RunStartup(f.app, fake.make()));
    EXPECT_TRUE(DataFolderHasDatabase(data));
    EXPECT_EQ(f.app.jog.felhasznalo, QStringLiteral("admin"));
    EXPECT_EQ(f.ui.texts(K::Error), QStringList{kNoPrinters}) << "no missing-folder message";
    EXPECT_EQ(fake.writes, 0);
}

TEST(Startup, FailedOpenStopsBeforeTheLoginAndWritesNothing) {
    TestDataFolder f;
    FakeServices fake(f.ui);
    const QString empty = QDir(f.folder()).filePath(QStringLiteral("ures"));
    QDir().mkpath(empty);
    fake.settingsDataFolder = empty;
    EXPECT_FALSE(RunStartup(f.app, fake.make()));
    EXPECT_TRUE(f.app.state.StartFailed);
    ASSERT_EQ(f.ui.texts(K::Error).size(), 1);
    EXPECT_EQ(f.ui.texts(K::Error)[0], "Adatbázis megnyitása sikertelen\r\nNincs adatbázis a "
                                       "mappában: " +
                                           QDir::toNativeSeparators(empty));
    EXPECT_EQ(fake.writes, 0);
    EXPECT_EQ(fake.logins(), 0);
    EXPECT_FALSE(DataFolderHasDatabase(empty)) << "no database is created in its place";
}

// A database file that is empty, no database or without tables is a damaged
// store: the start stops naming the file and the ways out, and never makes a
// fresh schema over it (which would hide that the data are gone), not even
// in the default data folder of a new installation.
TEST(Startup, ADamagedStoreStopsTheStartWithTheReasonAndTheWayOut) {
    TestDataFolder f;
    if (f.db.isServer()) {
        // The server's counterpart: a database without a single table.
        TestServerDatabase empty(false);
        FakeServices fake(f.ui);
        fake.settingsDataFolder = empty.uri();
        EXPECT_FALSE(RunStartup(f.app, fake.make()));
        ASSERT_EQ(f.ui.texts(K::Error).size(), 1);
        const QString message = f.ui.texts(K::Error)[0];
        EXPECT_TRUE(message.startsWith("Adatbázis megnyitása sikertelen\r\n"));
        EXPECT_TRUE(message.contains("nincs egyetlen tábla sem"));
        EXPECT_TRUE(message.contains("dbmaint --create") && message.contains("dbmaint --restore"));
        EXPECT_EQ(fake.logins(), 0);
        Database db;
        OpenDataFolder(db, empty.uri());
        EXPECT_TRUE(db.tables().isEmpty()) << "no schema was made in it";
        return;
    }
    QByteArray noTables;
    {
        QTemporaryDir scratch;
        const QString file = QDir(scratch.path()).filePath("x.sqlite");
        Database other;
        other.open(file);
        other.close();
        // An open without a statement leaves no file; a table-less database
        // still has its header.
        other.open(file);
        other.exec("CREATE TABLE t (x INTEGER);");
        other.exec("DROP TABLE t;");
        other.close();
        noTables = Read(file);
    }
    ASSERT_FALSE(noTables.isEmpty());
    struct Case {
        const char* what;
        QByteArray content;
        const char* reason;
    };
    const Case cases[] = {
        {"empty file", {}, "A fájl üres (0 bájt)."},
        {"not a database", "Ez egy CSV fájl;1;2\r\n", "hibás fejléc"},
        {"a database without tables", noTables, "nincs egyetlen tábla sem"},
        {"a damaged database", QByteArray("SQLite format 3", 16) + QByteArray(4096, '\x5a'), ""},
    };
    for (const bool defaultFolder : {true, false}) {
        for (const Case& c : cases) {
            f.ui.clear();
            QTemporaryDir fresh;
            f.app.paths.settingsFolder = fresh.path();
            const QString data =
                QDir(fresh.path())
                    .filePath(defaultFolder ? QStringLiteral("Data") : QStringLiteral("Mashol"));
            const QString file = DatabaseFile(data);
            Touch(file, c.content);
            FakeServices fake(f.ui);
            fake.settingsDataFolder = data;
            EXPECT_FALSE(RunStartup(f.app, fake.make())) << c.what;
            ASSERT_EQ(f.ui.texts(K::Error).size(), 1) << c.what;
            const QString message = f.ui.texts(K::Error)[0];
            EXPECT_TRUE(message.startsWith("Adatbázis megnyitása sikertelen\r\nAz adatbázisfájl "
                                           "sérült vagy nem adatbázis:\r\n" +
                                           QDir::toNativeSeparators(file)))
                << c.what << ": " << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << c.what;
            EXPECT_TRUE(message.contains("dbmaint --repair") && message.contains("Archiv"))
                << c.what;
            EXPECT_EQ(Read(file), c.content) << c.what << ": the file is left as it was";
            EXPECT_EQ(fake.logins(), 0) << c.what;
        }
    }
}

TEST(Startup, CancelledDayDialogFailsTheStart) {
    TestDataFolder f;
    FakeServices fake(f.ui);
    fake.settingsDataFolder = f.store();
    f.ui.cancel(K::DayAndShift);
    EXPECT_FALSE(RunStartup(f.app, fake.make()));
    EXPECT_TRUE(f.app.state.StartFailed);
    EXPECT_FALSE(f.app.state.BusinessDate.isValid());
}

TEST(Startup, SchemaUpgradeAddsMissingColumnsAndTablesOnceWithTheirFillValues) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("INSERT INTO felhasznalo (felhasznalo) VALUES ('a');"));
    ExecSql(f.db, QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam) VALUES (1, 'X');"));
    ExecSql(f.db, QStringLiteral("ALTER TABLE felhasznalo DROP COLUMN kasszanez;"));
    ExecSql(f.db, QStringLiteral("ALTER TABLE cikkszam DROP COLUMN afakulcs;"));
    ExecSql(f.db, QStringLiteral("ALTER TABLE beallit DROP COLUMN defafakulcs;"));
    ExecSql(f.db, QStringLiteral("ALTER TABLE cikkszam DROP COLUMN port4;"));
    ExecSql(f.db, QStringLiteral("DROP TABLE mert;"));

    EXPECT_EQ(UpgradeSchema(f.db),
              (QStringList{"beallit.defafakulcs", "cikkszam.port4", "cikkszam.afakulcs",
                           "felhasznalo.kasszanez", "mert"}));
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT kasszanez FROM felhasznalo;"), {}), "N");
    EXPECT_EQ(SqlFloat(f.db, QStringLiteral("SELECT afakulcs FROM cikkszam;"), 0), 27.0);
    EXPECT_EQ(SqlFloat(f.db, QStringLiteral("SELECT defafakulcs FROM beallit;"), 0), 27.0);

    ExecSql(f.db, QStringLiteral("UPDATE felhasznalo SET kasszanez = 'I';"));
    ExecSql(f.db, QStringLiteral("UPDATE cikkszam SET afakulcs = 5;"));
    ExecSql(f.db, QStringLiteral("UPDATE beallit SET defafakulcs = 18;"));
    EXPECT_EQ(UpgradeSchema(f.db), QStringList());
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT kasszanez FROM felhasznalo;"), {}), "I");
    EXPECT_EQ(SqlFloat(f.db, QStringLiteral("SELECT afakulcs FROM cikkszam;"), 0), 5.0);
    EXPECT_EQ(SqlFloat(f.db, QStringLiteral("SELECT defafakulcs FROM beallit;"), 0), 18.0);
    EXPECT_TRUE(f.db.hasTable("mert"));
    EXPECT_TRUE(f.db.hasColumn("cikkszam", "port4"));
}

TEST(Startup, TheFullUpgradeRunsOnlyWhenTheStoredVersionDiffers) {
    TestDataFolder f;
    FakeServices fake(f.ui);
    fake.settingsDataFolder = f.store();
    // A change by hand that only the full version change would notice.
    ExecSql(f.db, QStringLiteral("ALTER TABLE cikkszam DROP COLUMN port4;"));
    QStringList changes;
    f.db.setTrace([&changes](const QString& sql) {
        if (sql.startsWith(QLatin1String("ALTER")) || sql.startsWith(QLatin1String("CREATE")))
            changes << sql;
    });
    int loginsBeforeBuild = -1;
    StartupServices s = fake.make();
    s.whileWaitingForLogin = [&] { loginsBeforeBuild = fake.logins(); };
    f.ui.dayAndShift(QDate(2011, 1, 5), 1);
    ASSERT_TRUE(RunStartup(f.app, s));
    EXPECT_EQ(changes, QStringList()) << "the stored version is this program's";
    EXPECT_EQ(loginsBeforeBuild, 0) << "the windows are built while the login waits";

    // A store another version left: the next start brings it up to date.
    SetStoreValue(f.db, QString::fromLatin1(kSchemaVersionName), QStringLiteral("regi"));
    EXPECT_FALSE(SchemaIsCurrent(f.db));
    f.ui.dayAndShift(QDate(2011, 1, 5), 1);
    ASSERT_TRUE(RunStartup(f.app, s));
    EXPECT_TRUE(f.db.hasColumn("cikkszam", "port4"));
    EXPECT_TRUE(SchemaIsCurrent(f.db));
    f.db.setTrace({});

    // A table dropped by hand is missed by the version alone, not by the check.
    ExecSql(f.db, QStringLiteral("DROP TABLE szobafoglal;"));
    EXPECT_FALSE(SchemaIsCurrent(f.db));
}

TEST(Startup, FirstAdministratorDialogStaysUntilValidAndCancelFails) {
    TestDataFolder f;
    // The dialog stays open: each "OK" goes to create until it succeeds.
    f.ui.firstAdmin({"boss", "Főnök", "a", "b"});
    f.ui.firstAdmin({"boss", "Főnök", "", ""});
    f.ui.firstAdmin({"boss", "Főnök", "jo", "jo"});
    EXPECT_TRUE(AskAndCreateFirstAdministrator(f.app));
    EXPECT_EQ(f.ui.texts(K::Error), (QStringList{"Hibás jelszó megadás", "Hiányos adat megadás"}));
    EXPECT_TRUE(CheckCredentials(f.db, QStringLiteral("boss"), QStringLiteral("jo")));

    TestDataFolder g;
    g.ui.cancel(K::FirstAdmin);
    EXPECT_FALSE(AskAndCreateFirstAdministrator(g.app));
    EXPECT_FALSE(UsersExist(g.db));
}

TEST(Startup, MissingPrinterOneIsReportedAndStartContinues) {
    TestDataFolder f;
    FakeServices fake(f.ui);
    fake.settingsDataFolder = f.store();
    f.ui.dayAndShift(QDate(2011, 1, 5), 1);
    f.app.beall.ReceiptWidthOffset = 7;
    EXPECT_TRUE(RunStartup(f.app, fake.make()));
    EXPECT_EQ(f.ui.texts(K::Error), QStringList{kNoPrinters});
    EXPECT_EQ(f.app.beall.ReceiptWidthOffset, -2);
}
