#pragma once

#include "CapturingPrinter.h"
#include "ScriptedDialogs.h"
#include "core/AppContext.h"
#include "core/Database.h"

#include <QTemporaryDir>
#include <memory>

// A fresh data folder with the full schema in a temporary directory, opened,
// with scripted dialogs, a capturing printer and a clock fixed at
// 2011-01-05 18:05:00.
class TestDataFolder {
public:
    TestDataFolder();
    ~TestDataFolder();

    QString folder() const { return dir_.path(); }
    QString dataFolder() const;
    Database db;
    ScriptedDialogs ui;
    CapturingPrinter printer;
    AppContext app;

private:
    QTemporaryDir dir_;
};
