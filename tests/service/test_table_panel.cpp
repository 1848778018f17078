#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "service/Board.h"
#include "service/DayCycle.h"
#include "service/KitchenFlow.h"
#include "service/TableActions.h"
#include "service/ui/TablePanel.h"

#include <QComboBox>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A dozen tables in all three states, and a table with several lines.
void seedRestaurant(Database& db) {
    ExecSql(db, QStringLiteral("INSERT INTO pincer (pincer, pincer_nev) VALUES (1, 'Kovács Anna'), "
                               "(2, 'Szabó Péter');"));
    const char* names[] = {"Bárpult", "Elvitel", "Kert 1",  "Kert 2",  "Terasz 1",   "Terasz 2",
                           "Terem 1", "Terem 2", "Terem 3", "Terem 4", "Különterem", "Ablak"};
    for (int i = 0; i < 12; ++i) {
        ExecSql(
            db,
            QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, kiszallitas, "
                           "szoba, mostfizet, torolve) VALUES (?, ?, ?, ?, ?, 'N', ?, 'N');"),
            {i + 1, QString::fromUtf8(names[i]), 1 + i % 2,
             QString::fromLatin1(i % 3 == 2 || i == 0 ? "I" : "N"),
             QString::fromLatin1(i == 1 ? "I" : "N"), QString::fromLatin1(i == 0 ? "I" : "N")});
    }
    ExecSql(db, QStringLiteral(
                    "INSERT INTO cikkszam (cikkazon, cikkszam_nev) VALUES "
                    "(1, 'Gulyásleves'), (2, 'Rántott csirkemell'), (3, 'Csapolt sör 0,5')"));
    ExecSql(db,
            QStringLiteral(
                "INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, cikkazon, db, ar, "
                "fizetve, nyomtatva, torolve, rogzitve) VALUES "
                "('2011-01-05', 1, 3, 1, 0, 1, 2, 1450, 'N', 'I', 'N', '18:05:00'),"
                "('2011-01-05', 1, 3, 1, 0, 2, 2, 2890, 'N', 'I', 'N', '18:07:00'),"
                "('2011-01-05', 1, 3, 1, 0, 3, 4, 890, 'N', 'N', 'N', '18:21:00');"));
}

// The restaurant with shift 2 of 2011.01.05 open, as every panel test starts.
void openRestaurant(TestDataFolder& f) {
    seedRestaurant(f.db);
    OpenDayShift(f.app, 2, QDate(2011, 1, 5));
}

// The statements an action sends to the store, in order.
template <typename Action> QStringList StatementsOf(Database& db, Action&& action) {
    QStringList sent;
    db.setTrace([&sent](const QString& sql) { sent << sql; });
    action();
    db.setTrace({});
    return sent;
}

// The restaurant's open day with the panel read once and standing on a table.
class PanelOnTable : public ::testing::Test {
protected:
    void open(int table) {
        openRestaurant(f);
        panel.emplace(f.app);
        panel->refresh();
        ASSERT_TRUE(panel->selectTable(table));
    }

    // How many times the change watch read the change log's new entries.
    qsizetype watchReads() {
        return StatementsOf(f.db, [this] { panel->watchChanges(); })
            .filter(QStringLiteral("FROM valtozas WHERE sorszam >"))
            .size();
    }

    TestDataFolder f;
    std::optional<TablePanel> panel;
};

} // namespace

TEST(TablePanel, BoardOrderViewAndNavigation) {
    TestDataFolder f;
    openRestaurant(f);
    TablePanel panel(f.app);
    panel.resize(1024, 640);
    panel.show();
    panel.refresh();
    panel.fillTableNames();
    panel.setClockText(QStringLiteral("18:25:00"));
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));

    // "Kert 1" has three lines and a total of 2*1450 + 2*2890 + 4*890.
    ASSERT_TRUE(panel.selectTable(3));
    EXPECT_EQ(panel.orderView()->model()->rowCount(), 3);
    EXPECT_EQ(panel.totalBox()->text(), QStringLiteral("12 240"));
    ASSERT_TRUE(panel.selectTable(5));
    EXPECT_EQ(panel.orderView()->model()->rowCount(), 0);
    EXPECT_EQ(panel.totalBox()->text(), QString());

    // Typing on the board jumps to the name box and locates, ignoring case.
    panel.board()->setFocus();
    QTest::keyClick(panel.board(), Qt::Key_T);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R);
    EXPECT_EQ(panel.tableNameBox()->currentText(), QStringLiteral("ter"));
    ASSERT_NE(panel.currentTable(), nullptr);
    EXPECT_EQ(panel.currentTable()->nev, QStringLiteral("Terasz 1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(panel.board()->hasFocus());

    // F2 cycle: board -> name box -> order view -> board.
    panel.cycleFocus();
    EXPECT_TRUE(panel.tableNameBox()->isAncestorOf(QApplication::focusWidget()) ||
                panel.tableNameBox()->hasFocus());
    panel.cycleFocus();
    EXPECT_TRUE(panel.orderView()->hasFocus());
    panel.cycleFocus();
    EXPECT_TRUE(panel.board()->hasFocus());

    // The splitter refuses a board panel of 233 pixels or less.
    auto* splitter = panel.findChild<QSplitter*>();
    splitter->setSizes({150, 870});
    EXPECT_GT(splitter->sizes().at(0), 233);

    // Another workstation's line appears on refresh.
    ExecSql(f.db, QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                                 "cikkazon, db, ar, fizetve, torolve) VALUES ('2011-01-05', 2, 5, "
                                 "1, 0, 1, 1, 1450, 'N', 'N');"));
    panel.selectTable(5);
    panel.refresh();
    EXPECT_EQ(panel.orderView()->model()->rowCount(), 1);

    if (!qEnvironmentVariableIsEmpty("ZO_SHOT_DIR")) {
        panel.selectTable(3);
        panel.grab().save(qEnvironmentVariable("ZO_SHOT_DIR") + QStringLiteral("/board.png"));
    }
}

// A refresh reads the board, the current table's lines and its bill total
// once each, however many row changes the reload causes on the way.
TEST_F(PanelOnTable, RefreshReadsEachPartOnce) {
    ASSERT_NO_FATAL_FAILURE(open(3));
    QStringList sent = StatementsOf(f.db, [this] { panel->refresh(); });
    const auto count = [&sent](const char* part) {
        return sent.filter(QString::fromLatin1(part)).size();
    };
    // The board with its ready marks and the change-log mark, and the lines
    // with theirs: the total is summed from the lines read.
    EXPECT_EQ(sent.size(), 2) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count("FROM asztal LEFT OUTER JOIN pincer"), 1);
    EXPECT_EQ(count("ORDER BY rendelma.rendelesazon"), 1);
    EXPECT_EQ(panel->currentTable()->asztal, 3);
    EXPECT_EQ(panel->orderView()->model()->rowCount(), 3);
    EXPECT_EQ(panel->totalBox()->text(), QStringLiteral("12 240"));

    // The actions hide the groups, refresh, then show them: the groups too
    // come from the lines just read.
    sent = StatementsOf(f.db, [this] {
        panel->showRegisterGroups(false);
        panel->refresh();
        panel->showRegisterGroups(true);
    });
    EXPECT_EQ(sent.size(), 2) << sent.join(QLatin1Char('\n')).toStdString();
    auto* groups = panel->findChild<QTableWidget*>(QStringLiteral("registerGroups"));
    ASSERT_TRUE(groups);
    const auto found = groups->findItems(QStringLiteral("Össz:"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(groups->item(found[0]->row(), 1)->text(), QStringLiteral("12 240"));
}

// After an order the table's board row is read alone. The change log then
// holds this till's own entries, which the watch need not read again, unless
// another workstation wrote in between; a unit that rolled back wrote none.
TEST_F(PanelOnTable, TheTablesRowIsReadAloneAndOnlyOthersChangesAreLeftToTheWatch) {
    ASSERT_NO_FATAL_FAILURE(open(5));
    ASSERT_FALSE(panel->currentTable()->foglalt);
    const auto ownOrder = [this] {
        UnitOfWork uow(f.db);
        ExecSql(f.db, QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = 5;"));
        LogChange(f.db, QStringLiteral("rendeles"), 5);
        {
            UnitOfWork lost(f.db);
            LogChange(f.db, QStringLiteral("kuldes"), 5);
        }
        uow.commit();
    };

    ownOrder();
    const QStringList sent = StatementsOf(f.db, [this] { panel->refreshCurrentTable(); });
    EXPECT_EQ(sent.size(), 1) << sent.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(panel->currentTable()->asztal, 5);
    EXPECT_TRUE(panel->currentTable()->foglalt);
    EXPECT_EQ(watchReads(), 0);

    // Another till's entry between the board's read and this one's.
    Database other;
    OpenDataFolder(other, f.store());
    {
        UnitOfWork uow(other);
        LogChange(other, QStringLiteral("rendeles"), 7);
        uow.commit();
    }
    ownOrder();
    panel->refreshCurrentTable();
    EXPECT_GT(watchReads(), 0);
    EXPECT_EQ(watchReads(), 0);
}

// Before an action the screen is brought up to date: with nothing logged since
// the panel's last read only the table's row is read; any entry in the log,
// another workstation's or this one's from elsewhere, has all of it read.
TEST_F(PanelOnTable, BeforeAnActionOnlyALoggedChangeHasThePanelReadAgain) {
    ASSERT_NO_FATAL_FAILURE(open(3));
    const auto readBeforeAction = [this] {
        return StatementsOf(f.db, [this] { panel->refreshBeforeAction(); });
    };

    QStringList sent = readBeforeAction();
    EXPECT_EQ(sent.size(), 1) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(panel->orderView()->model()->rowCount(), 3);
    EXPECT_EQ(panel->totalBox()->text(), QStringLiteral("12 240"));

    Database other;
    OpenDataFolder(other, f.store());
    const auto addLine = [](Database& db) {
        UnitOfWork uow(db);
        ExecSql(db, QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, "
                                   "rendeles, cikkazon, db, ar, fizetve, torolve) VALUES "
                                   "('2011-01-05', 2, 3, 1, 0, 1, 1, 1450, 'N', 'N');"));
        LogChange(db, QStringLiteral("rendeles"), 3);
        uow.commit();
    };
    for (Database* writer : {&other, &f.db}) {
        const int before = panel->orderView()->model()->rowCount();
        addLine(*writer);
        sent = readBeforeAction();
        EXPECT_EQ(sent.size(), 3) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(panel->orderView()->model()->rowCount(), before + 1);
        EXPECT_EQ(readBeforeAction().size(), 1);
    }
}

// After this till's order the table's row is shown occupied without a read
// when the log since the board's read holds only this till's entries in an
// unbroken run; another workstation's entry in between has the row read, and
// the watch then shows the rest.
TEST_F(PanelOnTable, AfterOwnOrderTheRowIsReadOnlyWhenAnotherWroteBetween) {
    ASSERT_NO_FATAL_FAILURE(open(5));
    ASSERT_FALSE(panel->currentTable()->foglalt);
    const auto ownOrder = [this](bool withLostUnit) {
        UnitOfWork uow(f.db);
        ExecSql(f.db, QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = 5;"));
        LogChange(f.db, QStringLiteral("rendeles"), 5);
        if (withLostUnit) {
            UnitOfWork lost(f.db);
            LogChange(f.db, QStringLiteral("kuldes"), 5);
        }
        LogChange(f.db, QStringLiteral("kuldes"), 5);
        uow.commit();
    };
    const auto setFree = [this] {
        ExecSql(f.db, QStringLiteral("UPDATE asztal SET foglalt = 'N' WHERE asztal = 5;"));
        panel->refresh();
        ASSERT_FALSE(panel->currentTable()->foglalt);
    };

    ownOrder(false);
    QStringList sent = StatementsOf(f.db, [this] { panel->showCurrentTableOrdered(); });
    EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(panel->currentTable()->asztal, 5);
    EXPECT_TRUE(panel->currentTable()->foglalt);
    EXPECT_EQ(watchReads(), 0);

    // A unit rolled back inside the order may leave a number unused: the
    // row is then read, which shows the same.
    ASSERT_NO_FATAL_FAILURE(setFree());
    ownOrder(true);
    panel->showCurrentTableOrdered();
    EXPECT_TRUE(panel->currentTable()->foglalt);
    EXPECT_EQ(watchReads(), 0);

    // Another till seats guests at table 6 and logs it between the board's
    // read and this till's order.
    ASSERT_NO_FATAL_FAILURE(setFree());
    Database other;
    OpenDataFolder(other, f.store());
    {
        UnitOfWork uow(other);
        ExecSql(other, QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = 6;"));
        LogChange(other, QStringLiteral("rendeles"), 6);
        uow.commit();
    }
    ownOrder(false);
    sent = StatementsOf(f.db, [this] { panel->showCurrentTableOrdered(); });
    EXPECT_EQ(sent.filter(QStringLiteral("AND asztal.asztal = ?")).size(), 1)
        << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(panel->currentTable()->foglalt);
    EXPECT_GT(watchReads(), 0);
    ASSERT_TRUE(panel->selectTable(6));
    EXPECT_TRUE(panel->currentTable()->foglalt);
}

// A line this till entered is added to the order view as written when no one
// else logged a change since the panel's read; another till's line in between
// has the lines read again, and both show.
TEST_F(PanelOnTable, AnEnteredLineIsAddedUnreadUnlessAnotherWroteBetween) {
    ASSERT_NO_FATAL_FAILURE(open(3));
    ExecSql(f.db,
            QStringLiteral("UPDATE cikkszam SET ar = 1450, torolve = 'N' WHERE cikkazon = 1;"));
    const auto enter = [this] {
        OrderDraft draft;
        draft.table = 3;
        draft.waiter = 1;
        draft.lines.push_back(DraftLine{1, 1, {}, {}});
        const TableActionResult r = RecordOrderLines(f.app, draft);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return StatementsOf(f.db, [&] { panel->showEnteredLines(r.written); });
    };

    QStringList sent = enter();
    EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(panel->orderView()->model()->rowCount(), 4);
    EXPECT_EQ(panel->totalBox()->text(), QStringLiteral("13 690"));

    Database other;
    OpenDataFolder(other, f.store());
    {
        UnitOfWork uow(other);
        ExecSql(other, QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, "
                                      "rendeles, cikkazon, db, ar, fizetve, torolve) VALUES "
                                      "('2011-01-05', 2, 3, 2, 0, 3, 2, 890, 'N', 'N');"));
        LogChange(other, QStringLiteral("rendeles"), 3);
        uow.commit();
    }
    sent = enter();
    EXPECT_EQ(sent.filter(QStringLiteral("ORDER BY rendelma.rendelesazon")).size(), 1)
        << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(panel->orderView()->model()->rowCount(), 6);
    EXPECT_EQ(panel->totalBox()->text(), QStringLiteral("16 920"));
}

// Another program's change (a phone's order, another till's seating) shows on
// the board at the watch's next look, without a refresh; the current table's
// order view stays as it was, its table unchanged.
TEST_F(PanelOnTable, TheBoardFollowsAnotherProgramsChange) {
    ASSERT_NO_FATAL_FAILURE(open(3));
    Database other;
    OpenDataFolder(other, f.store());
    const auto change = [&other](const char* sql, bool noted) {
        UnitOfWork uow(other);
        ExecSql(other, QString::fromUtf8(sql));
        if (noted)
            LogChange(other, QStringLiteral("rendeles"), 5);
        uow.commit();
    };
    // "Terasz 1" (5) ordered for by a phone; "Terem 1" (7) seated by a unit
    // that named no table.
    change("UPDATE asztal SET foglalt = 'I' WHERE asztal = 5;", true);
    change("UPDATE asztal SET foglalt = 'I' WHERE asztal = 7;", false);
    panel->watchChanges();
    ASSERT_EQ(panel->currentTable()->asztal, 3);
    EXPECT_EQ(panel->orderView()->model()->rowCount(), 3);
    for (int table : {5, 7}) {
        ASSERT_TRUE(panel->selectTable(table));
        EXPECT_TRUE(panel->currentTable()->foglalt) << table;
    }
}
