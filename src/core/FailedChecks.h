#pragma once

#include <QDateTime>
#include <QString>

class Database;

// Failed checks of a secret counted in the store (table belephiba), one row
// per key: how many failed and when the last one failed. In the store the
// count survives a restart and holds on every till and server alike. The
// keys are the login codes of the till (see app/Login.h) and the marks of
// the secrets guessed over the network (service/SecretGuesses.h), which
// begin with kFailedCheckMark.
struct FailedChecks {
    int count = 0;
    QDateTime last; // invalid when nothing failed
};

// The first character of every key that is not a login code.
inline constexpr char kFailedCheckMark = '*';

FailedChecks ReadFailedChecks(Database& db, const QString& key);

// Counts one more failure of the key at now and returns the count. With
// restartAfterMinutes > 0 a failure that comes that long after the one
// before starts the count again at one. Two checks failing at once on two
// connections both count. Runs in the caller's unit of work, if any.
int AddFailedCheck(Database& db, const QString& key, const QDateTime& now,
                   int restartAfterMinutes = 0);

// The key's count becomes at least atLeast (a row it has).
void RaiseFailedChecks(Database& db, const QString& key, int atLeast);

// The key's failures are forgotten.
void ForgetFailedChecks(Database& db, const QString& key);

// Milliseconds still to wait at now when the next check may come delayMs
// after the last failure; 0 when it may come now. A clock set back never
// makes the wait longer than the delay itself.
qint64 FailedCheckWaitMs(const FailedChecks& f, int delayMs, const QDateTime& now);
