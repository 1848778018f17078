#pragma once

#include <QString>

struct AppContext;

// Files the program writes at the user's choice (exports, backups, SQL
// scripts, PDF files) never go into the data folder: a file there could take
// the store's place or be packed into the next backup.

// Why the file may not be written with this data folder (empty: it may).
// Symbolic links are followed; an empty dataFolder (a store on a server)
// refuses nothing.
QString OutputTargetProblem(const QString& dataFolder, const QString& file);

// The data folder of the open store; empty for a server store.
QString LocalDataFolder(const AppContext& app);

// The check before writing a chosen file: a target in the data folder is
// refused with an error box; an existing file is replaced only when the user
// says yes. True when the file may be written.
bool ConfirmOutputTarget(const AppContext& app, const QString& file);
