#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

struct AppContext;
class Database;

// Browser devices paired with the store: kitchen screens (kind "konyha",
// bound to one station) and waiters' phones (kind "pincér"). A device is
// paired with a one-time code shown in the owner's window; it then holds a
// random token. The store keeps only hashes of codes and tokens, so a copy of
// the database lets nobody in.

inline const QString kDeviceKitchen = QStringLiteral("konyha");
inline const QString kDeviceWaiter = QStringLiteral("pincér");

// How long a pairing code is valid.
inline constexpr int kPairingMinutes = 10;

struct PairingCode {
    QString code;      // as shown and typed ("ABCD-EFGH")
    QDateTime expires; // the clock's time
    QString url;       // the pairing page with the code
};

struct PairedDevice {
    int id = 0;
    QString name;
    QString kind;
    int stationId = 0; // 0 for a waiter's device
    QDateTime created;
    QDateTime lastSeen; // invalid until the device first connects
    bool revoked = false;
};

// A new code for a device of the kind (kDeviceKitchen needs a station),
// valid for kPairingMinutes from the clock's now; baseUrl is where posweb is
// reached (PoswebBaseUrl). Throws DbError.
PairingCode NewPairingCode(AppContext& app, const QString& kind, int stationId,
                           const QString& baseUrl);
// The same with the address read from the settings file.
PairingCode NewPairingCode(AppContext& app, const QString& kind, int stationId);

struct PairingResult {
    bool ok = false;
    QString message; // Hungarian refusal when !ok
    QString token;   // handed to the device once; never stored
    PairedDevice device;
};

// Trades a code for a device token: the code must exist, be unused and not
// expired; it is used up in the same unit of work. deviceName may be empty
// (a name is made from the kind). Throws DbError.
PairingResult ClaimPairingCode(AppContext& app, const QString& code, const QString& deviceName);

// The device holding the token, unless it is unknown or revoked.
std::optional<PairedDevice> DeviceByToken(Database& db, const QString& token);
// Notes when the device was last seen (the clock's now).
void TouchDevice(AppContext& app, int deviceId);

std::vector<PairedDevice> ListDevices(Database& db);
// Revokes the device: its token is refused from now on. Throws DbError.
void RevokeDevice(AppContext& app, int deviceId);

// The code as stored for comparison: upper case, without separators and
// blanks; empty when it holds a character a code never has.
QString NormalisedPairingCode(const QString& typed);
