#include "app/DbSettings.h"
#include "app/PoswebSettings.h"
#include "app/SettingsFile.h"
#include "app/Startup.h"
#include "app/StartupPaths.h"
#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/IniFile.h"
#include "core/Schema.h"
#include "core/Version.h"
#include "dbmaint/TerminalDialogs.h"
#include "print/Printer.h"
#include "print/PrinterCsv.h"
#include "print/ReceiptWidth.h"
#include "print/backend/SystemPrinterOutput.h"
#include "service/NtakSenderThread.h"
#include "web/PoswebServer.h"
#include "web/PrintWorkers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QTextStream>
#include <QThread>
#include <cstdio>

// The web program of the kitchen screens and the waiters' phones: reads the
// same settings file and store as pos, and serves the pages and live updates
// until stopped. It prints on the printers of the settings as pos does; the
// graphic prints need a GUI application, which runs without a screen.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zelmo.One posweb"));
    QCoreApplication::setApplicationVersion(ProgramVersion());
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));

    QCommandLineParser args;
    args.setApplicationDescription(
        QStringLiteral("Konyhai kijelzők és pincér eszközök webkiszolgálója (a pos "
                       "beállításaival)."));
    args.addHelpOption();
    args.addVersionOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("A port (0: egy szabad port)."),
                                        QStringLiteral("port"));
    const QCommandLineOption addressOption(
        QStringLiteral("cim"), QStringLiteral("A figyelési cím."), QStringLiteral("cim"));
    args.addOption(portOption);
    args.addOption(addressOption);
    args.process(qapp);

    Database db;
    // Without windows, messages go to the log and every question is declined.
    QTextStream out(stdout);
    QTextStream err(stderr);
    TerminalDialogs dialogs(out, err);
    AppContext app(db, dialogs);
    SystemPrinterOutput printers;
    app.paths = LocateSettings(ProgramFolder(QCoreApplication::applicationDirPath()),
                               CommonAppDataFolder(), UserAppDataFolder());
    // Each printer prints on a thread of its own with a time limit: a printer
    // that takes no data holds up neither the server nor the other printers.
    const QString printerList = PrinterListFile(app);
    PrintWorkers queued(printers, PrintWorkers::kLimitMs, [printerList](const QString& name) {
        try {
            for (const TNyomtato& p : ReadPrinterFile(printerList))
                if (p.nyomtato_nev.trimmed() == name.trimmed())
                    return p.nyomtato;
        } catch (const PrinterFileError&) {
        }
        return 0;
    });
    app.printer = &queued;
    const IniFile ini(app.paths.settingsFile);
    ReadWorkstationSettings(app.beall, ini, app.paths.settingsFolder);
    PoswebSettings settings = ReadPoswebSettings(ini);
    if (args.isSet(portOption)) {
        bool ok = false;
        settings.port = args.value(portOption).toInt(&ok);
        if (!ok || settings.port < 0 || settings.port > 65535) {
            std::fprintf(stderr, "Érvénytelen port: %s\n", qPrintable(args.value(portOption)));
            return 2;
        }
    }
    if (args.isSet(addressOption))
        settings.address = args.value(addressOption);

    // Started beside pos, both may bring an older store up to date at the
    // same moment: the one that loses waits and looks again.
    for (int attempt = 1;; ++attempt) {
        try {
            if (!db.isOpen())
                OpenDataFolder(db, app.beall.utvonal);
            UpgradeSchema(db);
            LoadOwner(app);
            LoadDbSettings(app);
            break;
        } catch (const DbError& e) {
            if (attempt == 5) {
                std::fprintf(stderr, "Adatbázis megnyitása sikertelen (%s): %s\n",
                             qPrintable(app.beall.utvonal), qPrintable(e.message()));
                return 1;
            }
            QThread::sleep(2);
        }
    }

    // The bills are laid out for printer 1 as on the till.
    ApplyReceiptWidth(app);

    PoswebServer server(app, settings);
    QString error;
    if (!server.start(error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("Konyhai kijelzők: %s/\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    // The NTAK messages of the store go out from here too while it is up.
    NtakSenderThread ntak(app.beall.utvonal, NtakSenderThread::HolderName(QStringLiteral("posweb")),
                          db.serverPassword(app.beall.utvonal));
    ntak.start();
    return qapp.exec();
}
