/*
 * Drives the till's drawer-count window from start to end by keyboard. SetUp opens a day shift,
 * posts 12 345 to the drawer and builds the main window at 1024×768. The test then runs the
 * "aKasszaZaras" action and answers each modal window with an OnNextModal callback that is
 * registered before that window opens. Afterwards it checks that the window fit the screen, the
 * sums that were shown and the values that were stored.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "cash/CashLedger.h"
#include "core/SqlHelpers.h"
#include "service/DayCycle.h"
#include "service/ui/MainActionWiring.h"
#include "service/ui/MainWindow.h"
#include "service/ui/PosDialogs.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The till at 1024×768, its day open, 12 345 in the drawer.
class DrawerCountWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set on the folder's context before it is copied into app, so the window is built with
        // it.
        f.app.jog.napzar = true;
        OpenDayShift(f.app, 1, QDate(2011, 1, 5));
        PostCash(f.app, QStringLiteral("B"), {}, -1, 12345);
        app.beall = f.app.beall;
        app.state = f.app.state;
        app.paths = f.app.paths;
        app.clock = f.app.clock;
        app.jog = f.app.jog;
        app.printer = &f.printer;
        dialogs.setContext(&app);
        w = std::make_unique<Tfrm_Main>(app);
        dialogs.setOwner(w.get());
        WireMainActions(*w);
        w->resize(1024, 768);
        w->show();
        w->activateWindow();
        // Every key click below goes to QApplication::focusWidget(), so the window must be active
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    TestDataFolder f;
    PosDialogs dialogs;
    AppContext app{f.db, dialogs};
    std::unique_ptr<Tfrm_Main> w;
};

// The count typed field by field with Enter, the sum shown large as it is
// typed, Ctrl+Enter ends it; the confirmation and the slip's preview follow.
TEST_F(DrawerCountWindowTest, CountedByKeyboardAndTheDifferenceBooked) {
    QString sum;
    QSize size;
    bool expectedShown = false;
    OnNextModal([&](QWidget* count) {
        size = count->frameGeometry().size();
        for (QLabel* l : count->findChildren<QLabel*>())
            expectedShown = expectedShown || l->text() == QStringLiteral("12 345 Ft");
        // 10 000 one piece, 2 000 one piece, the rest skipped to 100 three times.
        typeText(QApplication::focusWidget(), QStringLiteral("0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        typeText(QApplication::focusWidget(), QStringLiteral("1"));
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        typeText(QApplication::focusWidget(), QStringLiteral("1"));
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        typeText(QApplication::focusWidget(), QStringLiteral("3"));
        // Traced: 10 000 + 2 000 + 3 × 100 = 12 300 against the expected 12 345 gives -45; the
        // label is read while the window is still open.
        sum = child<QLabel>(count, "lbSzamolt")->text();
        const QByteArray dir = qgetenv("ZO_SHOT_DIR");
        if (!dir.isEmpty())
            count->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("kasszazaras.png"));
        // Registered before Ctrl+Enter because the confirmation opens modally from inside that key
        // click; the confirmation's callback registers the preview handler before its own Return
        // for the same reason.
        OnNextModal(
            [&](QWidget* confirm) {
                OnNextModal([](QWidget* preview) { QTest::keyClick(preview, Qt::Key_Escape); },
                            confirm);
                QTest::keyClick(confirm, Qt::Key_Return);
            },
            count);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    });
    // Returns only after the count, confirmation and preview windows have all closed, so the
    // captured values are final here.
    w->runAction(QStringLiteral("aKasszaZaras"));

    EXPECT_TRUE(expectedShown);
    EXPECT_LE(size.width(), 1024);
    EXPECT_LE(size.height(), 768);
    EXPECT_EQ(sum, QStringLiteral("Számolt: 12 300 Ft   Eltérés: -45 Ft"));
    EXPECT_EQ(SqlFloat(f.db, "SELECT elteres FROM kasszazaras;", 0), -45);
    // The counted 12 300, not the booked 12 345, is the Z row's closing amount.
    EXPECT_EQ(SqlFloat(f.db, "SELECT zaro FROM cassa WHERE cassatip = 'Z';", 0), 12300);
}

} // namespace
