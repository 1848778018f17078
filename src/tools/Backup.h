#pragma once

#include <QString>

class Progress;
struct AppContext;

// The proposed archive name: "Archiv/yyyymmdd.zip" in the settings folder,
// by today's date. Creates the "Archiv" folder; when that fails shows the
// reason and returns an empty name. A store on a database server has no data
// folder to pack: the refusal is shown and the name is empty.
QString ProposeBackupName(AppContext& app);

// Packs the data folder (every file, with paths relative to it) into a ZIP
// archive at the best deflate level, replacing an existing archive. The
// database goes in as a consistent copy taken while other workstations may
// go on working; journal files are left out. On success shows
// "Archív állomány kész, program újraindítása szükséges." and returns true;
// on an error shows "Hiba az archiválás közben" with the reason. Refuses a
// store on a database server (its backup is the server's own).
bool BackupDataFolder(AppContext& app, const QString& archive, Progress& progress);
