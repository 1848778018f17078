/*
 * Exercises the login dialog, the main window and the users window on a fresh TestDataFolder per
 * test, so no test sees another's rows or files. Widgets are driven with QTest keys, clicks and
 * direct signal emits. Each test then checks both what the widgets show and what reached the
 * store: naplo rows, the settings file, whether the database is still open. Scripted dialog
 * answers are queued on f.ui before the code that asks for them runs, and the error texts it
 * collected are read back afterwards.
 */
#include "TestDataFolder.h"
#include "app/Login.h"
#include "app/Startup.h"
#include "app/Users.h"
#include "app/ui/LoginDialog.h"
#include "app/ui/UsersWindow.h"
#include "core/SqlHelpers.h"
#include "service/DayCycle.h"
#include "service/MainActions.h"
#include "service/ui/MainActionWiring.h"
#include "service/ui/MainWindow.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// One naplo row is expected per login attempt that was checked, and none for a cancel; the tests
// compare this count before and after each step.
int NaploRows(TestDataFolder& f) {
    return SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM naplo;"), -1);
}

// Being an ASSERT inside a void helper, a failure returns only from this function, and the calling
// test goes on with no administrator.
void AddAdmin(TestDataFolder& f) {
    ASSERT_TRUE(CreateFirstAdministrator(f.app, QStringLiteral("admin"), QStringLiteral("Gazda"),
                                         QStringLiteral("titok"), QStringLiteral("titok")));
}

// Recurses into submenus and skips separators, so only leaf actions' object names are collected;
// duplicates are kept, which lets a size comparison notice an action placed twice.
QStringList MenuActionNames(const QList<QAction*>& actions) {
    QStringList names;
    for (QAction* a : actions) {
        if (a->menu())
            names << MenuActionNames(a->menu()->actions());
        else if (!a->isSeparator())
            names << a->objectName();
    }
    return names;
}

} // namespace

TEST(LoginDialog, EnterMovesOnAndCancelWritesNoLogRow) {
    TestDataFolder f;
    AddAdmin(f);
    {
        Tfrm_Login dlg(f.app);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        dlg.codeEdit()->setFocus();
        // The user was created as "admin", so this upper-case code must make the attempt fail.
        QTest::keyClicks(dlg.codeEdit(), QStringLiteral("ADMIN"));
        QTest::keyClick(dlg.codeEdit(), Qt::Key_Return);
        EXPECT_TRUE(dlg.passwordEdit()->hasFocus()) << "Enter moves to the password";
        QTest::keyClicks(dlg.passwordEdit(), QStringLiteral("titok"));
        // Five masked characters for the five typed, so the field echoes in password mode.
        EXPECT_EQ(dlg.passwordEdit()->displayText(), QStringLiteral("*****"));
        QTest::keyClick(dlg.passwordEdit(), Qt::Key_Return);
        EXPECT_TRUE(dlg.isVisible()) << "a code in another case does not log in";
        EXPECT_TRUE(dlg.passwordEdit()->hasFocus()) << "Enter in the password is OK";
        EXPECT_EQ(NaploRows(f), 1);
        EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT sikeres FROM naplo;"), {}), "N");
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    // The dialog's block has ended here, so any row written on rejection or destruction would
    // already be counted.
    EXPECT_EQ(NaploRows(f), 1) << "cancel writes no row";
    EXPECT_TRUE(f.app.jog.felhasznalo.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(f.app.paths.settingsFile))
        << "a cancelled login stores no place";
}

TEST(LoginDialog, AfterFailuresOkCountsDownWhileTheWindowGoesOn) {
    TestDataFolder f;
    AddAdmin(f);
    // Two failures beforehand make the button click below the third failure, the one after which
    // OK counts down.
    for (int i = 0; i < 2; ++i)
        ASSERT_FALSE(LoginAttempt(f.app, QStringLiteral("admin"), QStringLiteral("rossz")));
    Tfrm_Login dlg(f.app);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    dlg.codeEdit()->setText(QStringLiteral("admin"));
    dlg.passwordEdit()->setText(QStringLiteral("rossz"));
    dlg.okButton()->click();
    // The click came back before the second of waiting was over: the wait
    // runs on the button, not on the interface thread.
    EXPECT_FALSE(dlg.okButton()->isEnabled());
    EXPECT_FALSE(dlg.newPasswordButton()->isEnabled());
    EXPECT_EQ(dlg.okButton()->text(), QStringLiteral("OK (1)"));
    EXPECT_TRUE(dlg.passwordEdit()->hasFocus());
    QTest::keyClicks(dlg.passwordEdit(), QStringLiteral("titok"));
    EXPECT_EQ(dlg.passwordEdit()->text(), QStringLiteral("titok")) << "typing goes on";
    // Enter while OK counts down waits with the focus in the password: it
    // never wanders to "Mégsem", which the next Enter would press.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dlg.passwordEdit()->hasFocus());
    EXPECT_TRUE(dlg.isVisible()) << "OK waits";
    // Two rows from LoginAttempt plus one from the click; the three Enters pressed while OK was
    // disabled checked nothing and wrote nothing.
    EXPECT_EQ(NaploRows(f), 3);

    // Polls every 20 ms up to a 5 s limit instead of sleeping a fixed time, so the test waits only
    // as long as the countdown lasts.
    QElapsedTimer waited;
    waited.start();
    while (!dlg.okButton()->isEnabled() && waited.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_TRUE(dlg.okButton()->isEnabled());
    EXPECT_TRUE(dlg.newPasswordButton()->isEnabled());
    EXPECT_EQ(dlg.okButton()->text(), QStringLiteral("OK"));
    // Every failed attempt, including the two made through LoginAttempt, reported the same error
    // through the scripted dialogs.
    EXPECT_EQ(f.ui.texts(ScriptedDialogs::Kind::Error),
              QStringList(3, QStringLiteral("Érvénytelen felhasználó, vagy jelszó")));

    // Then one Enter in the password field logs in (the store's wait has
    // passed on its clock too).
    f.app.clock.setFixed(f.app.clock.now().addSecs(60));
    EXPECT_TRUE(dlg.passwordEdit()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    // The successful login is the fourth naplo row.
    EXPECT_EQ(NaploRows(f), 4);
}

TEST(MainWindow, EveryActionIsThereByNameAndUnbuiltOnesAreDisabled) {
    TestDataFolder f;
    Tfrm_Main w(f.app);
    for (const MainActionDef& d : MainActionDefs()) {
        QAction* a = w.findChild<QAction*>(d.name);
        ASSERT_NE(a, nullptr) << d.name.toStdString();
        EXPECT_EQ(a->text(), d.caption);
        EXPECT_EQ(a->statusTip(), d.hint);
        // PortableText gives a locale-independent string, comparable with the shortcut text in the
        // definitions.
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), d.shortcut)
            << d.name.toStdString();
        EXPECT_FALSE(a->isEnabled()) << d.name.toStdString() << " has no handler yet";
    }
    EXPECT_EQ(w.action(QStringLiteral("aNapLezar"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_F8));
    EXPECT_EQ(w.action(QStringLiteral("aRendelUj"))->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(w.action(QStringLiteral("aFrissit"))->statusTip(),
              QStringLiteral("Frissítés (hálózatban)"));

    // The menu holds every action but the three tool-bar-only ones, each once.
    QStringList inMenu = MenuActionNames(w.menuBar()->actions());
    EXPECT_EQ(inMenu.size(), int(MainActionDefs().size()) - 3);
    for (const char* toolOnly : {"aFrissit", "aBejelentkezes", "aCsakEbbol"})
        EXPECT_FALSE(inMenu.contains(QString::fromLatin1(toolOnly)));
    const QList<QToolBar*> bars = w.findChildren<QToolBar*>();
    ASSERT_EQ(bars.size(), 2);

    // A handler enables the action; it runs after the rights check.
    int runs = 0;
    w.setActionHandler(QStringLiteral("aTorzsArlista"), [&runs] { ++runs; });
    EXPECT_TRUE(w.action(QStringLiteral("aTorzsArlista"))->isEnabled());
    w.action(QStringLiteral("aTorzsArlista"))->trigger();
    // With torzsszerkeszt still false, the trigger stops at the rights check: the handler is not
    // called and exactly one error text is shown.
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(f.ui.texts(ScriptedDialogs::Kind::Error),
              QStringList{"Nincs jogosultság a művelethez."});
    f.app.jog.torzsszerkeszt = true;
    w.action(QStringLiteral("aTorzsArlista"))->trigger();
    EXPECT_EQ(runs, 1);

    // The day group is disabled while the day is closed.
    w.setActionHandler(QStringLiteral("aRendelUj"), [] {});
    w.setActionHandler(QStringLiteral("aSzobara"), [] {});
    // The actions follow the day state only after notifyDayChanged. aRendelUj turns off while
    // aSzobara, which also has a handler, stays on, so only the day group reacts.
    f.app.state.DayClosed = true;
    w.notifyDayChanged();
    EXPECT_FALSE(w.action(QStringLiteral("aRendelUj"))->isEnabled());
    EXPECT_TRUE(w.action(QStringLiteral("aSzobara"))->isEnabled());

    // Status bar: hint, clock, user, empty.
    const int widths[4] = {250, 100, 100, 50};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.statusPanel(i)->width(), widths[i]);
    EXPECT_EQ(w.statusPanel(1)->text(), QStringLiteral("18:05:00"));
}

TEST(MainWindow, FailedStartClosesAfterATimerAndWritesNothing) {
    TestDataFolder f;
    Tfrm_Main w(f.app);
    int writes = 0;
    w.setSettingsWriter([&writes](AppContext&) { ++writes; });
    QSignalSpy closed(&w, &Tfrm_Main::closed);
    StartupServices s;
    s.openDay = OpenDayShift;
    s.loadSettings = [&f](AppContext& app) { app.beall.utvonal = f.store(); };
    // Queued before start, so the login dialog that start opens is answered with a cancel.
    f.ui.cancel(ScriptedDialogs::Kind::Login);
    AddAdmin(f);
    EXPECT_FALSE(w.start(s));
    EXPECT_TRUE(f.app.state.StartFailed);
    EXPECT_EQ(closed.count(), 0) << "the window closes from the timer, not at once";
    // wait runs the event loop, letting the timer fire and emit closed within two seconds.
    ASSERT_TRUE(closed.wait(2000));
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(QFileInfo::exists(f.app.paths.settingsFile));
    EXPECT_FALSE(f.db.isOpen());
}

TEST(MainWindow, NormalStartShowsTheOwnerAndUserAndCloseWritesTheSettings) {
    TestDataFolder f;
    AddAdmin(f);
    ExecSql(f.db, QStringLiteral("UPDATE tulajdonos SET tulajdonos = 'Kis Kocsma';"));
    // Zero kedvsor and szervsor go with the expectation below that aKedvezmeny is hidden.
    ExecSql(f.db, QStringLiteral("UPDATE beallit SET kedvsor = 0, szervsor = 0;"));
    // The answers are queued in the order start asks for them: first the login, then the day and
    // shift.
    f.ui.login(QStringLiteral("admin"), QStringLiteral("titok"));
    f.ui.dayAndShift(QDate(2011, 1, 5), 1);
    Tfrm_Main w(f.app);
    WireMainActions(w);
    int writes = 0;
    w.setSettingsWriter([&writes](AppContext&) { ++writes; });
    StartupServices s;
    s.openDay = OpenDayShift;
    // Points the settings at the test store and turns off debts and full screen, which the hidden
    // aHitelre check relies on.
    s.loadSettings = [&f](AppContext& app) {
        app.beall.utvonal = f.store();
        app.beall.VanAdossag = false;
        app.beall.TeljesKep = false;
    };
    ASSERT_TRUE(w.start(s));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Zelmo.One 17.0.0.503: [Kis Kocsma]"));
    EXPECT_EQ(w.statusPanel(2)->text(), QStringLiteral("admin"));
    EXPECT_FALSE(w.action(QStringLiteral("aHitelre"))->isVisible()) << "no credit without debts";
    EXPECT_FALSE(w.action(QStringLiteral("aTorzsUgyfel"))->isVisible());
    EXPECT_FALSE(w.action(QStringLiteral("aKedvezmeny"))->isVisible()) << "no discount item";
    EXPECT_TRUE(w.action(QStringLiteral("aNevjegy"))->isEnabled());
    f.ui.cancel(ScriptedDialogs::Kind::Login); // "Bejelentkezés" cancelled
    w.action(QStringLiteral("aBejelentkezes"))->trigger();
    // allAnswered shows that the trigger really consumed the queued login cancel.
    EXPECT_TRUE(f.ui.allAnswered());
    EXPECT_EQ(f.app.jog.felhasznalo, QStringLiteral("admin")) << "cancel keeps the user";
    EXPECT_EQ(w.statusPanel(2)->text(), QStringLiteral("admin"));

    // Traced: increasing from 10 leaves 10, and three decreases give 9, 8, 8, so the size stays
    // between 8 and 10 in this run.
    f.app.beall.BetuMeret = 10;
    w.action(QStringLiteral("aBetuNovel"))->trigger();
    EXPECT_EQ(f.app.beall.BetuMeret, 10);
    w.action(QStringLiteral("aBetuCsokkent"))->trigger();
    w.action(QStringLiteral("aBetuCsokkent"))->trigger();
    w.action(QStringLiteral("aBetuCsokkent"))->trigger();
    EXPECT_EQ(f.app.beall.BetuMeret, 8);

    w.show();
    // The window is shown first so that closing it has a place to store; close calls the writer
    // once, writes the settings file and closes the database.
    w.action(QStringLiteral("aBezar"))->trigger();
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(QFileInfo::exists(f.app.paths.settingsFile)) << "the window place is stored";
    EXPECT_FALSE(f.db.isOpen());
}

TEST(UsersWindow, ListsUsersSortsByTitleClickAndShowsThePosition) {
    TestDataFolder f;
    UserRow a{
        QStringLiteral("zoli"), QStringLiteral("Alma Zoltán"), false, true, false, false, false};
    UserRow b{QStringLiteral("anna"), QStringLiteral("Zöld Anna"), true, false, false, true, false};
    // An empty original code makes each SaveUser call a new user.
    ASSERT_TRUE(SaveUser(f.app, QString(), a, QStringLiteral("x"), QStringLiteral("x")));
    ASSERT_TRUE(SaveUser(f.app, QString(), b, QStringLiteral("y"), QStringLiteral("y")));

    Tfrm_Felhasznalo w(f.app);
    w.resize(700, 400);
    w.show();
    QAbstractItemModel* m = w.grid()->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("anna")) << "ordered by code";
    EXPECT_EQ(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 185));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("teljes jog"));
    EXPECT_FALSE(m->index(0, 2).data(Qt::DecorationRole).isNull());
    auto* status = w.findChild<QStatusBar*>()->findChild<QLabel*>();
    // The status reads the row count, then the current row counted from one.
    EXPECT_EQ(status->text(), QStringLiteral("2: 1"));

    // A click on the name title orders by name and keeps the current user.
    emit w.grid()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("zoli"));
    // anna stays current but, ordered by name, is now the second row.
    EXPECT_EQ(status->text(), QStringLiteral("2: 2"));
    // Whatever width the viewport has beyond 348 pixels is split 40:60 between the code and name
    // columns, checked to within one pixel.
    const int rest = w.grid()->viewport()->width() - 348;
    EXPECT_NEAR(w.grid()->columnWidth(0), rest * 0.4, 1);
    EXPECT_NEAR(w.grid()->columnWidth(1), rest * 0.6, 1);
}
