#pragma once

#include <QString>

class Dialogs;

// The version change and the maintenance run only while no pos uses the
// store. A running pos is seen by its presence mark: a fresh mark refuses the
// run with a message; a stale one (a pos that ended without removing it)
// refuses too unless ignoreStale, which removes it. True when the run must
// not go on; then nothing was changed.
bool RefuseWhileInUse(const QString& location, Dialogs& ui, bool ignoreStale);
