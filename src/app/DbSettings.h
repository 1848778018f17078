#pragma once

#include <QStringList>

#include <QString>
#include <optional>

class Database;
struct TTulajdonos;
struct AppContext;
struct TBeall;

// The shared settings of the beallit row. Its flags are on only for "I";
// null numbers read as their defaults (defafakulcs 27, kedvsor and szervsor 0),
// null passwords as empty. stornojelszo and szervizjelszo hold password hashes.

// Reads the first beallit row into beall; a missing row gives the defaults.
void ReadDbSettings(Database& db, TBeall& beall);
void LoadDbSettings(AppContext& app);

// Writes the beallit fields of beall into the first row (creating it when
// the table is empty).
void WriteDbSettings(Database& db, const TBeall& beall);

// The settings of the waiters' phones in the beallit row: whether a waiter
// may settle a table in cash on the phone ("Fizetés a pincér eszközén"), and
// the minutes after which an idle waiter's session on a phone ends.
inline constexpr int kDefaultWaiterIdleMinutes = 5;
inline constexpr int kMaxWaiterIdleMinutes = 240;
struct WaiterDeviceSettings {
    bool payOnDevice = false;
    int idleMinutes = kDefaultWaiterIdleMinutes; // 1..kMaxWaiterIdleMinutes

    bool operator==(const WaiterDeviceSettings&) const = default;
};
// Null or out-of-range values read as the defaults.
WaiterDeviceSettings ReadWaiterDeviceSettings(Database& db);
// Writes them into the first beallit row (which must exist).
void WriteWaiterDeviceSettings(Database& db, const WaiterDeviceSettings& s);

// Stored passwords the settings window removes ("Jelszó törlése"): without a
// password an empty entry passes.
struct PasswordClears {
    bool storno = false;
    bool service = false;
};

// "OK" of the settings window: the shared settings and the owner's data are
// written in one unit of work; typed passwords (non-empty) replace the stored
// hashes, empty ones keep them unless they are to be cleared. On success the context's settings
// become beall with the owner applied; on failure the user is told and nothing changes. True when
// saved.
bool SaveSettings(AppContext& app, TBeall beall, const TTulajdonos& owner,
                  const QString& typedStornoPassword, const QString& typedServicePassword,
                  PasswordClears clears = {},
                  const std::optional<WaiterDeviceSettings>& waiter = std::nullopt);

// Which actions the shared settings make available; the main window shows
// and enables its actions accordingly after every load.
struct DbSettingsActions {
    bool discount = false;      // "Kedvezmény" and "Csak ebből": a discount item is set
    bool serviceCharge = false; // "Szervizdíj most": a service-charge item is set
};
DbSettingsActions ActionsFor(const TBeall& beall);

// The captions of the settings changed from before to after that take effect
// only at the next start (the data folder, the full screen); every other
// setting is used from the moment it is saved.
QStringList SettingsNeedingRestart(const TBeall& before, const TBeall& after);
