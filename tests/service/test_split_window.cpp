/*
 * Drives the window for moving or paying part of a table's lines, using only the keyboard. The
 * callback registered with OnNextModal receives the window that AskSplitWindow or
 * AskPartPaymentWindow opens. It checks the title, the columns and the sum label, types into the
 * grid and closes the window. After the call returns, the tests check the count written back into
 * each line's atvisz. The first test also checks that the window saved its geometry to the
 * settings file set up beforehand.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/IniFile.h"
#include "service/ui/Tfrm_Atul.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Three lines whose fourth value is the number of pieces on the table: 5, 2 and 3. The
// part-payment sums rely on these, since Space on the first line at 1200 gives 5 × 1200 = 6 000.
// atvisz starts at zero in each line.
std::vector<SplitLine> Lines() {
    return {{21, QStringLiteral("GUL"), QStringLiteral("Gulyásleves"), 5, 0},
            {22, QStringLiteral("SOR"), QStringLiteral("Sör"), 2, 0},
            {23, QStringLiteral("KAV"), QStringLiteral("Kávé"), 3, 0}};
}

} // namespace

TEST(SplitWindow, PiecesTypedByKeyboardAreTakenWithCtrlEnter) {
    TestDataFolder f;
    // The window writes its geometry to this file under the frm_Atul section, which is checked
    // after the first window closes.
    f.app.paths.settingsFile = f.folder() + QStringLiteral("/ZelmoOne.ini");
    std::vector<SplitLine> lines = Lines();
    OnNextModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Vendég átül, részben visz: Terasz --> Pult"));
        auto* grid = child<QTableView>(w, "grid");
        const QAbstractItemModel* m = grid->model();
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c)
            titles << m->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titles, QStringList({"kód", "megnevezés", "db", "átvisz"}));
        // The columns share the width 0.2, 0.4, 0.2, 0.2.
        EXPECT_NEAR(grid->columnWidth(1), 2 * grid->columnWidth(0), 2);
        // The columns are split by proportion, so a tolerance of 2 pixels absorbs rounding.
        EXPECT_NEAR(grid->columnWidth(3), grid->columnWidth(0), 2);
        // Only "átvisz" takes a number.
        EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
        // The cursor starts on the first line's pieces-to-take column with the grid focused, so
        // keys typed go straight into it.
        EXPECT_EQ(grid->currentIndex(), m->index(0, 3));
        EXPECT_EQ(QApplication::focusWidget(), grid);

        // Down, Down, Up leaves the cursor on the second line. The X opens an editor but the
        // letter is refused, so the 2 typed next is the whole value and Return stores 2.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Up);
        QTest::keyClick(grid, Qt::Key_X); // opens the editor; letters are refused
        QTest::keyClicks(QApplication::focusWidget(), "2");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Back on the first line, typing 2 opens an editor directly. Ctrl+Enter must commit that
        // pending edit as well as accept the window, which is why lines[0] ends at 2 while the
        // untouched third line stays 0.
        QTest::keyClick(grid, Qt::Key_Up);
        QTest::keyClicks(QApplication::focusWidget(), "2");
        // Ctrl+Enter while the number is still being typed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    });
    ASSERT_TRUE(AskSplitWindow(
        f.app, nullptr, QStringLiteral("Vendég átül, részben visz: Terasz --> Pult"), lines));
    EXPECT_EQ(lines[0].atvisz, 2);
    EXPECT_EQ(lines[1].atvisz, 2);
    EXPECT_EQ(lines[2].atvisz, 0);
    // The window keeps its place and size.
    EXPECT_TRUE(IniFile(f.app.paths.settingsFile)
                    .hasKey(QStringLiteral("frm_Atul"), QStringLiteral("Width")));

    // Esc takes nothing, even with a number typed.
    std::vector<SplitLine> again = Lines();
    OnNextModal([&](QWidget* w) {
        auto* grid = child<QTableView>(w, "grid");
        QTest::keyClicks(grid, "1");
        // Typing 1 opened an editor in the grid. This single Esc sent to that editor must close
        // the whole window as rejected, so AskSplitWindow returns false and the typed number is
        // not written back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible()); // one Esc, even while typing
    });
    EXPECT_FALSE(AskSplitWindow(f.app, nullptr, QStringLiteral("x"), again));
    EXPECT_EQ(again[0].atvisz, 0);
}

// "Részfizetés" in the same window: the pieces column is "fizet", Space
// takes a line whole (and drops it again), typed pieces count, and the sum at
// the lines' prices shows as they are typed; too many pieces say so.
TEST(SplitWindow, PartPaymentSumsThePiecesAtTheirPrices) {
    TestDataFolder f;
    f.app.paths.settingsFile = f.folder() + QStringLiteral("/ZelmoOne.ini");
    std::vector<SplitLine> lines = Lines();
    // Prices per piece; every sum shown below is the pieces taken times these prices.
    lines[0].ar = 1200;
    lines[1].ar = 650;
    lines[2].ar = 433;
    OnNextModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Részfizetés: Terasz"));
        auto* grid = child<QTableView>(w, "grid");
        auto* sum = child<QLabel>(w, "lbOsszeg");
        EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), "fizet");
        EXPECT_EQ(sum->text(), "Fizetendő: 0 Ft");
        // Space on the first line takes all 5 pieces, 5 × 1200 = 6 000. The second Space drops
        // them again, back to 0.
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_EQ(sum->text(), "Fizetendő: 6 000 Ft");
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_EQ(sum->text(), "Fizetendő: 0 Ft");
        // Space takes the second line whole (2 × 650 = 1300). Then 4 typed on the third line
        // exceeds its 3 pieces, so the label shows the too-many message instead of a sum.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Space);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClicks(grid, "4");
        EXPECT_EQ(sum->text(), "Több darab, mint amennyi az asztalon van");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        // Replacing 4 with 2 gives 1300 + 2 × 433 = 2166, shown with a space as the thousands
        // separator.
        QTest::keyClicks(QApplication::focusWidget(), "2");
        EXPECT_EQ(sum->text(), "Fizetendő: 2 166 Ft");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    });
    ASSERT_TRUE(AskPartPaymentWindow(f.app, nullptr, QStringLiteral("Részfizetés: Terasz"), lines));
    // The first line was taken and dropped again, so it ends at 0. The second holds its whole 2
    // and the third the typed 2.
    EXPECT_EQ(lines[0].atvisz, 0);
    EXPECT_EQ(lines[1].atvisz, 2);
    EXPECT_EQ(lines[2].atvisz, 2);
}
