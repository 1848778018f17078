/*
 * A modal dialog that lists order lines (code, name, quantity) with one editable column for how
 * many pieces of each line to take. SplitLinesModel holds the lines and the typed piece counts,
 * and PiecesDelegate edits that column, sending every keystroke to the model. In paying mode the
 * column is titled "fizet", Space toggles a line's whole quantity, and a label shows the running
 * sum from PartTotal after each change to the model. AskPartPaymentWindow and AskSplitWindow run
 * the dialog and copy the edited lines back only when it is accepted.
 */
#include "service/ui/Tfrm_Atul.h"

#include "core/AppContext.h"
#include "core/Format.h"
#include "core/ui/WindowGeometry.h"
#include "core/ui/WindowPlace.h"
#include "service/PartPayment.h"

#include <QAction>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kSection = QStringLiteral("frm_Atul");
// Width shares of the four columns, which add up to the whole viewport; for a 500-pixel viewport
// resizeColumns gives 100, 200, 100 and 100 pixels.
constexpr double kShares[] = {0.2, 0.4, 0.2, 0.2};
// Background of every column but the piece column, marking what cannot be edited.
const QColor kReadOnlyColour(212, 208, 200);

// The "átvisz" editor: whole numbers only, and every keystroke reaches the
// model at once, so "Rendben" never loses a number still being typed.
class PiecesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QStringLiteral("edAtvisz"));
        e->setValidator(new QIntValidator(-999999, 999999, e));
        e->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(166,202,240); }"));
        // createEditor is const, but emitting commitData needs a non-const sender, so the
        // delegate's own pointer is cast.
        auto* self = const_cast<PiecesDelegate*>(this);
        QObject::connect(e, &QLineEdit::textEdited, self, [self, e] { emit self->commitData(e); });
        return e;
    }
    // Esc is the window's "Mégsem" also while a number is being typed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning false here keeps the delegate's base handling from taking Esc as the editor's
        // key, so the window's Esc shortcut can fire.
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return false;
        return QStyledItemDelegate::eventFilter(watched, event);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }
};

} // namespace

int SplitLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(lines_.size());
}

int SplitLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SplitLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SplitLine& l = lines_[size_t(index.row())];
    const int c = index.column();
    if (role == Qt::BackgroundRole && c != Pieces)
        return kReadOnlyColour;
    if (role == Qt::TextAlignmentRole && (c == Quantity || c == Pieces))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // A zero count opens the editor empty rather than showing "0", matching the blank display
    // below.
    if (role == Qt::EditRole && c == Pieces)
        return l.atvisz == 0 ? QString() : QString::number(l.atvisz);
    if (role != Qt::DisplayRole)
        return {};
    switch (c) {
    case Code:
        return l.cikkszam;
    case Name:
        return l.nev;
    case Quantity:
        return FormatGeneral(l.db);
    case Pieces:
        return l.atvisz == 0 ? QString() : FormatGeneral(l.atvisz);
    }
    return {};
}

QVariant SplitLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The quantity and piece column headers are right-aligned like their cells.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section >= 2 &&
        section < ColumnCount)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const titles[] = {"kód", "megnevezés", "db"};
    if (section == Pieces)
        return piecesTitle_;
    // Only the three columns before Pieces take a fixed title; the piece column's title comes from
    // setPiecesTitle.
    return section >= 0 && section < Pieces ? QString::fromUtf8(titles[section]) : QVariant();
}

Qt::ItemFlags SplitLinesModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == Pieces)
        f |= Qt::ItemIsEditable;
    return f;
}

bool SplitLinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the piece column is written; other cells and rows past the end are refused.
    if (role != Qt::EditRole || index.column() != Pieces || index.row() >= rowCount())
        return false;
    const QString text = value.toString().trimmed();
    bool ok = false;
    // An empty cell stands for zero, so clearing the text removes the line from the split.
    const int pieces = text.isEmpty() ? 0 : text.toInt(&ok);
    // Text that is not a whole number is refused and the previous count stays.
    if (!text.isEmpty() && !ok)
        return false;
    lines_[size_t(index.row())].atvisz = pieces;
    emit dataChanged(index, index);
    return true;
}

void SplitLinesModel::toggleWhole(int row) {
    if (row < 0 || row >= rowCount())
        return;
    SplitLine& l = lines_[size_t(row)];
    // Flips between none and all; with a quantity of 3, a count of 0 or 1 becomes 3 and a count of
    // 3 becomes 0.
    l.atvisz = l.atvisz == l.db ? 0 : l.db;
    emit dataChanged(index(row, Pieces), index(row, Pieces));
}

Tfrm_Atul::Tfrm_Atul(AppContext& app, const QString& caption, std::vector<SplitLine> lines,
                     QWidget* parent, bool paying)
    : QDialog(parent), app_(app), model_(new SplitLinesModel(std::move(lines), this)) {
    setObjectName(kSection);
    KeepWindowPlace(this, app_.paths.settingsFile, kSection, PlaceKind::Rect);
    setWindowTitle(caption);
    resize(560, 400);
    ApplyFontSize(app_, this);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* ok =
        bar->addAction(QIcon::fromTheme(QStringLiteral("dialog-ok")), QStringLiteral("Rendben"));
    ok->setObjectName(QStringLiteral("aRendben"));
    ok->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    ok->setShortcutContext(Qt::WindowShortcut);
    ok->setToolTip(QStringLiteral("Rendben (Ctrl+Enter)"));
    auto* cancel =
        bar->addAction(QIcon::fromTheme(QStringLiteral("dialog-cancel")), QStringLiteral("Mégsem"));
    cancel->setObjectName(QStringLiteral("aMegsem"));
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    cancel->setShortcutContext(Qt::WindowShortcut);
    cancel->setToolTip(QStringLiteral("Mégsem (Esc)"));
    connect(ok, &QAction::triggered, this, &QDialog::accept);
    connect(cancel, &QAction::triggered, this, &QDialog::reject);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setModel(model_);
    grid_->setItemDelegateForColumn(SplitLinesModel::Pieces, new PiecesDelegate(grid_));
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed lets a typed digit start editing the current cell at once.
    grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                           QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    grid_->verticalHeader()->hide();
    // Rows are at least 30 pixels or two text lines high, whichever is taller.
    grid_->verticalHeader()->setDefaultSectionSize(std::max(30, grid_->fontMetrics().height() * 2));
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setTabKeyNavigation(false);
    // The first row's piece cell is made current so the first keystroke edits it.
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(model_->index(0, SplitLinesModel::Pieces));

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(bar);
    v->addWidget(grid_, 1);
    // The split window stops here; only the paying window gets the Space toggle and the sum label.
    if (!paying)
        return;
    model_->setPiecesTitle(QStringLiteral("fizet"));
    grid_->installEventFilter(this);
    sum_ = new QLabel(this);
    sum_->setObjectName(QStringLiteral("lbOsszeg"));
    sum_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sum_->setContentsMargins(8, 4, 8, 4);
    QFont big = sum_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    sum_->setFont(big);
    v->addWidget(sum_);
    auto showSum = [this] {
        const std::optional<Forint> total = PartTotal(model_->lines());
        // An empty total from PartTotal means some count is larger than what the table holds, so a
        // warning is shown instead of an amount.
        sum_->setText(total ? QStringLiteral("Fizetendő: %1 Ft").arg(total->text())
                            : QStringLiteral("Több darab, mint amennyi az asztalon van"));
    };
    // Because the delegate commits on every keystroke, the sum follows the typing, not just
    // finished edits.
    connect(model_, &QAbstractItemModel::dataChanged, this, showSum);
    showSum();
}

bool Tfrm_Atul::eventFilter(QObject* watched, QEvent* event) {
    // While a number is typed the editor has the keys: the grid sees Space
    // only between edits.
    if (watched == grid_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        // With no rows the current row is -1, which toggleWhole ignores.
        model_->toggleWhole(grid_->currentIndex().row());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_Atul::resizeColumns() {
    // The vertical header is hidden and the horizontal scroll bar is off, so the viewport width is
    // the room the columns share.
    const int room = grid_->viewport()->width();
    for (int c = 0; c < SplitLinesModel::ColumnCount; ++c)
        grid_->setColumnWidth(c, int(room * kShares[c]));
}

void Tfrm_Atul::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    resizeColumns();
}

void Tfrm_Atul::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The columns are laid out again when the dialog appears, and the grid takes the focus so
    // Space and digits reach it first.
    resizeColumns();
    grid_->setFocus();
}

bool AskPartPaymentWindow(AppContext& app, QWidget* parent, const QString& caption,
                          std::vector<SplitLine>& lines) {
    // The dialog works on its own copy of the lines; the caller's vector changes only after an
    // accept.
    Tfrm_Atul w(app, caption, lines, parent, true);
    if (w.exec() != QDialog::Accepted)
        return false;
    lines = w.lines();
    return true;
}

bool AskSplitWindow(AppContext& app, QWidget* parent, const QString& caption,
                    std::vector<SplitLine>& lines) {
    // Without the paying flag the piece column keeps its default title and no sum or Space toggle
    // is set up.
    Tfrm_Atul w(app, caption, lines, parent);
    if (w.exec() != QDialog::Accepted)
        return false;
    lines = w.lines();
    return true;
}
