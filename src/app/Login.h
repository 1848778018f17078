#pragma once

#include "core/Rights.h"

#include <QString>
#include <optional>

struct AppContext;
class Database;

// The rights of the user whose login code equals the code exactly (case
// included) and whose stored password hash matches the password; nothing when
// either does not match.
std::optional<TJog> CheckCredentials(Database& db, const QString& code, const QString& password);

// What the login log keeps for a code that names no user.
inline constexpr const char* kUnknownLoginCode = "?";

// The login slow-down: after failures in a row of a code (counted in the
// store per user code, kUnknownLoginCode for codes no user has, so it
// survives a restart and holds on every till; core/FailedChecks.h, shared
// with the secrets guessed over the network) the next check of that code
// waits FailedCheckDelayMs from the last failure. A check asked for sooner is
// refused unchecked and unlogged with a message naming the seconds left.
// Milliseconds the next check of the code must still wait; 0: it may run now.
int LoginWaitMs(AppContext& app, const QString& code);

// One press of "OK" in the login window, under the slow-down: writes a naplo
// row with the user's code (kUnknownLoginCode when no user has the typed
// code), today's date, the current time and sikeres "I" or "N", committed at
// once with the count of failures. On a match the current rights become the
// user's and it returns true; otherwise it shows "Érvénytelen felhasználó,
// vagy jelszó" and returns false. It never waits itself: the window keeps its
// "OK" closed for the time LoginWaitMs gives.
bool LoginAttempt(AppContext& app, const QString& code, const QString& password);

// "Új jelszó" of the login window: the typed code and password are checked,
// logged and counted like a login; then the new password is asked twice
// (masked) and stored as a hash. Leaves the current rights alone. True when
// it was changed.
bool ChangePassword(AppContext& app, const QString& code, const QString& password);
