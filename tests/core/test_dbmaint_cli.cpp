#include "TestEngine.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "dbmaint/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

struct CliResult {
    int code;
    QString out;
    QString err;
};

// The command line in-process; the demo-data test starts the program itself.
CliResult dbmaint(const QStringList& args, const QByteArray& input = {}) {
    QByteArray stdinBytes = input;
    QString out;
    QString err;
    QTextStream in(&stdinBytes);
    QTextStream o(&out);
    QTextStream e(&err);
    const int code = RunDbmaintCommandLine(args, in, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}

} // namespace

TEST(DbmaintCommandLine, CreatesOnceAndAddsAnAdministrator) {
    QTemporaryDir dir;
    // A new folder, or an existing empty database on the server.
    const EmptyTestStore store(QDir(dir.path()).filePath(QStringLiteral("uj/Data")));
    const QString data = store.location();

    CliResult r = dbmaint({QStringLiteral("--create"), data});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_TRUE(DataFolderHasDatabase(data));
    {
        Database db;
        OpenDataFolder(db, data);
        ExecSql(db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (1, 'db');"));
    }
    // An existing database is never re-created; a server database that holds
    // tables is refused.
    r = dbmaint({QStringLiteral("--create"), data});
    if (TestOnServer()) {
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("már vannak táblák"))) << r.err.toStdString();
    } else {
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.out.contains(QStringLiteral("már van adatbázis")));
        // A file there that is no database is reported, not taken for one.
        QTemporaryDir other;
        QFile junk(DatabaseFile(other.path()));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        r = dbmaint({QStringLiteral("--create"), other.path()});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("sérült vagy nem adatbázis")))
            << r.err.toStdString();
    }

    r = dbmaint({QStringLiteral("--add-admin"), data, QStringLiteral("Fonok")}, "Titok1\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = dbmaint({QStringLiteral("--add-admin"), data, QStringLiteral("Fonok")}, "Masik2\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    Database db;
    OpenDataFolder(db, data);
    EXPECT_EQ(SqlInt(db, QStringLiteral("SELECT COUNT(*) FROM mert;"), 0), 1);
    EXPECT_EQ(SqlInt(db, QStringLiteral("SELECT COUNT(*) FROM felhasznalo;"), 0), 1);
    EXPECT_EQ(SqlStr(db,
                     QStringLiteral("SELECT rendszergazda || torzsszerkeszt || napzar || "
                                    "nyomtathat || kasszanez FROM felhasznalo;"),
                     {}),
              QStringLiteral("IIIII"));
    const QString hash = SqlStr(db, QStringLiteral("SELECT jelszo FROM felhasznalo;"), {});
    EXPECT_TRUE(VerifySecret(hash, QStringLiteral("Masik2")));
    EXPECT_FALSE(VerifySecret(hash, QStringLiteral("Titok1")));
}

TEST(DbmaintCommandLine, RefusesBadInputInHungarianWithANonZeroExit) {
    QTemporaryDir dir;
    struct Case {
        QStringList args;
        QByteArray input;
        QString errPart;
    };
    const Case cases[] = {
        {{QStringLiteral("--add-admin"), dir.path(), QStringLiteral("x")},
         "pw\n",
         QStringLiteral("Nincs adatbázis")},
        {{QStringLiteral("--add-admin"), dir.path(), QStringLiteral("x")},
         "\n",
         QStringLiteral("A jelszó nem lehet üres")},
        {{QStringLiteral("--nincs")}, {}, QStringLiteral("Ismeretlen parancs")},
        {{QStringLiteral("--create")}, {}, QStringLiteral("Használat")},
    };
    for (const Case& c : cases) {
        const CliResult r = dbmaint(c.args, c.input);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.errPart)) << r.err.toStdString();
    }
    const CliResult help = dbmaint({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--add-admin")));
}
