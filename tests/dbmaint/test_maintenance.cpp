#include "OldLayout.h"
#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/UnitOfWork.h"
#include "dbmaint/CommandLine.h"
#include "dbmaint/FileRecovery.h"
#include "dbmaint/Maintenance.h"
#include "dbmaint/VersionChange.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

QStringList IndexStatuses(const RecordingView& view) {
    QStringList tables;
    for (const QString& s : view.statuses)
        if (s.startsWith(QStringLiteral("Index készítés: ")))
            tables << s.mid(16);
    return tables;
}

} // namespace

TEST(Maintenance, DeletesDatelessLinesAndRebuildsEveryTableInThePlansOrder) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("INSERT INTO rendelma (datum, asztal) VALUES ('2011-01-05', 1), "
                                 "(NULL, 2);"));
    ExecSql(f.db, QStringLiteral("INSERT INTO rendeles (datum, asztal) VALUES (NULL, 3), "
                                 "('2011-01-04', 4);"));
    ExecSql(f.db, QStringLiteral("DROP INDEX %1;").arg(IndexName("pincer", "pin")));
    ExecSql(f.db, QStringLiteral("DROP INDEX %1;").arg(IndexName("asztal", "szoba")));
    ExecSql(f.db, QStringLiteral("CREATE TABLE r1_2010 (rendelesazon INT PRIMARY KEY);"));
    ExecSql(f.db, QStringLiteral("CREATE TABLE r0_2010 (rendelesazon INT PRIMARY KEY);"));

    RecordingView view;
    EXPECT_TRUE(RunMaintenance(f.store(), f.ui, view));
    EXPECT_TRUE(f.ui.messages().empty()) << f.ui.texts(K::Error).join("|").toStdString();
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM rendelma;"), 0), 1);
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT asztal FROM rendelma;"), 0), 1);
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT asztal FROM rendeles;"), 0), 4);
    // The day summaries are made again from the lines left: one per aspect.
    EXPECT_EQ(SqlInt(f.db,
                     QStringLiteral("SELECT COUNT(*) FROM napforgalom WHERE datum = "
                                    "'2011-01-04';"),
                     0),
              3);
    EXPECT_EQ(
        SqlInt(f.db, QStringLiteral("SELECT kulcs FROM napforgalom WHERE szempont = 'A';"), 0), 4);

    QStringList plan;
    for (const TableDef& t : SchemaTables()) {
        plan << t.name;
        QStringList expected;
        for (const QString& c : t.indexes)
            expected << IndexName(t.name, c);
        QStringList present = f.db.indexes(t.name);
        EXPECT_EQ(QSet<QString>(present.begin(), present.end()),
                  QSet<QString>(expected.begin(), expected.end()))
            << t.name.toStdString();
    }
    EXPECT_EQ(IndexStatuses(view), plan + QStringList({"r0_2010", "r1_2010"}));
    EXPECT_EQ(view.value, view.maximum);
    EXPECT_EQ(view.finished, 1);
}

TEST(Maintenance, ATableThatCannotBeRebuiltIsReportedAndTheRestIsDone) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("DROP TABLE kategoria;"));
    ExecSql(f.db, QStringLiteral("DROP INDEX %1;").arg(IndexName("pincer", "pin")));
    // On the server another till holds a table: it waits for the lock in
    // vain and is reported too.
    Database other;
    if (f.db.isServer()) {
        other.openServer(f.store());
        ExecSql(other, QStringLiteral("BEGIN;"));
        ExecSql(other, QStringLiteral("LOCK TABLE mert IN ACCESS EXCLUSIVE MODE;"));
    }

    RecordingView view;
    EXPECT_FALSE(RunMaintenance(f.store(), f.ui, view));
    const QStringList errors = f.ui.texts(K::Error);
    ASSERT_EQ(errors.size(), f.db.isServer() ? 2 : 1) << errors.join("|").toStdString();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Ismeretlen hiba: kategoria\r\n")));
    if (f.db.isServer()) {
        EXPECT_TRUE(errors[1].startsWith(QStringLiteral("Ismeretlen hiba: mert\r\n")));
    }
    EXPECT_TRUE(f.db.indexes("pincer").contains(IndexName("pincer", "pin")));
    EXPECT_EQ(IndexStatuses(view).size(), int(SchemaTables().size()));
}

TEST(Maintenance, ADamagedFileIsRecoveredAndTheDamagedOneKept) {
    TestDataFolder f;
    if (f.db.isServer())
        GTEST_SKIP() << "the server keeps its own files sound";
    {
        UnitOfWork uow(f.db);
        for (int i = 1; i <= 300; ++i)
            ExecSql(f.db, QStringLiteral("INSERT INTO pincer (pincer, pincer_nev) VALUES (?, ?);"),
                    {i, QStringLiteral("Pincér %1 árvíztűrő").arg(i)});
        uow.commit();
    }
    const int page =
        SqlInt(f.db, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?;"), 0,
               {IndexName("pincer", "pincer_nev")});
    const int pageSize = SqlInt(f.db, QStringLiteral("PRAGMA page_size;"), 0);
    const QString file = DatabaseFile(f.store());
    f.db.close();
    {
        QFile db(file);
        ASSERT_TRUE(db.open(QIODevice::ReadWrite));
        db.seek(qint64(page - 1) * pageSize);
        db.write(QByteArray(pageSize, '\xA5'));
    }
    ASSERT_FALSE(CheckDatabaseFile(file).isEmpty());

    RecordingView view;
    EXPECT_TRUE(RunMaintenance(f.store(), f.ui, view));
    EXPECT_TRUE(f.ui.texts(K::Error).isEmpty()) << f.ui.texts(K::Error).join("|").toStdString();
    ASSERT_EQ(f.ui.texts(K::Info).size(), 1);
    const QString info = f.ui.texts(K::Info)[0];
    EXPECT_TRUE(info.contains(QStringLiteral("pincer: 300"))) << info.toStdString();

    // The damaged file is kept with its journal (the store keeps one between commits).
    QStringList kept =
        QDir(f.store()).entryList({QStringLiteral("zelmoone.sqlite.serult-*")}, QDir::Files);
    kept.removeIf([](const QString& name) { return name.endsWith(QLatin1String("-journal")); });
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(info.contains(kept[0]));
    EXPECT_FALSE(CheckDatabaseFile(QDir(f.store()).filePath(kept[0])).isEmpty())
        << "the damaged file is kept as it was";
    EXPECT_TRUE(CheckDatabaseFile(file).isEmpty());
    f.db.open(file);
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT pincer_nev FROM pincer WHERE pincer = 300;"), {}),
              QStringLiteral("Pincér 300 árvíztűrő"));
    EXPECT_TRUE(f.db.indexes("pincer").contains(IndexName("pincer", "pincer_nev")));
}

TEST(Maintenance, CommandLineUpgradesAndRepairsWithAnExitStatus) {
    TestDataFolder f;
    OldTable(f.db, "asztal", {"w", "h"});
    ExecSql(f.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev) VALUES (1, 'Bár');"));
    auto run = [](const QStringList& args, QString* out = nullptr, QString* err = nullptr) {
        QString o;
        QString e;
        QTextStream in(stdin);
        QTextStream os(&o);
        QTextStream es(&e);
        const int code = RunDbmaintCommandLine(args, in, os, es);
        os.flush();
        es.flush();
        if (out)
            *out = o;
        if (err)
            *err = e;
        return code;
    };
    QString out;
    QString err;
    ASSERT_EQ(run({QStringLiteral("--upgrade"), f.store()}, &out, &err), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Index készítés: asztal"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("sikeresen befejeződött")));
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT w + h FROM asztal;"), 0), 125);
    EXPECT_EQ(run({QStringLiteral("--repair"), f.store()}), 0);

    EXPECT_EQ(run({QStringLiteral("--repair"), QDir(f.folder()).filePath("nincs")}, &out, &err), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("Nem létező adatbázis mappa."))) << err.toStdString();
    EXPECT_EQ(run({QStringLiteral("--upgrade")}), 2);
    run({QStringLiteral("--help")}, &out);
    EXPECT_TRUE(out.contains(QStringLiteral("--upgrade")) &&
                out.contains(QStringLiteral("--repair")));
}

// A password in a server address is visible to every user of the machine
// (ps): every command and both window runs refuse it, naming the safe ways.
TEST(Maintenance, APasswordInTheServerAddressIsRefused) {
    const QString uri = QStringLiteral("postgresql://pos:titok@localhost/etterem");
    for (const QStringList& args :
         {QStringList{"--upgrade", uri}, QStringList{"--repair", uri, "--ignore-stale"},
          QStringList{"--create", uri}, QStringList{"--add-admin", uri, "boss"},
          QStringList{"--import-paradox", "/tmp", uri}, QStringList{"--restore", "m.zip", uri},
          QStringList{"--upgrade", "postgresql://localhost/etterem?password=titok"}}) {
        QString o, e;
        QTextStream in(stdin), out(&o), err(&e);
        EXPECT_EQ(RunDbmaintCommandLine(args, in, out, err), 2) << args.join(' ').toStdString();
        err.flush();
        EXPECT_TRUE(e.contains(".pgpass") && e.contains("PGPASSFILE") && e.contains("kéri"))
            << e.toStdString();
        EXPECT_TRUE(o.isEmpty());
    }
    ScriptedDialogs ui;
    RecordingView view;
    EXPECT_FALSE(RunVersionChange(uri, ui, view));
    EXPECT_FALSE(RunMaintenance(uri, ui, view));
    ASSERT_EQ(ui.texts(K::Error).size(), 2);
    for (const QString& text : ui.texts(K::Error))
        EXPECT_TRUE(text.contains(".pgpass")) << text.toStdString();
}

// An empty database file is a damaged store to every command: none makes a
// fresh schema over it or calls it done.
TEST(Maintenance, AnEmptyStoreIsReportedNeverFilled) {
    auto run = [](const QStringList& args, QString& e) {
        QString o;
        QTextStream in(stdin), out(&o), err(&e);
        const int code = RunDbmaintCommandLine(args, in, out, err);
        err.flush();
        return code;
    };
    if (TestOnServer()) {
        TestServerDatabase empty(false);
        QString e;
        EXPECT_EQ(run({"--upgrade", empty.uri()}, e), 1);
        EXPECT_TRUE(e.contains("nincs egyetlen tábla sem") && e.contains("dbmaint --create"))
            << e.toStdString();
        Database db;
        OpenDataFolder(db, empty.uri());
        EXPECT_TRUE(db.tables().isEmpty());
        return;
    }
    QTemporaryDir dir;
    const QString data = QDir(dir.path()).filePath("Data");
    QDir().mkpath(data);
    const QString file = DatabaseFile(data);
    for (const char* command : {"--upgrade", "--repair", "--create"}) {
        QFile(file).open(QIODevice::WriteOnly);
        QString e;
        EXPECT_EQ(run({QString::fromLatin1(command), data}, e), 1) << command;
        EXPECT_TRUE(e.contains(QDir::toNativeSeparators(file)) && e.contains("üres"))
            << command << ": " << e.toStdString();
        EXPECT_EQ(QFileInfo(file).size(), 0) << command;
    }
}
