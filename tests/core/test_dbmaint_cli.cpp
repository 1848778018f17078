/*
 * Tests the database maintenance command line by calling RunDbmaintCommandLine in-process, with
 * text streams over byte arrays standing in for standard input, output and error. The tests cover
 * four areas: creating a data folder's database, adding an administrator whose password is read
 * from the input, refusing bad arguments with a Hungarian message and a non-zero exit, and listing
 * and resending the NTAK outbox. The exit codes the tests expect are 0 for success, 1 for a
 * refused operation (an existing server database, a damaged file, a message already sent, an
 * unknown message), and 2 for an argument that cannot be read (a non-numeric message number, an
 * unknown state). Between command-line calls the tests open the database directly with
 * OpenDataFolder to plant rows or check results, each inside its own scope.
 */
#include "TestEngine.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "dbmaint/CommandLine.h"
#include "service/NtakOutbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// The exit code returned by RunDbmaintCommandLine, with everything it wrote to standard output and
// standard error collected as text.
struct CliResult {
    int code;
    QString out;
    QString err;
};

// The command line in-process; the demo-data test starts the program itself.
CliResult dbmaint(const QStringList& args, const QByteArray& input = {}) {
    // The input is copied because a QTextStream over a QByteArray needs a non-const pointer, and
    // the argument is a const reference.
    QByteArray stdinBytes = input;
    QString out;
    QString err;
    QTextStream in(&stdinBytes);
    QTextStream o(&out);
    QTextStream e(&err);
    const int code = RunDbmaintCommandLine(args, in, o, e);
    // QTextStream buffers its writes, so without these flushes the returned strings could be empty
    // or cut short.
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
        // A row is planted in mert so that the count of 1 at the end proves the second --create
        // left the existing data alone. The scope closes this connection before the command line
        // runs again.
        Database db;
        OpenDataFolder(db, data);
        ExecSql(db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (1, 'db');"));
    }
    // An existing database is never re-created; a server database that holds
    // tables is refused.
    r = dbmaint({QStringLiteral("--create"), data});
    // The two back ends differ. A server database that already has tables makes --create fail with
    // 1, while a local folder that already holds a database is reported on output and exits with
    // 0.
    if (TestOnServer()) {
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("már vannak táblák"))) << r.err.toStdString();
    } else {
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.out.contains(QStringLiteral("már van adatbázis")));
        // A file there that is no database is reported, not taken for one.
        QTemporaryDir other;
        // 4096 bytes of 'x' are written under the database file name, so a file exists there but
        // cannot be opened as a database. --create must report it and exit with 1 rather than
        // treat it as a database.
        QFile junk(DatabaseFile(other.path()));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        r = dbmaint({QStringLiteral("--create"), other.path()});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("sérült vagy nem adatbázis")))
            << r.err.toStdString();
    }

    // The password is the first line of standard input. The second call with the same user name
    // must replace the password, not add a second user: the user count stays 1, and the stored
    // hash accepts "Masik2" but no longer "Titok1".
    r = dbmaint({QStringLiteral("--add-admin"), data, QStringLiteral("Fonok")}, "Titok1\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = dbmaint({QStringLiteral("--add-admin"), data, QStringLiteral("Fonok")}, "Masik2\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    Database db;
    OpenDataFolder(db, data);
    EXPECT_EQ(SqlInt(db, QStringLiteral("SELECT COUNT(*) FROM mert;"), 0), 1);
    EXPECT_EQ(SqlInt(db, QStringLiteral("SELECT COUNT(*) FROM felhasznalo;"), 0), 1);
    // The five permission flags are concatenated, and each holds 'I' only when it is set, so
    // "IIIII" means the new administrator was given all five.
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
    // The first two cases both point at a folder that has no database. The second case passes only
    // if the empty-password message is reported for that folder too. The last case checks that
    // --create without a folder prints the usage text.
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
    // Each bad input must give a non-zero code and an error containing its fragment. On failure
    // the arguments and the full error text are shown.
    for (const Case& c : cases) {
        const CliResult r = dbmaint(c.args, c.input);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.errPart)) << r.err.toStdString();
    }
    // --help is the one usage request that succeeds: it exits with 0 and writes the usage text,
    // which names --add-admin, to standard output.
    const CliResult help = dbmaint({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--add-admin")));
}

// The outbox from the command line: counts by state and the messages (all or
// of one state), and a refused message sent again; one that went through is not.
TEST(DbmaintCommandLine, ListsAndResendsTheNtakOutbox) {
    QTemporaryDir dir;
    const EmptyTestStore store(QDir(dir.path()).filePath(QStringLiteral("Data")));
    const QString data = store.location();
    ASSERT_EQ(dbmaint({QStringLiteral("--create"), data}).code, 0);
    int refused = 0;
    int done = 0;
    {
        Database db;
        OpenDataFolder(db, data);
        // Each row is split on '|' into identifier, state and error. The empty third field of r1
        // becomes a null QVariant, so r1 has a NULL hiba. The error of r2 spans two lines,
        // separated by "\r\n".
        for (const char* row : {"r1|SIKERES|", "r2|ELUTASITVA|Hibás áfakulcs\r\nmásodik sor"}) {
            const QStringList f = QString::fromUtf8(row).split(QLatin1Char('|'));
            ExecSql(db,
                    QStringLiteral("INSERT INTO ntakuzenet (fajta, azonosito, targynap, "
                                   "letrehozva, allapot, tartalom, hiba, feldolgozas, kiserlet) "
                                   "VALUES ('RENDELES', ?, '2011-01-05', '2011-01-05T18:00:00', "
                                   "?, '{}', ?, 'F1', 1);"),
                    {f[0], f[1], f[2].isEmpty() ? QVariant() : QVariant(f[2])});
        }
        // The message numbers (uzenet) are assigned by the database, so they are read back here
        // for the list lines and the resend calls.
        done =
            SqlInt(db, QStringLiteral("SELECT uzenet FROM ntakuzenet WHERE azonosito = 'r1';"), 0);
        refused =
            SqlInt(db, QStringLiteral("SELECT uzenet FROM ntakuzenet WHERE azonosito = 'r2';"), 0);
    }

    CliResult r = dbmaint({QStringLiteral("--ntak-list"), data});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The list first prints one count line per state, as the state, its label in parentheses and
    // the count. Then it prints one tab-separated line per message: number, state, kind,
    // identifier, day, the number of attempts followed by "kísérlet", and the error. For r2 the
    // expected line ends after "Hibás áfakulcs", so only the first line of a multi-line error is
    // listed.
    EXPECT_TRUE(r.out.contains(QStringLiteral("SIKERES (Sikeres): 1\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("ELUTASITVA (Elutasítva): 1\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("%1\tELUTASITVA\tRENDELES\tr2\t2011-01-05\t1 "
                                              "kísérlet\tHibás áfakulcs\n")
                                   .arg(refused)))
        << r.out.toStdString();
    // The state filter is given in lower case and still selects the SIKERES row, so the state is
    // matched regardless of case.
    r = dbmaint({QStringLiteral("--ntak-list"), data, QStringLiteral("sikeres")});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("\tr1\t")));
    EXPECT_FALSE(r.out.contains(QStringLiteral("\tr2\t")));
    // KESZ is not a known state, so the filter is rejected with exit code 2.
    EXPECT_EQ(dbmaint({QStringLiteral("--ntak-list"), data, QStringLiteral("KESZ")}).code, 2);

    // A message that already went through is refused with 1. A number that is not numeric gives 2,
    // and a number that has no message gives 1.
    r = dbmaint({QStringLiteral("--ntak-resend"), data, QString::number(done)});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("már sikeresen"))) << r.err.toStdString();
    EXPECT_EQ(dbmaint({QStringLiteral("--ntak-resend"), data, QStringLiteral("x")}).code, 2);
    EXPECT_EQ(dbmaint({QStringLiteral("--ntak-resend"), data, QStringLiteral("999")}).code, 1);
    // Resending the refused message puts it back into the VAR state, while the successful message
    // keeps its SIKERES state.
    r = dbmaint({QStringLiteral("--ntak-resend"), data, QString::number(refused)});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    Database db;
    OpenDataFolder(db, data);
    EXPECT_EQ(LoadNtakMessage(db, refused)->state, QStringLiteral("VAR"));
    EXPECT_EQ(LoadNtakMessage(db, done)->state, QStringLiteral("SIKERES"));
}
