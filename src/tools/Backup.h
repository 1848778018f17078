#pragma once

#include <QString>

class Progress;
struct AppContext;

// The "Archiv" folder of the settings folder: the work files of a running
// backup, and the backups of a store on a database server.
QString BackupFolder(const QString& settingsFolder);

// Where the backups of the store go: "Archiv" beside the data folder, where
// the owner finds them (~/ZelmoOne/Archiv for the default ~/ZelmoOne/Data);
// for a store on a database server BackupFolder.
QString ArchiveFolder(const AppContext& app);

// Removes what a killed backup left behind in the "Archiv" folder: its
// snapshot of the database and the partial archive files. A backup running
// in another program on this machine keeps its files.
void RemoveStaleBackupWork(const QString& settingsFolder);

// The proposed archive name: "yyyymmdd.zip" by today's date in ArchiveFolder,
// or in BackupFolder when the folder beside the data folder cannot be made.
// Creates the folder; when that fails shows the reason and returns an empty
// name.
QString ProposeBackupName(AppContext& app);

// Packs the data folder (every file, with paths relative to it) into a ZIP
// archive at the best deflate level. The database goes in as a consistent
// copy taken while this and other workstations go on working, so the program
// keeps running; journal files and the presence marks of running tills are
// left out. A store on a database server goes in as a plain SQL dump of the
// database ("<database>.sql", written by pg_dump in one snapshot). Needs the
// administrator right; refuses an archive inside the data folder and asks
// before replacing an existing file. On success shows "Archív állomány kész:"
// with the name and returns true; on an error shows "Hiba az archiválás
// közben" with the reason.
bool BackupDataFolder(AppContext& app, const QString& archive, Progress& progress);
