/*
 * Builds the common master-data list window: a tool bar of named actions, a search box beside the
 * title, a read-only grid over a RowsModel, and a status bar that shows the position. The
 * constructor builds the widgets and the built-in actions, then configure() applies the Config.
 * open() sets the mode, reads the rows with reload() and runs the dialog modally. reload() reads
 * through the virtual listQuery(), keeps the current key and refreshes the status. New, edit and
 * delete go through the virtual editRecord() and deleteRecord(), and the event filter turns typing
 * in a grid into a search and grid resizes into column fitting.
 */
#include "core/ui/ListWindow.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/ListSearch.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/ui/GridLook.h"
#include "core/ui/WindowGeometry.h"
#include "core/ui/WindowPlace.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

// configure() takes the icon from the theme's document-print when the theme has one, and uses the
// standard save icon otherwise.
ListAction PrintListAction(ListAction::Run run, const QString& hint) {
    return {.name = QStringLiteral("aNyomtat"),
            .caption = QStringLiteral("Nyomtat"),
            .key = Qt::CTRL | Qt::Key_P,
            .icon = QStyle::SP_DialogSaveButton,
            .hint = hint,
            .run = std::move(run),
            .themeIcon = QStringLiteral("document-print")};
}

// These are the object names the constructor gives its built-in actions; action() finds each by
// that name.
QStringList ShowOnlyActions() {
    return {QStringLiteral("aUj"), QStringLiteral("aSzerkeszt"), QStringLiteral("aTorol"),
            QStringLiteral("aKeres")};
}

TListWindow::TListWindow(AppContext& app, const Config& config, QWidget* parent)
    : QDialog(parent), app_(app) {
    setObjectName(config.window);
    // The place is kept under the window name without its first character, so "Tfrm_TorzsMe" is
    // stored as "frm_TorzsMe".
    KeepWindowPlace(this, app.paths.settingsFile, config.window.mid(1), PlaceKind::Rect);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(false);
    ApplyFontSize(app, this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The layout stacks its widgets in the order they are added, so the tool bar sits above the
    // title bar, the grid and the status bar.
    toolBar_ = new QToolBar(this);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setIconSize(QSize(24, 24));
    toolBar_->setMovable(false);
    outer->addWidget(toolBar_);

    auto* titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    titleBar->setAutoFillBackground(true);
    QPalette tp = titleBar->palette();
    // The title bar is filled a shade darker than the window colour, which marks it off from the
    // tool bar.
    tp.setColor(QPalette::Window, tp.color(QPalette::Window).darker(108));
    titleBar->setPalette(tp);
    auto* tl = new QHBoxLayout(titleBar);
    tl->setContentsMargins(6, 4, 10, 4);
    search_ = new QLineEdit(titleBar);
    search_->setObjectName(QStringLiteral("edKeres"));
    search_->setPlaceholderText(QStringLiteral("Keresés..."));
    search_->setClearButtonEnabled(true);
    search_->setFixedWidth(180);
    ApplyFontSize(app, search_);
    tl->addWidget(search_);
    tl->addStretch(1);
    title_ = new QLabel(titleBar);
    title_->setObjectName(QStringLiteral("lbCim"));
    QFont tf(QStringLiteral("Arial"));
    tf.setBold(true);
    tf.setPixelSize(15);
    title_->setFont(tf);
    title_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tl->addWidget(title_);
    outer->addWidget(titleBar);

    central_ = new QWidget(this);
    auto* cl = new QVBoxLayout(central_);
    cl->setContentsMargins(0, 0, 0, 0);
    // The grid and its model must exist before the first addAction(), because that call adds each
    // tool-bar action to the grid.
    grid_ = new QTableView(central_);
    grid_->setObjectName(QStringLiteral("grid"));
    model_ = new RowsModel(this);
    grid_->setModel(model_);
    SetUpListGrid(grid_);
    grid_->setAlternatingRowColors(false);
    grid_->horizontalHeader()->setSectionsClickable(true);
    GridDelegateOf(grid_);
    cl->addWidget(grid_);
    outer->addWidget(central_, 1);

    status_ = new QStatusBar(this);
    status_->setSizeGripEnabled(true);
    outer->addWidget(status_);

    QStyle* st = style();
    QAction* a = addAction(QStringLiteral("aUj"), QStringLiteral("Új sor"), Qt::Key_Insert,
                           st->standardIcon(QStyle::SP_FileIcon));
    connect(a, &QAction::triggered, this, [this] { newRow(); });
    a = addAction(QStringLiteral("aSzerkeszt"), QStringLiteral("Szerkeszt"), Qt::Key_F2,
                  st->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(a, &QAction::triggered, this, [this] { editRow(); });
    a = addAction(QStringLiteral("aTorol"), QStringLiteral("Sor törlése"),
                  QKeySequence(Qt::CTRL | Qt::Key_Delete), st->standardIcon(QStyle::SP_TrashIcon));
    connect(a, &QAction::triggered, this, [this] { deleteRow(); });
    a = addAction(QStringLiteral("aKeres"), QStringLiteral("Kereső"),
                  QKeySequence(Qt::CTRL | Qt::Key_F),
                  st->standardIcon(QStyle::SP_FileDialogContentsView));
    // Ctrl+F does nothing in a list without a search box.
    connect(a, &QAction::triggered, this, [this] {
        if (config_.hasSearch)
            search_->setFocus();
    });
    a = addAction(QStringLiteral("aElfogad"), QStringLiteral("Elfogad"), Qt::Key_Return,
                  st->standardIcon(QStyle::SP_DialogApplyButton));
    // Both Return and keypad Enter accept. The action stays disabled and hidden outside select
    // mode, because open() sets both.
    a->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(a, &QAction::triggered, this, [this] { acceptIfSelecting(); });
    a = addAction(QStringLiteral("aBezar"), QStringLiteral("Bezár"), Qt::Key_Escape,
                  st->standardIcon(QStyle::SP_DialogCloseButton));
    connect(a, &QAction::triggered, this, &QDialog::reject);
    insertPoint_ = action(QStringLiteral("aKeres"));

    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { searchTextChanged(text); });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { titleClicked(column); });
    // In select mode a double click picks the row. Otherwise it goes through the aSzerkeszt action
    // object rather than editRow(), so any handler that configure() connected to that action runs
    // as well.
    connect(grid_, &QTableView::doubleClicked, this, [this] {
        if (selectMode_)
            acceptIfSelecting();
        else
            action(QStringLiteral("aSzerkeszt"))->trigger();
    });
    // Each move of the current row refreshes the status through the virtual currentRowChanged().
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { currentRowChanged(); });
    addSearchGrid(grid_);
    // The search box is filtered so that Return, Enter and Down send the focus back to the grid,
    // and gaining the focus selects its text.
    search_->installEventFilter(this);
    // configure() comes last because it needs the built-in actions and the grid's delegate created
    // above.
    configure(config);
}

QAction* TListWindow::addAction(const QString& name, const QString& caption,
                                const QKeySequence& key, const QIcon& icon, bool onToolBar) {
    auto* a = new QAction(icon, caption, this);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    // A window shortcut works whichever child of the dialog has the focus.
    a->setShortcutContext(Qt::WindowShortcut);
    QWidget::addAction(a);
    // An action kept off the tool bar is added only to the window, so only its shortcut reaches
    // it.
    if (!onToolBar)
        return a;
    grid_->addAction(a);
    if (insertPoint_)
        toolBar_->insertAction(insertPoint_, a);
    else
        toolBar_->addAction(a);
    return a;
}

void TListWindow::addSearchGrid(QTableView* view) {
    searchGrids_ << view;
    view->installEventFilter(this);
    // Columns follow the grid's visible width (which a scroll bar narrows).
    view->viewport()->installEventFilter(this);
}

void TListWindow::setCaption(const QString& caption) {
    setWindowTitle(caption);
    title_->setText(caption);
}

QAction* TListWindow::action(const QString& name) const {
    return findChild<QAction*>(name);
}

void TListWindow::configure(const Config& config) {
    config_ = config;
    setWindowTitle(config.caption);
    title_->setText(config.caption);
    search_->setVisible(config.hasSearch);
    model_->setColumns(config.columns);
    // The indices of the Flag columns are collected for the grid's delegate. For example, columns
    // {Text, Flag, Text} give {1}.
    QSet<int> flags;
    for (int i = 0; i < int(config.columns.size()); ++i)
        if (config.columns[i].kind == ListColumn::Flag)
            flags << i;
    GridDelegateOf(grid_)->setFlagColumns(flags);
    sortField_ = config.sortField;
    resize(config.designSize);
    // Each hidden name must be an existing action, because the result of action() is used without
    // a check.
    for (const QString& name : config.hiddenActions) {
        QAction* a = action(name);
        a->setVisible(false);
        a->setEnabled(false);
    }
    // An entry with a new name creates an action: it takes the standard icon unless the icon is
    // SP_CustomBase, and the theme icon wins when the theme has it. An entry named after an
    // existing action only changes that action's caption.
    for (const ListAction& entry : config.actions) {
        QAction* a = action(entry.name);
        if (!a) {
            QIcon icon;
            if (entry.icon != QStyle::SP_CustomBase)
                icon = style()->standardIcon(entry.icon);
            if (!entry.themeIcon.isEmpty())
                icon = QIcon::fromTheme(entry.themeIcon, icon);
            a = addAction(entry.name, entry.caption, entry.key, icon, entry.onToolBar);
        } else {
            a->setText(entry.caption);
        }
        if (!entry.hint.isEmpty())
            a->setToolTip(entry.hint);
        // run is connected as one more handler. A built-in action that is given a run therefore
        // calls both its own handler and run.
        if (entry.run)
            connect(a, &QAction::triggered, this, [this, run = entry.run] { run(*this); });
    }
}

ListQuery TListWindow::listQuery() const {
    // A sort field that is not a column (col -1) counts as text, and so do Text and Flag columns.
    // Only other kinds, such as numbers, go to the query as non-text.
    const int col = model_->columnOf(sortField_);
    const bool text = col < 0 || config_.columns[col].kind == ListColumn::Text ||
                      config_.columns[col].kind == ListColumn::Flag;
    return TableListQuery(config_.table, config_.keyField, sortField_, text, config_.softDeleted);
}

void TListWindow::reload() {
    // The current key is taken before the model is reloaded, so the cursor can return to the same
    // record afterwards.
    const int key = currentKey();
    ListRows rows = ReadList(app_.db, listQuery());
    const int col = model_->columnOf(sortField_);
    // Only Text columns are sorted again here, in Hungarian order, after the read. Flag columns
    // keep the order the query gave them.
    if (col >= 0 && config_.columns[col].kind == ListColumn::Text)
        SortRowsHungarian(rows, sortField_);
    model_->load(rows);
    // When the key is -1 or its row is gone, the cursor goes to the first row.
    if (!locateKey(key))
        setCurrentRow(0);
    // A reset model (an empty result above all) moves the current row without
    // a signal: what follows the current row follows it here.
    currentRowChanged();
    updateStatus();
}

int TListWindow::open(int key, bool selectMode) {
    selectMode_ = selectMode;
    QAction* accept = action(QStringLiteral("aElfogad"));
    // The accept action exists only in select mode.
    accept->setEnabled(selectMode);
    accept->setVisible(selectMode);
    // The browse-only set is made up of new, edit and delete when hideEditInSelect is set, plus
    // every entry marked browseOnly.
    QStringList browseOnly;
    if (config_.hideEditInSelect)
        browseOnly << QStringLiteral("aUj") << QStringLiteral("aSzerkeszt")
                   << QStringLiteral("aTorol");
    for (const ListAction& entry : config_.actions)
        if (entry.browseOnly)
            browseOnly << entry.name;
    // Both properties are set on every open, so a window reopened in browse mode shows these
    // actions again.
    for (const QString& name : browseOnly) {
        QAction* a = action(name);
        a->setEnabled(!selectMode);
        a->setVisible(!selectMode);
    }
    if (!config_.hasSearch)
        action(QStringLiteral("aKeres"))->setVisible(false);
    modeChanged();
    // When the sort field is not a column, column 0 is marked.
    MarkSortColumn(grid_, qMax(0, model_->columnOf(sortField_)));
    reload();
    // reload() keeps whatever row was current before; this line then moves the cursor to the key
    // the caller asked for.
    if (!locateKey(key))
        setCurrentRow(0);
    grid_->setFocus();
    const int result = exec();
    // A rejected or closed window returns -1, whatever row is current.
    return result == QDialog::Accepted ? currentKey() : -1;
}

int TListWindow::currentRow() const {
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int TListWindow::currentKey() const {
    const QVariant v = currentField(config_.keyField);
    // The result is -1 when there is no current row or the key field is null.
    return v.isValid() && !v.isNull() ? v.toInt() : -1;
}

QVariant TListWindow::currentField(const QString& name) const {
    return model_->field(currentRow(), name);
}

bool TListWindow::locateKey(int key) {
    if (key < 0)
        return false;
    const int row = model_->findRow(config_.keyField, key);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

// With no rows, only the status is refreshed. Otherwise the row is clamped and the current column
// is kept, or column 0 when there is none. With 5 rows, 7 becomes 4 and -3 becomes 0.
void TListWindow::setCurrentRow(int row) {
    if (model_->rowCount() == 0) {
        updateStatus();
        return;
    }
    row = qBound(0, row, model_->rowCount() - 1);
    const int col = qMax(0, grid_->currentIndex().column());
    grid_->setCurrentIndex(model_->index(row, col));
    grid_->scrollTo(model_->index(row, col));
    updateStatus();
}

QString TListWindow::statusText() const {
    const int count = model_->rowCount();
    const int row = currentRow() + 1;
    // The count comes first: 10 rows with the cursor on the third give "10 / 3". With no current
    // row, the position shows 0.
    return config_.slashStatus ? QString::asprintf("%d / %d", count, row) : RecPosText(count, row);
}

void TListWindow::updateStatus() {
    status_->showMessage(statusText());
}

void TListWindow::currentRowChanged() {
    updateStatus();
}

void TListWindow::newRow() {
    if (!CheckRight(app_, Right::MasterData))
        return;
    // The base editRecord() returns -1, so the base newRow() stops after the right check. A saved
    // key is reloaded and then located.
    const int key = editRecord(newRowValues(), true, -1);
    if (key >= 0) {
        reload();
        locateKey(key);
    }
}

void TListWindow::editRow() {
    if (!CheckRight(app_, Right::MasterData))
        return;
    const int key = currentKey();
    if (key < 0)
        return;
    // The current row's values are the form's starting values, and its key names the record being
    // edited.
    const int saved = editRecord(model_->rowValues(currentRow()), false, key);
    if (saved >= 0) {
        reload();
        locateKey(saved);
    }
}

void TListWindow::deleteRow() {
    if (!CheckRight(app_, Right::MasterData))
        return;
    const int key = currentKey();
    if (key < 0)
        return;
    // The row index is kept. After the reload, setCurrentRow() clamps it, so the cursor lands on
    // the row that followed the deleted one, or on the last row.
    const int row = currentRow();
    try {
        if (!deleteRecord(key))
            return;
    } catch (const DbError& e) {
        app_.ui.ErrorBox(e.message());
        return;
    }
    reload();
    setCurrentRow(row);
}

// The base version behaves like a cancelled form.
int TListWindow::editRecord(const QVariantMap&, bool, int) {
    return -1;
}

bool TListWindow::deleteRecord(int) {
    return false;
}

void TListWindow::locateText(const QString& text) {
    // The typed text is looked up as a prefix in the sort field's values; when nothing matches,
    // the current row stays.
    const int row = LocatePrefix(model_->fieldValues(sortField_), text);
    if (row >= 0)
        setCurrentRow(row);
}

void TListWindow::searchTextChanged(const QString& text) {
    // Clearing the box leaves the cursor where it is.
    if (!text.isEmpty())
        locateText(text);
}

void TListWindow::setSortField(const QString& field) {
    sortField_ = field;
    MarkSortColumn(grid_, qMax(0, model_->columnOf(field)));
}

void TListWindow::titleClicked(int column) {
    // Clicks outside the configured columns are ignored.
    if (column < 0 || column >= int(config_.columns.size()))
        return;
    // A sorting click re-reads the rows in the new order; in either case the focus goes to the
    // search box when the list has one.
    if (config_.titleClickSorts) {
        setSortField(config_.columns[column].field);
        reload();
    }
    if (config_.hasSearch)
        search_->setFocus();
}

void TListWindow::resizeColumns() {
    const int n = int(config_.columns.size());
    if (n == 0)
        return;
    QList<double> shares;
    for (const ListColumn& c : config_.columns)
        shares << c.share;
    // Example: shares {0, 2, 1}, a viewport 500 wide and a title hint of 50 for column 0. Column 0
    // gets 77 and fixed becomes 77. Its share is set to -1, and FitColumnsByShares receives 500 -
    // 77 - 2 = 421 pixels for the rest.
    if (std::any_of(shares.begin(), shares.end(), [](double s) { return s > 0; })) {
        // Columns without a share are as wide as their titles, 77 at least;
        // the others share the rest.
        int fixed = 0;
        for (int i = 0; i < n; ++i) {
            if (shares[i] > 0)
                continue;
            const int w = qMax(77, grid_->horizontalHeader()->sectionSizeHint(i));
            grid_->setColumnWidth(i, w);
            fixed += w;
            shares[i] = -1;
        }
        FitColumnsByShares(grid_, shares, grid_->viewport()->width() - fixed - 2);
        return;
    }
    // The first column takes the room the others leave; the others are 77
    // pixels wide, or as wide as their titles.
    int others = 0;
    // Example: three columns, a viewport 500 wide and title hints of 40 and 90. Columns 1 and 2
    // get 77 and 90, and column 0 gets max(60, 500 - 167 - 2) = 331.
    for (int i = 1; i < n; ++i) {
        const int w = qMax(77, grid_->horizontalHeader()->sectionSizeHint(i));
        grid_->setColumnWidth(i, w);
        others += w;
    }
    grid_->setColumnWidth(0, qMax(60, grid_->viewport()->width() - others - 2));
}

void TListWindow::resizeEvent(QResizeEvent* event) {
    // The base handler runs first, so the viewport already has its new width when the columns are
    // fitted.
    QDialog::resizeEvent(event);
    resizeColumns();
}

void TListWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    resizeColumns();
    // The window took its stored size only now: the current row stays in sight.
    grid_->scrollTo(grid_->currentIndex());
}

void TListWindow::acceptIfSelecting() {
    // The window accepts only in select mode and only with a current row that has a key.
    if (selectMode_ && currentKey() >= 0)
        accept();
}

bool TListWindow::eventFilter(QObject* watched, QEvent* event) {
    // Resize events come from a grid's viewport, whose parent is the grid, and make the columns
    // fit again.
    if (event->type() == QEvent::Resize && searchGrids_.contains(watched->parent()))
        resizeColumns();
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // A single printable key typed in a search grid, without Ctrl or Alt, starts a new search
        // when the list has a search box.
        if (searchGrids_.contains(watched) && config_.hasSearch &&
            !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            ke->text().size() == 1 && IsTypeToSearchKey(ke->text().at(0))) {
            // The flag stops the FocusIn branch from queuing a select-all, which would make the
            // next key replace the character typed here.
            typedIntoSearch_ = true;
            search_->setFocus();
            typedIntoSearch_ = false;
            // The whole search text is replaced by the lower-cased character. textChanged then
            // calls searchTextChanged(), which locates the row.
            search_->setText(ke->text().toLower());
            search_->setCursorPosition(search_->text().size());
            // The key is consumed, so the grid does not act on it as well.
            return true;
        }
        // Return, Enter or Down in the search box hands the focus back to the grid.
        if (watched == search_ && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter ||
                                   ke->key() == Qt::Key_Down)) {
            grid_->setFocus();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == search_ && !typedIntoSearch_) {
        // The select-all is queued to the event loop, so it runs after the line edit's own
        // handling of the focus change and of any click that caused it.
        QTimer::singleShot(0, search_, [s = search_] { s->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}
