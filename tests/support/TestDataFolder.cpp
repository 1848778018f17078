#include "TestDataFolder.h"

#include "core/DataFolder.h"

#include <QDir>
#include <gtest/gtest.h>

// The clock is fixed and the paths are set before the store is opened. On the server run the Data
// folder is still made for files beside the store, and the schema comes from the server template
// instead of CreateDataFolder.
TestDataFolder::TestDataFolder() : app(db, ui) {
    app.printer = &printer;
    app.clock.setFixed(QDateTime(QDate(2011, 1, 5), QTime(18, 5, 0)));
    app.paths.programFolder = dir_.path();
    app.paths.settingsFolder = dir_.path();
    app.paths.settingsFile = QDir(dir_.path()).filePath(QStringLiteral("ZelmoOne.ini"));
    if (TestOnServer()) {
        QDir().mkpath(dataFolder());
        server_ = std::make_unique<TestServerDatabase>(true);
    } else {
        CreateDataFolder(dataFolder());
    }
    app.beall.utvonal = store();
    OpenDataFolder(db, store());
}

TestDataFolder::~TestDataFolder() {
    // An answer the flow never asked for means the flow did less than the test expected.
    EXPECT_TRUE(ui.allAnswered()) << "scripted answers left unused";
    db.close();
}

QString TestDataFolder::dataFolder() const {
    return QDir(dir_.path()).filePath(QStringLiteral("Data"));
}

QString TestDataFolder::store() const {
    return server_ ? server_->uri() : dataFolder();
}
