#pragma once

#include <QString>

class Dialogs;
class MaintenanceView;

// The maintenance of the store at `location`: on the file store an integrity
// check first, and a damaged file is recovered into a fresh one (the damaged
// file is kept beside it); then the order lines without a date are deleted
// and every table's indexes are rebuilt in the schema's order, the history
// tables "r0*" and "r1*" last. A table whose indexes cannot be rebuilt is
// reported and the others are still done. It refuses while a pos uses the
// store (ignoreStale: see RefuseWhileInUse). True when everything succeeded.
bool RunMaintenance(const QString& location, Dialogs& ui, MaintenanceView& view,
                    bool ignoreStale = false);
