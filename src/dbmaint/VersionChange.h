#pragma once

#include <QString>
#include <QStringList>

class Dialogs;
class MaintenanceView;

// Brings the store at `location` (a data folder or a server URI) of any
// earlier layout up to the schema: the order-line keys become auto-increment,
// missing tables and columns are added with their fill values, debt balances
// recomputed when their columns are new. Every step tests first, so it can run
// any number of times. Messages go through ui. Returns false when it stopped
// (nothing of the failed step is kept); `done` receives what was changed.
// It refuses while a pos uses the store (ignoreStale: see RefuseWhileInUse).
bool RunVersionChange(const QString& location, Dialogs& ui, MaintenanceView& view,
                      QStringList* done = nullptr, bool ignoreStale = false);

// The Hungarian message of a missing data folder, shared by both runs.
inline constexpr const char* kMissingDataFolder = "Nem létező adatbázis mappa.";
// True when the location names an existing folder or a server.
bool LocationExists(const QString& location);
