/*
 * Registers a handler for each named main-window action, each one a lambda that passes the shared
 * AppContext, and often the window as parent, to a window or flow function. Tfrm_Main enables only
 * actions that have a handler, runs the rights check before the handler and turns anything it
 * throws into an error box. Some handlers follow their call with window work: applying the
 * settings to the actions again, announcing a day change, or running the "aFrissit" action through
 * runAction. The report catalogue, the turnover lists and the help entries are wired in loops over
 * name lists, one handler per name.
 */
#include "service/ui/MainActionWiring.h"

#include "app/LoginLogReport.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/NtakSettingsWindow.h"
#include "app/ui/Tfrm_Beallit.h"
#include "app/ui/UsersWindow.h"
#include "app/ui/WindowTexts.h"
#include "cash/DrawerCount.h"
#include "cash/ui/CashWindow.h"
#include "cash/ui/CustomerList.h"
#include "core/AppContext.h"
#include "core/ui/QtDialogs.h"
#include "masterdata/ui/ItemLists.h"
#include "masterdata/ui/MasterLists.h"
#include "masterdata/ui/NtakMappingWindow.h"
#include "print/ui/Tfrm_NyomBeall.h"
#include "reports/Catalogue.h"
#include "reports/DayClosing.h"
#include "reports/TurnoverLists.h"
#include "reports/ui/ArchiveWindow.h"
#include "reports/ui/RevenueChartWindow.h"
#include "rooms/ui/RoomWindows.h"
#include "service/DayCycle.h"
#include "service/MainActions.h"
#include "service/SecretGuesses.h"
#include "service/ui/KitchenStationsWindow.h"
#include "service/ui/MainWindow.h"
#include "service/ui/NtakSupplyWindow.h"
#include "service/ui/Tfrm_CikkszamValaszt.h"
#include "stock/ui/CollectorLists.h"
#include "stock/ui/StockWindows.h"
#include "tools/Help.h"
#include "tools/ui/ImportWindow.h"
#include "tools/ui/SqlWindow.h"
#include "tools/ui/ToolActions.h"

#include <QDir>

// Must run after the Tfrm_Main constructor has built its actions: setActionHandler throws
// std::invalid_argument for a name it does not know, which stops the remaining wiring, and each
// call also re-runs updateActionStates. The lambdas capture app and w by reference and are stored
// in w, so they live no longer than the window they point to.
void WireMainActions(Tfrm_Main& w) {
    AppContext& app = w.app();
    w.setActionHandler(QStringLiteral("aBezar"), [&w] { w.close(); });
    w.setActionHandler(QStringLiteral("aBejelentkezes"), [&w] { w.relogin(); });
    w.setActionHandler(QStringLiteral("aBetuNovel"), [&w] { w.changeFontSize(+1); });
    w.setActionHandler(QStringLiteral("aBetuCsokkent"), [&w] { w.changeFontSize(-1); });
    w.setActionHandler(QStringLiteral("aFelhasznalok"), [&app, &w] { OpenUsersWindow(app, &w); });
    w.setActionHandler(QStringLiteral("aNevjegy"),
                       [&app, &w] { ShowAbout(&w, app.beall.BetuMeret); });
    w.setActionHandler(QStringLiteral("aBelepesiNaplo"), [&app] { LoginLogReport(app); });
    // After the settings window, applySettingsToActions works out again which actions the settings
    // switch off, such as the credit, discount and service-charge ones.
    w.setActionHandler(QStringLiteral("aBeallitas"), [&app, &w] {
        OpenSettingsWindow(app, &w);
        w.applySettingsToActions();
        // The shared settings were read again: so is the day state.
        w.notifyDayChanged();
    });
    w.setActionHandler(QStringLiteral("aNyomBeall"), [&app, &w] { RunPrinterSettings(app, &w); });
    // The devices that guessed PINs are named before the list of devices opens.
    w.setActionHandler(QStringLiteral("aKonyhaiKijelzok"), [&app, &w] {
        ReviewGuessingDevices(app);
        RunKitchenStations(app, &w);
    });

    // Day and shift cycle.
    w.setActionHandler(QStringLiteral("aUjNap"), [&app, &w] {
        if (NewDay(app))
            w.notifyDayChanged();
    });
    w.setActionHandler(QStringLiteral("aNapLezar"), [&app, &w] {
        if (CloseDay(app))
            w.notifyDayChanged();
    });
    w.setActionHandler(QStringLiteral("aRegiAdatTorles"), [&app] { DeleteOldData(app); });
    w.setActionHandler(QStringLiteral("aNyomNyitottMuszak"), [&app] { PrintOpenShifts(app); });

    // The report catalogue (the rights are checked by the actions).
    for (const auto& [action, report] : CatalogueReportActions())
        w.setActionHandler(action, [&app, r = report] { RunCatalogueReport(app, r); });

    // The turnover action name is copied into each lambda, and the catalogue loop above copies its
    // report as r, because the loop variables end with each pass while the handlers are kept.
    for (const QString& action : TurnoverListActions())
        w.setActionHandler(action, [&app, action] { RunTurnoverList(app, action); });
    w.setActionHandler(QStringLiteral("aChMegoszlas"), [&app, &w] { OpenRevenueChart(app, &w); });
    // The same chart window as aChMegoszlas, but opened with RevenueAspect::Method instead of the
    // function's default aspect.
    w.setActionHandler(QStringLiteral("aChFizmod"),
                       [&app, &w] { OpenRevenueChart(app, &w, RevenueAspect::Method); });
    w.setActionHandler(QStringLiteral("aForgArc"), [&app, &w] { OpenTurnoverArchive(app, &w); });

    // Master data and stock collectors, in browse mode.
    w.setActionHandler(QStringLiteral("aTorzsAsztal"), [&app, &w] {
        // Going through runAction means the refresh gets its own rights check and error handling,
        // and does nothing if aFrissit has no handler.
        OpenTableList(app, -1, false, &w);
        w.runAction(QStringLiteral("aFrissit"));
    });
    w.setActionHandler(QStringLiteral("aTorzsPincer"),
                       [&app, &w] { OpenWaiterList(app, -1, false, &w); });
    w.setActionHandler(QStringLiteral("aTorzsMert"),
                       [&app, &w] { OpenUnitList(app, -1, false, &w); });
    w.setActionHandler(QStringLiteral("aTorzsKat"),
                       [&app, &w] { OpenCategoryList(app, -1, false, &w); });
    w.setActionHandler(QStringLiteral("aTorzsStorno"),
                       [&app, &w] { OpenStornoReasonList(app, -1, false, &w); });
    w.setActionHandler(QStringLiteral("aTorzsFizmod"),
                       [&app, &w] { OpenPaymentMethodList(app, -1, false, &w); });
    w.setActionHandler(QStringLiteral("aTorzsArlista"), [&app, &w] {
        // The item list gets a callback that opens the item import under whatever parent widget
        // the list hands it.
        OpenItemList(app, -1, false, &w, [&app](QWidget* parent) { OpenItemImport(app, parent); });
    });
    w.setActionHandler(QStringLiteral("aTorzsNtak"), [&app, &w] { OpenNtakMapping(app, &w); });
    w.setActionHandler(QStringLiteral("aNtakBeallit"), [&app, &w] { OpenNtakSettings(app, &w); });
    w.setActionHandler(QStringLiteral("aNtakAdat"), [&app, &w] { OpenNtakSupply(app, &w); });
    w.setActionHandler(QStringLiteral("aSzoba"),
                       [&app, &w] { OpenRoomList(app, -1, false, false, &w); });
    w.setActionHandler(QStringLiteral("aTorzsGyujto"),
                       [&app, &w] { OpenCollectorList(app, -1, false, &w); });

    // Stock movements and the stock count.
    w.setActionHandler(QStringLiteral("aCassa"),
                       [&app, &w] { OpenCashRegister(app, app.clock.today(), &w); });
    w.setActionHandler(QStringLiteral("aKasszaZaras"), [&app] { CloseDrawer(app); });
    w.setActionHandler(QStringLiteral("aNapiOsszesito"), [&app] { ReprintDaySummary(app); });
    w.setActionHandler(QStringLiteral("aTorzsUgyfel"),
                       [&app, &w] { OpenCustomerList(app, -1, false, false, &w); });
    w.setActionHandler(QStringLiteral("aBevet"), [&app, &w] { OpenStockMovements(app, &w); });
    w.setActionHandler(QStringLiteral("aKeszletModosit"), [&app, &w] { OpenStockCount(app, &w); });

    // Nothing changes when ChooseLanguage returns false.
    w.setActionHandler(QStringLiteral("aNyelv"), [&app, &w] {
        QString name;
        if (!ChooseLanguage(app, &w, name))
            return;
        // Lang holds the chosen name joined onto the language folder derived from the settings
        // folder, not the bare name.
        app.beall.Lang = QDir(LanguageFolder(app.paths.settingsFolder)).filePath(name);
        // Texts are refreshed only when the window has a LanguageTexts child; without one, only
        // the setting changes.
        if (auto* texts = w.findChild<LanguageTexts*>())
            texts->refresh(&w);
    });

    // Tools and help.
    w.setActionHandler(QStringLiteral("aSzabadLekerdezes"), [&app, &w] {
        // A refresh follows the SQL window, again through runAction.
        OpenSqlWindow(app, &w);
        // The statements may have changed tables and orders.
        w.runAction(QStringLiteral("aFrissit"));
    });
    // The backup copies the store while it is in use: the program goes on.
    w.setActionHandler(QStringLiteral("aMentes"), [&app, &w] { RunBackup(app, &w); });
    // Maps each help action name to the target that OpenHelpTarget opens.
    const std::pair<const char*, HelpTarget> help[] = {{"aSugo", HelpTarget::Index},
                                                       {"aDokumentacio", HelpTarget::Documentation},
                                                       {"aLevel", HelpTarget::Mail},
                                                       {"aHonlap", HelpTarget::HomePage},
                                                       {"aUjdonsag", HelpTarget::News}};
    // The names are plain ASCII literals, so QLatin1String converts them as they are; the target
    // is copied into the lambda.
    for (const auto& [name, target] : help)
        w.setActionHandler(QLatin1String(name), [&app, t = target] { OpenHelpTarget(app, t); });
}
