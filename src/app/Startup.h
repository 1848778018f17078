#pragma once

#include <QDate>
#include <QString>
#include <functional>

struct AppContext;
class Database;

// The window caption of the running program.
QString MainCaption(const QString& owner);

// What start-up needs from the windows and from the other parts of the
// program. Each is optional: an unset step is skipped.
struct StartupServices {
    // Reads the settings file into TBeall (beall.utvonal is the data folder).
    std::function<void(AppContext&)> loadSettings;
    // Writes beall.utvonal under "Utvonal" in "Alapertek" at once.
    std::function<void(AppContext&)> writeDataFolder;
    // Called as soon as the store is open, before the login window: the
    // program marks the store as in use from here on.
    std::function<void(AppContext&)> storeOpened;
    // Opens the business day and shift chosen at start (the day cycle).
    std::function<bool(AppContext&, int shift, const QDate& day)> openDay;
    // Called once the store is open and current, just before the first window
    // that waits for the user (the first administrator, the login): the
    // program builds its main window and board while that window waits.
    std::function<void()> whileWaitingForLogin;
};

// Reads the first tulajdonos row into the owner fields of TBeall.
void LoadOwner(AppContext& app);

// The start-up sequence up to showing the main window. The paths of the
// context must be located (LocateSettings). Sets state.StartFailed and
// returns false when the program has to close; in that case nothing is
// written to the settings file (only a missing data folder is written back,
// at once, before the database opens).
bool RunStartup(AppContext& app, const StartupServices& services);

// Asks for the first administrator until one is stored or the dialog is
// cancelled; true when stored.
bool AskAndCreateFirstAdministrator(AppContext& app);

// The login window until a user logs in (true) or it is cancelled (false);
// every attempt is logged.
bool AskLogin(AppContext& app);
