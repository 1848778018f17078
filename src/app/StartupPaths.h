#pragma once

#include "core/AppContext.h"

#include <QString>

// Names of the workstation's settings file: the current one and the old one
// that start-up renames.
inline constexpr const char* kSettingsFileName = "ZelmoOne.ini";
inline constexpr const char* kOldSettingsFileName = "Zelmo.One.ini";
// Subfolder of the common application data folder that holds the settings.
inline constexpr const char* kSettingsSubfolder = "ZelmoOne";
// Environment variable that overrides the common application data folder.
inline constexpr const char* kCommonDirVariable = "ZELMOONE_COMMON_DIR";

// The folder of the running program without a trailing separator. The case is
// kept: the file system is case-sensitive.
QString ProgramFolder(const QString& applicationDirPath);

// The system-wide application data folder: ZELMOONE_COMMON_DIR when set,
// otherwise /var/lib.
QString CommonAppDataFolder();
// The user's own application data folder, used when the common one is not writable.
QString UserAppDataFolder();

// Gives "Zelmo.One.ini" in the folder the name "ZelmoOne.ini" when only the
// old file exists there. Returns true when it renamed the file.
bool RenameOldSettingsFile(const QString& folder);

// Works out the settings folder and file: the program folder when it holds
// "ZelmoOne.ini", otherwise the "ZelmoOne" folder under the common folder,
// created when missing; when that cannot be created or written, the
// "ZelmoOne" folder under the user's folder.
AppPaths LocateSettings(const QString& programFolder, const QString& commonFolder,
                        const QString& userFolder);

// The first start-up steps on the folders: the old settings file is renamed
// in the program folder and then in the settings folder; when the program
// folder now holds "ZelmoOne.ini", it becomes the settings folder.
void RenameAndRelocateSettings(AppPaths& paths);
