#include "service/ui/PosStartup.h"

#include "app/SettingsFile.h"
#include "app/ui/FirstAdminDialog.h"
#include "app/ui/LoginDialog.h"
#include "core/AppContext.h"
#include "core/IniFile.h"
#include "service/DayCycle.h"
#include "service/ui/MainWindow.h"

namespace {

const QString kSection = QStringLiteral("Alapertek");
const QString kDataKey = QStringLiteral("Utvonal");

} // namespace

StartupServices PosStartupServices(Tfrm_Main& w) {
    StartupServices s;
    s.loadSettings = LoadWorkstationSettings;
    s.writeDataFolder = [](AppContext& app) {
        IniFile ini(app.paths.settingsFile);
        ini.writeString(kSection, kDataKey, app.beall.utvonal);
        ini.save();
    };
    s.askFirstAdmin = [&w](AppContext&, FirstAdminInput& in,
                           const StartupServices::FirstAdminCreate& create) {
        return AskFirstAdminDialog(in, &w, create);
    };
    s.login = [&w](AppContext& app) { return ShowLoginDialog(app, &w); };
    s.openDay = OpenDayShift;
    return s;
}
