#pragma once

#include <QString>

class Progress;
struct AppContext;

// The proposed archive name: "Archiv/yyyymmdd.zip" in the settings folder,
// by today's date. Creates the "Archiv" folder; when that fails shows the
// reason and returns an empty name.
QString ProposeBackupName(AppContext& app);

// Packs the data folder (every file, with paths relative to it) into a ZIP
// archive at the best deflate level, replacing an existing archive. The
// database goes in as a consistent copy taken while other workstations may
// go on working; journal files are left out. A store on a database server
// goes in as a plain SQL dump of the database ("<database>.sql", written by
// pg_dump in one snapshot). On success shows
// "Archív állomány kész, program újraindítása szükséges." and returns true;
// on an error shows "Hiba az archiválás közben" with the reason.
bool BackupDataFolder(AppContext& app, const QString& archive, Progress& progress);
