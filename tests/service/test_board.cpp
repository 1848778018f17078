/*
 * Tests the table board and the order view: which tables and lines are loaded and in what order,
 * prefix search, row colours, bill and register-group totals, and layout, key and day-state rules.
 * The two helpers write asztal and rendelma rows straight into a fresh TestDataFolder database.
 * Rows get waiter 1, and lines get date 2011-01-05, shift 1 and bill 0, so each test sets only the
 * fields its checks depend on.
 */
#include "TestDataFolder.h"
#include "core/MainState.h"
#include "core/SqlHelpers.h"
#include "service/Board.h"

#include <gtest/gtest.h>

namespace {

// Inserts a table served by waiter 1 that is neither a delivery nor a room; busy, payNow and
// deleted are the 'I'/'N' flags for foglalt, mostfizet and torolve.
void addTable(Database& db, int no, const char* name, const char* busy, const char* payNow,
              const char* deleted = "N") {
    ExecSql(db,
            QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, kiszallitas, "
                           "szoba, mostfizet, torolve) VALUES (?, ?, 1, ?, 'N', 'N', ?, ?);"),
            {no, QString::fromUtf8(name), QString::fromLatin1(busy), QString::fromLatin1(payNow),
             QString::fromLatin1(deleted)});
}

// Inserts an order line with bill number 0 and an unprinted flag; paid and deleted become fizetve
// and torolve, and time is the recorded clock time.
void addLine(Database& db, int table, int item, int qty, double price, const char* paid,
             const char* deleted, const char* time) {
    ExecSql(db,
            QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                           "cikkazon, db, ar, fizetve, nyomtatva, torolve, rogzitve) VALUES "
                           "('2011-01-05', 1, ?, 1, 0, ?, ?, ?, ?, 'N', ?, ?);"),
            {table, item, qty, price, QString::fromLatin1(paid), QString::fromLatin1(deleted),
             QString::fromLatin1(time)});
}

} // namespace

TEST(Board, TablesInNameOrderWithWaiterAndState) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("INSERT INTO pincer (pincer, pincer_nev) VALUES (1, 'Kati');"));
    addTable(f.db, 1, "Terasz 2", "I", "N");
    addTable(f.db, 2, "Bárpult", "I", "I");
    addTable(f.db, 3, "terasz 1", "N", "N");
    addTable(f.db, 4, "Régi", "N", "N", "I");
    // The deleted table is left out, leaving three. The order is Bárpult, Terasz 2, terasz 1,
    // because "Terasz 2" is listed before "terasz 1".
    const auto board = LoadBoard(f.db);
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].nev, QStringLiteral("Bárpult"));
    EXPECT_EQ(board[0].pincerNev, QStringLiteral("Kati"));

    // "te" finds the first name starting with TE/Te/te in board order.
    EXPECT_EQ(board[FindTableByPrefix(board, QStringLiteral("te"))].asztal, 1);
    // Index 0 is Bárpult, found by both "bá" and the unaccented "BAR".
    EXPECT_EQ(FindTableByPrefix(board, QStringLiteral("bá")), 0);
    EXPECT_EQ(FindTableByPrefix(board, QStringLiteral("BAR")), 0); // accents ignored
    EXPECT_EQ(FindTableByPrefix(board, QStringLiteral("x")), -1);
    // An empty prefix matches no table, and -1 is returned.
    EXPECT_EQ(FindTableByPrefix(board, QString()), -1);

    // Colours: occupied and pay-at-once gives the pay-at-once colour; selection wins.
    EXPECT_EQ(BoardRowColor(board[0], false), kPayAtOnceColor);
    // Terasz 2 is occupied but not pay-at-once, and terasz 1 is free, so it gets no colour (an
    // invalid QColor).
    EXPECT_EQ(BoardRowColor(board[1], false), kOccupiedColor);
    EXPECT_FALSE(BoardRowColor(board[2], false).isValid());
    EXPECT_EQ(BoardRowColor(board[0], true), kSelectedRowColor);
}

TEST(Board, OrderViewShowsTheTablesOpenLinesAndTotals) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam_nev, pgepgyujto) "
                                 "VALUES (1, 'Gulyásleves', 'K'), (2, 'Sör', 'B');"));
    addLine(f.db, 5, 1, 2, 450, "N", "N", "18:05:00");
    addLine(f.db, 5, 2, 3, 600, "N", "N", "18:07:00");
    addLine(f.db, 5, 2, 1, 600, "I", "N", "17:00:00"); // paid
    addLine(f.db, 5, 1, 1, 450, "N", "I", "17:10:00"); // deleted
    addLine(f.db, 6, 1, 1, 450, "N", "N", "17:10:00"); // other table

    // Of the five lines, only table 5's unpaid, undeleted ones are loaded: the 18:05 and 18:07
    // lines.
    const auto lines = LoadOrderLines(f.db, 5);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].cikkNev, QStringLiteral("Gulyásleves"));
    EXPECT_EQ(lines[0].sor2, QStringLiteral("2,00 x 450.-  (18:05)"));
    // 3 x 600 = 1800.
    EXPECT_EQ(lines[1].osszar, 1800.0);
    EXPECT_EQ(OrderLineText(1, 12500, QTime(9, 3)), QStringLiteral("1,00 x 12 500.-  (09:03)"));
    // A null time leaves empty brackets, and a negative quantity keeps its sign.
    EXPECT_EQ(OrderLineText(-2, 0, QTime()), QStringLiteral("-2,00 x 0.-  ()"));

    // A settled line carries its bill number; open lines are bill 0.
    ExecSql(f.db, QStringLiteral("UPDATE rendelma SET rendeles = 3 WHERE fizetve = 'I';"));
    // Bill 0 sums the open lines, 2 x 450 + 3 x 600 = 2700; bill 3 is the one paid 600 line; table
    // 7 has no lines, so there is no value.
    EXPECT_EQ(BillTotal(f.db, 0, 5).value_or(-1), 2 * 450 + 3 * 600);
    EXPECT_EQ(BillTotal(f.db, 3, 5).value_or(-1), 600);
    EXPECT_FALSE(BillTotal(f.db, 0, 7).has_value());

    const auto groups = RegisterGroupTotals(f.db, 5);
    ASSERT_EQ(groups.size(), 3u);
    // The groups come in key order, B before K, with the overall "Össz:" total last.
    EXPECT_EQ(groups[0], std::make_pair(QStringLiteral("B"), 1800.0));
    EXPECT_EQ(groups[1], std::make_pair(QStringLiteral("K"), 900.0));
    EXPECT_EQ(groups[2], std::make_pair(QStringLiteral("Össz:"), 2700.0));

    // The panel sums the lines it has read: the same figures as the store's,
    // also for a group sorting after "Össz:", a line whose item is gone and a
    // table without lines.
    ExecSql(f.db, QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam_nev, pgepgyujto) "
                                 "VALUES (3, 'Zserbó', 'Ü');"));
    // Group Ü sorts after "Össz:", and item 99 has no cikkszam row; the line-based sums must still
    // match the database sums.
    addLine(f.db, 5, 3, 1, 300, "N", "N", "18:09:00");
    addLine(f.db, 5, 99, 1, 100, "N", "N", "18:10:00");
    // Table 7 has no lines at all, so the empty case must agree too.
    for (int table : {5, 7}) {
        const auto read = LoadOrderLines(f.db, table);
        EXPECT_EQ(OpenBillTotalOfLines(read), BillTotal(f.db, 0, table)) << table;
        EXPECT_EQ(RegisterGroupTotalsOfLines(read), RegisterGroupTotals(f.db, table)) << table;
    }
}

TEST(Board, LayoutAndKeyRules) {
    // These are fixed pairs of input and output: a 309-pixel board gives a 138-pixel column, and a
    // 640-pixel order view splits into 402 and 198.
    EXPECT_EQ(BoardColumnWidth(309), 138);
    EXPECT_EQ(OrderColumnWidths(640), std::make_pair(402, 198));
    for (QChar c : QStringLiteral("a7ZÁőÜ"))
        EXPECT_TRUE(IsBoardSearchChar(c)) << QString(c).toStdString();
    // Space, hyphen, plus and ä do not start a search, while the Hungarian accented letters do.
    for (QChar c : QStringLiteral(" -ä+"))
        EXPECT_FALSE(IsBoardSearchChar(c)) << QString(c).toStdString();
    EXPECT_EQ(FontSizeUp(9), 10);
    // The font size stays between 8 and 10; a step past either end keeps the size.
    EXPECT_EQ(FontSizeUp(10), 10);
    EXPECT_EQ(FontSizeDown(9), 8);
    EXPECT_EQ(FontSizeDown(8), 8);

    MainState s;
    // A default MainState has no business date, which counts as no open day; each text starts with
    // a space.
    EXPECT_EQ(DayStateText(s), QStringLiteral(" Nincs nyitott nap"));
    s.BusinessDate = QDate(2011, 1, 5);
    s.CurrentShift = 2;
    EXPECT_EQ(DayStateText(s), QStringLiteral(" Nyitott"));
    EXPECT_EQ(DayShiftText(s), QStringLiteral("2011.január.05 - 2. műszak"));
    // A closed day overrides the open state.
    s.DayClosed = true;
    EXPECT_EQ(DayStateText(s), QStringLiteral(" Lezárva"));
}
