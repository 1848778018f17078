#pragma once

#include <QString>
#include <functional>

class Database;

// The store a workstation works on is named by its location (the settings
// file's Utvonal): a data folder holding the SQLite database file, or a
// PostgreSQL connection URI ("postgresql://host/database") for a server that
// several tills share.

// True for a server URI that carries a password: such a location must never be
// written to the settings file (libpq reads passwords from ~/.pgpass).
bool LocationHoldsPassword(const QString& location);

// The database file of a data folder.
QString DatabaseFile(const QString& dataFolder);
// True when the folder holds a database file; a server location always counts
// as holding one (the database itself is made on the server).
bool DataFolderHasDatabase(const QString& location);

// Creates the folder when needed and a new database with the whole schema,
// seed rows, one beallit and one tulajdonos row. Returns false (and changes
// nothing) when the folder already holds a database, or the server database
// already holds tables. Throws DbError.
bool CreateDataFolder(const QString& location);

// Asked when the server wants a password that libpq's own means do not give;
// true with the password filled in, false when the user cancelled.
using PasswordPrompt = std::function<bool(QString& password)>;

// Opens the database of an existing data folder (never creates one) or of a
// server. Throws DbError when there is none or it cannot be opened.
void OpenDataFolder(Database& db, const QString& location, const PasswordPrompt& ask = {});
