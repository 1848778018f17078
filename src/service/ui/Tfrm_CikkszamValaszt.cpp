/*
 * Builds the item picker dialog: a search line, a read-only grid fed by a RowsModel, two buttons
 * and a status line with the record position. Each change of the search text reruns the item query
 * through reload with that text and the current sort column, then moves the highlight to the first
 * row whose sort column begins with the text. A title click changes the sort column, but only to
 * one ItemPickerSortColumns allows, and reloads. The accessors read fields of whichever grid row
 * is current, so they are meaningful only after the dialog is accepted and while the object lives;
 * PickItemWindow wraps this sequence.
 */
#include "service/ui/Tfrm_CikkszamValaszt.h"
#include "core/ui/LiveText.h"

#include "core/AppContext.h"
#include "core/ListSearch.h"
#include "core/SqlHelpers.h"
#include "core/ui/GridLook.h"
#include "core/ui/RowsModel.h"
#include "core/ui/WindowGeometry.h"
#include "core/ui/WindowPlace.h"
#include "masterdata/ItemPicker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kSection = QStringLiteral("frm_CikkszamValaszt");
// Share of the usable grid width for each column, in model column order (code, name, category,
// price); the four add up to 1.
constexpr double kShares[] = {0.2, 0.4, 0.25, 0.15};
} // namespace

Tfrm_CikkszamValaszt::Tfrm_CikkszamValaszt(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), sortColumn_(ItemPickerSortColumns()[0]) {
    setObjectName(kSection);
    KeepWindowPlace(this, app_.paths.settingsFile, kSection, PlaceKind::Rect);
    setWindowTitle(QStringLiteral("Tétel választás"));
    resize(560, 480);
    ApplyFontSize(app_, this);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlKereses"));
    auto* caption = new QLabel(QStringLiteral("Tétel választás  "), top);
    search_ = new QLineEdit(top);
    search_->setObjectName(QStringLiteral("edKeres"));
    search_->setMaxLength(kItemPickerSearchLength);
    caption->setBuddy(search_);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 4, 4, 4);
    topLayout->addWidget(caption);
    topLayout->addWidget(search_, 1);

    model_ = new RowsModel(this);
    // currentField also reads "cikkazon" and "kellar", which are not among these four displayed
    // columns.
    model_->setColumns({{QStringLiteral("cikkszam"), QStringLiteral("kód")},
                        {QStringLiteral("cikkszam_nev"), QStringLiteral("megnevezés")},
                        {QStringLiteral("kategoria"), QStringLiteral("kategória")},
                        {QStringLiteral("ar"), QStringLiteral("ár"), ListColumn::Money}});
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    // Rows a finger can hit on a touch screen.
    grid_->verticalHeader()->setDefaultSectionSize(std::max(34, grid_->fontMetrics().height() * 2));
    grid_->horizontalHeader()->setSectionsClickable(true);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both widgets are filtered so that eventFilter can send Down from the search box into the
    // grid and turn Enter or typing in the grid into a choice or a new search.
    grid_->installEventFilter(this);
    search_->installEventFilter(this);
    MarkSortColumn(grid_, 0);

    auto* choose = new QPushButton(QStringLiteral("Kiválasztás"), this);
    choose->setObjectName(QStringLiteral("btnKivalaszt"));
    // Enter in the dialog presses "Kiválasztás"; "Mégsem" is not auto-default, so focusing it does
    // not take over Enter.
    choose->setDefault(true);
    choose->setMinimumHeight(40);
    auto* cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("btnMegsem"));
    cancel->setAutoDefault(false);
    cancel->setMinimumHeight(40);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status_ = new QLabel(status);
    MarkLiveText(status_);
    status_->setObjectName(QStringLiteral("sbPanel1"));
    status_->setMinimumWidth(100);
    status->addWidget(status_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(choose);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 0);
    v->addWidget(top);
    v->addWidget(grid_, 1);
    v->addLayout(buttons);
    v->addWidget(status);

    connect(search_, &QLineEdit::textChanged, this, &Tfrm_CikkszamValaszt::searchChanged);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &Tfrm_CikkszamValaszt::titleClicked);
    // A double click accepts any non-empty list; the accessors then read whichever row is current.
    connect(grid_, &QTableView::doubleClicked, this, [this] {
        if (model_->rowCount() > 0)
            accept();
    });
    connect(choose, &QPushButton::clicked, this, [this] {
        // The button also needs a current row; without one, cikkazon would return -1 and
        // PickItemWindow would report a cancel.
        if (model_->rowCount() > 0 && grid_->currentIndex().isValid())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Tfrm_CikkszamValaszt::updateStatus);
    // The first load runs with an empty search text.
    reload();
    search_->setFocus();
}

void Tfrm_CikkszamValaszt::reload() {
    model_->load(ReadList(app_.db, ItemPickerQuery(search_->text(), sortColumn_)));
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(model_->index(0, 0));
    updateStatus();
}

void Tfrm_CikkszamValaszt::searchChanged(const QString& text) {
    reload();
    // Then to the first row whose sort column begins with the text.
    const int row = LocatePrefix(model_->fieldValues(sortColumn_), text);
    // -1 means no row begins with the text, which leaves the highlight that reload put on row 0.
    if (row >= 0)
        grid_->setCurrentIndex(model_->index(row, 0));
    updateStatus();
}

void Tfrm_CikkszamValaszt::titleClicked(int column) {
    // The clicked column is mapped to its field name; a column that is not an allowed sort column
    // is ignored, so both the sort and its marker stay as they were.
    const QString field = model_->columns().at(size_t(column)).field;
    if (!ItemPickerSortColumns().contains(field))
        return;
    sortColumn_ = field;
    reload();
    MarkSortColumn(grid_, column);
    // The search text is kept and reused by reload, and focus returns to the search box so typing
    // goes on filtering.
    search_->setFocus();
}

void Tfrm_CikkszamValaszt::updateStatus() {
    const QModelIndex cur = grid_->currentIndex();
    // The position is 1-based, or 0 when no row is current; for example, the third of 12 rows
    // gives (12, 3).
    status_->setText(RecPosText(model_->rowCount(), cur.isValid() ? cur.row() + 1 : 0));
}

QString Tfrm_CikkszamValaszt::statusText() const {
    return status_->text();
}

QVariant Tfrm_CikkszamValaszt::currentField(const QString& name) const {
    const QModelIndex cur = grid_->currentIndex();
    return cur.isValid() ? model_->field(cur.row(), name) : QVariant();
}

int Tfrm_CikkszamValaszt::cikkazon() const {
    const QVariant v = currentField(QStringLiteral("cikkazon"));
    // -1 when there is no current row or the field is missing; PickItemWindow treats any negative
    // value as a cancel.
    return v.isValid() ? v.toInt() : -1;
}

double Tfrm_CikkszamValaszt::ar() const {
    return currentField(QStringLiteral("ar")).toDouble(); // an empty price reads 0
}

bool Tfrm_CikkszamValaszt::kellar() const {
    // True only for exactly "I"; any other value, or no current row, gives false.
    return currentField(QStringLiteral("kellar")).toString() == QLatin1String("I");
}

QString Tfrm_CikkszamValaszt::itemName() const {
    return currentField(QStringLiteral("cikkszam_nev")).toString();
}

bool Tfrm_CikkszamValaszt::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == search_ && key->key() == Qt::Key_Down) {
        // The row under the highlight is taken by Enter: Down moves it on at
        // once, as it does in the grid.
        grid_->setFocus();
        // With no current row the highlight starts at row 0; on the last row it stays put and only
        // focus moves. For example, with 5 rows and row 0 current, Down moves to row 1, while on
        // row 4 it only moves focus.
        const int next = grid_->currentIndex().isValid() ? grid_->currentIndex().row() + 1 : 0;
        if (next < model_->rowCount())
            grid_->setCurrentIndex(model_->index(next, 0));
        return true;
    }
    if (watched == grid_) {
        // The key is consumed even on an empty list, so it goes no further.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (model_->rowCount() > 0)
                accept();
            return true;
        }
        // A single type-to-search character with neither Ctrl nor Alt starts a new search. It
        // replaces the whole search text rather than adding to it, and is lowercased first;
        // setText fires searchChanged, and the cursor is set after the character so typing
        // continues.
        const QString typed = key->text().toLower();
        if (typed.size() == 1 && IsTypeToSearchKey(typed[0]) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            search_->setFocus();
            search_->setText(typed);
            search_->setCursorPosition(1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_CikkszamValaszt::resizeColumns() {
    // 40 px of the grid width is left out of the shares; for example, a 600 px grid leaves 560,
    // giving columns of 112, 224, 140 and 84 px.
    const int room = grid_->width() - 40;
    for (int c = 0; c < 4; ++c)
        grid_->setColumnWidth(c, int(room * kShares[c]));
}

void Tfrm_CikkszamValaszt::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    resizeColumns();
}

// Widths are set on the first show as well as on each resize, and the search box gets focus again.
void Tfrm_CikkszamValaszt::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    resizeColumns();
    search_->setFocus();
}

// Returns -1 on a cancel or when there is no current row, in which case price, askPrice and name
// are left as they were; otherwise it fills them, name only when non-null, and returns the
// cikkazon.
int PickItemWindow(AppContext& app, QWidget* parent, double& price, bool& askPrice, QString* name) {
    Tfrm_CikkszamValaszt w(app, parent);
    if (w.exec() != QDialog::Accepted || w.cikkazon() < 0)
        return -1;
    price = w.ar();
    askPrice = w.kellar();
    if (name)
        *name = w.itemName();
    return w.cikkazon();
}
