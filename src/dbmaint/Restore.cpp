/*
 * Restores a backup zip archive either into a data folder or into an empty database server.
 * RunRestore opens the archive with libzip, lists its entries and picks the folder path or the
 * server path from the location. Entries are checked before anything is written. The folder path
 * unpacks everything into a staging folder beside the target and checks and upgrades the unpacked
 * database there, then swaps folders by two renames. The server path unpacks the single SQL dump
 * into a temporary folder, checks its tables, runs it through psql and upgrades the result.
 * Failures are thrown as RestoreError or DbError and shown once by RunRestore.
 */
#include "dbmaint/Restore.h"

#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/Defaults.h"
#include "core/Dialogs.h"
#include "core/Schema.h"
#include "core/SqlDialect.h"
#include "dbmaint/FileRecovery.h"
#include "dbmaint/InUse.h"
#include "dbmaint/MaintenanceView.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>
#include <zip.h>

namespace {

// The message is kept as a QString as well, so RunRestore shows the Hungarian text exactly as it
// was built.
struct RestoreError : std::runtime_error {
    explicit RestoreError(const QString& m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

// The tables every store of the program has had since its first version.
const char* const kStoreTables[] = {"beallit", "felhasznalo", "cikkszam"};

// zip_discard closes the archive without writing anything back. As the deleter of Zip, it releases
// the handle on every return and throw.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// Opens the archive read-only. On failure, libzip's error code is turned into text through a
// zip_error_t and thrown together with the native path of the archive.
Zip OpenZip(const QString& archive) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString message = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw RestoreError(QStringLiteral("A mentés nem olvasható:\r\n%1\r\n%2")
                               .arg(QDir::toNativeSeparators(archive), message));
    }
    return Zip(z);
}

// The index is what zip_fopen_index needs to read the entry; the name is its UTF-8 path inside the
// archive.
struct Entry {
    zip_uint64_t index = 0;
    QString name;
};

// A name inside the archive must stay inside the folder it is unpacked into.
bool IsSafeName(const QString& name) {
    // The colon test catches drive-letter names such as "C:x", and the backslash test catches
    // Windows-style separators.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')))
        return false;
    // A name like "a/../b" passes the tests above but yields the part "..", so it is refused.
    // SkipEmptyParts lets a folder entry such as "dir/" stay valid.
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    return true;
}

// What the archive holds, without folders, the presence marks of tills that
// ran when it was made, and journals.
std::vector<Entry> Entries(zip_t* z) {
    std::vector<Entry> out;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        // ZIP_FL_ENC_GUESS makes libzip return the name as UTF-8. A null name becomes empty, fails
        // IsSafeName, and stops the restore.
        const char* raw = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        // One bad name aborts the whole restore. Entries runs before either restore path, so
        // nothing has been unpacked at this point.
        if (!IsSafeName(name))
            throw RestoreError(
                QStringLiteral("A mentésben szabálytalan fájlnév van, nem állítható vissza: %1")
                    .arg(name));
        // The skipped names are folder entries, everything under "Jelenlet/", and the -journal,
        // -wal and -shm files kept beside a database file.
        if (name.endsWith(QLatin1Char('/')) || name.startsWith(QLatin1String("Jelenlet/")) ||
            name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String("-wal")) ||
            name.endsWith(QLatin1String("-shm")))
            continue;
        out.push_back({zip_uint64_t(i), name});
    }
    return out;
}

// Creates the parent folders, truncates the target, and copies the entry across in 64 KiB chunks.
void Extract(zip_t* z, const Entry& e, const QString& target) {
    QDir().mkpath(QFileInfo(target).path());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw RestoreError(QStringLiteral("A fájl nem írható:\r\n%1\r\n%2")
                               .arg(QDir::toNativeSeparators(target), out.errorString()));
    zip_file_t* f = zip_fopen_index(z, e.index, 0);
    if (!f)
        throw RestoreError(QStringLiteral("A mentés %1 fájlja nem olvasható: %2")
                               .arg(e.name, QString::fromLocal8Bit(zip_strerror(z))));
    char buffer[64 * 1024];
    zip_int64_t got = 0;
    // zip_fread returns the bytes read, 0 at the end and a negative value on error. A short write
    // closes the entry and throws.
    while ((got = zip_fread(f, buffer, sizeof buffer)) > 0) {
        if (out.write(buffer, got) != got) {
            zip_fclose(f);
            throw RestoreError(QStringLiteral("A fájl nem írható:\r\n%1\r\n%2")
                                   .arg(QDir::toNativeSeparators(target), out.errorString()));
        }
    }
    // The read error text is taken before zip_fclose, which frees the handle it comes from.
    const QString error = got < 0 ? QString::fromLocal8Bit(zip_file_strerror(f)) : QString();
    zip_fclose(f);
    if (!error.isEmpty())
        throw RestoreError(QStringLiteral("A mentés %1 fájlja sérült (%2).").arg(e.name, error));
    // Flushing here makes a write error surface as a RestoreError; the file itself is closed when
    // `out` is destroyed.
    if (!out.flush())
        throw RestoreError(out.errorString());
}

// The restored store must be one of ours and fit this program: the store's
// tables are there, and what an older version lacks is added now (as the
// version change does), before anything replaces the running store.
void CheckAndUpgrade(Database& db) {
    // All missing tables are collected first so one message names them all, in the order of
    // kStoreTables. For example, a store lacking "felhasznalo" and "cikkszam" gives "felhasznalo,
    // cikkszam".
    QStringList missing;
    for (const char* t : kStoreTables)
        if (!db.hasTable(QLatin1String(t)))
            missing << QLatin1String(t);
    if (!missing.isEmpty())
        throw RestoreError(QStringLiteral("A mentés adatbázisa nem ennek a programnak az "
                                          "adatbázisa (hiányzó táblák: %1).")
                               .arg(missing.join(QStringLiteral(", "))));
    // This runs on the restored copy (the staging file or the target server database), never on
    // the store being replaced.
    UpgradeSchema(db);
}

// Local time to the second. One stamp is shared by the kept and staging names, so both carry the
// same suffix.
QString Stamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// Returns false when the restore was refused or declined and true after the swap; every failure
// throws.
bool RestoreFolder(zip_t* z, const std::vector<Entry>& entries, const QString& archive,
                   const QString& location, Dialogs& ui, MaintenanceView& view, bool ignoreStale,
                   bool askFirst) {
    // The database must sit at the archive root under exactly this name. A root-level .sql file
    // only decides which error message is shown.
    const QString dbName = QString::fromLatin1(kDatabaseFileName);
    bool hasDatabase = false;
    bool hasDump = false;
    for (const Entry& e : entries) {
        hasDatabase = hasDatabase || e.name == dbName;
        hasDump = hasDump || (!e.name.contains(QLatin1Char('/')) &&
                              e.name.endsWith(QLatin1String(".sql"), Qt::CaseInsensitive));
    }
    if (!hasDatabase)
        throw RestoreError(
            hasDump ? QStringLiteral("Ez egy adatbázis-kiszolgáló mentése (SQL fájl): "
                                     "postgresql://… címre állítható vissza, adatmappába nem.")
                    : QStringLiteral("A mentésben nincs adatbázis (%1).").arg(dbName));

    // Both paths are made absolute and cleaned so the prefix test compares like with like. With
    // folder /d/bolt, the archive /d/bolt/m.zip is refused, because the folder is renamed away
    // during the swap. The added '/' keeps /d/bolt2/m.zip allowed.
    const QString folder = QDir::cleanPath(QFileInfo(location).absoluteFilePath());
    const QString archivePath = QDir::cleanPath(QFileInfo(archive).absoluteFilePath());
    if (archivePath.startsWith(folder + QLatin1Char('/')))
        throw RestoreError(QStringLiteral("A mentés a visszaállítandó adatmappában van; "
                                          "másolja máshová, és onnan állítsa vissza."));
    // The in-use check runs only for an existing folder; a folder that does not exist yet has no
    // users.
    const bool exists = QFileInfo(folder).isDir();
    if (exists && RefuseWhileInUse(folder, ui, ignoreStale))
        return false;
    const QString stamp = Stamp();
    // The kept name is built before the question so the user sees the name the current folder will
    // get.
    const QString kept = folder + QStringLiteral(".regi-") + stamp;
    if (askFirst) {
        const QString question =
            exists ? QStringLiteral("A(z) %1 adatmappa helyére a mentés kerül:\r\n%2\r\n\r\nA "
                                    "mostani adatmappa megmarad ezen a néven:\r\n%3\r\n\r\n"
                                    "Folytatja?")
                         .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(archive),
                              QDir::toNativeSeparators(kept))
                   : QStringLiteral("A mentés új adatmappába kerül:\r\n%1\r\n\r\nFolytatja?")
                         .arg(QDir::toNativeSeparators(folder));
        if (!ui.ConfirmBoxDefaultNo(question, QStringLiteral("Visszaállítás")))
            return false;
    }

    // Unpacked beside the data folder, so that taking its place is a rename.
    const QString staging = folder + QStringLiteral(".visszaallitas-") + stamp;
    if (!QDir().mkpath(staging))
        throw RestoreError(QStringLiteral("A mappa nem hozható létre:\r\n%1")
                               .arg(QDir::toNativeSeparators(staging)));
    // Removes the staging folder on any throw. The path is cleared after the swap so the folder
    // that is now live is not deleted.
    struct Cleanup {
        QString dir;
        ~Cleanup() {
            if (!dir.isEmpty())
                QDir(dir).removeRecursively();
        }
    } cleanup{staging};

    // One step per entry, one for the check and one for the swap; for example, 10 entries give a
    // maximum of 12.
    view.start(int(entries.size()) + 2);
    view.status(QStringLiteral("Mentés kibontása"));
    int step = 0;
    for (const Entry& e : entries) {
        // Every name passed IsSafeName, so the path stays inside the staging folder.
        Extract(z, e, QDir(staging).filePath(e.name));
        view.step(++step);
    }

    view.status(QStringLiteral("A mentés adatbázisának ellenőrzése"));
    const QString file = DatabaseFile(staging);
    if (const QString problem = StoreFileProblem(file); !problem.isEmpty())
        throw RestoreError(QStringLiteral("A mentés adatbázisa hibás: %1").arg(problem));
    // Only the first five findings go into the message.
    if (const QStringList findings = CheckDatabaseFile(file); !findings.isEmpty())
        throw RestoreError(QStringLiteral("A mentés adatbázisa sérült:\r\n%1")
                               .arg(findings.mid(0, 5).join(QStringLiteral("\r\n"))));
    {
        // The database is opened in its own scope so no handle on the file is held when the folder
        // is renamed below.
        Database db;
        db.open(file);
        CheckAndUpgrade(db);
    }
    view.step(++step);

    view.status(QStringLiteral("Az adatmappa cseréje"));
    // The order matters: first the live folder moves to the kept name, then staging takes its
    // place. If the second rename fails, the old folder is renamed back before throwing.
    if (exists && !QDir().rename(folder, kept))
        throw RestoreError(
            QStringLiteral("Az adatmappa nem nevezhető át (használja valami?):\r\n%1")
                .arg(QDir::toNativeSeparators(folder)));
    if (!QDir().rename(staging, folder)) {
        if (exists)
            QDir().rename(kept, folder);
        throw RestoreError(
            QStringLiteral("A visszaállított adatmappa nem kerülhet a helyére:\r\n%1")
                .arg(QDir::toNativeSeparators(folder)));
    }
    cleanup.dir.clear();
    view.step(++step);
    ui.InfoBox(exists ? QStringLiteral("A mentés visszaállítva:\r\n%1\r\n\r\nA korábbi adatmappa "
                                       "megmaradt:\r\n%2")
                            .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(kept))
                      : QStringLiteral("A mentés visszaállítva:\r\n%1")
                            .arg(QDir::toNativeSeparators(folder)));
    return true;
}

// The dump must hold the store's tables before it is run at all.
void CheckDump(const QString& dumpFile) {
    // Only lines that start with "CREATE TABLE " count. A table matches when " name (" or ".name
    // (" appears, so "public.cikkszam (" counts and "cikkszam_old (" does not.
    QFile f(dumpFile);
    if (!f.open(QIODevice::ReadOnly))
        throw RestoreError(f.errorString());
    QStringList missing;
    QSet<QString> found;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        if (!line.startsWith("CREATE TABLE "))
            continue;
        for (const char* t : kStoreTables) {
            const QByteArray name(t);
            if (line.contains("." + name + " (") || line.contains(" " + name + " ("))
                found.insert(QLatin1String(t));
        }
    }
    for (const char* t : kStoreTables)
        if (!found.contains(QLatin1String(t)))
            missing << QLatin1String(t);
    if (!missing.isEmpty())
        throw RestoreError(QStringLiteral("A mentés SQL fájlja nem ennek a programnak az "
                                          "adatbázisa (hiányzó táblák: %1).")
                               .arg(missing.join(QStringLiteral(", "))));
}

// A server backup must hold exactly one root-level .sql file. The database file at the root marks
// a folder backup and is refused.
bool RestoreServer(zip_t* z, const std::vector<Entry>& entries, const QString& uri, Dialogs& ui,
                   MaintenanceView& view, bool ignoreStale, bool askFirst) {
    const Entry* dump = nullptr;
    for (const Entry& e : entries) {
        if (e.name == QLatin1String(kDatabaseFileName))
            throw RestoreError(QStringLiteral("Ez egy adatmappa mentése: adatmappába állítható "
                                              "vissza, adatbázis-kiszolgálóra nem."));
        if (!e.name.contains(QLatin1Char('/')) &&
            e.name.endsWith(QLatin1String(".sql"), Qt::CaseInsensitive)) {
            // With two dumps the restore is refused rather than picking one.
            if (dump)
                throw RestoreError(QStringLiteral("A mentésben több SQL fájl van."));
            dump = &e;
        }
    }
    if (!dump)
        throw RestoreError(QStringLiteral("A mentésben nincs SQL fájl (adatbázis-kiszolgáló "
                                          "mentése)."));
    // The target connection lives only in this scope, so it is closed before psql runs. A target
    // with any table is refused.
    if (RefuseWhileInUse(uri, ui, ignoreStale))
        return false;
    {
        Database target;
        OpenDataFolder(target, uri);
        if (!target.tables().isEmpty())
            throw RestoreError(
                QStringLiteral("Az adatbázisban már vannak táblák. A visszaállítás csak üres "
                               "adatbázisba történhet; hozzon létre egy újat (például: createdb "
                               "--encoding=UTF8 --locale=C.UTF-8 --template=template0 NÉV), és "
                               "arra állítsa vissza."));
    }
    if (askFirst &&
        !ui.ConfirmBoxDefaultNo(QStringLiteral("A mentés ebbe az üres adatbázisba kerül:\r\n%1"
                                               "\r\n\r\nFolytatja?")
                                    .arg(uri),
                                QStringLiteral("Visszaállítás")))
        return false;

    // The temporary folder and the dump in it are removed on return and on any throw.
    QTemporaryDir temp;
    if (!temp.isValid())
        throw RestoreError(temp.errorString());
    // Three steps: unpack and check the dump, run psql, then verify and upgrade.
    view.start(3);
    view.status(QStringLiteral("Mentés kibontása"));
    const QString dumpFile = temp.filePath(QStringLiteral("mentes.sql"));
    Extract(z, *dump, dumpFile);
    CheckDump(dumpFile);
    view.step(1);

    view.status(QStringLiteral("Visszaállítás az adatbázisba"));
    QProcess psql;
    // psql inherits the program's environment, so libpq settings made there reach it.
    psql.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // --no-psqlrc keeps the user's psql settings out of the run. ON_ERROR_STOP with
    // --single-transaction rolls everything back at the first error, which is why the error
    // message can say the database stayed empty.
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"),
                QStringLiteral("--set=ON_ERROR_STOP=1"), QStringLiteral("--single-transaction"),
                QStringLiteral("--file=") + dumpFile, QStringLiteral("--dbname=") + uri});
    // Fails when psql cannot be found or started.
    if (!psql.waitForStarted())
        throw RestoreError(QStringLiteral("A psql program nem indítható el (telepítve van a "
                                          "PostgreSQL ügyfélprogram?)."));
    // Polls every 100 ms with no overall limit, calling step(1) so the view is updated while psql
    // runs.
    while (!psql.waitForFinished(100))
        view.step(1);
    // Both a crash and a nonzero exit code count as failure; psql's error output goes into the
    // message.
    if (psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
        throw RestoreError(QStringLiteral("A psql program hibát jelzett; az adatbázis üres "
                                          "maradt:\r\n%1")
                               .arg(QString::fromLocal8Bit(psql.readAllStandardError()).trimmed()));
    view.step(2);

    view.status(QStringLiteral("A visszaállított adatbázis ellenőrzése"));
    {
        // The database is opened anew after psql so the restored tables are checked and brought to
        // the current schema.
        Database db;
        OpenDataFolder(db, uri);
        CheckAndUpgrade(db);
    }
    view.step(3);
    ui.InfoBox(QStringLiteral("A mentés visszaállítva:\r\n%1").arg(uri));
    return true;
}

} // namespace

// A location holding a password is refused before the archive is even opened.
bool RunRestore(const QString& archive, const QString& location, Dialogs& ui, MaintenanceView& view,
                bool ignoreStale, bool askFirst) {
    if (RefusePasswordInLocation(location, ui))
        return false;
    if (location.trimmed().isEmpty()) {
        ui.ErrorBox(QStringLiteral("Adja meg az adatmappát vagy az adatbázis címét."));
        return false;
    }
    // Built after the early returns, so view.finish runs on every path that may have started the
    // view.
    struct Finish {
        MaintenanceView& v;
        ~Finish() { v.finish(); }
    } finish{view};
    try {
        const Zip z = OpenZip(archive);
        const std::vector<Entry> entries = Entries(z.get());
        // The server path gets the trimmed location; the folder path gets it as given.
        if (IsServerLocation(location))
            return RestoreServer(z.get(), entries, location.trimmed(), ui, view, ignoreStale,
                                 askFirst);
        return RestoreFolder(z.get(), entries, archive, location, ui, view, ignoreStale, askFirst);
    } catch (const RestoreError& e) {
        ui.ErrorBox(e.message + QStringLiteral("\r\n\r\nA visszaállítás nem történt meg."));
    } catch (const DbError& e) {
        ui.ErrorBox(QStringLiteral("A mentés adatbázisa nem állítható vissza:\r\n%1\r\n\r\nA "
                                   "visszaállítás nem történt meg.")
                        .arg(e.message()));
    }
    return false;
}
