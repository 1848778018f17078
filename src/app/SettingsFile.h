#pragma once

#include <QString>

class IniFile;
struct AppContext;
struct TBeall;

// The workstation settings in the settings file. Keys and sections as the
// file has always had them; matched without regard to case.
//
// The default unit is read from [Alapertek] "alapmert" (where it is saved),
// falling back to the older "mert" key. KonyhaBlokk60FontSize is read from
// [KonyhaBlokk] like the 80 mm size and defaults to 8 as well.

// The data folder used when the settings name none or a missing one.
QString DefaultDataFolder(const QString& settingsFolder);

// Reads every workstation key into beall; missing keys leave the defaults.
void ReadWorkstationSettings(TBeall& beall, const IniFile& ini, const QString& settingsFolder);
// Writes the workstation keys; every other line of the file stays.
void WriteWorkstationSettings(const TBeall& beall, IniFile& ini);

// Loads app.beall from the application's settings file and checks the data
// folder: a missing one is reported, replaced by the default and written back.
void LoadWorkstationSettings(AppContext& app);
// Saves on a normal close; false (after an error box) when the file cannot be written.
bool SaveWorkstationSettings(AppContext& app);

// The message when the configured data folder does not exist and the default
// one takes its place: it names both, so nobody works on an empty store
// without knowing which folder was expected.
QString MissingDataFolderMessage(const QString& expected, const QString& fallback);
