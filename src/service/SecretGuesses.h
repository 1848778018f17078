#pragma once

#include "service/Devices.h"

#include <QDateTime>
#include <QString>
#include <vector>

struct AppContext;
class Database;

// The secrets a device types over the network, and how fast they may be
// guessed. Wrong guesses are counted in the store (core/FailedChecks.h, the
// same counts as the till's login) per device and per secret of the whole
// store, so neither a restart of the server nor another waiter's right PIN
// resets them:
// - a device waits after its own wrong guesses as the till's login does
//   (the first two free, then 1 s doubling up to 16 s);
// - once kFreeStoreGuesses wrong guesses of the secret came from anywhere,
//   every device waits kStoreGuessDelayMs after the last one: the store as a
//   whole gets a few guesses a minute, however many devices guess;
// - a count starts again after kGuessQuietMinutes without a wrong guess.
// A right guess clears nothing: two wrong PINs and then one's own PIN,
// repeated, still add up. A device with kWarnAfter wrong guesses in a row,
// or with one while the whole store is slowed, is shown to the owner at the
// till (ReviewGuessingDevices).
enum class GuessedSecret {
    Pin,            // a waiter's PIN: the PIN space of the whole store
    StornoPassword, // the storno password
    PairingCode,    // a pairing code (before any device exists: the store only)
};

inline constexpr int kFreeStoreGuesses = 5;
inline constexpr int kStoreGuessDelayMs = 20000;
inline constexpr int kGuessQuietMinutes = 15;
inline constexpr int kWarnAfter = 5;

// Milliseconds the device (0: none yet) must wait before its guess at the
// secret is checked; 0 when it may be checked now.
qint64 GuessWaitMs(AppContext& app, GuessedSecret secret, int deviceId);

// A wrong guess of the device (0: none) at the secret, at the clock's now,
// counted for the device and the store in one unit of work. Throws DbError.
void RecordWrongGuess(AppContext& app, GuessedSecret secret, int deviceId);

// A paired device, not revoked, that the owner is to hear of and has not
// been reviewed at the till since.
struct GuessingDevice {
    PairedDevice device;
    GuessedSecret secret = GuessedSecret::Pin;
    int wrongGuesses = 0; // since the warning began
    QDateTime last;
};
std::vector<GuessingDevice> GuessingDevices(Database& db);

// The owner's warning, e.g. "Sok hibás PIN-kód a(z) Pincér 3 eszközről".
QString GuessingWarning(const GuessingDevice& d);

// At the till, for a user with the administrator's right: each guessing
// device is named (GuessingWarning) with the question whether to revoke its
// pairing; yes revokes it. Either way the warning is not asked again until
// the device guesses wrong again. Store errors are shown.
void ReviewGuessingDevices(AppContext& app);
