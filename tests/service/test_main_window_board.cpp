/*
 * Drives the main till window through its tool-bar actions and checks the table panel, day and
 * shift state, pop-up menus, quit prompt, screen fit and font size. Each test builds a fresh data
 * folder with its own database and app state, then creates Tfrm_Main. The order of calls is
 * WireMainActions first, then InstallTablePanel, and for the board OpenTablePanel after that.
 * Actions are run by object name, and dialog answers are set on f.ui before the action that asks.
 * Results are read back from the widgets, the app state and the dialog texts that f.ui recorded.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "core/ui/FocusColour.h"
#include "masterdata/ui/MasterLists.h"
#include "reports/Catalogue.h"
#include "service/DayCycle.h"
#include "service/MainActions.h"
#include "service/ui/FloorPlanView.h"
#include "service/ui/MainActionWiring.h"
#include "service/ui/MainWindow.h"
#include "service/ui/TablePanel.h"
#include "service/ui/TablePanelWiring.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Lists the context-menu actions attached to a widget, writing each separator as "-", so that one
// list comparison checks both the entries and their grouping.
QStringList menuTexts(QWidget* grid) {
    QStringList out;
    for (QAction* a : grid->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

// One unoccupied, undeleted table row is inserted, so the board model is expected to show exactly
// one row after the panel opens.
TEST(MainWindowBoard, PanelFollowsTheDayAndCarriesThePopupMenus) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, foglalt, torolve) VALUES "
                                 "(1, 'ASZTAL 1', 'N', 'N');"));
    Tfrm_Main w(f.app);
    WireMainActions(w);
    TablePanel* panel = InstallTablePanel(w);
    // The panel must be the window's central area, because later steps read the title strip and
    // menus from it.
    ASSERT_EQ(w.centralArea(), panel);
    OpenTablePanel(*panel);
    EXPECT_EQ(panel->board()->model()->rowCount(), 1);

    // No day open yet: the day group is off, "Új nap létrehozás" is on.
    w.updateActionStates();
    // With no day open, the day-close action must be disabled while the new-day action stays
    // enabled.
    EXPECT_FALSE(w.action(QStringLiteral("aNapLezar"))->isEnabled());
    EXPECT_TRUE(w.action(QStringLiteral("aUjNap"))->isEnabled());

    // "Új nap létrehozás" opens the day and the title strip follows.
    f.app.jog.napzar = true;
    f.ui.dayAndShift(QDate(2011, 1, 5), 2);
    w.runAction(QStringLiteral("aUjNap"));
    EXPECT_TRUE(w.action(QStringLiteral("aNapLezar"))->isEnabled());
    // Collects the text of every label under the panel, so the title strip can be checked without
    // knowing which label holds which part.
    const QStringList strip = [&] {
        QStringList t;
        for (QLabel* l : panel->findChildren<QLabel*>())
            t << l->text();
        return t;
    }();
    // The match is on the whole string, so the leading space in " Nyitott" is part of the expected
    // status text.
    EXPECT_TRUE(strip.contains(QStringLiteral(" Nyitott")));
    // The date and shift entered above come back in long Hungarian form: 2011-01-05 with shift 2
    // reads "2011.január.05 - 2. műszak".
    EXPECT_TRUE(strip.contains(QStringLiteral("2011.január.05 - 2. műszak")));

    // Closing the day locks the day group again.
    f.ui.confirm(true);
    f.ui.preview(false); // the day summary
    w.runAction(QStringLiteral("aNapLezar"));
    EXPECT_TRUE(f.app.state.DayClosed);
    EXPECT_FALSE(w.action(QStringLiteral("aNapLezar"))->isEnabled());

    // The board menu holds the payment and table-moving entries. The order view repeats most of
    // them and adds order, receipt and kitchen reprint entries.
    EXPECT_EQ(menuTexts(panel->board()),
              QStringList({"Leülnek", "Fizetés", "Fizet,szabad", "Fizet, asztal még nem szabad",
                           "Részfizetés", "-", "Tobrin", "-", "Vendég átül", "Megbont", "-",
                           "Kedvezmény", "Szervizdíj most"}));
    EXPECT_EQ(menuTexts(panel->orderView()),
              QStringList({"Új rendelés", "Töröl", "-", "Leülnek", "Fizetés", "Fizet,szabad",
                           "Fizet, asztal még nem szabad", "Részfizetés", "-", "Kedvezmény",
                           "Csak ebből", "Szervizdíj most", "-", "Számla előnézet",
                           "Utolsó konyhai blokk újranyomtatása"}));
    // The pro-forma stays available with the day closed; F10 shows the floor plan.
    EXPECT_TRUE(w.action(QStringLiteral("aSzamlaElonezet"))->isEnabled());
    // Running the floor-plan action twice toggles the view on and then off again.
    w.runAction(QStringLiteral("aAsztalTerkep"));
    EXPECT_TRUE(panel->floorPlanShown());
    w.runAction(QStringLiteral("aAsztalTerkep"));
    EXPECT_FALSE(panel->floorPlanShown());
}

// Covers a day closed by mistake: the same calendar date is reopened as its next shift.
TEST(MainWindowBoard, AfterAMistakenDayCloseTheSameDayGoesOnInAFurtherShift) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, foglalt, torolve) VALUES "
                                 "(1, 'ASZTAL 1', 'N', 'N');"));
    f.app.jog.napzar = true;
    Tfrm_Main w(f.app);
    WireMainActions(w);
    TablePanel* panel = InstallTablePanel(w);
    OpenTablePanel(*panel);
    f.ui.dayAndShift(QDate(2011, 1, 5), 1);
    w.runAction(QStringLiteral("aUjNap"));
    f.ui.confirm(true);
    f.ui.preview(false); // the day summary
    w.runAction(QStringLiteral("aNapLezar"));
    ASSERT_TRUE(f.app.state.DayClosed);
    const auto stripHas = [panel](const QString& text) {
        for (QLabel* l : panel->findChildren<QLabel*>())
            if (l->text() == text)
                return true;
        return false;
    };
    EXPECT_TRUE(stripHas(QStringLiteral(" Lezárva")));

    // "Szobára" stays on the tool bar: it says why it cannot settle.
    f.ui.clear();
    // With the day closed, "Szobára" still runs, but it only reports through an error box that
    // payment is blocked, and it points to Ctrl+F7.
    w.runAction(QStringLiteral("aSzobara"));
    EXPECT_EQ(f.ui.texts(ScriptedDialogs::Kind::Error),
              QStringList{QStringLiteral("A nap le van zárva, fizetni nem lehet.\r\nAz \"Új nap "
                                         "létrehozás\" (Ctrl+F7) ugyanennek a napnak egy további "
                                         "műszakját nyithatja meg.")});

    // "Új nap" on the same date offers shift 2 by name; yes opens it and the till sells again.
    f.ui.dayAndShift(QDate(2011, 1, 5), 1);
    f.ui.confirm(true);
    w.runAction(QStringLiteral("aUjNap"));
    EXPECT_TRUE(f.ui.texts(ScriptedDialogs::Kind::Confirm)
                    .constLast()
                    .endsWith(QStringLiteral("további műszakját: 2011.01.05 2. műszak?")));
    EXPECT_TRUE(stripHas(QStringLiteral(" Nyitott")));
    EXPECT_TRUE(stripHas(QStringLiteral("2011.január.05 - 2. műszak")));
    // After reopening, new orders and day close are enabled again.
    EXPECT_TRUE(w.action(QStringLiteral("aRendelUj"))->isEnabled());
    EXPECT_TRUE(w.action(QStringLiteral("aNapLezar"))->isEnabled());
    // Every scripted answer must have been used, so no prompt was skipped.
    EXPECT_TRUE(f.ui.allAnswered());
}

// Quitting asks only when unpaid, undeleted order lines remain, and declining leaves the window
// open.
TEST(MainWindowBoard, BezarWithOccupiedTablesAsksWithNemAsTheDefault) {
    TestDataFolder f;
    Tfrm_Main w(f.app);
    WireMainActions(w);
    bool closed = false;
    QObject::connect(&w, &Tfrm_Main::closed, [&closed] { closed = true; });
    w.show();
    // Only paid or deleted lines: nothing to ask.
    ExecSql(f.db, QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, cikkazon, db, ar, "
                                 "fizetve, torolve) VALUES ('2011-01-05', 1, 3, 1, 1, 100, 'I', "
                                 "'N'), ('2011-01-05', 1, 4, 1, 1, 100, 'N', 'I');"));
    EXPECT_TRUE(ConfirmQuit(f.app));
    EXPECT_TRUE(f.ui.asked().empty());
    // This adds unpaid lines on tables 3 and 5. The prompt counts tables, not lines or quantities,
    // so it reads "2 asztalnál" even though table 5's line has db 2.
    ExecSql(f.db, QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, cikkazon, db, ar, "
                                 "fizetve, torolve) VALUES ('2011-01-05', 1, 3, 1, 1, 100, 'N', "
                                 "'N'), ('2011-01-05', 1, 5, 1, 2, 100, 'N', 'N');"));
    f.ui.confirm(false);
    w.runAction(QStringLiteral("aBezar"));
    // Answering no must keep the window visible and the closed signal unemitted.
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(closed);
    EXPECT_EQ(f.ui.texts(ScriptedDialogs::Kind::Confirm),
              QStringList{QStringLiteral("2 asztalnál van még kifizetetlen rendelés.\r\nA "
                                         "rendelések megmaradnak, a program következő "
                                         "indításakor folytathatók.\r\nValóban kilép a "
                                         "programból?")});
    f.ui.confirm(true);
    w.runAction(QStringLiteral("aBezar"));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(f.ui.allAnswered());
}

// Full-screen mode on a 1024x768 screen must keep the window, the status bar and every visible
// tool button inside the available area.
TEST(MainWindowBoard, FillsATillScreenWithEveryToolButtonReachableAndFollowsTheFontSize) {
    TestDataFolder f;
    f.app.beall.TeljesKep = true;
    f.app.beall.BetuMeret = 9;
    Tfrm_Main w(f.app);
    WireMainActions(w);
    TablePanel* panel = InstallTablePanel(w);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect area = w.screen()->availableGeometry();
    // The test requires the platform screen to have exactly 1024x768 available; on any other size
    // the layout checks below would not mean the same thing.
    ASSERT_EQ(area.size(), QSize(1024, 768));
    EXPECT_TRUE(area.contains(w.frameGeometry()))
        << w.frameGeometry().width() << "x" << w.frameGeometry().height();
    QStatusBar* status = w.statusBar();
    ASSERT_TRUE(status->isVisible());
    EXPECT_TRUE(area.contains(QRect(status->mapToGlobal(QPoint(0, 0)), status->size())));

    const QList<QToolBar*> bars = w.findChildren<QToolBar*>();
    ASSERT_EQ(bars.size(), 2);
    for (QToolBar* bar : bars) {
        // This is Qt's tool-bar overflow button. If it were visible, some actions would be
        // reachable only through the overflow menu.
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(!more || !more->isVisible()) << bar->objectName().toStdString();
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            QWidget* b = bar->widgetForAction(a);
            ASSERT_TRUE(b) << a->objectName().toStdString();
            EXPECT_TRUE(b->isVisible()) << a->objectName().toStdString();
            EXPECT_TRUE(bar->rect().contains(b->geometry())) << a->objectName().toStdString();
            // Each visible, non-separator action needs a shown button at least 40 pixels tall,
            // lying inside its bar and carrying an icon.
            EXPECT_GE(b->height(), 40) << a->objectName().toStdString();
            EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
        }
    }

    // F11 and F12 change the board at once, within 8..10.
    const int normal = panel->board()->font().pixelSize();
    w.runAction(QStringLiteral("aBetuNovel"));
    EXPECT_EQ(f.app.beall.BetuMeret, 10);
    EXPECT_GT(panel->board()->font().pixelSize(), normal);
    w.runAction(QStringLiteral("aBetuCsokkent"));
    w.runAction(QStringLiteral("aBetuCsokkent"));
    EXPECT_EQ(f.app.beall.BetuMeret, 8);
    EXPECT_LT(panel->board()->font().pixelSize(), normal);
}

TEST(MainWindowBoard, TheFontSizeReachesTheBoardTheOrderViewAndTheListsUnderTheStyleSheet) {
    // The focus style sheet is set on the whole application, because style sheets can override
    // widget fonts, and the test checks that the size still gets through.
    qApp->setStyleSheet(FocusStyleSheet());
    TestDataFolder f;
    f.app.beall.BetuMeret = 9;
    {
        Tfrm_Main w(f.app);
        WireMainActions(w);
        TablePanel* panel = InstallTablePanel(w);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        auto* groups = panel->findChild<QTableWidget*>(QStringLiteral("registerGroups"));
        ASSERT_NE(groups, nullptr);
        // The register groups list reports a point size that equals BetuMeret, while the board and
        // order view are only compared by pixel size.
        EXPECT_EQ(groups->font().pointSize(), 9);
        const int board = panel->board()->font().pixelSize();
        const int orders = panel->orderView()->font().pixelSize();
        w.runAction(QStringLiteral("aBetuNovel"));
        EXPECT_GT(panel->board()->font().pixelSize(), board);
        EXPECT_GT(panel->orderView()->font().pixelSize(), orders);
        EXPECT_EQ(groups->font().pointSize(), 10);
        EXPECT_EQ(panel->floorPlan()->font().pointSize(), 10);
        // One increase must reach the board, the order view, the groups list, the floor plan and
        // status panel 2 without reopening anything.
        EXPECT_EQ(w.statusPanel(2)->font().pointSize(), 10);

        // A list opened now shows its rows in that size.
        int listFont = 0;
        // Registers a handler for the next modal window. It reads the font of that window's table
        // view, then presses Escape so that OpenUnitList can return.
        OnNextModal([&listFont](QWidget* list) {
            if (auto* grid = list->findChild<QTableView*>())
                listFont = grid->font().pointSize();
            QTest::keyClick(list, Qt::Key_Escape);
        });
        OpenUnitList(f.app, -1, false, &w);
        EXPECT_EQ(listFont, 10);
    }
    qApp->setStyleSheet(QString());
}

// Every defined action needs a handler, and every catalogue report action must name a known action
// and a report that is in the catalogue.
TEST(MainWindowBoard, EveryActionHasAHandlerAndNoMistakeInANameEndsTheProgram) {
    TestDataFolder f;
    Tfrm_Main w(f.app);
    WireMainActions(w);
    InstallTablePanel(w);
    for (const MainActionDef& d : MainActionDefs())
        EXPECT_TRUE(w.hasActionHandler(d.name)) << d.name.toStdString();
    const QStringList reports = CatalogueReportNames();
    for (const auto& [action, report] : CatalogueReportActions()) {
        EXPECT_NE(FindMainAction(action), nullptr) << action.toStdString();
        EXPECT_TRUE(reports.contains(report)) << report.toStdString();
    }

    // A handler wired under a name no action has fails at once.
    EXPECT_THROW(w.setActionHandler(QStringLiteral("aNincsIlyen"), [] {}), std::invalid_argument);

    // Whatever a handler throws ends at the action with a Hungarian box.
    w.setActionHandler(QStringLiteral("aNevjegy"),
                       [] { throw std::invalid_argument("unknown report"); });
    w.setActionHandler(QStringLiteral("aSugo"), [] { throw 42; });
    // Both the direct trigger() and runAction catch the handler's exception. A std::exception adds
    // its what() text after a line break, while the thrown int gives the message alone.
    w.action(QStringLiteral("aNevjegy"))->trigger();
    w.runAction(QStringLiteral("aSugo"));
    EXPECT_EQ(f.ui.texts(ScriptedDialogs::Kind::Error),
              QStringList({"Váratlan programhiba, a művelet nem fejeződött be:\r\nunknown report",
                           "Váratlan programhiba, a művelet nem fejeződött be."}));

    // A report asked for by a name the catalogue lacks says so.
    f.ui.clear();
    // An unknown report name produces an error box that quotes the name.
    RunCatalogueReport(f.app, QStringLiteral("qrNincsIlyen"));
    EXPECT_EQ(f.ui.texts(ScriptedDialogs::Kind::Error),
              QStringList{"Ismeretlen kimutatás: qrNincsIlyen"});
}

// Turning credit on adds its buttons without shifting any button that was already placed, and the
// news action appears only when its program file exists.
TEST(MainWindowBoard, SwitchingCreditOnMovesNoToolButtonAndNewsNeedsItsProgram) {
    TestDataFolder f;
    f.app.beall.VanAdossag = false;
    Tfrm_Main w(f.app);
    WireMainActions(w);
    InstallTablePanel(w);
    w.applySettingsToActions();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_FALSE(w.action(QStringLiteral("aUjdonsag"))->isVisible()) << "no news program here";
    // Maps each visible, non-separator action's object name to its button position in window
    // coordinates. The layout is activated first so that the positions are current.
    const auto places = [&w] {
        QHash<QString, QPoint> out;
        for (QToolBar* bar : w.findChildren<QToolBar*>()) {
            bar->layout()->activate();
            for (QAction* a : bar->actions())
                if (QWidget* b = bar->widgetForAction(a); b && a->isVisible() && !a->isSeparator())
                    out.insert(a->objectName(), b->mapTo(&w, QPoint(0, 0)));
        }
        return out;
    };
    const QHash<QString, QPoint> before = places();
    ASSERT_TRUE(before.contains(QStringLiteral("aBejelentkezes")));
    EXPECT_FALSE(before.contains(QStringLiteral("aHitelre")));

    f.app.beall.VanAdossag = true;
    w.applySettingsToActions();
    // Processes pending events, so the bars lay out the actions that have just been shown before
    // positions are read again.
    QTest::qWait(0);
    const QHash<QString, QPoint> after = places();
    EXPECT_TRUE(after.contains(QStringLiteral("aHitelre")));
    EXPECT_TRUE(after.contains(QStringLiteral("aTorzsUgyfel")));
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // Actions with an empty object name are skipped, since they would all share one hash key.
        if (!it.key().isEmpty()) {
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        }
    }

    // Writes an owner-executable "Ujdonsag" file into the program folder. Calling
    // applySettingsToActions again must then make the news action visible.
    QFile news(QDir(f.app.paths.programFolder).filePath(QStringLiteral("Ujdonsag")));
    ASSERT_TRUE(news.open(QIODevice::WriteOnly));
    news.write("#!/bin/sh\n");
    news.close();
    news.setPermissions(news.permissions() | QFileDevice::ExeOwner);
    w.applySettingsToActions();
    EXPECT_TRUE(w.action(QStringLiteral("aUjdonsag"))->isVisible());
}
