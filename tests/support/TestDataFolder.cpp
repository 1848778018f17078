#include "TestDataFolder.h"

#include "core/DataFolder.h"

#include <QDir>
#include <gtest/gtest.h>

TestDataFolder::TestDataFolder() : app(db, ui) {
    app.printer = &printer;
    app.clock.setFixed(QDateTime(QDate(2011, 1, 5), QTime(18, 5, 0)));
    app.paths.programFolder = dir_.path();
    app.paths.settingsFolder = dir_.path();
    app.paths.settingsFile = QDir(dir_.path()).filePath(QStringLiteral("ZelmoOne.ini"));
    app.beall.utvonal = dataFolder();
    CreateDataFolder(dataFolder());
    OpenDataFolder(db, dataFolder());
}

TestDataFolder::~TestDataFolder() {
    // An answer the flow never asked for means the flow did less than the test expected.
    EXPECT_TRUE(ui.allAnswered()) << "scripted answers left unused";
    db.close();
}

QString TestDataFolder::dataFolder() const {
    return QDir(dir_.path()).filePath(QStringLiteral("Data"));
}
