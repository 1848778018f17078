#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QWidget>

class BoardModel;
class FloorPlanView;
class QStackedWidget;
class OrderModel;
class QComboBox;
class QLabel;
class QSplitter;
class QTableView;
class QTableWidget;
class QTimer;
struct AppContext;
struct OrderLine;
struct BoardTable;
struct PrinterNotice;

// The working area of the main window: the title strip, the table board with
// its table-name box, the order view of the current table and the side panel
// with the logo, the bill total and the cash-register group totals.
class TablePanel : public QWidget {
    Q_OBJECT
public:
    explicit TablePanel(AppContext& app, QWidget* parent = nullptr);

    // Re-reads the board and the order view (other workstations' changes
    // appear), keeping the current table.
    void refresh();
    // Shows the lines this workstation just wrote on the current table (as
    // the order view reads them, newest last). When the change log since the
    // board was read holds only this workstation's entries, numbered on from
    // the board's mark, the lines on screen are still current and these are
    // added to them; otherwise the lines are read again.
    void showEnteredLines(const std::vector<OrderLine>& lines);
    // Reads the current table's board row again, after an action on that
    // table whose lines the order view already shows. When the change log
    // holds nothing but this workstation's own entries since the board was
    // read, the board counts as read now; otherwise the watch shows the
    // others' changes on its next round.
    void refreshCurrentTable();
    // After this workstation took an order on the current table, which is
    // occupied now: when the change log since the board was read holds only
    // this workstation's entries, numbered on from the board's mark, no one
    // else changed the table and its row is shown occupied without a read;
    // otherwise as refreshCurrentTable().
    void showCurrentTableOrdered();
    // Brings the screen up to date before an action on the current table.
    // When nothing at all was logged since the panel's last read, the board
    // and the lines on screen are current, and only the table's own row is
    // read again; otherwise the whole panel is read (refresh()).
    void refreshBeforeAction();
    // The changes since the last look (a cheap check of the change log, once
    // a second): other workstations' and programs' changes re-read the
    // board's rows (occupied, waiter, ready marks), this till's own only the
    // ready marks; the order view is read again when its table changed.
    // Skipped while a dialog is open or the lines are locked. A printer the
    // web program found silent is shown above the board (printerNotice()),
    // asking nothing of the waiter.
    void watchChanges();
    // Fills the table-name box (once, at start).
    void fillTableNames();
    void refreshDayState();
    void setClockText(const QString& text);
    // "Mozgás a képernyőn": board -> name box, order view -> board, name box -> order view.
    void cycleFocus();
    void showRegisterGroups(bool visible);
    // Shows the grid with these rows (a settled bill's groups) instead of the
    // current table's open lines.
    void showSettledGroups(const std::vector<std::pair<QString, double>>& rows);
    void focusTableNameBox();

    // "Asztaltérkép" (F10): the floor plan in place of the board and the
    // order view, read once when it is shown and on every refresh; opening a
    // table on it shows the table's order view.
    void showFloorPlan(bool shown);
    bool floorPlanShown() const;
    FloorPlanView* floorPlan() const { return floor_; }
    // Shows the change to give back in the total box until the table changes.
    void showChange(double change);

    const BoardTable* currentTable() const;
    const OrderLine* currentLine() const;
    // The current table's lines as the order view shows them.
    const std::vector<OrderLine>& shownLines() const;
    bool selectTable(int asztal);
    // Makes the order view's line with this key current; false when the
    // current table shows no such line.
    bool selectLine(int rendelesazon);

    QTableView* board() const { return board_; }
    QTableView* orderView() const { return orders_; }
    QComboBox* tableNameBox() const { return nameBox_; }
    QLabel* totalBox() const { return total_; }
    // The latest printer that did not answer the web program, for a while.
    QLabel* printerNotice() const { return printerNotice_; }

signals:
    void currentTableChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The font size setting reaches the panel as the main window's font: the
    // grids, the table-name box, the title strip and the total follow it.
    void changeEvent(QEvent* event) override;

private:
    void applyFontScale();
    // The current table's board row read alone (refreshCurrentTable,
    // refreshBeforeAction), or the whole panel when that is not enough.
    void readCurrentRow(bool beforeAction);
    // The last of this workstation's own change-log entries when they are
    // all the log holds since the board was read (see
    // Database::ownChangesRightAfter); empty otherwise.
    std::optional<qint64> onlyOwnChangesSinceRead() const;
    void onBoardRowChanged();
    void reloadOrders();
    void updateTotal();
    void reloadGroups();
    void fillGroups(const std::vector<std::pair<QString, double>>& rows);
    void locateByPrefix(const QString& text);
    void applyColumnWidths();
    void reloadFloorPlan();
    // The board's rows read again for the watch, in place; false when the
    // list of tables changed and the whole panel was read instead.
    bool followBoard();
    void showPrinterNotices(const std::vector<PrinterNotice>& notices);

    AppContext& app_;
    BoardModel* boardModel_;
    OrderModel* orderModel_;
    QLabel* dayState_;
    QLabel* dayShift_;
    QLabel* clock_;
    QLabel* printerNotice_;
    QTimer* noticeTimer_;
    QStackedWidget* pages_;
    FloorPlanView* floor_;
    QSplitter* splitter_;
    QWidget* boardPanel_;
    QComboBox* nameBox_;
    QTableView* board_;
    QTableView* orders_;
    QLabel* logo_;
    QLabel* total_;
    QTableWidget* groups_;
    bool locating_ = false;
    bool reloading_ = false; // row changes while the board or the order view reload
    qint64 seenChange_ = -1; // the change-log sequence the view shows
};
