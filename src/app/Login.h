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

// One press of "OK" in the login window: writes a naplo row with the user's
// code (kUnknownLoginCode when no user has the typed code), today's date, the
// current time and sikeres "I" or "N", committed at once. On a match the
// current rights become the user's and it returns true; otherwise it shows
// "Érvénytelen felhasználó, vagy jelszó" and returns false, from the third
// failure in a row after a wait that doubles from 1 s up to 16 s.
bool LoginAttempt(AppContext& app, const QString& code, const QString& password);

// "Új jelszó" of the login window: the typed code and password must match;
// then the new password is asked twice (masked) and stored as a hash. Writes
// no log row and leaves the current rights alone. True when it was changed.
bool ChangePassword(AppContext& app, const QString& code, const QString& password);
