#pragma once

#include "CapturingPrinter.h"
#include "ScriptedDialogs.h"
#include "TestEngine.h"
#include "core/AppContext.h"
#include "core/Database.h"

#include <QTemporaryDir>
#include <memory>

// A fresh store with the full schema, opened, with scripted dialogs, a
// capturing printer and a clock fixed at 2011-01-05 18:05:00. On the file
// store it is a data folder in a temporary directory; in the PostgreSQL run
// (TestOnServer) a new database on the test server, while the temporary
// directory still serves as settings and program folder.
class TestDataFolder {
public:
    TestDataFolder();
    ~TestDataFolder();

    QString folder() const { return dir_.path(); }
    // The data folder inside the temporary directory (files beside the store).
    QString dataFolder() const;
    // What the settings file's Utvonal names: the data folder or the server URI.
    QString store() const;
    Database db;
    ScriptedDialogs ui;
    CapturingPrinter printer;
    AppContext app;

private:
    QTemporaryDir dir_;
    std::unique_ptr<TestServerDatabase> server_;
};
