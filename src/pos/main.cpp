#include "app/SettingsFile.h"
#include "app/StartupPaths.h"
#include "app/ui/WindowTexts.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Presence.h"
#include "core/QtTranslations.h"
#include "core/ui/FocusColour.h"
#include "print/backend/SystemPrinterOutput.h"
#include "service/ui/MainActionWiring.h"
#include "service/ui/MainWindow.h"
#include "service/ui/PosDialogs.h"
#include "service/ui/PosStartup.h"
#include "service/ui/TablePanel.h"
#include "service/ui/TablePanelWiring.h"

#include <QApplication>
#include <QLocale>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelmo.One"));
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    InstallQtTranslations(qapp);
    // A focused edit field turns sky blue in every window.
    qapp.setStyleSheet(FocusStyleSheet());

    Database db;
    PosDialogs dialogs;
    SystemPrinterOutput printers;
    AppContext app(db, dialogs);
    app.printer = &printers;
    dialogs.setContext(&app);
    app.paths = LocateSettings(ProgramFolder(QCoreApplication::applicationDirPath()),
                               CommonAppDataFolder(), UserAppDataFolder());

    Tfrm_Main window(app);
    // "kiir" as the first parameter writes the texts of every window shown into lang.ini.
    InstallLanguageTexts(app, CaptionExportRequested(qapp.arguments()), &window);
    dialogs.setOwner(&window);
    WireMainActions(window);
    TablePanel* board = InstallTablePanel(window);
    window.setSettingsWriter([](AppContext& a) { SaveWorkstationSettings(a); });
    QObject::connect(&window, &Tfrm_Main::closed, &qapp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    dialogs.holdPlaces();
    const bool started = window.start(PosStartupServices());
    dialogs.releasePlaces(started);
    // While it runs, the till marks the store as in use for the maintenance
    // program.
    std::unique_ptr<PresenceMark> presence;
    if (started) {
        presence = std::make_unique<PresenceMark>(db, app.beall.utvonal);
        OpenTablePanel(*board);
        window.show();
    }
    return qapp.exec();
}
