// Links the logic library alone, every object of it, without widgets or the
// printer backend: a flow that reached for a window or QPrinter would not link.
#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/SqlHelpers.h"
#include "dbmaint/TerminalDialogs.h"
#include "service/DayCycle.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CoreOnly, ADataFolderOpensAndADayOpensWithoutAnyWindow) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Data"));
    ASSERT_TRUE(CreateDataFolder(folder));
    Database db;
    OpenDataFolder(db, folder);
    // The command line's dialogs: no window, every question declined.
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    TerminalDialogs ui(outStream, errStream);
    AppContext app(db, ui);
    app.clock.setFixed(QDateTime(QDate(2011, 1, 5), QTime(18, 5)));
    EXPECT_TRUE(OpenDayShift(app, 1, QDate(2011, 1, 5)));
    QDate day;
    int shift = 0;
    EXPECT_TRUE(FindOpenShift(db, day, shift));
    EXPECT_EQ(day, QDate(2011, 1, 5));
    EXPECT_EQ(ui.errors(), 0) << err.toStdString();
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
