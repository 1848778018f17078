#include "OldLayout.h"
#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/Presence.h"
#include "core/SqlHelpers.h"
#include "dbmaint/CommandLine.h"
#include "dbmaint/Restore.h"
#include "tools/Backup.h"
#include "tools/Progress.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

struct QuietProgress : Progress {
    void start(int) override {}
    void step(int) override {}
    bool stopRequested() override { return false; }
    void finish() override {}
};

// A backup of the test store with one item named `name`, made while a till
// works with the store (its presence mark must not come back).
QString Backup(TestDataFolder& f, const QString& name) {
    ExecSql(f.db, QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev) VALUES "
                                 "(1, 'A1', '%1');")
                      .arg(name));
    Database till;
    OpenDataFolder(till, f.store());
    PresenceMark mark(till, f.store());
    f.app.jog.rendszergazda = true;
    const QString archive = QDir(f.folder()).filePath("mentes.zip");
    QuietProgress p;
    EXPECT_TRUE(BackupDataFolder(f.app, archive, p))
        << f.ui.texts(K::Error).join("|").toStdString();
    f.ui.clear();
    return archive;
}

QString ItemName(const QString& location) {
    Database db;
    OpenDataFolder(db, location);
    return SqlStr(db, QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkazon = 1;"), {});
}

// A ZIP of the given (name, bytes) entries, names taken as they stand.
QString MakeZip(const QString& folder, const std::vector<std::pair<QString, QByteArray>>& files) {
    const QString zip = QDir(folder).filePath("kezi.zip");
    QStringList args{"-c",
                     "import sys, zipfile\n"
                     "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                     "for i in range(2, len(sys.argv), 2):\n"
                     "    z.writestr(sys.argv[i + 1], open(sys.argv[i], 'rb').read())\n"
                     "z.close()\n",
                     zip};
    int n = 0;
    for (const auto& [name, bytes] : files) {
        const QString src = QDir(folder).filePath(QStringLiteral("tartalom%1").arg(n++));
        QFile f(src);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        args << src << name;
    }
    EXPECT_EQ(QProcess::execute("python3", args), 0);
    return zip;
}

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Folders beside the data folder made by a restore.
QStringList Siblings(const QString& folder) {
    const QFileInfo fi(folder);
    return fi.dir().entryList({fi.fileName() + ".*"}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// The numbered status lines of the terminal count every step, from "[1/N]"
// to "[N/N]".
void ExpectStepsToTheLast(const QString& output) {
    static const QRegularExpression line(QStringLiteral("^\\[(\\d+)/(\\d+)\\] "),
                                         QRegularExpression::MultilineOption);
    std::vector<int> steps;
    int last = 0;
    for (auto it = line.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        steps.push_back(m.captured(1).toInt());
        last = m.captured(2).toInt();
    }
    ASSERT_FALSE(steps.empty()) << output.toStdString();
    EXPECT_EQ(steps.front(), 1) << output.toStdString();
    EXPECT_EQ(steps.back(), last) << output.toStdString();
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end())) << output.toStdString();
}

} // namespace

TEST(Restore, BringsTheArchiveBackAndKeepsTheReplacedStoreAside) {
    TestDataFolder f;
    const QString archive = Backup(f, QStringLiteral("alma"));
    ExecSql(f.db, QStringLiteral("UPDATE cikkszam SET cikkszam_nev = 'körte';"));
    RecordingView view;

    if (f.db.isServer()) {
        // A server store comes back from its dump into an empty database only.
        EXPECT_FALSE(RunRestore(archive, f.store(), f.ui, view));
        ASSERT_EQ(f.ui.texts(K::Error).size(), 1);
        EXPECT_TRUE(f.ui.texts(K::Error)[0].contains("csak üres adatbázisba"));
        EXPECT_EQ(ItemName(f.store()), "körte");
        f.ui.clear();
        TestServerDatabase empty(false);
        ASSERT_TRUE(RunRestore(archive, empty.uri(), f.ui, view))
            << f.ui.texts(K::Error).join("|").toStdString();
        EXPECT_EQ(ItemName(empty.uri()), "alma");
        EXPECT_EQ(view.finished, 2);

        // On the terminal the steps count up to the last one.
        TestServerDatabase another(false);
        QTextStream in(stdin);
        QString o, e;
        QTextStream out(&o), err(&e);
        EXPECT_EQ(RunDbmaintCommandLine({"--restore", archive, another.uri()}, in, out, err), 0)
            << e.toStdString();
        out.flush();
        ExpectStepsToTheLast(o);
        return;
    }

    f.db.close();
    const QString data = f.dataFolder();
    ASSERT_TRUE(RunRestore(archive, data, f.ui, view))
        << f.ui.texts(K::Error).join("|").toStdString();
    EXPECT_EQ(ItemName(data), "alma");
    EXPECT_FALSE(QFileInfo::exists(QDir(data).filePath("Jelenlet")))
        << "the till's presence mark stayed out of the archive";
    const QStringList aside = Siblings(data);
    ASSERT_EQ(aside.size(), 1) << aside.join("|").toStdString();
    EXPECT_TRUE(aside[0].startsWith("Data.regi-"));
    const QString kept = QFileInfo(data).dir().filePath(aside[0]);
    EXPECT_EQ(ItemName(kept), "körte");
    ASSERT_EQ(f.ui.texts(K::Info).size(), 1);
    EXPECT_TRUE(f.ui.texts(K::Info)[0].contains(QDir::toNativeSeparators(kept)));

    // The restored folder is not in use: the maintenance takes it at once.
    f.ui.clear();
    QTextStream in(stdin);
    QString o, e;
    QTextStream out(&o), err(&e);
    EXPECT_EQ(RunDbmaintCommandLine({"--repair", data}, in, out, err), 0) << e.toStdString();
}

// Nothing of the store changes when the restore is refused: a till at work,
// an archive whose database is damaged or not ours, a name that would leave
// the folder, an archive of the other kind, a password in the address.
TEST(Restore, RefusesBeforeAnythingIsReplaced) {
    TestDataFolder f;
    if (f.db.isServer()) {
        const QString archive = Backup(f, QStringLiteral("alma"));
        TestServerDatabase empty(false);
        RecordingView view;
        {
            Database till;
            OpenDataFolder(till, empty.uri());
            PresenceMark mark(till, empty.uri());
            EXPECT_FALSE(RunRestore(archive, empty.uri(), f.ui, view));
        }
        ASSERT_EQ(f.ui.texts(K::Error).size(), 1);
        EXPECT_TRUE(f.ui.texts(K::Error)[0].startsWith("A program fut a következő gépen"));
        Database db;
        OpenDataFolder(db, empty.uri());
        EXPECT_TRUE(db.tables().isEmpty());
        return;
    }
    const QString archive = Backup(f, QStringLiteral("alma"));
    const QString data = f.dataFolder();
    const QString store = DatabaseFile(data);
    QTemporaryDir work;
    QByteArray emptySqlite;
    {
        const QString file = QDir(work.path()).filePath("idegen.sqlite");
        Database other;
        other.open(file);
        other.exec("CREATE TABLE valami (x INTEGER);");
        other.close();
        emptySqlite = FileBytes(file);
    }
    const QByteArray garbage = QByteArray("SQLite format 3", 16) + QByteArray(4096, '\x5a');

    struct Case {
        const char* what;
        std::function<QString()> archive;
        QString location;
        const char* message;
    };
    const Case cases[] = {
        {"damaged database",
         [&] {
             return MakeZip(work.path(), {{"zelmoone.sqlite", garbage}});
         },
         data, "A mentés adatbázisa"},
        {"not our database",
         [&] {
             return MakeZip(work.path(), {{"zelmoone.sqlite", emptySqlite}});
         },
         data, "nem ennek a programnak az adatbázisa"},
        {"empty database file",
         [&] {
             return MakeZip(work.path(), {{"zelmoone.sqlite", {}}});
         },
         data, "üres"},
        {"name leaving the folder",
         [&] {
             return MakeZip(work.path(),
                            {{"zelmoone.sqlite", FileBytes(store)}, {"../kivul.txt", "x"}});
         },
         data, "szabálytalan fájlnév"},
        {"server dump into a folder",
         [&] {
             return MakeZip(work.path(), {{"etterem.sql", "CREATE TABLE beallit ();"}});
         },
         data, "adatbázis-kiszolgáló mentése"},
        {"folder archive onto a server", [&] { return archive; }, "postgresql://pos@localhost/ures",
         "adatmappa mentése"},
        {"password in the address", [&] { return archive; },
         "postgresql://pos:titok@localhost/ures", ".pgpass"},
        {"not an archive", [&] { return store; }, data, "nem olvasható"},
    };
    const QByteArray before = FileBytes(store);
    for (const Case& c : cases) {
        f.ui.clear();
        RecordingView view;
        EXPECT_FALSE(RunRestore(c.archive(), c.location, f.ui, view)) << c.what;
        ASSERT_EQ(f.ui.texts(K::Error).size(), 1) << c.what;
        EXPECT_TRUE(f.ui.texts(K::Error)[0].contains(QString::fromUtf8(c.message)))
            << c.what << ": " << f.ui.texts(K::Error)[0].toStdString();
        EXPECT_EQ(FileBytes(store), before) << c.what;
        EXPECT_TRUE(Siblings(data).isEmpty()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(QDir(work.path()).filePath("kivul.txt")));
    }

    // A till at work with the store.
    f.ui.clear();
    RecordingView view;
    {
        Database till;
        OpenDataFolder(till, f.store());
        PresenceMark mark(till, f.store());
        EXPECT_FALSE(RunRestore(archive, data, f.ui, view, true));
    }
    ASSERT_EQ(f.ui.texts(K::Error).size(), 1);
    EXPECT_TRUE(f.ui.texts(K::Error)[0].startsWith("A program fut a következő gépen"));
    EXPECT_EQ(FileBytes(store), before);

    // The window asks first; "Nem" changes nothing.
    f.ui.clear();
    f.ui.confirm(false);
    EXPECT_FALSE(RunRestore(archive, data, f.ui, view, false, true));
    EXPECT_TRUE(f.ui.texts(K::Confirm)[0].contains("A mostani adatmappa megmarad"));
    EXPECT_EQ(FileBytes(store), before);
    EXPECT_TRUE(Siblings(data).isEmpty());
}

TEST(Restore, CommandLine) {
    TestDataFolder f;
    if (f.db.isServer())
        GTEST_SKIP() << "the server restore runs through the same command in the test above";
    const QString archive = Backup(f, QStringLiteral("alma"));
    f.db.close();
    QTemporaryDir other;
    const QString target = QDir(other.path()).filePath("Uj");
    QTextStream in(stdin);
    QString o, e;
    QTextStream out(&o), err(&e);
    EXPECT_EQ(RunDbmaintCommandLine({"--restore", archive}, in, out, err), 2);
    EXPECT_EQ(RunDbmaintCommandLine({"--restore", archive, target}, in, out, err), 0)
        << e.toStdString();
    EXPECT_EQ(ItemName(target), "alma");
    err.flush();
    out.flush();
    EXPECT_TRUE(o.contains("A mentés visszaállítva")) << o.toStdString();
    ExpectStepsToTheLast(o);
}
