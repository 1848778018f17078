#pragma once

#include <QString>

class Database;

// The database file of a data folder.
QString DatabaseFile(const QString& dataFolder);
bool DataFolderHasDatabase(const QString& dataFolder);

// Creates the folder when needed and a new database with the whole schema,
// seed rows, one beallit and one tulajdonos row. Returns false (and changes
// nothing) when the folder already holds a database. Throws DbError.
bool CreateDataFolder(const QString& dataFolder);

// Opens the database of an existing data folder; never creates one.
// Throws DbError when there is none or it cannot be opened.
void OpenDataFolder(Database& db, const QString& dataFolder);
