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
#include <QTemporaryDir>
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

void WriteArchive(AppContext& app, const QString& archive, Progress& progress) {
    const QString dataFolder = QFileInfo(app.db.fileName()).absolutePath();
    const QString dbFile = QFileInfo(app.db.fileName()).absoluteFilePath();
    QTemporaryDir temp;
    if (!temp.isValid())
        throw ArchiveError(temp.errorString());
    const QString snapshot = temp.filePath(QStringLiteral("snapshot"));
    app.db.snapshotTo(snapshot);

    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString message = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw ArchiveError(message);
    }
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
        progress.start(100);
        zip_register_progress_callback_with_state(z, 0.01, ReportProgress, nullptr, &progress);
        if (zip_close(z) < 0)
            throw ArchiveError(ZipMessage(z));
    } catch (...) {
        zip_discard(z);
        throw;
    }
}

} // namespace

const QString kServerBackupRefused = QStringLiteral(
    "Az adatbázis egy adatbázis-kiszolgálón van, ezért a program nem tudja ZIP állományba "
    "archiválni. A kiszolgáló mentését a kiszolgáló saját eszközeivel (pg_dump) kell "
    "elvégezni.");

QString ProposeBackupName(AppContext& app) {
    if (app.db.isServer()) {
        app.ui.ErrorBox(kServerBackupRefused);
        return {};
    }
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
    if (app.db.isServer()) {
        app.ui.ErrorBox(kServerBackupRefused);
        return false;
    }
    try {
        WriteArchive(app, archive, progress);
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
