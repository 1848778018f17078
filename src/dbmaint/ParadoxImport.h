#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class Dialogs;
class MaintenanceView;

// How many rows of one old table came over.
struct ImportedTable {
    QString table;
    int rows = 0;
};

// Moves an old data folder of the previous table engine (".DB" tables with
// their ".MB" memo files) into a new store at `location`: a data folder
// without a database, or an empty database on a server. Each old table
// becomes a table of the same name with the columns the old file has (the
// schema's type for a column the schema knows), and its rows are copied with
// text from Windows-1250; passwords and PINs found in the clear are hashed on
// the way in. The copy is one unit of work: an error leaves the new store
// empty (a database file it created is removed again). Then the version
// change adds what the old layout lacks and the maintenance builds the
// indexes. Nothing in the old folder is changed. Messages go through ui; the
// last one lists the rows per table. `notes` receives what was left out
// (binary fields, names that are no SQL names). True when everything ran.
bool ImportParadoxFolder(const QString& oldFolder, const QString& location, Dialogs& ui,
                         MaintenanceView& view, std::vector<ImportedTable>* imported = nullptr,
                         QStringList* notes = nullptr);
