/*
 * Drives the cash window through OnNextModal, whose callback runs once the modal window is open
 * inside OpenCashRegister and must close it with Escape. The test checks the period title, the
 * grid rows, the centred movement type column and its header, and a Ctrl+B deposit that takes its
 * amount from the scripted answer.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "cash/CashLedger.h"
#include "cash/ui/CashWindow.h"
#include "core/SqlHelpers.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using K = ScriptedDialogs::Kind;

TEST(CashWindow, ShowsThePeriodAndPostsADepositOnCtrlB) {
    TestDataFolder t;
    t.app.jog.rendszergazda = true;
    PostCash(t.app, "F", "", -1, 2500);
    ExecSql(t.db,
            "INSERT INTO cassatip (cassatip, cassatip_nev, szorzo) VALUES ('X', 'Javítás', -1);");
    // The added X type has szorzo -1; posting -100 with it leaves 2500 - 100 = 2400, so the 1000
    // deposit closes at 3400.
    PostCash(t.app, "X", "", -1, -100);
    t.ui.amountAndText(1000, "reggel");
    OnNextModal([&](QWidget* w) {
        w->resize(860, 480);
        EXPECT_EQ(child<QLabel>(w, "lbCim")->text(),
                  "Időszak szűrés: 2011.január.05 - 2011.január.05");
        auto* grid = child<QTableView>(w, "grid");
        EXPECT_EQ(grid->model()->rowCount(), 2);
        // The movement type stands in the middle of its column, title too.
        EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "F");
        EXPECT_EQ(grid->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt() &
                      Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter);
        EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                      Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter);
        QTest::keyClick(w, Qt::Key_B, Qt::ControlModifier);
        EXPECT_EQ(grid->model()->rowCount(), 3);
        // The new row becomes the current row, and its closing shows in column 8 with a space
        // separator.
        EXPECT_EQ(grid->currentIndex().row(), 2);
        EXPECT_EQ(grid->model()->index(2, 8).data().toString(), "3 400");
        if (const char* shot = getenv("ZO_SCREENSHOT_DIR"))
            w->grab().save(QString::fromLocal8Bit(shot) + "/kassza.png");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    OpenCashRegister(t.app, QDate(2011, 1, 5));
    EXPECT_TRUE(t.ui.allAnswered());
}

} // namespace
