#pragma once

#include <QString>

class Dialogs;
class MaintenanceView;

// Restores a backup archive of the program into the store at `location`.
//
// A data folder: the archive's database ("zelmoone.sqlite") is unpacked with
// the folder's other files beside the data folder and checked first (a sound
// database file, the store's tables, brought to this program's schema); only
// then does the unpacked folder take the data folder's place, and the replaced
// data folder is kept beside it as "<folder>.regi-<yyyyMMdd-HHmmss>".
// A server URI: the SQL dump in the archive is run by psql into the named
// database, which must be empty, in one transaction; then the schema is
// brought up to date.
//
// Refused while a pos uses the store (ignoreStale: see RefuseWhileInUse) and
// for a server address with a password in it. askFirst: the user confirms the
// replacement first (the window). True when the store was restored; on a
// refusal or error nothing of the store was changed.
bool RunRestore(const QString& archive, const QString& location, Dialogs& ui, MaintenanceView& view,
                bool ignoreStale = false, bool askFirst = false);
