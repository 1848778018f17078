/*
 * Checks the table placement window. Each table is a TableBox named "p" plus its key, with a grip
 * named "pa" plus the key. Dragging the box moves it and dragging the grip resizes it. Closing the
 * window writes l, t, w and h of every table to asztal, and place reads them back as "l,t,w,h".
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "masterdata/ui/MasterLists.h"
#include "masterdata/ui/TablePlacement.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// A left-button drag of the widget by the offset, as the mouse does it.
void drag(QWidget* w, QPoint offset) {
    // Press at (5,5) inside the widget and move by the offset with the left button held, then
    // release there. Global points come from mapToGlobal so that both coordinates agree.
    const QPoint local(5, 5);
    const QPoint global = w->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent move(QEvent::MouseMove, local + offset, global + offset, Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + offset, global + offset, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

QString place(Database& db, int key) {
    return SqlStr(db,
                  QStringLiteral("SELECT l || ',' || t || ',' || w || ',' || h FROM asztal "
                                 "WHERE asztal = ?;"),
                  {}, {key});
}

} // namespace

TEST(TablePlacement, DraggingMovesAndResizesAndClosingWritesEveryTable) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, l, t, w, h, torolve) "
                                 "VALUES (1, 'ASZTAL 1', 20, 30, 150, 100, 'N'), "
                                 "(2, 'RÉGI', 300, 40, 120, 80, 'I');"));
    OnNextModal([&](QWidget* w) {
        auto* table = w->findChild<TableBox*>(QStringLiteral("p1"));
        auto* grip = w->findChild<QWidget*>(QStringLiteral("pa1"));
        ASSERT_TRUE(table && grip);
        EXPECT_TRUE(w->findChild<TableBox*>(QStringLiteral("p2"))); // deleted tables too
        // The grip fills the table's bottom-right corner: 150 − 10 = 140 and 100 − 10 = 90.
        EXPECT_EQ(grip->geometry(), QRect(140, 90, 10, 10));
        drag(table, QPoint(35, 12));
        // 20 + 35 = 55 and 30 + 12 = 42.
        EXPECT_EQ(table->pos(), QPoint(55, 42));
        drag(grip, QPoint(20, -30));
        // Width 150 + 20 = 170 and height 100 − 30 = 70.
        EXPECT_EQ(table->size(), QSize(170, 70));
        w->close();
    });
    OpenTablePlacement(f.app);
    EXPECT_EQ(place(f.db, 1), QStringLiteral("55,42,170,70"));
    // The deleted table was never dragged, so its row keeps 300,40,120,80.
    EXPECT_EQ(place(f.db, 2), QStringLiteral("300,40,120,80"));
}
