/*
 * Runs a stock count: a modal grid lists the rows ReadStockCount returns, each with its book stock
 * and a cell for the counted stock, and the counts are applied on demand. CountModel stores each
 * typed count in the store at once through StoreCountedStock and remembers it in typed_ by
 * collector. CountValidator and CountDelegate shape the cell editor, and CountGrid keeps the count
 * cell in edit and moves down on Enter. Tfrm_KeszletModosit starts the count, re-reads on sort,
 * applies the typed counts, prints, and asks before a close throws typed counts away. Every action
 * and every close first commits the cell that is still in edit.
 */
#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/ui/WindowGeometry.h"
#include "core/ui/WindowPlace.h"
#include "stock/StockCount.h"
#include "stock/ui/StockGridLook.h"
#include "stock/ui/StockWindows.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QValidator>
#include <functional>
#include <map>
#include <optional>

namespace {

QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// The only editable column; the model, the grid and the delegate all use this index.
constexpr int kCountColumn = 4;

QString quantityText(double v) {
    return FormatNumber(v, lit("### ### ##0.00"));
}

// The rows of the count; the last column takes the typed count, which is
// kept in the store at once.
class CountModel : public QAbstractTableModel {
public:
    CountModel(AppContext& app, QObject* parent) : QAbstractTableModel(parent), app_(app) {}

    // A model reset drops the current index and any open editor, so callers place the cursor again
    // afterwards, as reload does through moveToRow.
    void setRows(std::vector<CountRow> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    const std::vector<CountRow>& rows() const { return rows_; }
    // The counts typed in this window, by collector.
    const std::map<int, std::optional<double>>& typed() const { return typed_; }
    // Used only after the counts have been applied. The rows keep their counted values until they
    // are re-read.
    void clearTyped() { typed_.clear(); }

    // The table is flat: a valid parent has no children, and the same rule holds for columnCount.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 5;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.column() == kCountColumn)
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(rows_.size()))
            return {};
        const CountRow& r = rows_[index.row()];
        if (role == Qt::TextAlignmentRole)
            return int((index.column() >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        // EditRole gives the plain number for the editor, while the display below groups digits
        // and shows two decimals. An uncounted row edits as an empty string.
        if (role == Qt::EditRole && index.column() == kCountColumn)
            return r.counted ? FormatGeneral(*r.counted) : QString();
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return r.code;
        case 1:
            return r.name;
        case 2:
            return r.unit;
        case 3:
            return quantityText(r.book);
        default:
            return r.counted ? quantityText(*r.counted) : QString();
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || index.column() != kCountColumn)
            return false;
        std::optional<double> counted;
        // Text that ReadCountText cannot read changes nothing.
        if (!ReadCountText(value.toString(), counted))
            return false;
        CountRow& r = rows_[index.row()];
        // Passing a row by leaves it uncounted.
        if (counted == r.counted)
            return true;
        // The count is written to the store before the row changes, so a failed write leaves both
        // the row and typed_ as they were.
        if (!StoreCountedStock(app_, r.gyujto, counted))
            return false;
        r.counted = counted;
        // typed_ records every change made here, including a row set back to uncounted (an empty
        // optional), which typedCount and apply later skip.
        typed_[r.gyujto] = counted;
        emit dataChanged(index, index);
        return true;
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        static const char* titles[] = {"kód", "megnevezés", "m.e.", "jelenlegi készlet",
                                       "új készlet"};
        // The range check keeps any section outside 0 to 4 away from the titles array.
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5)
            return lit(titles[section]);
        // The quantities' titles stand over their right-aligned figures.
        if (o == Qt::Horizontal && role == Qt::TextAlignmentRole && section >= 3 && section < 5)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QAbstractTableModel::headerData(section, o, role);
    }

private:
    AppContext& app_;
    std::vector<CountRow> rows_;
    std::map<int, std::optional<double>> typed_;
};

// Takes digits, blanks, a sign and a decimal separator; anything that does
// not read as a number keeps the cell in edit.
class CountValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid rejects the keystroke outright. Intermediate lets text that ReadCountText does not
    // read yet stay in the box while typing goes on.
    State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (!(c.isDigit() || c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char('.') ||
                  c == QLatin1Char('-')))
                return Invalid;
        std::optional<double> v;
        return ReadCountText(input, v) ? Acceptable : Intermediate;
    }
};

class CountDelegate : public StockGridDelegate {
public:
    using StockGridDelegate::StockGridDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* e = new QLineEdit(parent);
        e->setObjectName(lit("edUjdb"));
        e->setAlignment(Qt::AlignRight);
        // The validator is parented to the editor, so it is destroyed along with it.
        e->setValidator(new CountValidator(e));
        e->setFrame(false);
        return e;
    }
    // Esc reverts a count being typed; in an untouched cell it closes the
    // window, as everywhere else.
    bool eventFilter(QObject* object, QEvent* event) override {
        // ShortcutOverride and KeyPress are both let through for Esc, so the window's Esc shortcut
        // (aBezar) fires. setEditorData's setText clears isModified, so only real typing makes Esc
        // revert the cell instead.
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto* editor = qobject_cast<QLineEdit*>(object);
            if (editor && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                !editor->isModified())
                return false;
        }
        return StockGridDelegate::eventFilter(object, event);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* e = static_cast<QLineEdit*>(editor);
        e->setText(index.data(Qt::EditRole).toString());
        // With the whole text selected, the first typed digit replaces the old count.
        e->selectAll();
    }
};

// The count grid: Enter keeps the typed count and moves to the next row's
// count; an action first keeps the count still in its cell.
class CountGrid : public QTableView {
public:
    using QTableView::QTableView;

    // Writes the open editor's text through the delegate into the model, then closes the editor
    // with NoHint, which closeEditor below does not treat as moving on. Does nothing when no
    // editor is open on the current cell.
    void commitEditor() {
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

    // The row is clamped, so -1 lands on the first row and, say, 10 in a 5-row grid lands on row
    // 4. An empty model leaves the grid untouched.
    void moveToRow(int row) {
        if (model()->rowCount() == 0)
            return;
        row = qBound(0, row, model()->rowCount() - 1);
        const QModelIndex i = model()->index(row, kCountColumn);
        setCurrentIndex(i);
        scrollTo(i);
        // The count cell takes typing at once, also when it was current already.
        if (state() != EditingState)
            edit(i);
    }

protected:
    // SubmitModelCache is the hint the delegate gives on Enter. Only then does the cursor go to
    // the next row's count cell and open it; on the last row the clamp keeps it where it is.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        QTableView::closeEditor(editor, hint);
        if (hint == QAbstractItemDelegate::SubmitModelCache)
            moveToRow(currentIndex().row() + 1);
    }
};

// "Készletek módosítása".
class Tfrm_KeszletModosit : public QDialog {
public:
    explicit Tfrm_KeszletModosit(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {
        setObjectName(lit("Tfrm_KeszletModosit"));
        KeepWindowPlace(this, app_.paths.settingsFile, lit("frm_KeszletModosit"), PlaceKind::Rect);
        setWindowTitle(lit("Készletek módosítása"));
        setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
        ApplyFontSize(app, this);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        auto* toolBar = new QToolBar(this);
        toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        toolBar->setIconSize(QSize(24, 24));
        toolBar->setMovable(false);
        outer->addWidget(toolBar);
        model_ = new CountModel(app, this);
        grid_ = new CountGrid(this);
        grid_->setObjectName(lit("grid"));
        grid_->setModel(model_);
        grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
        grid_->setSelectionMode(QAbstractItemView::SingleSelection);
        // The count cell is in edit as soon as it is current: typing goes in.
        grid_->setEditTriggers(QAbstractItemView::CurrentChanged |
                               QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
        grid_->verticalHeader()->hide();
        // The row height follows the font chosen by ApplyFontSize, plus 8 pixels.
        grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
        grid_->horizontalHeader()->setHighlightSections(false);
        grid_->horizontalHeader()->setSectionsClickable(true);
        auto* d = new CountDelegate(grid_);
        // Columns 0 to 3 are read-only and get the button face look; only column 4 is left in the
        // normal list colours.
        d->setButtonFaceColumns({0, 1, 2, 3});
        d->setMarkCurrentRow(true);
        grid_->setItemDelegate(d);
        outer->addWidget(grid_, 1);
        status_ = new QStatusBar(this);
        outer->addWidget(status_);

        QStyle* st = style();
        addAction(toolBar, "aFrissit", lit("Frissítés végrehajtása"), QKeySequence(Qt::Key_F5),
                  st->standardIcon(QStyle::SP_BrowserReload), [this] { apply(); });
        addAction(
            toolBar, "aNyomtat", lit("Nyomtat"), QKeySequence(Qt::CTRL | Qt::Key_P),
            QIcon::fromTheme(lit("document-print"), st->standardIcon(QStyle::SP_DialogSaveButton)),
            [this] { print(); });
        // Esc and Bezár go through reject, and so through done, which asks before typed counts are
        // thrown away.
        addAction(toolBar, "aBezar", lit("Bezár"), QKeySequence(Qt::Key_Escape),
                  st->standardIcon(QStyle::SP_DialogCloseButton), [this] { reject(); });

        connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this](int column) { sortBy(column); });
        // The whole viewport is repainted because the delegate colours by current row, and both
        // the old and the new current row must change colour.
        connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
            updateStatus();
            grid_->viewport()->update();
        });
        resize(760, 560);
    }

    // A refusal from StartStockCount or a failed first read keeps the window from ever showing.
    // exec runs only once the rows are loaded and the first count cell is in edit.
    void open() {
        if (!StartStockCount(app_))
            return;
        grid_->setFocus();
        if (!reload(-1))
            return;
        exec();
    }

protected:
    void done(int result) override {
        // Committing first stores a count still in the cell and counts it in typedCount. On a
        // rejection a declined confirmation returns without closing; accepting closes at once.
        commitEdit();
        if (result == QDialog::Rejected && !ConfirmDiscardCount(app_, typedCount()))
            return;
        QDialog::done(result);
    }

    // The columns are refitted on resize and on show, because the viewport width they share out is
    // only known then.
    void resizeEvent(QResizeEvent* e) override {
        QDialog::resizeEvent(e);
        fitColumns();
    }

    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        fitColumns();
    }

private:
    // Each action is added to the dialog as well as the toolbar. With WindowShortcut its key works
    // from anywhere in the window, including the cell editor.
    void addAction(QToolBar* bar, const char* name, const QString& caption, const QKeySequence& key,
                   const QIcon& icon, std::function<void()> run) {
        auto* a = new QAction(icon, caption, this);
        a->setObjectName(lit(name));
        a->setToolTip(caption);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        QWidget::addAction(a);
        bar->addAction(a);
        connect(a, &QAction::triggered, this, [this, run = std::move(run)] {
            // A count still in its cell is kept before any action runs.
            commitEdit();
            run();
        });
    }

    void commitEdit() { grid_->commitEditor(); }

    void fitColumns() {
        FitColumnsByShares(grid_, {0.20, 0.33, 0.15, 0.16, 0.16}, grid_->viewport()->width() - 2);
    }

    // key chooses the row to land on; when it is not found, or is -1, the first row is used. A
    // read error is shown and returns false, and the model keeps its previous rows.
    bool reload(int key) {
        try {
            model_->setRows(ReadStockCount(app_.db, order_));
        } catch (const DbError& e) {
            app_.ui.ErrorBox(lit("A készletek nem olvashatók be.\r\n") + e.message());
            return false;
        }
        int row = 0;
        for (int r = 0; r < int(model_->rows().size()); ++r)
            if (model_->rows()[r].gyujto == key)
                row = r;
        MarkSortColumn(grid_, sortColumn());
        moveToRow(row);
        return true;
    }

    // The inverse of the table in sortBy; CountOrder::Code, and any value not listed, map to
    // column 0.
    int sortColumn() const {
        switch (order_) {
        case CountOrder::Name:
            return 1;
        case CountOrder::Book:
            return 3;
        case CountOrder::Counted:
            return 4;
        case CountOrder::Code:
            break;
        }
        return 0;
    }

    void moveToRow(int row) {
        grid_->moveToRow(row);
        updateStatus();
    }

    // Gives -1 when there is no current row or it is out of range.
    int currentKey() const {
        const int row = grid_->currentIndex().row();
        return row >= 0 && row < int(model_->rows().size()) ? model_->rows()[row].gyujto : -1;
    }

    void updateStatus() {
        // With no current row the position passed is 0.
        status_->showMessage(RecPosText(model_->rowCount(), grid_->currentIndex().row() + 1));
    }

    // Column 2 has no order, so clicks on it are ignored, as are clicks outside 0 to 4. The cell
    // is committed before reload resets the model, and then the grid goes back to the same
    // collector in the new order.
    void sortBy(int column) {
        static const std::optional<CountOrder> orders[] = {CountOrder::Code, CountOrder::Name,
                                                           std::nullopt, CountOrder::Book,
                                                           CountOrder::Counted};
        if (column < 0 || column > 4 || !orders[column])
            return;
        commitEdit();
        order_ = *orders[column];
        reload(currentKey());
    }

    // Counts only engaged entries: for typed_ {5: 12.0, 7: empty} the result is 1.
    int typedCount() const {
        int n = 0;
        for (const auto& [gyujto, counted] : model_->typed())
            n += counted ? 1 : 0;
        return n;
    }

    // Only engaged counts are sent. The key is taken before applying so that the re-read goes back
    // to the same collector. If ApplyStockCount fails, typed_ stays as it is, so the counts can be
    // applied again or confirmed away on close.
    void apply() {
        std::vector<std::pair<int, double>> counts;
        for (const auto& [gyujto, counted] : model_->typed())
            if (counted)
                counts.emplace_back(gyujto, *counted);
        const int key = currentKey();
        if (!ApplyStockCount(app_, counts))
            return;
        model_->clearTyped();
        reload(key);
    }

    // Prints the rows as the model holds them, in the current order and with their counted values.
    void print() { PrintStockCount(app_, model_->rows()); }

    AppContext& app_;
    CountModel* model_;
    CountGrid* grid_;
    QStatusBar* status_;
    CountOrder order_ = CountOrder::Code;
};

} // namespace

// Returns false only when the right is missing. Once the window has opened it returns true,
// whether or not counts were applied and even if StartStockCount refused.
bool OpenStockCount(AppContext& app, QWidget* parent) {
    if (!CheckRight(app, kStockRight))
        return false;
    Tfrm_KeszletModosit w(app, parent);
    w.open();
    return true;
}
