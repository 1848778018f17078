/*
 * Opens and creates a store at a location that is either a data folder holding one SQLite file or
 * a server URI. Opening a server tries the remembered password first and asks only when libpq says
 * a password is what is missing. Opening a file checks its header, turns the engine's damage
 * report into a message with repair steps, and then requires at least one table. Creating a file
 * store builds the schema under a temporary name and renames it into place, so a half-made file
 * never carries the real name.
 */
#include "core/DataFolder.h"

#include "core/Database.h"
#include "core/Defaults.h"
#include "core/Schema.h"
#include "core/SqlDialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <libpq-fe.h>

namespace {

// True when connecting fails only for want of a password.
bool ServerWantsPassword(const QString& uri) {
    // A separate trial connection: only its status and need for a password are read, and it is
    // finished in every case.
    PGconn* conn = PQconnectdb(uri.toUtf8().constData());
    const bool wants = PQstatus(conn) == CONNECTION_BAD && PQconnectionNeedsPassword(conn);
    PQfinish(conn);
    return wants;
}

void OpenServer(Database& db, const QString& uri, const PasswordPrompt& ask) {
    const QString known = db.serverPassword(uri);
    try {
        db.openServer(uri, known);
        return;
    } catch (const DbError&) {
        // A failure with a known password, with no prompt, or for any other reason than a missing
        // password is passed on unchanged.
        if (!known.isEmpty() || !ask || !ServerWantsPassword(uri))
            throw;
    }
    QString password;
    // A cancelled prompt gives DbError; a wrong password typed there is not asked again, and the
    // second openServer's error goes to the caller.
    if (!ask(password))
        throw DbError(QStringLiteral("Az adatbázis-kiszolgáló jelszavát nem adták meg."));
    db.openServer(uri, password);
}

// The searches fold accented letters with UPPER: a database whose encoding or
// character classification cannot do that would quietly miss names.
void RequireTextSupport(Database& db) {
    // Capitalising a known accented word shows whether the database's encoding and locale fold
    // accented letters.
    const QString folded = db.value(QStringLiteral("SELECT UPPER(CAST(? AS VARCHAR(20)));"),
                                    {QStringLiteral("árvíztűrő")})
                               .toString();
    if (folded != QStringLiteral("ÁRVÍZTŰRŐ")) {
        throw DbError(QStringLiteral(
            "Az adatbázis nem ismeri az ékezetes kis- és nagybetűket (UTF8 kódolás és például "
            "C.UTF-8 vagy hu_HU.UTF-8 nyelvi beállítás kell). Hozza létre így: CREATE DATABASE "
            "... ENCODING 'UTF8' LOCALE 'C.UTF-8' TEMPLATE template0;"));
    }
}

} // namespace

QString PasswordInLocationText() {
    return QStringLiteral(
        "Az adatbázis-kiszolgáló címében ne legyen jelszó: a parancssorban és a beállítási "
        "fájlban mások is láthatják. A jelszót a ~/.pgpass fájl adja, vagy a PGPASSFILE "
        "környezeti változóban megnevezett fájl, vagy a pos program induláskor kéri.");
}

QString StoreFileProblem(const QString& file) {
    QFile f(file);
    // A file that cannot be read is not said to be damaged: opening it
    // reports why.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    if (f.size() == 0)
        return QStringLiteral("A fájl üres (0 bájt).");
    // Every SQLite database file begins with these sixteen bytes, the zero byte included; a
    // shorter file reads fewer bytes and fails too.
    static const QByteArray kHeader("SQLite format 3\0", 16);
    if (f.read(kHeader.size()) != kHeader)
        return QStringLiteral("A fájl nem adatbázisfájl (hibás fejléc).");
    return {};
}

QString DamagedStoreMessage(const QString& file, const QString& reason) {
    const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    return QStringLiteral(
               "Az adatbázisfájl sérült vagy nem adatbázis:\r\n%1\r\n%2\r\n\r\n"
               "A program nem hoz létre helyette új, üres adatbázist. Zárja be a programot minden "
               "gépen, majd futtassa a karbantartást (dbmaint --repair \"%3\", vagy a "
               "karbantartó program „2. Karbantartás” gombja), vagy állítsa vissza a legutóbbi "
               "biztonsági mentést az Archiv mappából (dbmaint --restore ARCHÍVUM \"%3\").")
        .arg(QDir::toNativeSeparators(file), reason, folder);
}

QString DatabaseFile(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QString::fromLatin1(kDatabaseFileName));
}

bool LocationHoldsPassword(const QString& location) {
    if (!IsServerLocation(location))
        return false;
    // libpq parses both the key=value and the URI forms; a text it cannot parse is taken as
    // holding no password.
    PQconninfoOption* options = PQconninfoParse(location.trimmed().toUtf8().constData(), nullptr);
    if (!options)
        return false;
    bool found = false;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        // Only a non-empty value counts; an empty password entry does not.
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val)
            found = true;
    }
    PQconninfoFree(options);
    return found;
}

bool DataFolderHasDatabase(const QString& location) {
    return IsServerLocation(location) || QFileInfo(DatabaseFile(location)).isFile();
}

bool CreateDataFolder(const QString& location) {
    if (IsServerLocation(location)) {
        Database db;
        db.openServer(location);
        // A server database that already has tables is left as it is, and the call gives false.
        if (!db.tables().isEmpty())
            return false;
        RequireTextSupport(db);
        CreateSchema(db);
        return true;
    }
    const QString& dataFolder = location;
    // A folder that already holds the database file gives false and is not touched.
    if (DataFolderHasDatabase(dataFolder))
        return false;
    if (!QDir().mkpath(dataFolder))
        throw DbError(QStringLiteral("Az adatbázis mappa nem hozható létre: %1").arg(dataFolder));
    const QString file = DatabaseFile(dataFolder);
    const QString partial = file + QStringLiteral(".new");
    // The connection keeps its rollback journal beside the file; the file
    // under its real name gets a journal of its own name when it is opened.
    const QString partialJournal = partial + QStringLiteral("-journal");
    // Any leftover partial file and its journal are removed before the new file is opened.
    QFile::remove(partial);
    QFile::remove(partialJournal);
    {
        Database db;
        db.open(partial);
        try {
            CreateSchema(db);
        } catch (...) {
            db.close();
            QFile::remove(partial);
            QFile::remove(partialJournal);
            throw;
        }
        db.close();
    }
    // The closed partial file's journal is removed so nothing of the temporary name stays beside
    // the store.
    QFile::remove(partialJournal);
    // The finished file appears under its real name only when it is whole.
    if (!QFile::rename(partial, file)) {
        // A failed rename, such as when the target file exists, removes the partial file and
        // throws.
        QFile::remove(partial);
        throw DbError(QStringLiteral("Az adatbázis fájl nem hozható létre: %1").arg(file));
    }
    return true;
}

void OpenDataFolder(Database& db, const QString& location, const PasswordPrompt& ask) {
    if (IsServerLocation(location)) {
        OpenServer(db, location, ask);
        return;
    }
    const QString file = DatabaseFile(location);
    // A folder without the database file is reported, never filled with a new file here.
    if (!QFileInfo(file).isFile())
        throw DbError(QStringLiteral("Nincs adatbázis a mappában: %1")
                          .arg(QDir::toNativeSeparators(location)));
    // An empty file or one without the SQLite header gets the damaged-store message before any
    // connection opens.
    if (const QString problem = StoreFileProblem(file); !problem.isEmpty())
        throw DbError(DamagedStoreMessage(file, problem));
    try {
        db.open(file);
    } catch (const DbError& e) {
        // The engine's own word on a damaged file (the rest of the gateway's
        // sentence is said better by the damaged-store message).
        const QString sentence = QString::fromUtf8(kDamagedFileSentence);
        // Only errors starting with the damage sentence are rewritten; everything after their
        // first line break becomes the reason.
        if (!e.message().startsWith(sentence))
            throw;
        throw DbError(DamagedStoreMessage(file, e.message().section(QStringLiteral("\r\n"), 1)));
    }
    RequireStoreTables(db);
}

void RequireStoreTables(Database& db) {
    QString problem;
    try {
        // Reading the table list can itself fail on a damaged store; that error becomes the
        // problem too, with the damage sentence cut off as at opening.
        if (db.tables().isEmpty())
            problem = QStringLiteral("Az adatbázisban nincs egyetlen tábla sem.");
    } catch (const DbError& e) {
        problem = e.message().startsWith(QString::fromUtf8(kDamagedFileSentence))
                      ? e.message().section(QStringLiteral("\r\n"), 1)
                      : e.message();
    }
    if (problem.isEmpty())
        return;
    // The location is taken before the connection is closed, so the store is not left open behind
    // the thrown error.
    const QString location = db.location();
    db.close();
    // A file store gets the repair and restore advice; a server location gets the create and
    // restore commands instead.
    if (!IsServerLocation(location))
        throw DbError(DamagedStoreMessage(location, problem));
    throw DbError(
        QStringLiteral("%1\r\n%2\r\n\r\nA program nem hoz létre benne új, üres "
                       "adatszerkezetet. Új adatbázisnál hozza létre: dbmaint --create \"%2\"; "
                       "ha az adatok elvesztek, állítsa vissza a legutóbbi biztonsági mentést "
                       "(dbmaint --restore ARCHÍVUM \"%2\").")
            .arg(problem, location));
}
