/*
 * Drives the room windows through their keys on the real widgets: the room list with its editor,
 * the room picker, the booking grid and the room account window. Each test queues dialog answers
 * on t.ui and tells OnNextModal what to do in the next modal window. It then calls the opener,
 * which returns after the callback closes the window with Escape. A callback for a nested editor
 * is queued inside the outer callback, before the key that opens it. Afterwards the database is
 * checked for what the keys wrote, and shoot() can save pictures along the way.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "core/ui/ListWindow.h"
#include "rooms/Bookings.h"
#include "rooms/Rooms.h"
#include "rooms/ui/RoomWindows.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// Saves a picture of the widget into the directory named by ZO_SCREENSHOT_DIR and does nothing
// when that variable is unset, so ordinary runs write no files.
void shoot(QWidget* w, const char* name) {
    if (const char* dir = getenv("ZO_SCREENSHOT_DIR"))
        w->grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

TEST(RoomWindows, ANewRoomFromTheListGetsItsColumnAndF3MovesAGuestIn) {
    TestDataFolder t;
    // torzsszerkeszt is switched on in each test here that inserts a room from a list.
    t.app.jog.torzsszerkeszt = true;
    ExecSql(t.db, "INSERT INTO ugyfel (ugyfel, ugyfel_nev, osszeg, torolve, kedv) "
                  "VALUES (1, 'Kiss Anna', 0, 'N', 0);");
    // The customer pick and the period are the answers the F3 move-in below will ask for.
    t.ui.pick(PickList::Customer, 1);
    t.ui.period(QDate(2011, 1, 5), QDate(2011, 1, 8));
    OnNextModal([&](QWidget* w) {
        auto* list = qobject_cast<TListWindow*>(w);
        ASSERT_TRUE(list);
        EXPECT_EQ(w->windowTitle(), "Szobák");
        // The editor's callback is queued before Insert is pressed, because the editor opens
        // modally inside that key press.
        OnNextModal(
            [&](QWidget* edit) {
                EXPECT_EQ(edit->windowTitle(), "Szoba adatok");
                auto* name = child<QLineEdit>(edit, "ed_szoba_nev");
                EXPECT_EQ(QApplication::focusWidget(), name);
                // The name field has focus and takes at most 25 characters; Ctrl+Return saves and
                // closes the editor.
                EXPECT_EQ(name->maxLength(), 25);
                QTest::keyClicks(name, "Panorama");
                QTest::keyClick(name, Qt::Key_Return, Qt::ControlModifier);
            },
            list);
        QTest::keyClick(list->grid(), Qt::Key_Insert);
        EXPECT_EQ(list->currentField("szoba_nev").toString(), "Panorama");
        // The list is made the active window again after the editor has closed, and F3 is pressed
        // only then.
        QApplication::setActiveWindow(list);
        // F3 moves the scripted customer into the current room, so the row shows Kiss Anna and
        // foglalt 'I'.
        QTest::keyClick(list->grid(), Qt::Key_F3);
        EXPECT_EQ(list->currentField("ugyfel_nev").toString(), "Kiss Anna");
        EXPECT_EQ(list->currentField("foglalt").toString(), "I");
        shoot(w, "szobak.png");
        QTest::keyClick(list->grid(), Qt::Key_Escape);
    });
    OpenRoomList(t.app, -1, false);
    EXPECT_TRUE(t.ui.allAnswered());
    // The new room got key 1, so its booking column is sz1, and the move-in stored the period's
    // end, 2011-01-08, as ig.
    EXPECT_TRUE(t.db.hasColumn("szobafoglal", "sz1"));
    EXPECT_EQ(SqlStr(t.db, "SELECT ig FROM szoba WHERE szoba = 1;", {}), "2011-01-08");
}

TEST(RoomWindows, TheEditorShowsGuestAndSumReadOnlyAndTabNeverReachesOk) {
    TestDataFolder t;
    t.app.jog.torzsszerkeszt = true;
    OnNextModal([&](QWidget* w) {
        auto* list = qobject_cast<TListWindow*>(w);
        ASSERT_TRUE(list);
        OnNextModal(
            [&](QWidget* edit) {
                // The guest and the sum are labels rather than line edits, so they cannot be typed
                // into.
                EXPECT_EQ(edit->findChild<QLineEdit*>("edVendeg"), nullptr);
                EXPECT_NE(edit->findChild<QLabel*>("edVendeg"), nullptr);
                EXPECT_NE(edit->findChild<QLabel*>("edOsszeg"), nullptr);
                auto* name = child<QLineEdit>(edit, "ed_szoba_nev");
                auto* remark = child<QLineEdit>(edit, "ed_megjegyzes");
                QTest::keyClicks(name, "Kert");
                QTest::keyClick(name, Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), remark);
                QTest::keyClicks(remark, "csendes");
                // Tab from the remark returns to the name, so focus goes round only the two
                // editable fields and never lands on a button.
                QTest::keyClick(remark, Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), name) << "Tab goes round the fields";
                QTest::keyClick(name, Qt::Key_End);
                QTest::keyClicks(name, " kert");
                // Typing a space while a field has focus presses no button, so the editor is still
                // open.
                EXPECT_TRUE(edit->isVisible()) << "a space saves nothing";
                QTest::keyClick(name, Qt::Key_Return, Qt::ControlModifier);
            },
            list);
        QTest::keyClick(list->grid(), Qt::Key_Insert);
        // The saved name keeps both parts, "Kert kert".
        EXPECT_EQ(list->currentField("szoba_nev").toString(), "Kert kert");
        QTest::keyClick(list->grid(), Qt::Key_Escape);
    });
    OpenRoomList(t.app, -1, false);
    EXPECT_EQ(SqlStr(t.db, "SELECT megjegyzes FROM szoba;", {}), "csendes");
}

TEST(RoomWindows, TheRoomPickerExplainsWhyItIsEmptyAndWhereANewRoomWent) {
    TestDataFolder t;
    t.app.jog.torzsszerkeszt = true;
    QString name;
    // With no room occupied the picker is not shown at all: it returns -1 and gives one info
    // message.
    EXPECT_EQ(PickRoomNamed(t.app, -1, true, name, true), -1);
    ASSERT_EQ(t.ui.texts(K::Info).size(), 1);
    EXPECT_TRUE(t.ui.texts(K::Info)[0].startsWith("Egyik szobában sem lakik vendég"));

    ExecSql(t.db, "INSERT INTO ugyfel (ugyfel, ugyfel_nev, osszeg, torolve, kedv) "
                  "VALUES (1, 'Kiss Anna', 0, 'N', 0);");
    // One occupied room, "Tó", makes the picker open with a single row.
    CreateRoom(t.db, "Tó", "");
    ExecSql(t.db, "UPDATE szoba SET foglalt = 'I', ugyfel = 1;");
    t.ui.clear();
    OnNextModal([&](QWidget* w) {
        auto* list = qobject_cast<TListWindow*>(w);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->rows()->rowCount(), 1);
        OnNextModal(
            [&](QWidget* edit) {
                auto* field = child<QLineEdit>(edit, "ed_szoba_nev");
                QTest::keyClicks(field, "Kert");
                QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
            },
            list);
        QTest::keyClick(list->grid(), Qt::Key_Insert);
        // A room inserted from the picker is created but not listed because it is free. After
        // Escape the picker returns -1, an info says where the new room went, and the room count
        // is 2.
        EXPECT_EQ(list->rows()->rowCount(), 1) << "the free room is not listed";
        QTest::keyClick(list->grid(), Qt::Key_Escape);
    });
    EXPECT_EQ(PickRoomNamed(t.app, -1, true, name, true), -1);
    ASSERT_EQ(t.ui.texts(K::Info).size(), 1);
    EXPECT_TRUE(t.ui.texts(K::Info)[0].startsWith("A szoba elkészült, de ez a lista csak"));
    EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(*) FROM szoba;", -1), 2);
}

TEST(RoomWindows, TheBookingGridBooksWithF6ClearsWithF7AndMovesWithTheArrows) {
    TestDataFolder t;
    ExecSql(t.db, "INSERT INTO ugyfel (ugyfel, ugyfel_nev, osszeg, torolve, kedv) "
                  "VALUES (1, 'Kiss Anna', 0, 'N', 0), (2, 'Nagy Béla', 0, 'N', 0);");
    // Three rooms give the date column plus three room columns, 4 in all.
    for (const char* name : {"Bükk", "Cser", "Tölgy"})
        CreateRoom(t.db, name, {});
    t.ui.pick(PickList::Customer, 2);
    // Customer 2 for 6 to 8 January are the answers F6 will take.
    t.ui.period(QDate(2011, 1, 6), QDate(2011, 1, 8));
    OnNextModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Szobafoglalások");
        auto* grid = child<QTableView>(w, "grid");
        QAbstractItemModel* m = grid->model();
        // 61 rows cover today and the 60 days after it.
        EXPECT_EQ(m->rowCount(), 61);
        EXPECT_EQ(m->columnCount(), 4);
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "dátum");
        EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Cser");
        // The cursor starts on today's row in the first room.
        EXPECT_EQ(grid->currentIndex(), m->index(0, 1));
        // Down and Right move the cursor to row 1 in the second room's column, Cser.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Right);
        EXPECT_EQ(grid->currentIndex(), m->index(1, 2));
        // F6 fills rows 1 to 3, which are 6 to 8 January with row 0 as today. Row 4 stays empty
        // and the cursor does not move.
        QTest::keyClick(grid, Qt::Key_F6);
        EXPECT_EQ(m->index(1, 2).data().toString(), "Nagy Béla");
        EXPECT_EQ(m->index(3, 2).data().toString(), "Nagy Béla");
        EXPECT_EQ(m->index(4, 2).data().toString(), "");
        EXPECT_EQ(grid->currentIndex(), m->index(1, 2));
        shoot(w, "szobafoglalasok.png");
        // F7 clears only the current day, row 1, while row 2 keeps its booking.
        QTest::keyClick(grid, Qt::Key_F7);
        EXPECT_EQ(m->index(1, 2).data().toString(), "");
        EXPECT_EQ(m->index(2, 2).data().toString(), "Nagy Béla");
        // On the date column there is no room to book.
        QTest::keyClick(grid, Qt::Key_Left);
        QTest::keyClick(grid, Qt::Key_Left);
        QTest::keyClick(grid, Qt::Key_F7);
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    OpenBookingGrid(t.app);
    EXPECT_EQ(t.ui.texts(K::Error), QStringList{"Nincs kiválasztva szoba"});
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST(RoomWindows, TheRoomAccountShowsTheChargesAndPaysThemWithF6) {
    TestDataFolder t;
    // CreateRoom returns the new room's key, which the charge row and the opener then use.
    const int r = CreateRoom(t.db, "Bükk", {});
    ExecSql(t.db, "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, torolve) "
                  "VALUES (10, 'GUL', 'Gulyásleves', 500, 'N');");
    ExecSql(t.db,
            "INSERT INTO szobarendel (szobarendel, szoba, asztal, datum, muszak, pincer, "
            "rendeles, cikkazon, db, ar, fizetve, torolve) "
            "VALUES (1, ?, 3, '2011-01-05', 1, 1, 7, 10, 3, 1500, 'N', 'N');",
            {r});
    // The balance of 1500 equals the one unpaid charge, so paying leaves nothing uncovered and a
    // single confirm is enough.
    ExecSql(t.db, "UPDATE szoba SET foglalt = 'I', ugyfel = 1, osszeg = 1500;");
    t.ui.confirm(true);
    t.ui.preview(false); // the list of what was paid
    OnNextModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Szoba egyenleg");
        auto* grid = child<QTableView>(w, "grid");
        EXPECT_EQ(grid->model()->rowCount(), 1);
        EXPECT_EQ(grid->model()->index(0, 2).data().toString(), "Gulyásleves");
        // The heading shows the room's name and its balance, with a space between thousands.
        EXPECT_EQ(child<QLabel>(w, "lbCim")->text(), "  szoba:  Bükk    összeg:  1 500");
        shoot(w, "szoba_egyenleg.png");
        // F6 pays after the scripted confirm; the grid empties and the heading drops to 0.
        QTest::keyClick(grid, Qt::Key_F6);
        EXPECT_EQ(grid->model()->rowCount(), 0);
        EXPECT_EQ(child<QLabel>(w, "lbCim")->text(), "  szoba:  Bükk    összeg:  0");
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    OpenRoomAccount(t.app, r);
    EXPECT_TRUE(t.ui.allAnswered());
    // The paid list was shown in the preview and closed there; the payment stands.
    EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(*) FROM cassa;", -1), 1);
}

} // namespace
