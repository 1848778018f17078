/*
 * Backs up a store into a ZIP archive. A file-based store goes in as its whole data folder, with
 * the live database replaced by a snapshot taken through app.db. A server store goes in as a
 * pg_dump SQL dump. BackupDataFolder runs the steps in order: it checks the right, confirms the
 * target, clears what a killed run left, takes a per-process BackupWork lock and writes the
 * archive. BackupWork records the target path, so that RemoveStaleBackupWork can later delete the
 * partial files of an interrupted run, and removes its own snapshot when it goes out of scope.
 */
#include "tools/Backup.h"

#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/OutputTarget.h"
#include "core/Rights.h"
#include "tools/Progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>
#include <stdexcept>
#include <zip.h>

namespace {

// Keeps the QString beside the std::string base, so the handler in BackupDataFolder shows the text
// as given.
struct ArchiveError : std::runtime_error {
    explicit ArchiveError(const QString& m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

// The live database's side files are left out, because the database itself goes in as a separate
// snapshot.
bool IsJournal(const QString& name) {
    return name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String("-wal")) ||
           name.endsWith(QLatin1String("-shm"));
}

QString ZipMessage(zip_t* z) {
    return QString::fromLocal8Bit(zip_strerror(z));
}

// libzip takes ownership of src only when zip_file_add succeeds, so the source is freed here only
// on that failure. ZIP_FL_OVERWRITE makes a repeated name replace the earlier entry, and every
// entry gets deflate level 9.
void AddFile(zip_t* z, const QString& path, const QString& name) {
    zip_source_t* src = zip_source_file(z, QFile::encodeName(path).constData(), 0, -1);
    if (!src)
        throw ArchiveError(ZipMessage(z));
    const zip_int64_t index =
        zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
        throw ArchiveError(ZipMessage(z));
    }
    if (zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) < 0)
        throw ArchiveError(ZipMessage(z));
}

// Scales libzip's fraction to the 0..100 range set by CloseArchive: 0.37 becomes step(37).
void ReportProgress(zip_t*, double done, void* state) {
    static_cast<Progress*>(state)->step(int(done * 100));
}

zip_t* OpenArchive(const QString& archive) {
    int error = 0;
    // ZIP_TRUNCATE empties an existing file at that path; the numeric error code is turned into
    // text through a zip_error_t.
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString message = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw ArchiveError(message);
    }
    return z;
}

// The files are read and compressed during zip_close, so every added file must still exist here;
// progress is reported at each 1% change. On failure z stays open, and the callers' catch blocks
// zip_discard it.
void CloseArchive(zip_t* z, Progress& progress) {
    progress.start(100);
    zip_register_progress_callback_with_state(z, 0.01, ReportProgress, nullptr, &progress);
    if (zip_close(z) < 0)
        throw ArchiveError(ZipMessage(z));
}

// The files of a running backup: a lock held while it runs, the snapshot of
// the database and the name of the archive being written (whose partial file
// libzip keeps next to it as "<archive>.XXXXXX"). They live in the "Archiv"
// folder, where the next backup or start finds those of a killed one.
class BackupWork {
public:
    // The stem carries the process id, so two programs on one machine never share work files. The
    // folder is made first, and a lock that cannot be taken at once ends the backup with an error.
    explicit BackupWork(const QString& settingsFolder)
        : folder_(BackupFolder(settingsFolder)),
          stem_(QDir(folder_).filePath(
              QStringLiteral(".mentes-%1").arg(QCoreApplication::applicationPid()))),
          lock_(stem_ + QStringLiteral(".lock")) {
        if (!QDir().mkpath(folder_))
            throw ArchiveError(QStringLiteral("A mappa nem hozható létre:\r\n") +
                               QDir::toNativeSeparators(folder_));
        lock_.setStaleLockTime(0);
        if (!lock_.tryLock(0))
            throw ArchiveError(QStringLiteral("Egy másik mentés fut ezen a gépen."));
    }
    // Runs after the archive has been closed or discarded, because BackupDataFolder's work object
    // outlives the Write* calls.
    ~BackupWork() {
        QFile::remove(snapshot());
        QFile::remove(targetNote());
        lock_.unlock();
    }
    QString snapshot() const { return stem_ + QStringLiteral(".sqlite"); }
    QString targetNote() const { return stem_ + QStringLiteral(".cel"); }
    // Notes where the archive is written, for the clean-up after a kill.
    void noteTarget(const QString& archive) const {
        // If the note cannot be opened nothing is written and the backup goes on; the path is
        // stored absolute, in UTF-8.
        QFile f(targetNote());
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QFileInfo(archive).absoluteFilePath().toUtf8());
    }

private:
    QString folder_;
    // ".mentes-<pid>" with its folder; the lock, snapshot and note all share it, so
    // ".mentes-42.lock" and ".mentes-42.cel" both have the complete base name ".mentes-42".
    QString stem_;
    QLockFile lock_;
};

// libzip's partial file of an archive: the archive's name, a dot and six
// characters.
void RemovePartialArchives(const QString& archive) {
    const QFileInfo fi(archive);
    // For "mentes.zip" this matches "mentes.zip." followed by any six characters, hidden files
    // included.
    const QString prefix = fi.fileName() + QLatin1Char('.');
    for (const QFileInfo& p :
         fi.dir().entryInfoList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden))
        QFile::remove(p.filePath());
}

// The presence marks of running tills belong to the running store, not to
// its copy: a restored folder would look in use.
bool IsPresenceMark(const QString& relative) {
    // Relative paths from QDir use '/', so this catches the folder on every platform.
    return relative.startsWith(QLatin1String("Jelenlet/"));
}

void WriteFolderArchive(AppContext& app, const QString& archive, const BackupWork& work,
                        Progress& progress) {
    const QString dataFolder = QFileInfo(app.db.fileName()).absolutePath();
    const QString dbFile = QFileInfo(app.db.fileName()).absoluteFilePath();
    const QString snapshot = work.snapshot();
    // Any leftover snapshot of this stem is deleted before a new one is taken.
    QFile::remove(snapshot);
    app.db.snapshotTo(snapshot);

    // The target is noted before zip_open, so a kill after the partial file appears can still be
    // cleaned up.
    work.noteTarget(archive);
    zip_t* z = OpenArchive(archive);
    try {
        const QDir base(dataFolder);
        QDirIterator it(dataFolder, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = base.relativeFilePath(path);
            const QString absolute = QFileInfo(path).absoluteFilePath();
            // The live database file and the archive itself, if it lies in the data folder, are
            // skipped.
            if (IsJournal(name) || IsPresenceMark(name) || absolute == dbFile ||
                absolute == QFileInfo(archive).absoluteFilePath())
                continue;
            AddFile(z, path, name);
        }
        // The snapshot takes the live file's relative name, so a restored folder holds the copy in
        // its place.
        AddFile(z, snapshot, base.relativeFilePath(dbFile));
        CloseArchive(z, progress);
    } catch (...) {
        // Drops the unfinished archive without writing it, then lets BackupDataFolder report the
        // error.
        zip_discard(z);
        throw;
    }
}

// The name of the dump inside the archive: the database's name from the URI.
QString DumpName(const QString& uri) {
    QString name = QUrl(uri).path().section(QLatin1Char('/'), -1);
    if (name.isEmpty())
        name = QStringLiteral("adatbazis");
    return name + QStringLiteral(".sql");
}

// A plain SQL dump of the whole database by the server's own dump program, in
// one consistent snapshot of the server. The password goes through the
// environment, never on the command line.
void DumpServer(AppContext& app, const QString& target, Progress& progress) {
    const QString uri = app.db.location();
    QProcess dump;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PGPASSWORD is set only when a password is known; the rest of the environment is passed on
    // unchanged.
    const QString password = app.db.serverPassword(uri);
    if (!password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), password);
    dump.setProcessEnvironment(env);
    dump.start(QStringLiteral("pg_dump"),
               {QStringLiteral("--format=plain"), QStringLiteral("--no-owner"),
                QStringLiteral("--no-privileges"), QStringLiteral("--encoding=UTF8"),
                QStringLiteral("--file=") + target, QStringLiteral("--dbname=") + uri});
    // Fails when pg_dump cannot be found or started.
    if (!dump.waitForStarted())
        throw ArchiveError(QStringLiteral("A pg_dump program nem indítható el (telepítve van a "
                                          "PostgreSQL ügyfélprogram?)."));
    // Let the window breathe while the server writes (a busy bar).
    while (!dump.waitForFinished(100))
        progress.step(0);
    // A crash or any non-zero exit code fails the backup, with pg_dump's stderr as the reason.
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
        throw ArchiveError(QStringLiteral("A pg_dump program hibát jelzett:\r\n") +
                           QString::fromLocal8Bit(dump.readAllStandardError()).trimmed());
}

void WriteServerArchive(AppContext& app, const QString& archive, const BackupWork& work,
                        Progress& progress) {
    const QString name = DumpName(app.db.location());
    const QString dumpFile = work.snapshot();
    // The dump reuses the snapshot path, so BackupWork's destructor deletes it. The archive is
    // noted and opened only after the dump has succeeded, so a failed dump never creates the ZIP.
    QFile::remove(dumpFile);
    progress.start(0); // the dump's length is not known ahead
    DumpServer(app, dumpFile, progress);
    work.noteTarget(archive);
    zip_t* z = OpenArchive(archive);
    try {
        AddFile(z, dumpFile, name);
        CloseArchive(z, progress);
    } catch (...) {
        zip_discard(z);
        throw;
    }
}

} // namespace

QString BackupFolder(const QString& settingsFolder) {
    return QDir(settingsFolder).filePath(QStringLiteral("Archiv"));
}

// The first pass finds locks still held by another process and keeps their stems. The second pass
// deletes every other work file, unheld locks included, and for each ".cel" note it also removes
// the partial files of the archive named inside.
void RemoveStaleBackupWork(const QString& settingsFolder) {
    const QDir dir(BackupFolder(settingsFolder));
    if (!dir.exists())
        return;
    bool running = false;
    QStringList live;
    const auto hidden = QDir::Files | QDir::Hidden;
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral(".mentes-*.lock")}, hidden)) {
        QLockFile lock(fi.filePath());
        lock.setStaleLockTime(0);
        // A lock that can be taken belongs to a killed run; it is released at once and deleted in
        // the next loop.
        if (!lock.tryLock(0)) {
            // A backup of another program on this machine is running.
            running = true;
            live << fi.completeBaseName();
            continue;
        }
        lock.unlock();
    }
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral(".mentes-*")}, hidden)) {
        if (live.contains(fi.completeBaseName()))
            continue;
        if (fi.suffix() == QLatin1String("cel")) {
            QFile note(fi.filePath());
            if (note.open(QIODevice::ReadOnly)) {
                const QString archive = QString::fromUtf8(note.readAll()).trimmed();
                if (!archive.isEmpty())
                    RemovePartialArchives(archive);
            }
        }
        QFile::remove(fi.filePath());
    }
    // Partial archives written directly in this folder are swept only when no other backup runs,
    // since one of them could be its file.
    if (running)
        return;
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.zip.??????")}, hidden))
        QFile::remove(fi.filePath());
}

QString ArchiveFolder(const AppContext& app) {
    if (app.db.isServer())
        return BackupFolder(app.paths.settingsFolder);
    const QString dataFolder = QFileInfo(app.db.fileName()).absolutePath();
    // The data folder's parent gets "Archiv": "/x/Store/Data" gives "/x/Store/Archiv".
    return QDir(QFileInfo(dataFolder).absolutePath()).filePath(QStringLiteral("Archiv"));
}

QString ProposeBackupName(AppContext& app) {
    QString folder = ArchiveFolder(app);
    // A data folder in a place where the user may not make folders.
    if (!QDir().mkpath(folder))
        folder = BackupFolder(app.paths.settingsFolder);
    if (!QDir().mkpath(folder)) {
        app.ui.ErrorBox(QStringLiteral("A mappa nem hozható létre:\r\n") +
                        QDir::toNativeSeparators(folder));
        return {};
    }
    // Backups made on the same day get the same name, so a second one meets ConfirmOutputTarget's
    // question about replacing the file.
    return QDir(folder).filePath(app.clock.today().toString(QStringLiteral("yyyyMMdd")) +
                                 QStringLiteral(".zip"));
}

bool BackupDataFolder(AppContext& app, const QString& archive, Progress& progress) {
    // The archive holds every password and PIN hash of the store.
    if (!CheckRight(app, Right::Admin))
        return false;
    if (!ConfirmOutputTarget(app, archive))
        return false;
    try {
        RemoveStaleBackupWork(app.paths.settingsFolder);
        // Stale files are cleared before this lock is taken, so the clean-up never sees this run's
        // own files. Unwinding destroys work before either handler runs, so the work files are
        // already gone when the error box shows. Exceptions other than these two types propagate.
        const BackupWork work(app.paths.settingsFolder);
        if (app.db.isServer())
            WriteServerArchive(app, archive, work, progress);
        else
            WriteFolderArchive(app, archive, work, progress);
    } catch (const DbError& e) {
        progress.finish();
        app.ui.ErrorBox(QStringLiteral("Hiba az archiválás közben\r\n") + e.message());
        return false;
    } catch (const ArchiveError& e) {
        progress.finish();
        app.ui.ErrorBox(QStringLiteral("Hiba az archiválás közben\r\n") + e.message);
        return false;
    }
    progress.finish();
    app.ui.InfoBox(
        QStringLiteral("Archív állomány kész:\r\n%1").arg(QDir::toNativeSeparators(archive)));
    return true;
}
