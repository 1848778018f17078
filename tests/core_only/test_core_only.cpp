// Links the logic library alone, every object of it, without widgets or the
// printer backend: a flow that reached for a window or QPrinter would not link.
#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/SqlHelpers.h"
#include "service/DayCycle.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Dialogs that must not be asked anything.
class SilentDialogs : public Dialogs {
public:
    void ErrorBox(const QString& t) override { errors << t; }
    void WarningBox(const QString& t) override { errors << t; }
    void InfoBox(const QString&) override {}
    bool ConfirmBox(const QString&, const QString&) override { return false; }
    bool AskNumber(const QString&, const QString&, double&) override { return false; }
    bool AskText(const QString&, const QString&, QString&, QChar, bool) override { return false; }
    bool AskAmountAndText(const QString&, const QString&, double&, const QString&,
                          QString&) override {
        return false;
    }
    bool AskQuantityAndRemark(const QString&, const QString&, double&, QString&) override {
        return false;
    }
    int ChooseFromList(int, const QStringList&, const QString&) override { return -1; }
    bool AskDayAndShift(QDate&, int&) override { return false; }
    bool AskPeriod(QDate&, QDate&, const QString&) override { return false; }
    bool AskDate(QDate&, const QString&) override { return false; }
    bool ChooseFont(QString&, int&) override { return false; }
    bool ShowTextPreview(const QStringList&, int&, int, bool) override { return false; }
    bool ShowReportPreview(const RenderedReport&, QString&) override { return false; }
    Picked Pick(PickList, int) override { return {}; }
    bool AskLogin(const LoginCheck&) override { return false; }
    bool AskFirstAdmin(const FirstAdminCreate&) override { return false; }
    QStringList errors;
};

} // namespace

TEST(CoreOnly, ADataFolderOpensAndADayOpensWithoutAnyWindow) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Data"));
    ASSERT_TRUE(CreateDataFolder(folder));
    Database db;
    OpenDataFolder(db, folder);
    SilentDialogs ui;
    AppContext app(db, ui);
    app.clock.setFixed(QDateTime(QDate(2011, 1, 5), QTime(18, 5)));
    EXPECT_TRUE(OpenDayShift(app, 1, QDate(2011, 1, 5)));
    QDate day;
    int shift = 0;
    EXPECT_TRUE(FindOpenShift(db, day, shift));
    EXPECT_EQ(day, QDate(2011, 1, 5));
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
