#pragma once

#include <QString>

struct AppPaths;

// The first start of the till program on a workstation that was never set up:
// instead of a terminal command, the user chooses a new empty data folder
// (the program then asks for the first administrator) or a demo one, and
// where it goes.

struct FirstStartChoice {
    bool demo = false;
    QString folder; // the data folder to create or take
};

// True when the workstation has no settings file in its settings folder and no
// database in the default data folder (the settings folder's "Data").
bool IsFirstStart(const AppPaths& paths);

// The data folder offered at first: "ZelmoOne/Data" in the user's home folder.
QString ProposedDataFolder(const QString& homeFolder);

// Creates the chosen data folder with the schema (a folder that already holds
// a database is taken as it is), adds the demo data and its "admin" login
// when asked, gives the settings folder the demo printer list when it has
// none, and names the folder under "Utvonal" in the settings file. Returns an
// empty string when done, otherwise the Hungarian reason; the settings file is
// written only when the folder is ready.
QString SetUpFirstDataFolder(const AppPaths& paths, const FirstStartChoice& choice);
