/*
 * Builds and drives the till's table view. It has a coloured title strip, a printer notice bar,
 * and a stacked page that switches between a floor plan and a splitter: the board of tables with a
 * name search box above it on one side, the order lines with the total and register groups on the
 * other. The board model holds the tables and the order model holds the current table's lines; a
 * new board row reloads the orders, and a new order row recomputes the total. seenChange_ is the
 * last change-log sequence the panel has taken in, negative when none is known, and a one-second
 * timer compares it with the store and rereads only what the new entries touch. reloading_ is
 * raised while the models are refilled, so the selection signals do not reload or re-total for
 * each passing row.
 */
#include "service/ui/TablePanel.h"
#include "core/ui/FlatScrollBarStyle.h"
#include "core/ui/LiveText.h"
#include "core/ui/OpaqueGridView.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "service/Board.h"
#include "service/KitchenFlow.h"
#include "service/PrinterNotices.h"
#include "service/ui/BoardDelegates.h"
#include "service/ui/BoardModels.h"
#include "service/ui/FloorPlanView.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Period of the change-log watch, in milliseconds.
constexpr int kChangeWatchMs = 1000;
// How long a printer's notice stays above the board.
constexpr int kNoticeShownMs = 5 * 60 * 1000;

// Shared setup of the board and order grids: whole-row single selection, read-only, no headers,
// grid lines or horizontal scroll bar, and Tab leaves the grid instead of moving between cells.
// The 27-pixel font and kBoardRowHeight are the base sizes that applyFontScale scales.
QTableView* makeGrid(QWidget* parent) {
    auto* v = new OpaqueGridView(parent);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(kBoardRowHeight);
    v->setShowGrid(false);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setTabKeyNavigation(false);
    UseFlatScrollBar(v);
    QFont f(QStringLiteral("Segoe UI"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(27);
    v->setFont(f);
    return v;
}

// Draws the logo into a transparent 128 by 128 pixmap: a blue disc, a white inner disc, and fork
// and knife strokes.
QPixmap makeLogo() {
    QPixmap pm(128, 128);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 128, 192));
    p.setPen(Qt::NoPen);
    p.drawEllipse(4, 4, 120, 120);
    p.setBrush(Qt::white);
    p.drawEllipse(24, 24, 80, 80);
    p.setPen(QPen(QColor(0, 128, 192), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(50, 42, 50, 86); // fork
    p.drawLine(42, 42, 42, 58);
    p.drawLine(58, 42, 58, 58);
    p.drawLine(78, 42, 78, 86); // knife
    // Arc angles are in sixteenths of a degree: the arc starts at 90 degrees and sweeps 180
    // degrees clockwise, drawing the knife blade's curve.
    p.drawArc(QRect(70, 40, 16, 30), 90 * 16, -180 * 16);
    return pm;
}

} // namespace

// The models are created in the initializer list because the grids and their delegates are given
// them during construction.
TablePanel::TablePanel(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), boardModel_(new BoardModel(this)),
      orderModel_(new OrderModel(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Title strip: day state, day and shift, clock.
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("titleStrip"));
    strip->setAutoFillBackground(true);
    QPalette sp = strip->palette();
    sp.setColor(QPalette::Window, QColor(0, 128, 192));
    sp.setColor(QPalette::WindowText, Qt::white);
    strip->setPalette(sp);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 3, 4, 3);
    QFont stripFont(QStringLiteral("Arial"));
    stripFont.setStyleHint(QFont::SansSerif);
    stripFont.setPixelSize(15);
    stripFont.setBold(true);
    dayState_ = new QLabel(strip);
    MarkLiveText(dayState_);
    dayShift_ = new QLabel(strip);
    MarkLiveText(dayShift_);
    clock_ = new QLabel(strip);
    MarkLiveText(clock_);
    for (QLabel* l : {dayState_, dayShift_, clock_})
        l->setFont(stripFont);
    dayShift_->setAlignment(Qt::AlignCenter);
    clock_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    stripLayout->addWidget(dayState_, 1);
    stripLayout->addWidget(dayShift_, 2);
    stripLayout->addWidget(clock_, 1);
    outer->addWidget(strip);
    // A printer the web program found silent, until kNoticeShownMs passed.
    printerNotice_ = new QLabel(this);
    printerNotice_->setObjectName(QStringLiteral("printerNotice"));
    printerNotice_->setAutoFillBackground(true);
    QPalette np = printerNotice_->palette();
    np.setColor(QPalette::Window, QColor(176, 0, 32));
    np.setColor(QPalette::WindowText, Qt::white);
    printerNotice_->setPalette(np);
    printerNotice_->setFont(stripFont);
    printerNotice_->setContentsMargins(6, 3, 6, 3);
    MarkLiveText(printerNotice_);
    printerNotice_->hide();
    outer->addWidget(printerNotice_);
    // The single-shot timer hides the notice; starting it again for a newer notice gives that
    // notice a full kNoticeShownMs.
    noticeTimer_ = new QTimer(this);
    noticeTimer_->setSingleShot(true);
    connect(noticeTimer_, &QTimer::timeout, printerNotice_, &QLabel::hide);

    pages_ = new QStackedWidget(this);
    outer->addWidget(pages_, 1);
    // The splitter and the floor plan are the two pages of the stack; floorPlanShown tests which
    // one is current.
    splitter_ = new QSplitter(Qt::Horizontal, pages_);
    // Neither panel can be dragged down to zero width.
    splitter_->setChildrenCollapsible(false);
    pages_->addWidget(splitter_);
    floor_ = new FloorPlanView(pages_);
    pages_->addWidget(floor_);

    // Board panel: table-name box over the board.
    boardPanel_ = new QWidget(splitter_);
    boardPanel_->setMinimumWidth(kMinBoardPanelWidth);
    auto* bl = new QVBoxLayout(boardPanel_);
    bl->setContentsMargins(8, 6, 8, 6);
    nameBox_ = new QComboBox(boardPanel_);
    nameBox_->setObjectName(QStringLiteral("tableNameBox"));
    // Editable with NoInsert and no completer: typed text only drives locateByPrefix, never adds
    // items, and pops up no suggestions.
    nameBox_->setEditable(true);
    nameBox_->setInsertPolicy(QComboBox::NoInsert);
    nameBox_->setCompleter(nullptr);
    QFont boxFont = nameBox_->font();
    boxFont.setPixelSize(18);
    nameBox_->setFont(boxFont);
    bl->addWidget(nameBox_);
    board_ = makeGrid(boardPanel_);
    MarkLiveText(board_);
    board_->setObjectName(QStringLiteral("board"));
    board_->setModel(boardModel_);
    board_->setItemDelegate(new BoardDelegate(boardModel_, board_));
    bl->addWidget(board_, 1);

    // Order panel: order view and the side panel.
    auto* orderPanel = new QWidget(splitter_);
    auto* ol = new QHBoxLayout(orderPanel);
    ol->setContentsMargins(0, 6, 6, 6);
    orders_ = makeGrid(orderPanel);
    MarkLiveText(orders_);
    orders_->setObjectName(QStringLiteral("orderView"));
    orders_->setModel(orderModel_);
    orders_->setItemDelegate(new OrderDelegate(orderModel_, orders_));
    ol->addWidget(orders_, 1);

    auto* side = new QWidget(orderPanel);
    side->setFixedWidth(275);
    auto* sl = new QVBoxLayout(side);
    sl->setContentsMargins(8, 0, 0, 0);
    logo_ = new QLabel(side);
    logo_->setPixmap(makeLogo());
    logo_->setAlignment(Qt::AlignCenter);
    sl->addWidget(logo_);
    total_ = new QLabel(side);
    MarkLiveText(total_);
    total_->setObjectName(QStringLiteral("totalBox"));
    total_->setAlignment(Qt::AlignCenter);
    total_->setFrameShape(QFrame::StyledPanel);
    total_->setMinimumHeight(56);
    QFont tf = total_->font();
    tf.setPixelSize(30);
    tf.setBold(true);
    total_->setFont(tf);
    sl->addWidget(total_);
    sl->addStretch(1);
    // Two columns, hidden at first; showRegisterGroups or showSettledGroups makes the table
    // visible.
    groups_ = new QTableWidget(0, 2, side);
    groups_->setObjectName(QStringLiteral("registerGroups"));
    groups_->setHorizontalHeaderLabels({QStringLiteral("gyűjtő"), QStringLiteral("ár")});
    groups_->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    groups_->verticalHeader()->hide();
    groups_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    groups_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    groups_->setMaximumHeight(180);
    groups_->hide();
    sl->addWidget(groups_);
    ol->addWidget(side);

    splitter_->addWidget(boardPanel_);
    splitter_->addWidget(orderPanel);
    // When the panel grows, only the order panel takes the extra width; the board panel keeps its
    // size.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({kInitialBoardPanelWidth, 700});

    // While reloading_ is set these signals are ignored, so refilling a model does not reload
    // orders or recompute the total for each row that passes.
    connect(board_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!reloading_)
            onBoardRowChanged();
    });
    connect(orders_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!reloading_)
            updateTotal();
    });
    connect(nameBox_, &QComboBox::editTextChanged, this,
            [this](const QString& t) { locateByPrefix(t); });
    // Moving on the plan moves the board with it, so every table action works
    // on the table marked there; opening it shows its order view.
    connect(floor_, &FloorPlanView::currentTableChanged, this,
            [this](int asztal) { selectTable(asztal); });
    connect(floor_, &FloorPlanView::tableOpened, this, [this](int asztal) {
        selectTable(asztal);
        showFloorPlan(false);
        orders_->setFocus();
    });
    // Dragging the splitter changes the grid widths, so the column widths are recomputed.
    connect(splitter_, &QSplitter::splitterMoved, this, [this] { applyColumnWidths(); });
    // The filter handles F4, typing on the board, and Enter in the name box; the box's line edit
    // is watched too because it receives the keys itself.
    board_->installEventFilter(this);
    nameBox_->installEventFilter(this);
    nameBox_->lineEdit()->installEventFilter(this);
    refreshDayState();
    // Other tills, the kitchen's bumps and the phones' orders reach the till
    // through the change log: one cheap look at its last sequence a round,
    // the rest only when it moved.
    auto* watch = new QTimer(this);
    watch->setObjectName(QStringLiteral("changeWatch"));
    connect(watch, &QTimer::timeout, this, &TablePanel::watchChanges);
    // watchChanges does nothing while seenChange_ is negative, that is until a refresh has read a
    // sequence.
    watch->start(kChangeWatchMs);
}

void TablePanel::fillTableNames() {
    // Signals are blocked so that refilling does not fire editTextChanged and move the board; the
    // box ends with no item chosen and an empty text.
    QSignalBlocker block(nameBox_);
    nameBox_->clear();
    for (const BoardTable& t : boardModel_->tables())
        nameBox_->addItem(t.nev);
    nameBox_->setCurrentIndex(-1);
    nameBox_->setEditText(QString());
}

void TablePanel::watchChanges() {
    // A round is skipped while a modal dialog is open, while lines are locked, or while no
    // sequence is known; the next tick tries again.
    if (QApplication::activeModalWidget() || app_.state.LinesLocked || seenChange_ < 0)
        return;
    try {
        // The cheap check is one read of the last sequence; if it equals seenChange_, nothing is
        // new.
        if (LastChangeSeq(app_.db) == seenChange_)
            return;
        bool mine = false;
        bool others = false;
        bool printers = false;
        const qint64 seen = seenChange_;
        const BoardTable* cur = currentTable();
        // Reads the log in batches until one comes back empty, moving seenChange_ to the end of
        // each batch so that entries written in the meantime are caught too. mine is set by
        // entries for the current table or for every table, others by entries from other
        // workstations, printers by printer entries.
        for (;;) {
            const std::vector<ChangeEntry> changes = ChangesSince(app_.db, seenChange_);
            if (changes.empty())
                break;
            for (const ChangeEntry& c : changes) {
                mine = mine || ConcernsEveryTable(c) || (cur && c.tableId == cur->asztal);
                others = others || !app_.db.isOwnChange(c.seq);
                printers = printers || c.kind == QLatin1String("nyomtato");
            }
            seenChange_ = changes.back().seq;
        }
        // Notices are asked for after seen, the sequence from before this round, not after the
        // advanced one.
        if (printers)
            showPrinterNotices(PrinterNoticesAfter(app_.db, seen));
        // If every entry is this workstation's own, the board is not reread and only its
        // ready-line marks change. Otherwise followBoard rereads the tables; when it had to fall
        // back to refresh, the orders were reloaded there too and the round ends.
        if (!others)
            boardModel_->setReadyTables(TablesWithReadyLines(app_.db));
        else if (!followBoard())
            return; // the whole panel was read again
        if (mine) {
            // The order row is kept by position. With row 3 selected and 5 lines after the reload,
            // row 3 is selected again; with only 2 lines left, the reload's own choice of row 0
            // stays.
            const int row = orders_->currentIndex().row();
            reloadOrders();
            if (row >= 0 && row < orderModel_->rowCount())
                orders_->setCurrentIndex(orderModel_->index(row, 0));
        }
    } catch (const DbError&) {
        // A store that cannot be reached now is shown by the next action the
        // waiter takes; the watch tries again on its next round.
    }
}

// A repeated message is shown once, in the order first seen, after the time of the last notice.
// For example, A at 10:02, B at 10:03 and A again at 10:05 show "10:05  A · B".
void TablePanel::showPrinterNotices(const std::vector<PrinterNotice>& notices) {
    if (notices.empty())
        return;
    QStringList said;
    for (const PrinterNotice& n : notices)
        if (!said.contains(n.message))
            said << n.message;
    const PrinterNotice& last = notices.back();
    printerNotice_->setText(last.at.toString(QStringLiteral("HH:mm")) + QStringLiteral("  ") +
                            said.join(QStringLiteral(" · ")));
    printerNotice_->show();
    noticeTimer_->start(kNoticeShownMs);
}

bool TablePanel::followBoard() {
    // When updateTables reports false, refresh rereads the whole panel and the caller learns of it
    // through the false result.
    if (!boardModel_->updateTables(LoadBoard(app_.db))) {
        refresh();
        return false;
    }
    if (floorPlanShown())
        reloadFloorPlan();
    return true;
}

// Rereads the whole board and selects the same table again by its number, or the first row if that
// table is gone. The board refill runs with reloading_ set, so the orders are read once, by
// onBoardRowChanged at the end.
void TablePanel::refresh() {
    const BoardTable* cur = currentTable();
    const int keep = cur ? cur->asztal : 0;
    {
        // The order view is read once below, not on every row change meanwhile.
        const QScopedValueRollback<bool> quiet(reloading_, true);
        try {
            // If LoadBoard throws, the old tables and the old seenChange_ both stay; if it
            // succeeds, seenChange_ takes whatever it stored in seen.
            qint64 seen = -1;
            boardModel_->setTables(LoadBoard(app_.db, &seen));
            seenChange_ = seen;
        } catch (const DbError& e) {
            app_.ui.ErrorBox(e.message());
        }
        // keep is 0 when no table was current, so a table numbered 0 is selected if the board has
        // one.
        if (!selectTable(keep) && boardModel_->rowCount() > 0)
            board_->setCurrentIndex(boardModel_->index(0, 0));
    }
    applyColumnWidths();
    onBoardRowChanged();
    if (floorPlanShown())
        reloadFloorPlan();
}

void TablePanel::refreshCurrentTable() {
    readCurrentRow(false);
}

// After this workstation has ordered on the current table, the row is marked occupied without
// reading the store, and seenChange_ jumps to the reported sequence. This shortcut is taken only
// when onlyOwnChangesSinceRead gives a value and the floor plan is not shown; in every other case
// readCurrentRow rereads the row.
void TablePanel::showCurrentTableOrdered() {
    const BoardTable* cur = currentTable();
    const int row = board_->currentIndex().row();
    const std::optional<qint64> last = onlyOwnChangesSinceRead();
    if (!cur || boardModel_->table(row) != cur || !last || floorPlanShown()) {
        readCurrentRow(false);
        return;
    }
    BoardTable t = *cur;
    t.foglalt = true;
    boardModel_->setTable(row, std::move(t));
    seenChange_ = *last;
}

// Without a known sequence there is no value; otherwise it passes on what ownChangesRightAfter
// reports, which showCurrentTableOrdered uses as the new seenChange_.
std::optional<qint64> TablePanel::onlyOwnChangesSinceRead() const {
    if (seenChange_ < 0)
        return std::nullopt;
    return app_.db.ownChangesRightAfter(seenChange_);
}

void TablePanel::refreshBeforeAction() {
    readCurrentRow(true);
}

// Rereads just the current table's row instead of the whole board. It falls back to refresh when
// there is no current table, or, before an action, when no sequence is known.
void TablePanel::readCurrentRow(bool beforeAction) {
    const BoardTable* cur = currentTable();
    const int row = board_->currentIndex().row();
    if (!cur || boardModel_->table(row) != cur || (beforeAction && seenChange_ < 0)) {
        refresh();
        return;
    }
    try {
        BoardChanges changes;
        // changes.since is compared below with the number of this workstation's own entries after
        // seenChange_, and changes.last is the sequence to move to.
        std::optional<BoardTable> t = LoadBoardTable(app_.db, cur->asztal, seenChange_, changes);
        // A table renamed or deleted meanwhile moves on the board: all of it
        // is read. Before an action any entry in the log, even this
        // workstation's own, may have changed what is on screen.
        if (!t || t->nev != cur->nev || (beforeAction && changes.since != 0)) {
            refresh();
            return;
        }
        boardModel_->setTable(row, std::move(*t));
        // seenChange_ advances only when the new entries all match this workstation's own;
        // otherwise it stays put, so the watch still picks up other workstations' changes.
        if (seenChange_ >= 0 && changes.since == app_.db.ownChangesAfter(seenChange_))
            seenChange_ = changes.last;
    } catch (const DbError& e) {
        app_.ui.ErrorBox(e.message());
    }
    // Before an action the total is recomputed for the reread row; the order lines themselves are
    // not read again here.
    if (beforeAction)
        updateTotal();
    if (floorPlanShown())
        reloadFloorPlan();
}

// A failed load shows the error, but the plan's clock and current table are still set.
void TablePanel::reloadFloorPlan() {
    try {
        floor_->setTables(LoadFloorPlan(app_.db));
    } catch (const DbError& e) {
        app_.ui.ErrorBox(e.message());
    }
    floor_->setNow(app_.clock.time());
    if (const BoardTable* t = currentTable())
        floor_->setCurrentTable(t->asztal);
}

// Switching to the plan rereads it first; switching back gives the board the focus.
void TablePanel::showFloorPlan(bool shown) {
    if (shown == floorPlanShown())
        return;
    if (shown) {
        reloadFloorPlan();
        pages_->setCurrentWidget(floor_);
        floor_->setFocus();
    } else {
        pages_->setCurrentWidget(splitter_);
        board_->setFocus();
    }
}

bool TablePanel::floorPlanShown() const {
    return pages_->currentWidget() == floor_;
}

// Replaces the total with the change due; the next updateTotal overwrites it.
void TablePanel::showChange(double change) {
    total_->setText(QStringLiteral("Visszajár:\n") +
                    FormatNumber(change, QStringLiteral("### ### ##0")));
}

// A linear search by table number; when no table has that number it returns false and leaves the
// selection as it is.
bool TablePanel::selectTable(int asztal) {
    const auto& ts = boardModel_->tables();
    for (size_t i = 0; i < ts.size(); ++i) {
        if (ts[i].asztal == asztal) {
            board_->setCurrentIndex(boardModel_->index(int(i), 0));
            return true;
        }
    }
    return false;
}

const std::vector<OrderLine>& TablePanel::shownLines() const {
    return orderModel_->lines();
}

// Same search over the shown lines by rendelesazon.
bool TablePanel::selectLine(int rendelesazon) {
    const std::vector<OrderLine>& lines = orderModel_->lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rendelesazon == rendelesazon) {
            orders_->setCurrentIndex(orderModel_->index(int(i), 0));
            return true;
        }
    }
    return false;
}

const BoardTable* TablePanel::currentTable() const {
    return boardModel_->table(board_->currentIndex().row());
}

const OrderLine* TablePanel::currentLine() const {
    return orderModel_->line(orders_->currentIndex().row());
}

void TablePanel::onBoardRowChanged() {
    // The orders are reloaded before the signal, so listeners already see the new table's lines.
    reloadOrders();
    emit currentTableChanged();
}

void TablePanel::showEnteredLines(const std::vector<OrderLine>& lines) {
    const BoardTable* t = currentTable();
    // Falls back to a full reloadOrders when there is no table, the table number is 0, nothing was
    // entered, or onlyOwnChangesSinceRead gives no value.
    if (!t || t->asztal == 0 || lines.empty() || !onlyOwnChangesSinceRead()) {
        reloadOrders();
        return;
    }
    {
        const QScopedValueRollback<bool> quiet(reloading_, true);
        orderModel_->appendLines(lines);
        // After appending, row 0 is selected.
        orders_->setCurrentIndex(orderModel_->index(0, 0));
    }
    applyColumnWidths();
    updateTotal();
}

// With no current table or table 0 the order view is emptied; on a store error it is also emptied,
// after the message.
void TablePanel::reloadOrders() {
    const BoardTable* t = currentTable();
    std::vector<OrderLine> lines;
    if (t && t->asztal != 0) {
        try {
            lines = LoadOrderLines(app_.db, t->asztal);
        } catch (const DbError& e) {
            app_.ui.ErrorBox(e.message());
        }
    }
    {
        const QScopedValueRollback<bool> quiet(reloading_, true);
        orderModel_->setLines(std::move(lines));
        if (orderModel_->rowCount() > 0)
            orders_->setCurrentIndex(orderModel_->index(0, 0));
    }
    applyColumnWidths();
    updateTotal();
}

// With no line selected, or a line whose bill is 0, the total is summed from the lines on screen;
// a line of a bill is totalled by BillTotal from the store. An empty sum, table 0 or no table
// leaves the box blank.
void TablePanel::updateTotal() {
    const BoardTable* t = currentTable();
    QString text;
    if (t && t->asztal != 0) {
        const OrderLine* l = currentLine();
        try {
            // The open lines were just read: their bill and groups are summed
            // here; only a line of another bill asks the store.
            const int bill = l ? l->rendeles : 0;
            const std::optional<double> sum = bill == 0 ? OpenBillTotalOfLines(orderModel_->lines())
                                                        : BillTotal(app_.db, bill, t->asztal);
            if (sum)
                text = FormatNumber(*sum, QStringLiteral("### ### ##0"));
            // The groups are only refilled while visible; showRegisterGroups reads them when the
            // table is shown.
            if (groups_->isVisible())
                fillGroups(RegisterGroupTotalsOfLines(orderModel_->lines()));
        } catch (const DbError& e) {
            app_.ui.ErrorBox(e.message());
        }
    }
    total_->setText(text);
}

void TablePanel::reloadGroups() {
    const BoardTable* t = currentTable();
    if (!t || t->asztal == 0)
        return;
    fillGroups(RegisterGroupTotalsOfLines(orderModel_->lines()));
}

// The row count is set first so that each setItem fills an existing row; the table takes ownership
// of the new items and deletes the ones they replace.
void TablePanel::fillGroups(const std::vector<std::pair<QString, double>>& rows) {
    groups_->setRowCount(int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        groups_->setItem(int(i), 0, new QTableWidgetItem(rows[i].first));
        auto* amount =
            new QTableWidgetItem(FormatNumber(rows[i].second, QStringLiteral("### ### ##0")));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        groups_->setItem(int(i), 1, amount);
    }
}

// Shows the given rows instead of those summed from the order view.
void TablePanel::showSettledGroups(const std::vector<std::pair<QString, double>>& rows) {
    groups_->setVisible(true);
    fillGroups(rows);
}

void TablePanel::showRegisterGroups(bool visible) {
    // Hiding changes nothing the total shows; showing reads the groups.
    groups_->setVisible(visible);
    if (visible)
        reloadGroups();
}

void TablePanel::refreshDayState() {
    dayState_->setText(DayStateText(app_.state));
    dayShift_->setText(DayShiftText(app_.state));
}

void TablePanel::setClockText(const QString& text) {
    // Two trailing spaces keep the clock text off the strip's right edge; the plan's time is only
    // updated while the plan is shown.
    clock_->setText(text + QStringLiteral("  "));
    if (floorPlanShown())
        floor_->setNow(app_.clock.time());
}

void TablePanel::locateByPrefix(const QString& text) {
    // Does nothing on empty text or while locating_ is set.
    if (text.isEmpty() || locating_)
        return;
    const int row = FindTableByPrefix(boardModel_->tables(), text);
    if (row >= 0)
        board_->setCurrentIndex(boardModel_->index(row, 0));
}

void TablePanel::focusTableNameBox() {
    nameBox_->setFocus();
    nameBox_->lineEdit()->selectAll();
}

// Focus moves from the board to the name box, from the orders to the board, and from anywhere else
// to the orders.
void TablePanel::cycleFocus() {
    if (board_->hasFocus())
        focusTableNameBox();
    else if (orders_->hasFocus())
        board_->setFocus();
    else
        orders_->setFocus();
}

bool TablePanel::eventFilter(QObject* watched, QEvent* event) {
    // F4 with or without Shift/Ctrl settles the table (the main window's
    // actions): the table-name box must not take it to open its list.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        (watched == nameBox_ || watched == nameBox_->lineEdit()) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4) {
        // On ShortcutOverride the event is eaten with its accept flag cleared, so the box does not
        // claim F4 and the window's shortcut gets it; a KeyPress is passed on.
        event->ignore();
        return event->type() == QEvent::ShortcutOverride;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // A plain search character typed on the board moves focus to the name box and starts the
        // search with it. For example, typing "k" puts "k" in the box with the cursor after it,
        // and the editTextChanged handler runs locateByPrefix on it.
        if (watched == board_ && ke->modifiers() == Qt::NoModifier && ke->text().size() == 1 &&
            IsBoardSearchChar(ke->text().at(0))) {
            nameBox_->setFocus();
            nameBox_->setEditText(ke->text().toLower());
            nameBox_->lineEdit()->setCursorPosition(1);
            return true;
        }
        // Enter in the name box is consumed and hands focus back to the board.
        if ((watched == nameBox_ || watched == nameBox_->lineEdit()) &&
            (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
            board_->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TablePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The column widths follow the panel's new size.
    applyColumnWidths();
}

void TablePanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A change of the panel's font rescales the fixed pixel sizes.
    if (event->type() == QEvent::FontChange)
        applyFontScale();
}

void TablePanel::applyFontScale() {
    // The sizes below are those of the default font size setting, 9.
    const int points = font().pointSize();
    // A 12-point font gives k = 12/9 ≈ 1.33, so the grids get 36-pixel text and the name box 24. A
    // font with no point size, because it was set in pixels, keeps k at 1.
    const double k = points > 0 ? points / 9.0 : 1.0;
    auto scaled = [k](QWidget* w, int pixels) {
        QFont f = w->font();
        f.setPixelSize(qRound(pixels * k));
        w->setFont(f);
    };
    for (QTableView* grid : {board_, orders_}) {
        scaled(grid, 27);
        grid->verticalHeader()->setDefaultSectionSize(qRound(kBoardRowHeight * k));
    }
    scaled(nameBox_, 18);
    scaled(total_, 30);
    for (QLabel* l : {dayState_, dayShift_, clock_})
        scaled(l, 15);
}

void TablePanel::applyColumnWidths() {
    // Both board columns get the same width, derived from the board panel's width; the two order
    // columns are derived from the order view's width.
    const int bw = BoardColumnWidth(boardPanel_->width());
    board_->setColumnWidth(0, bw);
    board_->setColumnWidth(1, bw);
    const auto [c0, c1] = OrderColumnWidths(orders_->width());
    orders_->setColumnWidth(0, c0);
    orders_->setColumnWidth(1, c1);
}
