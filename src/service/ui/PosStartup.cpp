#include "service/ui/PosStartup.h"

#include "app/SettingsFile.h"
#include "core/AppContext.h"
#include "core/IniFile.h"
#include "service/DayCycle.h"

namespace {

const QString kSection = QStringLiteral("Alapertek");
const QString kDataKey = QStringLiteral("Utvonal");

} // namespace

StartupServices PosStartupServices() {
    StartupServices s;
    s.loadSettings = LoadWorkstationSettings;
    s.writeDataFolder = [](AppContext& app) {
        IniFile ini(app.paths.settingsFile);
        ini.writeString(kSection, kDataKey, app.beall.utvonal);
        ini.save();
    };
    s.openDay = OpenDayShift;
    return s;
}
