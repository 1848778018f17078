/*
 * Shows the stock movements in an upper grid and the current movement's lines in a lower one.
 * Actions create receipts and write-offs, edit a receipt header, post, cancel and print a
 * movement, and add, edit and delete lines. Each action runs inside guarded, so a DbError is shown
 * and the window stays open. updateActions then enables or hides the actions by the current
 * movement's konyvelve and storno flags. Each change re-reads the movements by key, which through
 * setMovementRow and movementChanged also re-reads the lines and the total. Tfrm_BevetSzerkeszt
 * only collects a receipt header's date and supplier for the caller to write.
 */
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/Schema.h"
#include "core/SqlHelpers.h"
#include "core/ui/DateField.h"
#include "core/ui/EditWindow.h"
#include "core/ui/FocusColour.h"
#include "core/ui/LiveText.h"
#include "core/ui/RowsModel.h"
#include "core/ui/WindowGeometry.h"
#include "core/ui/WindowPlace.h"
#include "stock/StockCount.h"
#include "stock/StockMovements.h"
#include "stock/ui/StockGridLook.h"
#include "stock/ui/StockWindows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

namespace {

QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// The movements grid: document numbers as "00000", dates as "yyyy.mm.dd",
// and the text colour of each row by its state.
class MovementsModel : public RowsModel {
public:
    using RowsModel::RowsModel;

    // Only the displayed text of mozgaz and datum is reformatted; every other role still sees the
    // stored values. ForegroundRole is answered for every column from the row's flags.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const QString name = columns()[index.column()].field;
        if (role == Qt::DisplayRole && name == QLatin1String("mozgaz"))
            return DocumentNumberText(field(index.row(), name).toInt());
        if (role == Qt::DisplayRole && name == QLatin1String("datum"))
            return FormatDate(DateFromStore(field(index.row(), name)), lit("yyyy.mm.dd"));
        if (role == Qt::ForegroundRole)
            return rowColour(index.row());
        return RowsModel::data(index, role);
    }

    // Not posted: grey; cancelled: red; posted receipt: blue; posted write-off: black.
    QColor rowColour(int row) const {
        // A flag counts as set only when it is exactly "I".
        const auto yes = [&](const char* f) {
            return field(row, QLatin1String(f)).toString() == QLatin1String("I");
        };
        // Cancellation is tested first, so a cancelled row is red whatever konyvelve holds.
        if (yes("storno"))
            return Qt::red;
        if (!yes("konyvelve"))
            return Qt::gray;
        return field(row, lit("prntip")).toString() == kReceiptType ? QColor(Qt::blue)
                                                                    : QColor(Qt::black);
    }
};

// "Bevét szerkesztése": the header of a receipt. Writes nothing itself: the
// caller takes the date and supplier when it closes with OK.
class Tfrm_BevetSzerkeszt : public TEditWindow {
public:
    Tfrm_BevetSzerkeszt(AppContext& app, const MovementHeader& h, bool provisional,
                        const QStringList& suppliers, QWidget* parent)
        : TEditWindow(app, lit("Tfrm_BevetSzerkeszt"), lit("Bevét szerkesztése"), parent) {
        auto* number = new QLabel(this);
        MarkLiveText(number);
        number->setObjectName(lit("lbBizonylat"));
        QFont f = number->font();
        f.setBold(true);
        f.setPixelSize(15);
        number->setFont(f);
        // A new receipt's number is taken when it is written: another
        // workstation may take this one first.
        number->setText(DocumentNumberText(h.number) +
                        (provisional ? lit("  (ideiglenes)") : QString()));
        number->setToolTip(provisional ? lit("A végleges sorszámot az OK adja.") : QString());
        addRow(lit("bizonylat"), number);
        auto* posted = addCheck(lit("Könyvelve"));
        posted->setObjectName(lit("cbKonyvelve"));
        posted->setChecked(h.posted);
        // The posted state is only shown here and cannot be changed.
        posted->setEnabled(false);
        date_ = new DateField(h.date, this);
        date_->setObjectName(lit("dtDatum"));
        addRow(lit("dátum"), date_);
        supplier_ = new QComboBox(this);
        supplier_->setObjectName(lit("cbUgyfel"));
        supplier_->setEditable(true);
        // Typed names are not added to the list. supplier() reads the typed text back through
        // currentText.
        supplier_->setInsertPolicy(QComboBox::NoInsert);
        supplier_->addItems(suppliers);
        supplier_->setEditText(h.supplier);
        // A typed supplier is capped at the width of the ugyfel column of mozgas, so it fits the
        // store.
        supplier_->lineEdit()->setMaxLength(ColumnWidth(lit("mozgas"), lit("ugyfel")));
        supplier_->setMinimumWidth(280);
        addRow(lit("ügyfél"), supplier_);
    }

    // True only when the dialog closed with OK; the caller then reads date() and supplier().
    bool runHeader() {
        date_->setFocus();
        return exec() == QDialog::Accepted;
    }

    QDate date() const { return date_->date(); }
    QString supplier() const { return supplier_->currentText(); }

protected:
    QVariantMap values() const override { return {}; }
    // Overridden so that OK succeeds with nothing stored here.
    bool post() override { return true; }

private:
    DateField* date_;
    QComboBox* supplier_;
};

// "Bevételezések": the movements on top, the current one's lines below.
class Tfrm_Bevet : public QDialog {
public:
    Tfrm_Bevet(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {
        setObjectName(lit("Tfrm_Bevet"));
        KeepWindowPlace(this, app_.paths.settingsFile, lit("frm_Bevet"), PlaceKind::Rect);
        setWindowTitle(lit("Bevételezések"));
        setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
        ApplyFontSize(app, this);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        toolBar_ = new QToolBar(this);
        toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        toolBar_->setIconSize(QSize(24, 24));
        toolBar_->setMovable(false);
        outer->addWidget(toolBar_);

        auto* splitter = new QSplitter(Qt::Vertical, this);
        splitter->setObjectName(lit("splitter"));
        splitter->setChildrenCollapsible(false);
        movements_ = new MovementsModel(this);
        movements_->setColumns({{lit("prntip"), lit("típus"), ListColumn::Text},
                                {lit("mozgaz"), lit("bizonylat"), ListColumn::Whole},
                                {lit("datum"), lit("dátum"), ListColumn::Date},
                                {lit("ugyfel"), lit("ügyfél"), ListColumn::Text},
                                {lit("ar"), lit("ár"), ListColumn::Quantity}});
        // Columns 0 and 1 (type and document number) are painted in the highlight colour, and
        // column 0 of the lines grid likewise.
        movementGrid_ = makeGrid(lit("gridMozgas"), movements_, {0, 1});
        splitter->addWidget(movementGrid_);

        auto* lower = new QWidget(splitter);
        auto* ll = new QVBoxLayout(lower);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(2);
        // The total sits above the lines grid, aligned to the right.
        auto* totalRow = new QHBoxLayout;
        totalRow->setContentsMargins(6, 2, 6, 2);
        totalRow->addStretch(1);
        auto* totalCaption = new QLabel(lit("össz.ár:"), lower);
        total_ = new QLabel(lower);
        MarkLiveText(total_);
        total_->setObjectName(lit("lbOsszar"));
        QFont bold = total_->font();
        bold.setBold(true);
        total_->setFont(bold);
        total_->setMinimumWidth(120);
        total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totalRow->addWidget(totalCaption);
        totalRow->addWidget(total_);
        ll->addLayout(totalRow);
        lines_ = new RowsModel(this);
        lines_->setColumns({{lit("sor"), lit("sor"), ListColumn::Whole},
                            {lit("gyujto_nev"), lit("tétel"), ListColumn::Text},
                            {lit("db"), lit("mennyiség"), ListColumn::Quantity},
                            {lit("ar"), lit("egységár"), ListColumn::Quantity},
                            {lit("osszar"), lit("ár"), ListColumn::Quantity}});
        lineGrid_ = makeGrid(lit("gridSorok"), lines_, {0});
        ll->addWidget(lineGrid_, 1);
        splitter->addWidget(lower);
        splitter->setStretchFactor(0, 1);
        splitter->setStretchFactor(1, 1);
        outer->addWidget(splitter, 1);
        status_ = new QStatusBar(this);
        outer->addWidget(status_);

        QStyle* st = style();
        addAction("aBevetUj", lit("Új bevét"), lit("Új bevételezés"),
                  QKeySequence(Qt::CTRL | Qt::Key_N), st->standardIcon(QStyle::SP_FileIcon),
                  [this] { newReceipt(); });
        addAction("aUjSelejt", lit("Új selejtezés"), lit("Új selejtezés"),
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
                  st->standardIcon(QStyle::SP_FileLinkIcon), [this] { newWriteOff(); });
        addAction("aBevSzerkeszt", lit("Szerkesztés"), lit("Mozgás szerkesztése"),
                  QKeySequence(Qt::Key_F4), st->standardIcon(QStyle::SP_FileDialogDetailedView),
                  [this] { editHeader(); });
        addAction("aBevKonyvel", lit("Könyvelés"), lit("Mozgás könyvelése"),
                  QKeySequence(Qt::Key_F9), st->standardIcon(QStyle::SP_DialogApplyButton),
                  [this] { post(); });
        // No shortcut: addAction skips setShortcut for an empty sequence.
        addAction("aBevStorno", lit("Sztornó"), lit("Mozgás stornó"), QKeySequence(),
                  st->standardIcon(QStyle::SP_BrowserStop), [this] { cancel(); });
        addAction(
            "aNyomtat", lit("Nyomtat"), lit("Mozgás nyomtatása"),
            QKeySequence(Qt::CTRL | Qt::Key_P),
            QIcon::fromTheme(lit("document-print"), st->standardIcon(QStyle::SP_DialogSaveButton)),
            [this] { print(); });
        toolBar_->addSeparator();
        addAction("aSorUj", lit("Új sor"), lit("Új sor"), QKeySequence(Qt::Key_Insert),
                  st->standardIcon(QStyle::SP_FileDialogNewFolder), [this] { newLines(); });
        addAction("aSorSzerkeszt", lit("Sor szerkesztése"), lit("Sor szerkesztése"),
                  QKeySequence(Qt::Key_F2), st->standardIcon(QStyle::SP_FileDialogContentsView),
                  [this] { editLine(); });
        addAction("aSorTorol", lit("Sor törlése"), lit("Sor törlése"),
                  QKeySequence(Qt::CTRL | Qt::Key_Delete), st->standardIcon(QStyle::SP_TrashIcon),
                  [this] { deleteLine(); });
        toolBar_->addSeparator();
        addAction("aBezar", lit("Bezár"), lit("Bezár"), QKeySequence(Qt::Key_Escape),
                  st->standardIcon(QStyle::SP_DialogCloseButton), [this] { reject(); });

        // A new current movement re-reads its lines; a new current line only refreshes which line
        // actions are enabled.
        connect(movementGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { movementChanged(); });
        connect(lineGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { updateActions(); });
        // Double-clicking triggers the action, so it runs through guarded and updateActions like
        // the toolbar button.
        connect(movementGrid_, &QTableView::doubleClicked, this,
                [this] { action("aBevSzerkeszt")->trigger(); });
        connect(lineGrid_, &QTableView::doubleClicked, this,
                [this] { action("aSorSzerkeszt")->trigger(); });
        resize(820, 600);
    }

    void open() {
        // Runs guarded, so a failed read still opens the window, with empty grids.
        guarded([this] { reloadMovements(-1); });
        // The newest movement is the one worked on.
        setMovementRow(movements_->rowCount() - 1);
        movementGrid_->setFocus();
        exec();
    }

    // Every name looked up must be one given to addAction, because updateActions uses the result
    // directly.
    QAction* action(const char* name) const { return findChild<QAction*>(lit(name)); }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QDialog::resizeEvent(e);
        fitColumns();
    }

    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        fitColumns();
    }

private:
    // The highlight columns are painted in the sort colour by StockGridDelegate.
    QTableView* makeGrid(const QString& name, RowsModel* model, const QSet<int>& highlight) {
        auto* g = new QTableView(this);
        g->setObjectName(name);
        g->setModel(model);
        SetUpListGrid(g);
        auto* d = new StockGridDelegate(g);
        d->setHighlightColumns(highlight);
        g->setItemDelegate(d);
        return g;
    }

    // The dialog holds every action so that its shortcut works window-wide. updateActions runs
    // after each step, even when the step failed inside guarded.
    void addAction(const char* name, const QString& caption, const QString& hint,
                   const QKeySequence& key, const QIcon& icon, std::function<void()> run) {
        auto* a = new QAction(icon, caption, this);
        a->setObjectName(lit(name));
        a->setToolTip(hint);
        a->setStatusTip(hint);
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        QWidget::addAction(a);
        toolBar_->addAction(a);
        const QString n = lit(name);
        (n.startsWith(lit("aSor")) ? lineGrid_ : movementGrid_)->addAction(a);
        connect(a, &QAction::triggered, this, [this, run = std::move(run)] {
            guarded(run);
            updateActions();
        });
    }

    // Runs a step; an error of the store is shown and leaves the window open.
    void guarded(const std::function<void()>& run) {
        try {
            run();
        } catch (const DbError& e) {
            app_.ui.ErrorBox(lit("Az adatok nem olvashatók.\r\n") + e.message());
        }
    }

    void fitColumns() {
        FitColumnsByShares(movementGrid_, {0.08, 0.10, 0.15, 0.44, 0.23},
                           movementGrid_->viewport()->width() - 2);
        FitColumnsByShares(lineGrid_, {0.10, 0.45, 0.15, 0.15, 0.15},
                           lineGrid_->viewport()->width() - 2);
    }

    // An invalid or null mozgas reads as -1, the "no movement" key that every action checks.
    int currentKey() const {
        const QVariant v = movements_->field(movementGrid_->currentIndex().row(), lit("mozgas"));
        return v.isValid() && !v.isNull() ? v.toInt() : -1;
    }

    int currentLine() const {
        const QVariant v = lines_->field(lineGrid_->currentIndex().row(), lit("sor"));
        return v.isValid() && !v.isNull() ? v.toInt() : -1;
    }

    QVariant currentField(const char* name) const {
        return movements_->field(movementGrid_->currentIndex().row(), lit(name));
    }

    // With no movements, movementChanged still runs, so the lines, total, status and actions are
    // cleared for key -1. movementChanged is also called directly, since setCurrentIndex signals
    // only when the row actually changes.
    void setMovementRow(int row) {
        if (movements_->rowCount() == 0) {
            movementChanged();
            return;
        }
        row = qBound(0, row, movements_->rowCount() - 1);
        // The current column is kept, or column 0 when there is no current index.
        const int col = qMax(0, movementGrid_->currentIndex().column());
        movementGrid_->setCurrentIndex(movements_->index(row, col));
        movementGrid_->scrollTo(movements_->index(row, col));
        movementChanged();
    }

    // Re-reads the movements and stays on (or moves to) the key.
    void reloadMovements(int key) {
        movements_->load(ReadMovements(app_.db));
        const int row = movements_->findRow(lit("mozgas"), key);
        setMovementRow(row >= 0 ? row : movements_->rowCount() - 1);
    }

    // sor picks the line to land on. When it is missing, the grid's current row is used, clamped
    // into the new range, or the first row.
    void reloadLines(int sor) {
        const int key = currentKey();
        lines_->load(ReadMovementLines(app_.db, key));
        if (lines_->rowCount() > 0) {
            int row = lines_->findRow(lit("sor"), sor);
            if (row < 0)
                row = qMin(qMax(0, lineGrid_->currentIndex().row()), lines_->rowCount() - 1);
            const int col = qMax(0, lineGrid_->currentIndex().column());
            lineGrid_->setCurrentIndex(lines_->index(row, col));
            lineGrid_->scrollTo(lines_->index(row, col));
        }
        // The total shown is the movement's own ar field, not a sum of its lines, and it is blank
        // when there is no movement.
        total_->setText(key < 0
                            ? QString()
                            : FormatNumber(currentField("ar").toDouble(), lit("### ### ##0.00")));
    }

    void movementChanged() {
        status_->showMessage(
            RecPosText(movements_->rowCount(), movementGrid_->currentIndex().row() + 1));
        // Runs guarded because it also runs outside any action, on every change of the current
        // movement.
        guarded([this] { reloadLines(-1); });
        updateActions();
    }

    // Posting, cancelling and printing are hidden when off, while editing and the line actions are
    // only greyed out. Lines can change only before posting, and cancelling needs a posted
    // movement that is not yet cancelled. The two new-movement actions and Bezár are never changed
    // here.
    void updateActions() {
        const bool has = currentKey() >= 0;
        const bool posted = currentField("konyvelve").toString() == QLatin1String("I");
        const bool cancelled = currentField("storno").toString() == QLatin1String("I");
        const bool hasLine = currentLine() >= 0;
        const auto set = [this](const char* name, bool enabled, bool hideWhenOff) {
            QAction* a = action(name);
            a->setEnabled(enabled);
            if (hideWhenOff)
                a->setVisible(enabled);
        };
        set("aBevSzerkeszt", has, false);
        set("aBevKonyvel", has && !posted, true);
        set("aBevStorno", has && posted && !cancelled, true);
        set("aNyomtat", has && posted, true);
        set("aSorUj", has && !posted, false);
        set("aSorSzerkeszt", has && !posted && hasLine, false);
        set("aSorTorol", has && !posted && hasLine, false);
    }

    void newReceipt() {
        MovementHeader h;
        h.type = kReceiptType;
        // The number is only shown in the dialog. CreateReceipt makes the movement, and a negative
        // key from it means nothing was made and the list stays as it is.
        h.number = NextDocumentNumber(app_.db, kReceiptType);
        h.date = app_.clock.today();
        Tfrm_BevetSzerkeszt w(app_, h, true, SupplierNames(app_.db), this);
        if (!w.runHeader())
            return;
        const int key = CreateReceipt(app_, w.date(), w.supplier());
        if (key < 0)
            return;
        reloadMovements(key);
        lineGrid_->setFocus();
    }

    void newWriteOff() {
        // No header dialog is shown for a write-off; a negative key means nothing was created.
        const int key = CreateWriteOff(app_);
        if (key < 0)
            return;
        reloadMovements(key);
        lineGrid_->setFocus();
    }

    void editHeader() {
        const int key = currentKey();
        if (key < 0)
            return;
        // The header is re-read from the store first. A negative h.key means the movement is gone,
        // and the list is refreshed instead.
        const MovementHeader h = ReadMovement(app_.db, key);
        if (h.key < 0) {
            reloadMovements(key);
            return;
        }
        Tfrm_BevetSzerkeszt w(app_, h, false, SupplierNames(app_.db), this);
        if (w.runHeader())
            UpdateMovementHeader(app_, key, w.date(), w.supplier());
        // The list is re-read even when the dialog was cancelled.
        reloadMovements(key);
    }

    void post() {
        const int key = currentKey();
        if (key < 0)
            return;
        // Whatever PostMovement did, the re-read by key shows the state now in the store, and
        // updateActions then follows it.
        PostMovement(app_, key);
        reloadMovements(key);
    }

    void cancel() {
        const int key = currentKey();
        if (key < 0)
            return;
        // As with posting, the re-read by key shows whatever state the store now holds.
        CancelMovement(app_, key);
        reloadMovements(key);
    }

    void print() {
        const int key = currentKey();
        if (key >= 0)
            PrintMovement(app_, key);
    }

    // "Új sor" as long as the user has lines to add; the grid shows each
    // line as soon as it is written.
    void newLines() {
        const int key = currentKey();
        if (key < 0)
            return;
        for (;;) {
            const int sor = AddMovementLine(app_, key);
            // The movements are re-read after every attempt, so the total label, which shows the
            // movement's ar, is current. A negative sor ends the loop.
            reloadMovements(key);
            if (sor < 0)
                break;
            reloadLines(sor);
            if (!AskAnotherLine(app_))
                break;
        }
        lineGrid_->setFocus();
    }

    void editLine() {
        const int key = currentKey();
        const int sor = currentLine();
        if (key < 0 || sor < 0)
            return;
        // Afterwards the grid goes back to the same line.
        EditMovementLine(app_, key, sor);
        reloadMovements(key);
        reloadLines(sor);
    }

    void deleteLine() {
        const int key = currentKey();
        const int sor = currentLine();
        if (key < 0 || sor < 0)
            return;
        // The deleted sor is no longer found, so reloadLines falls back to the grid's current row.
        DeleteMovementLine(app_, key, sor);
        reloadMovements(key);
        reloadLines(sor);
    }

    AppContext& app_;
    QToolBar* toolBar_;
    MovementsModel* movements_;
    RowsModel* lines_;
    QTableView* movementGrid_;
    QTableView* lineGrid_;
    QLabel* total_;
    QStatusBar* status_;
};

} // namespace

void OpenStockMovements(AppContext& app, QWidget* parent) {
    // Without the movement right the window never opens.
    if (!CheckRight(app, kStockMovementRight))
        return;
    Tfrm_Bevet w(app, parent);
    w.open();
}
