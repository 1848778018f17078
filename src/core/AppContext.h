#pragma once

#include "core/Clock.h"
#include "core/MainState.h"
#include "core/Rights.h"
#include "core/Settings.h"

#include <QHash>
#include <QList>
#include <QString>

class Database;
class Dialogs;
class PrinterOutput;

// Where the workstation keeps its files.
struct AppPaths {
    QString programFolder;
    QString settingsFolder;
    QString settingsFile;
};

// The one application object. Flows receive it explicitly; there are no
// hidden globals. The main window owns it; tests build one over a temporary
// data folder with scripted dialogs and a fixed clock.
struct AppContext {
    AppContext(Database& database, Dialogs& dialogs) : db(database), ui(dialogs) {}

    Database& db;
    Dialogs& ui;
    TBeall beall;
    TJog jog;
    MainState state;
    Clock clock;
    AppPaths paths;
    // Where prints go; the program sets the real printers, tests a capture.
    // Printing fails with a message while it is null.
    PrinterOutput* printer = nullptr;
};
