/*
 * Works out where the settings file lives. The program folder is used when it already holds the
 * file. Otherwise a subfolder of the common data folder is used when a test file can be created in
 * it, and failing that the same subfolder under the user's data folder. The old file name is
 * renamed before relocating, so a renamed file in the program folder is found and moves the
 * settings there.
 */
#include "app/StartupPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString SettingsFileIn(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(kSettingsFileName));
}

// A folder we can keep the settings in: it exists (or can be made) and a
// file can be created in it.
bool UsableFolder(const QString& folder) {
    // mkpath also makes missing parents and succeeds on an existing folder. The probe file is
    // removed automatically when probe goes out of scope.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".probe-XXXXXX")));
    return probe.open();
}

} // namespace

QString ProgramFolder(const QString& applicationDirPath) {
    QString folder = QDir::cleanPath(applicationDirPath);
    // The size check keeps a lone root "/" from being chopped to an empty string.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return QDir::toNativeSeparators(folder);
}

QString CommonAppDataFolder() {
    const QString over = qEnvironmentVariable(kCommonDirVariable);
    if (!over.isEmpty())
        return over;
    return QStringLiteral("/var/lib");
}

QString UserAppDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool RenameOldSettingsFile(const QString& folder) {
    const QDir dir(folder);
    const QString oldFile = dir.filePath(QString::fromLatin1(kOldSettingsFileName));
    const QString newFile = dir.filePath(QString::fromLatin1(kSettingsFileName));
    if (!QFileInfo(oldFile).isFile() || QFileInfo::exists(newFile))
        return false;
    return QFile::rename(oldFile, newFile);
}

AppPaths LocateSettings(const QString& programFolder, const QString& commonFolder,
                        const QString& userFolder) {
    AppPaths paths;
    paths.programFolder = programFolder;
    if (QFileInfo(SettingsFileIn(programFolder)).isFile()) {
        paths.settingsFolder = programFolder;
    } else {
        const QString sub = QString::fromLatin1(kSettingsSubfolder);
        const QString common = QDir(commonFolder).filePath(sub);
        // The user folder is taken without a probe, as the last choice.
        paths.settingsFolder = UsableFolder(common) ? common : QDir(userFolder).filePath(sub);
    }
    paths.settingsFile = SettingsFileIn(paths.settingsFolder);
    return paths;
}

void RenameAndRelocateSettings(AppPaths& paths) {
    // The program folder is renamed first, because the check below depends on the name it ends up
    // with.
    RenameOldSettingsFile(paths.programFolder);
    RenameOldSettingsFile(paths.settingsFolder);
    if (QFileInfo(SettingsFileIn(paths.programFolder)).isFile()) {
        paths.settingsFolder = paths.programFolder;
        paths.settingsFile = SettingsFileIn(paths.programFolder);
    }
}
