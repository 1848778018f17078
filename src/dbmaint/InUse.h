#pragma once

#include <QString>

class Dialogs;

// The version change and the maintenance run only while no pos uses the
// store. A running pos is seen by its presence mark: a fresh mark refuses the
// run with a message; a stale one (a pos that ended without removing it)
// refuses too unless ignoreStale, which removes it. True when the run must
// not go on; then nothing was changed.
bool RefuseWhileInUse(const QString& location, Dialogs& ui, bool ignoreStale);

// A server address with a password in it is refused (the password would be
// visible to every user of the machine): an error naming the safe ways, and
// true. False for any other location.
bool RefusePasswordInLocation(const QString& location, Dialogs& ui);
