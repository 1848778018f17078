/*
 * Starts the maintenance program as a window or as a command line, depending on whether any
 * argument was given. The window path sets up Hungarian locale and translations, finds and
 * relocates the settings, reads the workstation settings, and opens the window on the configured
 * data path. The command line path runs on the standard streams with a QCoreApplication only.
 */
#include "app/SettingsFile.h"
#include "app/StartupPaths.h"
#include "core/IniFile.h"
#include "core/QtTranslations.h"
#include "core/Settings.h"
#include "dbmaint/CommandLine.h"
#include "dbmaint/ui/MaintenanceWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
    // Without arguments the window; with them the command line, which needs
    // no display.
    if (argc <= 1) {
        QApplication app(argc, argv);
        QApplication::setApplicationName(
            QStringLiteral("Zelmo.One program - adatbázis karbantartás"));
        QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
        InstallQtTranslations(app);
        AppPaths paths = LocateSettings(ProgramFolder(QCoreApplication::applicationDirPath()),
                                        CommonAppDataFolder(), UserAppDataFolder());
        // Relocation runs before the settings file is read, so the read uses the file's current
        // place.
        RenameAndRelocateSettings(paths);
        TBeall beall;
        ReadWorkstationSettings(beall, IniFile(paths.settingsFile), paths.settingsFolder);
        MaintenanceWindow window(beall.utvonal);
        window.show();
        return app.exec();
    }
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int rc = RunDbmaintCommandLine(app.arguments().mid(1), in, out, err);
    out.flush();
    err.flush();
    return rc;
}
