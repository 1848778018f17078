#include "app/SettingsFile.h"
#include "app/Startup.h"
#include "app/StartupPaths.h"
#include "app/ui/WindowTexts.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Presence.h"
#include "core/QtTranslations.h"
#include "core/Version.h"
#include "core/ui/FocusColour.h"
#include "dbmaint/ui/FirstStartWindow.h"
#include "print/backend/SystemPrinterOutput.h"
#include "service/KitchenRuns.h"
#include "service/NtakSenderThread.h"
#include "service/SecretGuesses.h"
#include "service/ui/MainActionWiring.h"
#include "service/ui/MainWindow.h"
#include "service/ui/NtakSupplyWindow.h"
#include "service/ui/PosDialogs.h"
#include "service/ui/PosStartup.h"
#include "service/ui/TablePanel.h"
#include "service/ui/TablePanelWiring.h"
#include "tools/Backup.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char* const kUsage =
    "Használat: pos [--version] [--help] [kiir]\n"
    "  (paraméter nélkül)  a pénztárprogram; az első indításkor megkérdezi, milyen\n"
    "                      adatmappával induljon (új, üres vagy bemutató)\n"
    "  kiir                minden megjelenő ablak szövegét a lang.ini fájlba írja\n"
    "  --version           a program változata\n"
    "  --help              ez a leírás\n"
    "A beállítási mappa: a program mappája, ha ott van ZelmoOne.ini, különben\n"
    "$ZELMOONE_COMMON_DIR/ZelmoOne (alapértelmezés /var/lib/ZelmoOne), ha az nem\n"
    "írható, ~/.local/share/ZelmoOne.\n";

// The options answered without a display; -1 when the program is to start.
int AnswerWithoutWindow(int argc, char* argv[]) {
    if (argc < 2)
        return -1;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("Zelmo.One pos %s\n", ProgramVersion().toUtf8().constData());
        return 0;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (const int rc = AnswerWithoutWindow(argc, argv); rc >= 0)
        return rc;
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
    // A workstation that was never set up asks for its data folder first.
    if (!OfferFirstStart(app.paths, dialogs))
        return 0;

    // "kiir" as the first parameter writes the texts of every window shown into lang.ini.
    InstallLanguageTexts(app, CaptionExportRequested(qapp.arguments()), &qapp);
    // What a backup killed earlier left in "Archiv" goes.
    RemoveStaleBackupWork(app.paths.settingsFolder);

    // The login window comes first; the main window and the board are built
    // while the user types.
    std::unique_ptr<Tfrm_Main> window;
    TablePanel* board = nullptr;
    const auto build = [&] {
        if (window)
            return;
        window = std::make_unique<Tfrm_Main>(app);
        dialogs.setOwner(window.get());
        WireMainActions(*window);
        board = InstallTablePanel(*window);
        window->setSettingsWriter([](AppContext& a) { SaveWorkstationSettings(a); });
        QObject::connect(window.get(), &Tfrm_Main::closed, &qapp, &QCoreApplication::quit,
                         Qt::QueuedConnection);
    };
    // From the moment the store is open (the login window included) the till
    // marks it as in use for the maintenance program.
    std::unique_ptr<PresenceMark> presence;
    StartupServices services = PosStartupServices();
    services.storeOpened = [&presence, &db](AppContext& a) {
        presence = std::make_unique<PresenceMark>(db, a.beall.utvonal);
    };
    services.whileWaitingForLogin = [&build] { BuildAfterFirstWindowPainted(build); };
    dialogs.holdPlaces();
    const bool ran = RunStartup(app, services);
    build();
    const bool started = window->finishStart(ran);
    dialogs.releasePlaces(started);
    if (!started)
        presence.reset();
    // The NTAK messages of the store go out from the till too while it runs.
    std::unique_ptr<NtakSenderThread> ntak;
    if (started) {
        ntak = std::make_unique<NtakSenderThread>(
            app.beall.utvonal, NtakSenderThread::HolderName(QStringLiteral("pos")),
            db.serverPassword(app.beall.utvonal));
        ntak->start();
        InstallNtakStatusMark(*window, app);
        OpenTablePanel(*board);
        window->show();
        // Kitchen sends a stopped till left unprinted are offered once the
        // window is up; the owner hears of devices that guessed PINs.
        QTimer::singleShot(0, window.get(), [&app, board] {
            OfferUnfinishedKitchenRuns(app);
            ReviewGuessingDevices(app);
            board->refresh();
        });
    }
    return qapp.exec();
}
