/*
 * Decides whether a file the user chose may be written: it must be named, must not be a folder,
 * and must lie outside the local data folder, compared after resolving symbolic links.
 * ConfirmOutputTarget ties this check to the open store through LocalDataFolder, and then asks
 * before replacing an existing file.
 */
#include "core/OutputTarget.h"

#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/SqlDialect.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The path with every existing part resolved (symbolic links followed), so
// that two names of one place compare equal even when the file is not there.
QString Resolved(const QString& path) {
    QFileInfo fi(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QStringList rest;
    // Walks up to the nearest part that exists or is a dangling link, collecting the missing
    // names; e.g. /d/link/new/a.csv, where only /d/link exists and links to /srv/db, resolves to
    // /srv/db/new/a.csv.
    while (!fi.exists() && !fi.isSymLink()) {
        const QString parent = fi.path();
        if (parent == fi.filePath())
            break;
        rest.prepend(fi.fileName());
        fi = QFileInfo(parent);
    }
    QString base = fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
    if (base.isEmpty())
        base = fi.absoluteFilePath();
    for (const QString& part : rest)
        base = QDir(base).filePath(part);
    return QDir::cleanPath(base);
}

bool Inside(const QString& path, const QString& folder) {
    // The added slash keeps a sibling such as /data2 from counting as inside /data; the comparison
    // is exact, case included.
    return path == folder ||
           path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

} // namespace

QString OutputTargetProblem(const QString& dataFolder, const QString& file) {
    if (file.trimmed().isEmpty())
        return QStringLiteral("Nincs megadva a fájl neve.");
    if (QFileInfo(file).isDir())
        return QStringLiteral("A megadott név egy mappa:\r\n%1")
            .arg(QDir::toNativeSeparators(file));
    if (dataFolder.trimmed().isEmpty())
        return {};
    const QString target = Resolved(file);
    const QString data = Resolved(dataFolder);
    if (!Inside(target, data))
        return {};
    return QStringLiteral("A fájl nem kerülhet az adatmappába, mert ott az adatbázis van (egy "
                          "ottani fájl felülírhatja vagy bekerülhet a mentésbe):\r\n%1\r\n"
                          "Válasszon másik mappát.")
        .arg(QDir::toNativeSeparators(file));
}

QString LocalDataFolder(const AppContext& app) {
    // An open file store gives its own folder; otherwise the configured path serves, unless it
    // names a server.
    if (app.db.isOpen() && !app.db.isServer() && !app.db.fileName().isEmpty())
        return QFileInfo(app.db.fileName()).absolutePath();
    if (!app.beall.utvonal.isEmpty() && !IsServerLocation(app.beall.utvonal))
        return app.beall.utvonal;
    return {};
}

bool ConfirmOutputTarget(const AppContext& app, const QString& file) {
    if (const QString problem = OutputTargetProblem(LocalDataFolder(app), file);
        !problem.isEmpty()) {
        app.ui.ErrorBox(problem);
        return false;
    }
    // Only after the folder check, so a refused target is never offered for overwriting.
    if (!QFileInfo::exists(file))
        return true;
    return app.ui.ConfirmBoxDefaultNo(QStringLiteral("A(z) %1 fájl már létezik.\r\nFelülírja?")
                                          .arg(QDir::toNativeSeparators(file)),
                                      QStringLiteral("Mentés"));
}
