#pragma once

#include <QColor>
#include <QString>
#include <QTime>
#include <optional>
#include <utility>
#include <vector>

class Database;
struct MainState;

// The table board: every live table in name order with its waiter and state.
struct BoardTable {
    int asztal = 0;
    QString nev;
    int pincer = 0; // the table's waiter (0: none)
    QString pincerNev;
    bool foglalt = false;
    bool mostfizet = false;
    bool kiszallitas = false;
    bool szoba = false;
    bool keszTetel = false; // the kitchen has lines of the table ready

    bool operator==(const BoardTable&) const = default;
};

// One open (unpaid, not deleted) order line of the current table.
struct OrderLine {
    int rendelesazon = 0;
    int rendeles = 0;
    int cikkazon = 0;
    QString cikkszam;
    QString cikkNev;
    int pincer = 0;
    QString pincerNev;
    int db = 0;
    double ar = 0;
    double osszar = 0; // ar * db
    QTime rogzitve;
    QString megjegyzes;
    QString sor2;          // "2,00 x 450.-  (18:05)"
    bool kesz = false;     // the kitchen bumped it ready
    bool hasItem = false;  // the item is in the item list
    QString registerGroup; // the item's cash-register group (pgepgyujto)
};

// The board with each table's kitchen-ready mark, in one statement; with
// lastChange, the change log's last sequence (LastChangeSeq) read in the same
// statement.
std::vector<BoardTable> LoadBoard(Database& db, qint64* lastChange = nullptr);
// The change log as seen with one board row: its last sequence, and how many
// entries came after the sequence the caller gave.
struct BoardChanges {
    qint64 last = 0;
    int since = 0;
};
// One table's board row, read as LoadBoard reads it, with the change log's
// state; nothing when the table is gone (or deleted).
std::optional<BoardTable> LoadBoardTable(Database& db, int asztal, qint64 seen,
                                         BoardChanges& changes);
// The table's open lines with their kitchen-ready marks and register groups,
// in one statement.
std::vector<OrderLine> LoadOrderLines(Database& db, int asztal);
// The second line of an order line in the view.
QString OrderLineText(int db, double ar, const QTime& rogzitve);
// Fills what an order line derives from its quantity, price and time: the
// amount (osszar) and the view's second line (sor2).
void DeriveOrderLineFields(OrderLine& l);
// Sum of the table's lines of that bill; empty when there is none.
std::optional<double> BillTotal(Database& db, int rendeles, int asztal);
// Per cash-register group of the table's open lines, then "Össz:".
std::vector<std::pair<QString, double>> RegisterGroupTotals(Database& db, int asztal);
// The same two figures from a table's open lines as LoadOrderLines read them,
// without asking the store again: the panel sums what it has just read.
// OpenBillTotalOfLines answers only for the open lines' bill 0 (nullopt for
// another bill number: that one may hold paid lines, which only the store has).
std::optional<double> OpenBillTotalOfLines(const std::vector<OrderLine>& lines);
std::vector<std::pair<QString, double>>
RegisterGroupTotalsOfLines(const std::vector<OrderLine>& lines);

// Index of the first table whose name starts with the text, ignoring case and
// accents; -1 when none.
int FindTableByPrefix(const std::vector<BoardTable>& tables, const QString& prefix);
// A key typed on the board that jumps to the table-name box.
bool IsBoardSearchChar(QChar c);

// Drawing rules of the board and the order view.
inline const QColor kSelectedRowColor(0, 128, 192);
inline const QColor kOccupiedColor(255, 128, 128);
inline const QColor kPayAtOnceColor(150, 200, 237);
// The "kész" mark of ready kitchen lines on the board and in the order view.
inline const QColor kReadyMarkColor(0, 128, 0);
// Background of a board row; an invalid colour means the window colour.
QColor BoardRowColor(const BoardTable& t, bool selected);
int BoardColumnWidth(int boardPanelWidth);
std::pair<int, int> OrderColumnWidths(int gridWidth);
inline constexpr int kMinBoardPanelWidth = 234;
inline constexpr int kInitialBoardPanelWidth = 309;

// Font size steps of "Betűméret növelése" / "Betűméret csökkentése".
int FontSizeUp(int size);
int FontSizeDown(int size);

// Texts of the title strip.
QString DayStateText(const MainState& s);
QString DayShiftText(const MainState& s);
