/*
 * Checks the service screen's floor plan. The plan loader must read live tables with their place,
 * waiter, busy mark and open order lines in one query. MinutesSince counts the minutes from the
 * first open line, ArrangeUnplaced sets out tables without a place of their own, and
 * NeighbourTable drives arrow-key moves. The last test checks the TablePanel that shows the plan
 * in place of the board. The database tests seed a fresh TestDataFolder through seedFloor, while
 * the geometry tests build their own rectangles. The panel test fixes the clock and opens the day
 * shift before the panel is built and refreshed.
 */
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "service/DayCycle.h"
#include "service/FloorPlan.h"
#include "service/ui/FloorPlanView.h"
#include "service/ui/TablePanel.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Six tables in two rows of three, as the owner placed them, plus a deleted
// one; the middle table of the first row has the only waiter.
void seedFloor(Database& db) {
    // The waiter goes in first so that table 2's pincer key 1 joins to a name when the plan is
    // read.
    ExecSql(db,
            QStringLiteral("INSERT INTO pincer (pincer, pincer_nev) VALUES (1, 'Kovács Anna');"));
    // One row per table: its key, its name, the left and top of its place, and its busy and
    // deleted marks as 'I' or 'N'.
    struct T {
        int key;
        const char* name;
        int l, t;
        const char* busy;
        const char* deleted;
    };
    // Every table gets width 80 and height 60 from the insert, so rows 100 apart leave 40 pixels
    // between them. Table 7 is marked deleted and must not reach the plan.
    const T tables[] = {{1, "A1", 10, 10, "N", "N"},   {2, "A2", 110, 10, "I", "N"},
                        {3, "A3", 210, 10, "N", "N"},  {4, "B1", 10, 110, "N", "N"},
                        {5, "B2", 110, 110, "N", "N"}, {6, "B3", 210, 110, "N", "N"},
                        {7, "Régi", 310, 10, "N", "I"}};
    // Only table 2 gets waiter 1. The others get a null QVariant, so the loader must also read
    // tables that have no waiter.
    for (const T& t : tables)
        ExecSql(db,
                QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                               "kiszallitas, szoba, mostfizet, torolve, l, t, w, h) VALUES "
                               "(?, ?, ?, ?, 'N', 'N', 'N', ?, ?, ?, 80, 60);"),
                {t.key, QString::fromUtf8(t.name), t.key == 2 ? QVariant(1) : QVariant(),
                 QString::fromLatin1(t.busy), QString::fromLatin1(t.deleted), t.l, t.t});
    // A2: two open lines (the first at 17:40), a deleted one and a paid one.
    ExecSql(db, QStringLiteral(
                    "INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, cikkazon, db, "
                    "ar, fizetve, nyomtatva, torolve, rogzitve) VALUES "
                    "('2011-01-05', 1, 2, 1, 1, 1, 1, 999, 'I', 'I', 'N', '16:00:00'),"
                    "('2011-01-05', 1, 2, 1, 0, 1, 2, 1450, 'N', 'I', 'N', '17:40:00'),"
                    "('2011-01-05', 1, 2, 1, 0, 1, 5, 100, 'N', 'I', 'I', '17:45:00'),"
                    "('2011-01-05', 1, 2, 1, 0, 1, 1, 890, 'N', 'N', 'N', '17:50:00');"));
}

// ZO_SHOT_DIR=folder writes pictures of the windows there.
void shot(QWidget* w, const char* name) {
    // A picture is written only when the variable is set and not empty, so ordinary runs leave no
    // files behind.
    if (!qEnvironmentVariableIsEmpty("ZO_SHOT_DIR"))
        w->grab().save(qEnvironmentVariable("ZO_SHOT_DIR") + QLatin1Char('/') +
                       QLatin1String(name) + QStringLiteral(".png"));
}

} // namespace

// Every statement the database runs during LoadFloorPlan bumps the counter. A count of exactly one
// means the tables, waiter names and open-line figures come from a single query.
TEST(FloorPlan, OneStatementReadsEveryLiveTableWithItsPlaceStateAndOpenLines) {
    TestDataFolder f;
    seedFloor(f.db);
    int statements = 0;
    f.db.setTrace([&statements](const QString&) { ++statements; });
    const std::vector<FloorTable> plan = LoadFloorPlan(f.db);
    // The trace is cleared before the checks so that later reads stay out of the count and the
    // hook no longer points at the local counter.
    f.db.setTrace({});
    EXPECT_EQ(statements, 1);
    ASSERT_EQ(plan.size(), 6u); // the deleted table is not on the floor
    // Index 1 holds A2 because the six live tables come back in key order.
    const FloorTable& a2 = plan[1];
    EXPECT_EQ(a2.board.nev, QStringLiteral("A2"));
    EXPECT_EQ(a2.board.pincerNev, QStringLiteral("Kovács Anna"));
    EXPECT_TRUE(a2.board.foglalt);
    EXPECT_EQ(a2.place, QRect(110, 10, 80, 60));
    // Of A2's four lines only two are open: the paid one (fizetve 'I') and the deleted one
    // (torolve 'I') are left out.
    EXPECT_EQ(a2.openLines, 2);
    // The open total is quantity times price over the open lines: 2 × 1450 + 1 × 890 = 3790.
    EXPECT_EQ(a2.openTotal, 2 * 1450 + 890);
    // The paid 16:00 line does not count, so the first open line is the one at 17:40.
    EXPECT_EQ(a2.firstOpen, QTime(17, 40));
    // A table without open lines reports zero lines and an invalid QTime, which the panel can test
    // with isValid.
    EXPECT_EQ(plan[0].openLines, 0);
    EXPECT_FALSE(plan[0].firstOpen.isValid());
}

TEST(FloorPlan, MinutesCountAcrossMidnight) {
    // The cases cover three rules. 17:40 to 18:05 gives 25. Seconds are dropped, so 18:05 to
    // 18:05:59 gives 0. 23:50 to 00:20 wraps past midnight to give 30, and an invalid start gives
    // 0.
    const std::tuple<QTime, QTime, int> cases[] = {{QTime(17, 40), QTime(18, 5), 25},
                                                   {QTime(18, 5), QTime(18, 5, 59), 0},
                                                   {QTime(23, 50), QTime(0, 20), 30},
                                                   {QTime(), QTime(18, 5), 0}};
    // The start time is streamed into the failure message so that a failing case can be told
    // apart.
    for (const auto& [since, now, minutes] : cases)
        EXPECT_EQ(MinutesSince(since, now), minutes) << since.toString().toStdString();
}

// Tables 1 and 4 share table 0's place, and table 3 has an empty QRect. ArrangeUnplaced must move
// those three and leave the first holder of each place where it is.
TEST(FloorPlan, TablesWithoutAPlaceOfTheirOwnAreSetInRowsBelow) {
    std::vector<FloorTable> tables(5);
    tables[0].place = QRect(10, 10, 75, 50);
    tables[1].place = QRect(10, 10, 75, 50); // the upgrade's one place for every old table
    tables[2].place = QRect(300, 200, 100, 80);
    tables[3].place = QRect(); // never placed
    tables[4].place = QRect(10, 10, 75, 50);
    ArrangeUnplaced(tables);
    // The first table at a shared place keeps it, and only the later copies are moved.
    EXPECT_EQ(tables[0].place, QRect(10, 10, 75, 50));
    EXPECT_EQ(tables[2].place, QRect(300, 200, 100, 80));
    for (size_t i : {1u, 3u, 4u}) {
        // 280 is the bottom of the lowest placed table: top 200 plus height 80.
        EXPECT_GE(tables[i].place.top(), 280) << i; // below every placed table
        for (size_t j = 0; j < tables.size(); ++j) {
            if (j != i) {
                // A moved table must not overlap any other table, whether placed or moved.
                EXPECT_FALSE(tables[i].place.intersects(tables[j].place)) << i << " " << j;
            }
        }
    }
}

TEST(FloorPlan, ArrowsMoveToTheNearestTableThatWay) {
    //  0   1   2
    //  3       4     5 stands a little lower than 4, far right
    const std::vector<QRect> p = {QRect(0, 0, 50, 50),     QRect(100, 0, 50, 50),
                                  QRect(200, 0, 50, 50),   QRect(0, 100, 50, 50),
                                  QRect(200, 100, 50, 50), QRect(400, 130, 50, 50)};
    using D = FloorDirection;
    // The expectations, traced: from 2 Right the nearest table further right is 5, though it
    // stands 130 lower. From 5 Right and from 0 Left nothing lies that way, so the start index
    // comes back. From 1 Down, 3 and 4 stand equally far to the sides, and 3 is expected.
    const std::tuple<int, D, int> cases[] = {
        {0, D::Right, 1}, {1, D::Right, 2}, {2, D::Right, 5}, {5, D::Right, 5},
        {0, D::Down, 3},  {1, D::Down, 3},  {2, D::Down, 4},  {4, D::Up, 2},
        {3, D::Right, 4}, {4, D::Left, 3},  {0, D::Left, 0},  {3, D::Up, 0},
    };
    for (const auto& [from, d, to] : cases)
        EXPECT_EQ(NeighbourTable(p, from, d), to) << from << " " << int(d);
    // An empty list with start -1 returns -1, not an index.
    EXPECT_EQ(NeighbourTable({}, -1, D::Down), -1);
}

TEST(FloorPlan, ShownBesideTheListArrowsMoveAndEnterOrATapOpensTheTable) {
    TestDataFolder f;
    seedFloor(f.db);
    // The clock is fixed at 18:05 and the shift is opened before the panel exists, so the refresh
    // reads a known day and time.
    f.app.clock.setFixed(QDateTime(QDate(2011, 1, 5), QTime(18, 5)));
    OpenDayShift(f.app, 1, QDate(2011, 1, 5));
    TablePanel panel(f.app);
    panel.resize(1024, 640);
    panel.show();
    panel.refresh();
    panel.activateWindow();
    // The key clicks and focus checks below need the window to be active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    // The list marks key 1 here, and the plan takes that as its current table when it opens
    // (checked below).
    ASSERT_TRUE(panel.selectTable(1));
    panel.setClockText(QStringLiteral("18:05:00"));

    // Showing the plan hides the board and moves the keyboard focus to the plan.
    panel.showFloorPlan(true);
    FloorPlanView* plan = panel.floorPlan();
    ASSERT_TRUE(plan->isVisible());
    EXPECT_FALSE(panel.board()->isVisible());
    EXPECT_TRUE(plan->hasFocus());
    ASSERT_EQ(plan->tables().size(), 6u);
    EXPECT_EQ(plan->currentTable(), 1);
    shot(&panel, "floorplan");
    // Every table is inside the view, none on another.
    for (const FloorTable& t : plan->tables()) {
        // tableRect maps a table key to its rectangle in view coordinates, and each one must lie
        // fully inside the view.
        EXPECT_TRUE(plan->rect().contains(plan->tableRect(t.board.asztal)));
        for (const FloorTable& o : plan->tables()) {
            if (o.board.asztal != t.board.asztal) {
                EXPECT_FALSE(
                    plan->tableRect(t.board.asztal).intersects(plan->tableRect(o.board.asztal)));
            }
        }
    }

    // The arrows move on the plan and the board follows, so the table
    // actions work on the table marked there.
    QTest::keyClick(plan, Qt::Key_Right);
    // Right from A1 at (10,10) goes to A2 at (110,10).
    EXPECT_EQ(plan->currentTable(), 2);
    ASSERT_NE(panel.currentTable(), nullptr);
    // The panel's current table follows the plan, so table actions work on the table marked there.
    EXPECT_EQ(panel.currentTable()->asztal, 2);
    QTest::keyClick(plan, Qt::Key_Down);
    // Down from A2 goes to B2 (key 5) at (110,110).
    EXPECT_EQ(plan->currentTable(), 5);
    // Up returns to A2, so the Enter below opens table 2.
    QTest::keyClick(plan, Qt::Key_Up);
    // Enter opens the table: its order view, with the list one key away.
    QTest::keyClick(plan, Qt::Key_Return);
    EXPECT_FALSE(panel.floorPlanShown());
    EXPECT_TRUE(panel.orderView()->isVisible());
    EXPECT_TRUE(panel.orderView()->hasFocus());
    EXPECT_EQ(panel.currentTable()->asztal, 2);
    // The order view of A2 has two rows, one for each of its open lines.
    EXPECT_EQ(panel.orderView()->model()->rowCount(), 2);

    // A tap on another table opens that one.
    panel.showFloorPlan(true);
    // The click lands in the middle of B3's rectangle (key 6) and opens it, just as Enter does.
    QTest::mouseClick(plan, Qt::LeftButton, {}, plan->tableRect(6).center());
    EXPECT_FALSE(panel.floorPlanShown());
    EXPECT_EQ(panel.currentTable()->asztal, 6);
}
