#include "tools/Backup.h"

#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "tools/Progress.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>
#include <stdexcept>
#include <zip.h>

namespace {

struct ArchiveError : std::runtime_error {
    explicit ArchiveError(const QString& m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

bool IsJournal(const QString& name) {
    return name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String("-wal")) ||
           name.endsWith(QLatin1String("-shm"));
}

QString ZipMessage(zip_t* z) {
    return QString::fromLocal8Bit(zip_strerror(z));
}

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

void ReportProgress(zip_t*, double done, void* state) {
    static_cast<Progress*>(state)->step(int(done * 100));
}

zip_t* OpenArchive(const QString& archive) {
    int error = 0;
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

void CloseArchive(zip_t* z, Progress& progress) {
    progress.start(100);
    zip_register_progress_callback_with_state(z, 0.01, ReportProgress, nullptr, &progress);
    if (zip_close(z) < 0)
        throw ArchiveError(ZipMessage(z));
}

void WriteFolderArchive(AppContext& app, const QString& archive, Progress& progress) {
    const QString dataFolder = QFileInfo(app.db.fileName()).absolutePath();
    const QString dbFile = QFileInfo(app.db.fileName()).absoluteFilePath();
    QTemporaryDir temp;
    if (!temp.isValid())
        throw ArchiveError(temp.errorString());
    const QString snapshot = temp.filePath(QStringLiteral("snapshot"));
    app.db.snapshotTo(snapshot);

    zip_t* z = OpenArchive(archive);
    try {
        const QDir base(dataFolder);
        QDirIterator it(dataFolder, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = base.relativeFilePath(path);
            const QString absolute = QFileInfo(path).absoluteFilePath();
            if (IsJournal(name) || absolute == dbFile ||
                absolute == QFileInfo(archive).absoluteFilePath())
                continue;
            AddFile(z, path, name);
        }
        AddFile(z, snapshot, base.relativeFilePath(dbFile));
        CloseArchive(z, progress);
    } catch (...) {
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
    const QString password = app.db.serverPassword(uri);
    if (!password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), password);
    dump.setProcessEnvironment(env);
    dump.start(QStringLiteral("pg_dump"),
               {QStringLiteral("--format=plain"), QStringLiteral("--no-owner"),
                QStringLiteral("--no-privileges"), QStringLiteral("--encoding=UTF8"),
                QStringLiteral("--file=") + target, QStringLiteral("--dbname=") + uri});
    if (!dump.waitForStarted())
        throw ArchiveError(QStringLiteral("A pg_dump program nem indítható el (telepítve van a "
                                          "PostgreSQL ügyfélprogram?)."));
    // Let the window breathe while the server writes (a busy bar).
    while (!dump.waitForFinished(100))
        progress.step(0);
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
        throw ArchiveError(QStringLiteral("A pg_dump program hibát jelzett:\r\n") +
                           QString::fromLocal8Bit(dump.readAllStandardError()).trimmed());
}

void WriteServerArchive(AppContext& app, const QString& archive, Progress& progress) {
    QTemporaryDir temp;
    if (!temp.isValid())
        throw ArchiveError(temp.errorString());
    const QString name = DumpName(app.db.location());
    const QString dumpFile = temp.filePath(name);
    progress.start(0); // the dump's length is not known ahead
    DumpServer(app, dumpFile, progress);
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

QString ProposeBackupName(AppContext& app) {
    const QString folder = QDir(app.paths.settingsFolder).filePath(QStringLiteral("Archiv"));
    if (!QDir().mkpath(folder)) {
        app.ui.ErrorBox(QStringLiteral("A mappa nem hozható létre:\r\n") +
                        QDir::toNativeSeparators(folder));
        return {};
    }
    return QDir(folder).filePath(app.clock.today().toString(QStringLiteral("yyyyMMdd")) +
                                 QStringLiteral(".zip"));
}

bool BackupDataFolder(AppContext& app, const QString& archive, Progress& progress) {
    try {
        if (app.db.isServer())
            WriteServerArchive(app, archive, progress);
        else
            WriteFolderArchive(app, archive, progress);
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
    app.ui.InfoBox(QStringLiteral("Archív állomány kész, program újraindítása szükséges."));
    return true;
}
