/*
 * Walks the collector list and its edit window as a user would, using nested OnNextModal handlers.
 * The outer handler receives the list window, queues the inner handler for the edit window, then
 * triggers the aUj action and presses Return on the grid. The inner handler finds the edit fields
 * by object name, types into them and records whether a failed save left the window visible. After
 * the list closes, the test checks the returned key and price, the single scripted error and the
 * stored gyujto row.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "core/ui/ListWindow.h"
#include "stock/ui/CollectorLists.h"

#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using Kind = ScriptedDialogs::Kind;

// A new collector: upper-case code, Enter to the next field, a number that does
// not read keeps the window open with the reason, Ctrl+Enter saves.
TEST(CollectorWindows, NewCollectorThroughTheEditWindow) {
    TestDataFolder f;
    f.app.jog.torzsszerkeszt = true;
    // The new row's mert column is expected to take this setting's value, 5.
    f.app.beall.mert = 5;
    bool stayedOpen = false;
    double price = -1;
    // This handler runs when the list opens modally inside OpenCollectorListPriced below, so
    // everything in it happens while that call is still blocked.
    OnNextModal([&](QWidget* w) {
        auto* list = qobject_cast<TListWindow*>(w);
        // Queued before the aUj trigger so that the handler is already waiting when the edit
        // window opens modally from inside the list.
        OnNextModal(
            [&](QWidget* edit) {
                auto* code = edit->findChild<QLineEdit*>(QStringLiteral("ed_gyujto_kod"));
                auto* minimum = edit->findChild<QLineEdit*>(QStringLiteral("ed_minkeszlet"));
                auto* buyPrice = edit->findChild<QLineEdit*>(QStringLiteral("ed_ar"));
                code->setFocus();
                QTest::keyClicks(code, QStringLiteral("liszt"));
                // The code field upper-cases what is typed, so lowercase input reads back as
                // LISZT.
                EXPECT_EQ(code->text(), QStringLiteral("LISZT"));
                QTest::keyClick(code, Qt::Key_Return);
                EXPECT_EQ(QApplication::focusWidget()->objectName(),
                          QStringLiteral("ed_gyujto_nev"));
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Finomliszt"));
                // 'sok' does not read as a number, so the first Ctrl+Enter save must fail and
                // leave the window open. The price uses a space as thousands separator and a comma
                // as decimal point, and is read back as 1250.5.
                minimum->setText(QStringLiteral("sok"));
                buyPrice->setText(QStringLiteral("1 250,5"));
                QTest::keyClick(minimum, Qt::Key_Return, Qt::ControlModifier);
                stayedOpen = edit->isVisible();
                // Once the minimum reads as 2.5, the second Ctrl+Enter saves.
                minimum->setText(QStringLiteral("2,5"));
                QTest::keyClick(minimum, Qt::Key_Return, Qt::ControlModifier);
            },
            list);
        list->action(QStringLiteral("aUj"))->trigger();
        // The list is made the active window before Return is pressed on its grid. After that,
        // OpenCollectorListPriced is expected to return key 1 and the typed price.
        QApplication::setActiveWindow(list);
        QTest::keyClick(list->grid(), Qt::Key_Return);
    });
    EXPECT_EQ(OpenCollectorListPriced(f.app, -1, true, price), 1);
    EXPECT_DOUBLE_EQ(price, 1250.5);
    EXPECT_TRUE(stayedOpen);
    // Only the failed save reports an error, and its text names the rejected input.
    ASSERT_EQ(f.ui.texts(Kind::Error).size(), 1u);
    EXPECT_TRUE(f.ui.texts(Kind::Error)[0].contains(QStringLiteral("sok")));
    QSqlQuery q = f.db.exec(QStringLiteral("SELECT gyujto_kod, gyujto_nev, minkeszlet, kelldb, "
                                           "mert, afakulcs, db, torolve FROM gyujto;"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("LISZT"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Finomliszt"));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 2.5);
    // These columns are never typed in the window, so their expected values are what a new
    // collector gets by default: kelldb I, mert from the setting, db 0 and torolve N.
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("I"));
    EXPECT_EQ(q.value(4).toInt(), 5);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 27.0);
    EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 0.0);
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("N"));
}
