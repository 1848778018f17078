/*
 * Lists the users in a six-column table and lets them be added, edited or deleted through the user
 * editor. UsersModel keeps the rows in the order LoadUsers returns them for the chosen column and
 * shows the code, the name and four permission flags as tick pictures. Every change, and every
 * header click that picks a new sort column, ends in reload, which fetches the rows again and puts
 * the current row back by login code or by position.
 */
#include "app/ui/UsersWindow.h"
#include "core/ui/GridLook.h"
#include "core/ui/LiveText.h"

#include "app/ui/UserEditor.h"
#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/SqlHelpers.h"
#include "core/ui/WindowPlace.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("frm_Felhasznalo");
// Width left to the four flag columns; the first two share the rest.
constexpr int kFlagColumnsWidth = 348;

// Paints a 16 by 16 box on a transparent background, with a green tick when the flag is set; the
// flag columns show this picture instead of text.
QPixmap FlagPicture(bool ticked) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 12, 12));
    if (ticked) {
        p.setPen(QPen(QColor(0, 110, 0), 2.2));
        p.drawPolyline(QPolygonF{QPointF(4, 8), QPointF(6.5, 11), QPointF(11.5, 4)});
    }
    return pm;
}

// Maps grid columns 2 to 5 to the four flags that are shown; kasszanez and javithat have no
// column, and any other column reads as false.
bool FlagOf(const UserRow& r, int column) {
    switch (column) {
    case 2:
        return r.rendszergazda;
    case 3:
        return r.torzsszerkeszt;
    case 4:
        return r.napzar;
    case 5:
        return r.nyomtathat;
    }
    return false;
}

} // namespace

// A full model reset replaces the rows. The model never sorts them, and keeps the sort column only
// to colour that column.
void UsersModel::setRows(std::vector<UserRow> rows, UserColumn sortColumn) {
    beginResetModel();
    rows_ = std::move(rows);
    sort_ = sortColumn;
    endResetModel();
}

// Returns nullptr for any row out of range, including the -1 of an invalid current index.
const UserRow* UsersModel::rowAt(int row) const {
    return row >= 0 && row < int(rows_.size()) ? &rows_[row] : nullptr;
}

int UsersModel::findCode(const QString& code) const {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].code == code)
            return int(i);
    }
    return -1;
}

int UsersModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int UsersModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 6;
}

QVariant UsersModel::data(const QModelIndex& index, int role) const {
    const UserRow* r = rowAt(index.row());
    if (!r)
        return {};
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return c == 0 ? r->code : c == 1 ? r->name : QVariant();
    case Qt::DecorationRole:
        if (c >= 2) {
            // Both pictures are painted once, on first use, and shared by every row.
            static const QPixmap on = FlagPicture(true), off = FlagPicture(false);
            return FlagOf(*r, c) ? on : off;
        }
        return {};
    case Qt::BackgroundRole:
        // The sort colour is tested first, so when the table is sorted by code, column 0 gets that
        // colour instead of the button colour.
        if (c == int(sort_))
            return SortColumnColour();
        if (c == 0)
            return QApplication::palette().button();
        return {};
    case Qt::TextAlignmentRole:
        return c >= 2 ? QVariant(Qt::AlignCenter) : QVariant();
    }
    return {};
}

QVariant UsersModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const titles[] = {"Belépőkód",      "Név",         "teljes jog",
                                         "törzsszerkeszt", "nap lezárás", "nyomtathat"};
    return section >= 0 && section < 6 ? QString::fromUtf8(titles[section]) : QVariant();
}

Tfrm_Felhasznalo::Tfrm_Felhasznalo(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName(kSection);
    KeepWindowPlace(this, app_.paths.settingsFile, kSection, PlaceKind::Rect);
    setWindowTitle(QStringLiteral("Felhasználók adatai"));
    resize(640, 420);

    auto* title = new QLabel(QStringLiteral("Felhasználók  "), this);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 3);
    title->setFont(tf);
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [this, tools](const char* name, const QString& caption, const QKeySequence& key,
                             void (Tfrm_Felhasznalo::*slot)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        // With window scope, and with the action also added to the dialog, Insert, F2 and
        // Ctrl+Delete work wherever the focus is inside this window.
        a->setShortcutContext(Qt::WindowShortcut);
        a->setToolTip(caption);
        connect(a, &QAction::triggered, this, slot);
        tools->addAction(a);
        addAction(a);
        return a;
    };
    add("aUj", QStringLiteral("Új Felhasználó"), QKeySequence(Qt::Key_Insert),
        &Tfrm_Felhasznalo::onNew);
    add("aSzerkeszt", QStringLiteral("Szerkeszt"), QKeySequence(Qt::Key_F2),
        &Tfrm_Felhasznalo::onEdit);
    add("aTorol", QStringLiteral("Töröl"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
        &Tfrm_Felhasznalo::onDelete);
    auto* close = new QAction(QStringLiteral("Bezár"), this);
    close->setObjectName(QStringLiteral("aBezar"));
    close->setToolTip(close->text());
    connect(close, &QAction::triggered, this, &QDialog::reject); // Esc closes the dialog too
    tools->addAction(close);

    model_ = new UsersModel(this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grdFelhasznalo"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionsClickable(true);
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, this, &Tfrm_Felhasznalo::onEdit);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // The section index is used directly as the UserColumn. reload then asks LoadUsers for
        // that order and keeps the same user current by code.
        sort_ = UserColumn(section);
        reload(currentCode());
    });

    auto* bar = new QStatusBar(this);
    bar->setSizeGripEnabled(false);
    status_ = new QLabel(bar);
    MarkLiveText(status_);
    bar->addWidget(status_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(tools);
    layout->addWidget(title);
    layout->addWidget(grid_, 1);
    layout->addWidget(bar);

    // reload already updates the status line; the connection made after it keeps the line current
    // on every later move of the current row.
    reload();
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Tfrm_Felhasznalo::updateStatus);
    updateStatus();
}

void Tfrm_Felhasznalo::reload(const QString& code) {
    // The row index is read before setRows because the model reset drops it. Example: with five
    // users, deleting the current fifth one keeps index 4, and the clamp makes it 3, the new last
    // row; a code that is not found gives -1, which becomes 0.
    const int keepRow = grid_->currentIndex().row();
    model_->setRows(LoadUsers(app_.db, sort_), sort_);
    int row = code.isEmpty() ? keepRow : model_->findCode(code);
    row = std::clamp(row, 0, model_->rowCount() - 1);
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(model_->index(row, 0));
    fitColumns();
    updateStatus();
}

QString Tfrm_Felhasznalo::currentCode() const {
    const UserRow* r = model_->rowAt(grid_->currentIndex().row());
    return r ? r->code : QString();
}

void Tfrm_Felhasznalo::updateStatus() {
    // Adding one turns the 0-based row into a 1-based position, so with no current row the
    // position passed is 0.
    status_->setText(RecPosText(model_->rowCount(), grid_->currentIndex().row() + 1));
}

void Tfrm_Felhasznalo::fitColumns() {
    // Code and name split whatever width the flag columns leave, 40/60, and the name column takes
    // the rounding remainder. A 700-pixel viewport leaves 352, giving 140 and 212; below 348
    // pixels both columns get 0.
    const int rest = std::max(0, grid_->viewport()->width() - kFlagColumnsWidth);
    grid_->setColumnWidth(0, int(rest * 0.4));
    grid_->setColumnWidth(1, rest - int(rest * 0.4));
    // The flag columns keep 348 pixels between them, each as wide as its title needs.
    static const int flagWidths[4] = {76, 100, 90, 82};
    for (int c = 2; c < 6; ++c)
        grid_->setColumnWidth(c, flagWidths[c - 2]);
}

void Tfrm_Felhasznalo::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The widths depend on the viewport width, so they are refitted on every resize and again when
    // the window is shown.
    fitColumns();
}

void Tfrm_Felhasznalo::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    fitColumns();
    grid_->setFocus();
}

bool Tfrm_Felhasznalo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return or Enter on the grid opens the editor for the current row. The key event is
        // consumed, so it goes no further.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            onEdit();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_Felhasznalo::onNew() {
    UserRow fresh; // every flag "N"
    // An empty original code makes the editor store a new user; reload then selects that user by
    // its stored code.
    Tfrm_FelhasznaloSzerkeszt editor(app_, QString(), fresh, this);
    if (editor.exec() == QDialog::Accepted)
        reload(editor.storedCode());
}

void Tfrm_Felhasznalo::onEdit() {
    const UserRow* r = model_->rowAt(grid_->currentIndex().row());
    if (!r)
        return;
    // The row's own code is passed as the original, so a changed code can be saved and the list
    // follows the user under the new code. A rejected editor reloads nothing.
    Tfrm_FelhasznaloSzerkeszt editor(app_, r->code, *r, this);
    if (editor.exec() == QDialog::Accepted)
        reload(editor.storedCode());
}

void Tfrm_Felhasznalo::onDelete() {
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    try {
        // The list reloads only when DeleteUser returns true. Because reload is called without a
        // code, the row index is kept and the next user moves under the cursor.
        if (DeleteUser(app_, code))
            reload();
    } catch (const DbError& e) {
        // Here the database error's own message is shown, unlike in the editor.
        app_.ui.ErrorBox(e.message());
    }
}

void OpenUsersWindow(AppContext& app, QWidget* parent) {
    Tfrm_Felhasznalo w(app, parent);
    w.exec();
}
