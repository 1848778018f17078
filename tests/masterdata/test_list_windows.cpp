/*
 * Drives the master-data list dialogs through scripted modal callbacks and checks what they show,
 * what they return and what they store. Each test fills a fresh TestDataFolder and registers a
 * callback with OnNextModal, which runs when the next modal window opens. It then calls an opener
 * such as OpenUnitList, whose result is the chosen key or -1. Nested OnNextModal calls that are
 * given the list as parent script the edit window the list opens. Results are read after the modal
 * returns, from captured locals, the database, the error texts recorded by f.ui and the settings
 * file.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "core/ui/ListWindow.h"
#include "masterdata/ui/MasterLists.h"
#include "service/ui/MainActionWiring.h"
#include "service/ui/MainWindow.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using Kind = ScriptedDialogs::Kind;

namespace {

// Inserts five units with keys 1 to 5. The accented names "Bögre" and "üveg" are what the search
// tests need, and a test that counts rows expects five after this call.
void addUnits(Database& db) {
    const QString sql = QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (?, ?);");
    ExecSql(db, sql, {1, QStringLiteral("kg")});
    ExecSql(db, sql, {2, QStringLiteral("adag")});
    ExecSql(db, sql, {3, QStringLiteral("Bögre")});
    ExecSql(db, sql, {4, QStringLiteral("üveg")});
    ExecSql(db, sql, {5, QStringLiteral("db")});
}

// Yields null when the modal widget is not a TListWindow, so a callback that skips ASSERT_TRUE
// would dereference null if an unexpected window opened.
TListWindow* asList(QWidget* w) {
    return qobject_cast<TListWindow*>(w);
}

} // namespace

// Typing into the grid hands the keys to the search box, and the cursor follows the first name
// matching the typed beginning. The box holds "bö" in lowercase even though "B" was typed in
// uppercase.
TEST(ListWindow, TypingInTheGridSearchesFromTheSearchBox) {
    TestDataFolder f;
    addUnits(f.db);
    QString searched;
    QString current;
    QString status;
    // Values are captured here and compared only after OpenUnitList returns, once the modal loop
    // has ended.
    OnNextModal([&](QWidget* w) {
        TListWindow* list = asList(w);
        ASSERT_TRUE(list);
        // With no key to preselect, the cursor starts on the first row. "adag" (key 2) comes
        // before "kg" (key 1), so the rows are not in key order.
        EXPECT_EQ(list->currentField(QStringLiteral("mert_nev")).toString(),
                  QStringLiteral("adag"));
        QTest::keyClicks(list->grid(), QStringLiteral("B"));
        // Lets pending events run so the keystroke sent to the grid reaches the search box before
        // the next key is sent.
        QCoreApplication::processEvents();
        // The umlaut is sent as a key code together with its text, so the search box receives the
        // character "ö" itself.
        QTest::sendKeyEvent(QTest::Click, list->searchBox(), Qt::Key_Odiaeresis,
                            QStringLiteral("ö"), Qt::NoModifier);
        QCoreApplication::processEvents();
        searched = list->searchBox()->text();
        current = list->currentField(QStringLiteral("mert_nev")).toString();
        status = list->statusText();
        // An unknown beginning leaves the cursor where it was.
        QTest::keyClicks(list->searchBox(), QStringLiteral("x"));
        // No name starts with "böx", so the cursor stays on "Bögre".
        EXPECT_EQ(list->currentField(QStringLiteral("mert_nev")).toString(),
                  QStringLiteral("Bögre"));
        // Escape closes the list without a choice, which is why OpenUnitList returns -1 below.
        QTest::keyClick(list->searchBox(), Qt::Key_Escape);
    });
    EXPECT_EQ(OpenUnitList(f.app, -1, false), -1);
    EXPECT_EQ(searched, QStringLiteral("bö"));
    EXPECT_EQ(current, QStringLiteral("Bögre"));
    EXPECT_EQ(status, QStringLiteral("5: 2"));
}

// The waiters are inserted out of key order (7 Anna, 3 Béla, 9 Csilla), so the returned key shows
// which row was chosen rather than its position.
TEST(ListWindow, SelectModeReturnsTheKeyOnEnterAndMinusOneOnEscape) {
    TestDataFolder f;
    const QString sql = QStringLiteral("INSERT INTO pincer (pincer, pincer_nev) VALUES (?, ?);");
    ExecSql(f.db, sql, {7, QStringLiteral("Anna")});
    ExecSql(f.db, sql, {3, QStringLiteral("Béla")});
    ExecSql(f.db, sql, {9, QStringLiteral("Csilla")});

    bool newVisible = true;
    bool acceptVisible = false;
    OnNextModal([&](QWidget* w) {
        TListWindow* list = asList(w);
        // In select mode the new-row action is hidden and the accept action is shown.
        newVisible = list->action(QStringLiteral("aUj"))->isVisible();
        acceptVisible = list->action(QStringLiteral("aElfogad"))->isVisible();
        QTest::keyClick(list->grid(), Qt::Key_Down);
        QTest::keyClick(list->grid(), Qt::Key_Return);
    });
    // Key 7 preselects Anna, and one Down reaches Béla, so Enter returns 3.
    EXPECT_EQ(OpenWaiterList(f.app, 7, true), 3);
    EXPECT_FALSE(newVisible);
    EXPECT_TRUE(acceptVisible);

    // Esc returns -1 even after the cursor moved; an unknown key starts on the first row.
    QString startName;
    OnNextModal([&](QWidget* w) {
        TListWindow* list = asList(w);
        startName = list->currentField(QStringLiteral("pincer_nev")).toString();
        QTest::keyClick(list->grid(), Qt::Key_Down);
        QTest::keyClick(list->grid(), Qt::Key_Escape);
    });
    // Key 42 belongs to no waiter, so the cursor starts on Anna. Escape returns -1 even though the
    // cursor moved to Béla.
    EXPECT_EQ(OpenWaiterList(f.app, 42, true), -1);
    EXPECT_EQ(startName, QStringLiteral("Anna"));

    // Browse mode: Enter does not close the list.
    OnNextModal([&](QWidget* w) {
        TListWindow* list = asList(w);
        EXPECT_FALSE(list->action(QStringLiteral("aElfogad"))->isVisible());
        QTest::keyClick(list->grid(), Qt::Key_Return);
        EXPECT_TRUE(list->isVisible());
        // Enter left the browse-mode list open, so the callback has to close it for the modal call
        // to return.
        list->reject();
    });
    EXPECT_EQ(OpenWaiterList(f.app, 3, false), -1);
}

// The first pass presses Cancel and the second presses OK, both on the same store. The row count
// is therefore 0 after the first pass and 1 after the second.
TEST(ListWindow, CancelAfterNewRowLeavesNoRowAndOkPostsIt) {
    TestDataFolder f;
    // Grants the master-data edit right, without which aUj is refused (see
    // NewEditAndDeleteNeedTheRight).
    f.app.jog.torzsszerkeszt = true;
    for (bool ok : {false, true}) {
        OnNextModal([&](QWidget* w) {
            TListWindow* list = asList(w);
            // Registered before aUj is triggered, so it scripts the edit window that the trigger
            // opens; the list is passed as that window's parent.
            OnNextModal(
                [&](QWidget* edit) {
                    auto* name = edit->findChild<QLineEdit*>(QStringLiteral("ed_mert_nev"));
                    ASSERT_TRUE(name);
                    QTest::keyClicks(name, QStringLiteral("liter"));
                    edit->findChild<QPushButton*>(ok ? QStringLiteral("btnOK")
                                                     : QStringLiteral("btnMegsem"))
                        ->click();
                },
                list);
            // The trigger returns only after the edit window has closed. The check below can
            // therefore already see the posted row.
            list->action(QStringLiteral("aUj"))->trigger();
            if (ok) {
                EXPECT_EQ(list->currentField(QStringLiteral("mert_nev")).toString(),
                          QStringLiteral("liter"));
            }
            list->reject();
        });
        OpenUnitList(f.app, -1, false);
        EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM mert;"), -1), ok ? 1 : 0);
    }
}

// Insert opens the edit window with the first field focused; OK with the name
// left empty is refused in Hungarian, naming the field by its caption, and
// the window stays open.
TEST(ListWindow, NewRowFocusesTheFirstFieldAndRefusesAnEmptyName) {
    // One row per master list: the opener, the object name of the name editor, the caption the
    // error message uses, and the table to count.
    struct Case {
        int (*open)(AppContext&, int, bool, QWidget*);
        const char* field;
        const char* caption;
        const char* table;
    };
    const Case cases[] = {
        {OpenUnitList, "ed_mert_nev", "Mértékegység", "mert"},
        {OpenCategoryList, "ed_kategoria_nev", "kategória", "kategoria"},
        {OpenStornoReasonList, "ed_storno_nev", "sztornó ok", "storno"},
        {OpenWaiterList, "ed_pincer_nev", "pincér", "pincer"},
        {OpenTableList, "ed_asztal_nev", "asztal", "asztal"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case keeps the recorded errors and row counts separate.
        TestDataFolder f;
        f.app.jog.torzsszerkeszt = true;
        OnNextModal([&](QWidget* w) {
            TListWindow* list = asList(w);
            OnNextModal(
                [&](QWidget* edit) {
                    QWidget* focused = edit->focusWidget();
                    ASSERT_TRUE(focused) << c.table;
                    EXPECT_EQ(focused->objectName(), QString::fromLatin1(c.field)) << c.table;
                    // OK with an empty name must leave the window open. Cancel then closes it, so
                    // each case records exactly one error.
                    edit->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
                    EXPECT_TRUE(edit->isVisible()) << c.table;
                    edit->findChild<QPushButton*>(QStringLiteral("btnMegsem"))->click();
                },
                list);
            list->action(QStringLiteral("aUj"))->trigger();
            list->reject();
        });
        c.open(f.app, -1, false, nullptr);
        EXPECT_EQ(f.ui.texts(Kind::Error),
                  QStringList{QStringLiteral("Hiányos, vagy hibás adatmegadás\r\nA(z) „%1” mező "
                                             "nem lehet üres.")
                                  .arg(QString::fromUtf8(c.caption))})
            << c.table;
        EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM %1;").arg(c.table), -1), 0)
            << c.table;
    }
}

// Without the edit right, each of the three actions raises the same error once and none of them
// changes the five stored units.
TEST(ListWindow, NewEditAndDeleteNeedTheRight) {
    TestDataFolder f;
    addUnits(f.db);
    OnNextModal([&](QWidget* w) {
        TListWindow* list = asList(w);
        for (const char* a : {"aUj", "aSzerkeszt", "aTorol"})
            list->action(QString::fromLatin1(a))->trigger();
        list->reject();
    });
    OpenUnitList(f.app, -1, false);
    EXPECT_EQ(f.ui.texts(Kind::Error),
              QStringList(3, QStringLiteral("Nincs jogosultság a művelethez.")));
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM mert;"), -1), 5);
}

// Table 3 is marked deleted (torolve 'I') and so is not listed. Table 1 has an open order line in
// rendelma, which blocks its deletion.
TEST(ListWindow, TablesListHidesDeletedTablesAndRefusesTablesInUse) {
    TestDataFolder f;
    f.app.jog.torzsszerkeszt = true;
    ExecSql(f.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, mostfizet, torolve) "
                                 "VALUES (1, 'BÁRPULT', 'I', 'N'), (2, 'ASZTAL 1', 'N', 'N'), "
                                 "(3, 'RÉGI', 'N', 'I');"));
    ExecSql(f.db, QStringLiteral("INSERT INTO rendelma (asztal, cikkazon, db) VALUES (1, 1, 1);"));
    QString name;
    OnNextModal([&](QWidget* w) {
        TListWindow* list = asList(w);
        EXPECT_EQ(list->rows()->rowCount(), 2);
        // Sorted by "most fizet?", typing "i" finds the table that pays at once.
        emit list->grid()->horizontalHeader()->sectionClicked(3);
        // Typing "i" after sorting by the "most fizet" column finds table 1, whose value there is
        // 'I', so the search runs on the sorted column.
        EXPECT_EQ(list->currentKey(), 2);
        QTest::keyClicks(list->searchBox(), QStringLiteral("i"));
        EXPECT_EQ(list->currentKey(), 1);
        list->action(QStringLiteral("aTorol"))->trigger();
        // The delete is refused, so both rows remain and one error is recorded.
        EXPECT_EQ(list->rows()->rowCount(), 2);
        list->reject();
    });
    EXPECT_EQ(OpenTableList(f.app, -1, false), -1);

    OnNextModal([&](QWidget* w) {
        TListWindow* list = asList(w);
        // In select mode the delete action is hidden; Enter picks the preselected table 1.
        EXPECT_FALSE(list->action(QStringLiteral("aTorol"))->isVisible());
        QTest::keyClick(list->grid(), Qt::Key_Return);
    });
    // Besides the key, this opener returns the chosen table's name through its last argument.
    EXPECT_EQ(OpenTableListNamed(f.app, 1, true, name), 1);
    EXPECT_EQ(name, QStringLiteral("BÁRPULT"));
    EXPECT_EQ(
        f.ui.texts(Kind::Error),
        QStringList{QStringLiteral("Ezen az asztalon van fogyasztás, csak zárás után törölhető.")});
}

// The geometry set during the first opening is saved when the list closes and restored on the next
// opening. Only the size is compared.
TEST(ListWindow, KeepsItsPlaceInTheSettingsFile) {
    TestDataFolder f;
    addUnits(f.db);
    OnNextModal([&](QWidget* w) {
        w->setGeometry(40, 50, 460, 380);
        qobject_cast<QDialog*>(w)->reject();
    });
    OpenUnitList(f.app, -1, false);
    QSize size;
    OnNextModal([&](QWidget* w) {
        size = w->size();
        qobject_cast<QDialog*>(w)->reject();
    });
    OpenUnitList(f.app, -1, false);
    EXPECT_EQ(size, QSize(460, 380));
    QFile ini(f.app.paths.settingsFile);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The list keeps its place under its own section name in the settings file.
    EXPECT_TRUE(ini.readAll().contains("[frm_TorzsMe]"));
}

// Without the edit right, the unit menu action only shows an error, so no callback is registered
// for it. With the right, each of the eight menu actions opens a list with the expected title in
// browse mode.
TEST(ListWindow, MainMenuOpensTheListsInBrowseMode) {
    TestDataFolder f;
    Tfrm_Main w(f.app);
    WireMainActions(w);
    w.runAction(QStringLiteral("aTorzsMert"));
    EXPECT_EQ(f.ui.texts(Kind::Error),
              QStringList{QStringLiteral("Nincs jogosultság a művelethez.")});

    f.app.jog.torzsszerkeszt = true;
    const std::pair<const char*, const char*> entries[] = {
        {"aTorzsAsztal", "Asztalok"},          {"aTorzsPincer", "Pincérek"},
        {"aTorzsMert", "Mértékegységek"},      {"aTorzsKat", "Kategóriák"},
        {"aTorzsStorno", "Sztornó okok"},      {"aTorzsArlista", "Árlista"},
        {"aTorzsGyujto", "Raktári készletek"}, {"aTorzsFizmod", "Fizetési módok"}};
    for (const auto& [action, caption] : entries) {
        QString shown;
        // Starts as true, so an action that opened no list fails the select-mode check as well as
        // the title check.
        bool selecting = true;
        OnNextModal([&](QWidget* list) {
            shown = list->windowTitle();
            selecting = qobject_cast<TListWindow*>(list)->selectMode();
            qobject_cast<QDialog*>(list)->reject();
        });
        w.runAction(QString::fromLatin1(action));
        EXPECT_EQ(shown, QString::fromUtf8(caption)) << action;
        EXPECT_FALSE(selecting) << action;
    }
}
