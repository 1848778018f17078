/*
 * Handles the first start of a workstation: deciding that it was never set up, proposing a data
 * folder, and preparing the chosen one. SetUpFirstDataFolder validates the path, creates or takes
 * the database, and on a demo choice fills demo data with its login and printer list. It writes
 * the settings file last, so a failure before that leaves no settings file behind, and
 * IsFirstStart can report a first start again.
 */
#include "dbmaint/FirstStart.h"

#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/IniFile.h"
#include "dbmaint/CommandLine.h"
#include "dbmaint/DemoData.h"
#include "dbmaint/FileRecovery.h"
#include "print/PrinterCsv.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char* const kPrinterFile = "Nyomtato.csv";

// The default data folder is "Data" inside the settings folder.
QString DefaultDataFolderOf(const AppPaths& paths) {
    return QDir(paths.settingsFolder).filePath(QStringLiteral("Data"));
}

} // namespace

bool IsFirstStart(const AppPaths& paths) {
    return !QFileInfo::exists(paths.settingsFile) &&
           !DataFolderHasDatabase(DefaultDataFolderOf(paths));
}

QString ProposedDataFolder(const QString& homeFolder) {
    return QDir::toNativeSeparators(QDir(homeFolder).filePath(QStringLiteral("ZelmoOne/Data")));
}

QString SetUpFirstDataFolder(const AppPaths& paths, const FirstStartChoice& choice) {
    // Normalised to forward slashes and cleaned; the emptiness test below looks at the raw trimmed
    // input instead.
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(choice.folder.trimmed()));
    if (choice.folder.trimmed().isEmpty())
        return QStringLiteral("Adja meg az adatmappa helyét!");
    if (!QDir::isAbsolutePath(folder))
        return QStringLiteral("Az adatmappát teljes elérési úttal adja meg (például %1)!")
            .arg(ProposedDataFolder(QDir::homePath()));
    if (QFileInfo(folder).exists() && !QFileInfo(folder).isDir())
        return QStringLiteral("Ezen a néven már van egy fájl, nem mappa:\r\n%1")
            .arg(QDir::toNativeSeparators(folder));
    if (!QDir().mkpath(folder))
        return QStringLiteral("Az adatmappa nem hozható létre:\r\n%1")
            .arg(QDir::toNativeSeparators(folder));
    if (!QDir().mkpath(paths.settingsFolder))
        return QStringLiteral("A beállítási mappa nem hozható létre:\r\n%1")
            .arg(QDir::toNativeSeparators(paths.settingsFolder));

    try {
        if (DataFolderHasDatabase(folder)) {
            // A database someone made before is taken as it is, never
            // overwritten; a damaged file is no database to start on.
            const QStringList findings = CheckDatabaseFile(DatabaseFile(folder));
            // Only the first finding is shown to the user.
            if (!findings.isEmpty())
                return QStringLiteral("A mappában lévő adatbázisfájl sérült vagy nem adatbázis:"
                                      "\r\n%1\r\n%2")
                    .arg(QDir::toNativeSeparators(DatabaseFile(folder)), findings.value(0));
        } else {
            CreateDataFolder(folder);
            if (choice.demo) {
                {
                    // The connection is closed at the end of this block, before AddAdministrator
                    // works on the folder.
                    Database db;
                    OpenDataFolder(db, folder);
                    FillDemoData(db);
                }
                // The demo login uses the same text as both name and password.
                AddAdministrator(folder, QString::fromLatin1(kDemoAdmin),
                                 QString::fromLatin1(kDemoAdmin));
            }
        }
        const QString printers = QDir(paths.settingsFolder).filePath(QLatin1String(kPrinterFile));
        // The demo printer list never overwrites an existing printer file; it is written on a demo
        // choice even when an existing database was taken.
        if (choice.demo && !QFileInfo::exists(printers))
            WritePrinterFile(printers, DemoPrinters());
    } catch (const DbError& e) {
        return QStringLiteral("Az adatmappa létrehozása sikertelen:\r\n") + e.message();
    } catch (const PrinterFileError& e) {
        return QStringLiteral("A nyomtatók listája nem írható:\r\n") + e.message();
    }

    // Reached only after the folder is ready; the path is stored with native separators.
    IniFile ini(paths.settingsFile);
    ini.writeString(QStringLiteral("Alapertek"), QStringLiteral("Utvonal"),
                    QDir::toNativeSeparators(folder));
    if (!ini.save())
        return QStringLiteral("A beállítási fájl nem írható:\r\n%1")
            .arg(QDir::toNativeSeparators(paths.settingsFile));
    return {};
}
