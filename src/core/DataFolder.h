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

// The Hungarian refusal of a server URI that carries a password, naming the
// safe ways to give one.
QString PasswordInLocationText();

// The database file of a data folder.
QString DatabaseFile(const QString& dataFolder);

// Why a data folder's database file cannot be our store (empty, not a
// database file); empty when it may be one. Reads only the file's header.
QString StoreFileProblem(const QString& file);
// The sentence the gateway puts before the engine's message when the engine
// finds the database file damaged (malformed, not a database).
inline constexpr const char* kDamagedFileSentence = "Az adatbázisfájl sérült.";

// The message of a damaged store: the file, the reason and the ways out (the
// maintenance's repair, the backups). Nothing is ever created over it.
QString DamagedStoreMessage(const QString& file, const QString& reason);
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
// server. Throws DbError when there is none or it cannot be opened; a file
// that is empty, no database or holds no tables is refused as a damaged store
// (DamagedStoreMessage).
void OpenDataFolder(Database& db, const QString& location, const PasswordPrompt& ask = {});

// Refuses (closes the database and throws DbError) a store without a single
// table: on a file the damaged-store message, on a server one that points to
// creating the schema or restoring a backup.
void RequireStoreTables(Database& db);
