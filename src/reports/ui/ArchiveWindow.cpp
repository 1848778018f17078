/*
 * Shows the bills of one day and shift in a dialog, with the lines of the selected bill in a grid
 * below. The constructor first asks whether that shift is still open, and the flag is passed to
 * every archive read and print call afterwards. load fills the upper grid from ReadArchiveBills;
 * moving the current row there calls showLines, which reads that bill's lines, deleted ones
 * included and drawn struck through. The two print actions hand the current bill number, or the
 * bill rows as read, to the archive print functions. OpenTurnoverArchive first asks for a day and
 * shift, offering today and shift 1.
 */
#include "reports/ui/ArchiveWindow.h"
#include "core/ui/LiveText.h"

#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/SqlHelpers.h"
#include "core/ui/GridLook.h"
#include "core/ui/RowsModel.h"
#include "core/ui/WindowPlace.h"
#include "reports/TurnoverArchive.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Literals are taken as UTF-8, so the accented captions and field names arrive intact.
QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// Deleted lines of a bill are listed too, greyed and struck through.
class ArchiveLineDelegate : public GridDelegate {
public:
    ArchiveLineDelegate(QTableView* view, const RowsModel* rows)
        : GridDelegate(view), rows_(rows) {}

    // A line counts as deleted only when its torolve field is exactly "I"; every other line keeps
    // the plain grid look.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        GridDelegate::initStyleOption(option, index);
        if (rows_->field(index.row(), lit("torolve")).toString() != QLatin1String("I"))
            return;
        option->font.setStrikeOut(true);
        option->palette.setColor(QPalette::Text, Qt::darkGray);
    }

private:
    // Looked up by the view's row number, which matches because this delegate is set only on the
    // grid that shows this model.
    const RowsModel* rows_;
};

QTableView* MakeGrid(QWidget* parent, RowsModel* model, const char* name) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

class Tfrm_Arhivum : public QDialog {
public:
    Tfrm_Arhivum(AppContext& app, const QDate& day, int shift, QWidget* parent)
        : QDialog(parent), app_(app), day_(day), shift_(shift) {
        // If the check fails, the error is shown and open_ stays false, so the shift is read as a
        // closed one.
        try {
            open_ = ArchiveShiftIsOpen(app.db, day, shift);
        } catch (const DbError& e) {
            app.ui.ErrorBox(e.message());
        }
        setObjectName(lit("frm_Arhivum"));
        setWindowTitle(lit("Forgalom archívum"));
        QFont f = font();
        // The font size from the settings is used only when it is above 0; otherwise the dialog
        // keeps its default size.
        if (app.beall.BetuMeret > 0)
            f.setPointSize(app.beall.BetuMeret);
        setFont(f);

        auto* tools = new QToolBar(this);
        tools->setObjectName(lit("ToolBar1"));
        tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Each action is added to the dialog as well as to the toolbar, so its shortcut works
        // anywhere in the window.
        auto add = [this, tools](const char* name, const QString& caption, const QKeySequence& key,
                                 const char* icon) {
            auto* a = new QAction(QIcon::fromTheme(QLatin1String(icon)), caption, this);
            a->setObjectName(QLatin1String(name));
            a->setShortcut(key);
            a->setToolTip(caption);
            addAction(a);
            tools->addAction(a);
            return a;
        };
        connect(add("aNyomRendeles", lit("Adott rendelés nyomtatása"),
                    QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_P), "document-print-preview"),
                &QAction::triggered, this, [this] { printBill(); });
        connect(add("aNyomLista", lit("Lista nyomtatás"), QKeySequence(Qt::CTRL | Qt::Key_P),
                    "document-print"),
                &QAction::triggered, this, [this] { printList(); });
        // Escape rejects the dialog, which ends the exec call in ShowTurnoverArchive.
        connect(add("aBezar", lit("Bezár"), QKeySequence(Qt::Key_Escape), "window-close"),
                &QAction::triggered, this, &QDialog::reject);

        auto* panel = new QLabel(this);
        MarkLiveText(panel);
        panel->setObjectName(lit("Panel1"));
        // An open shift's bills are those settled so far; the panel says so.
        panel->setText(FormatDate(day, QStringLiteral("yyyy.mm.dd")) + lit("     műszak:  ") +
                       QString::number(shift) +
                       (open_ ? lit("     (nyitott műszak: ") + ArchiveOpenShiftNote().toLower() +
                                    QLatin1Char(')')
                              : QString()));
        QFont pf = panel->font();
        pf.setBold(true);
        pf.setPointSizeF(pf.pointSizeF() + 2);
        panel->setFont(pf);
        panel->setContentsMargins(8, 6, 8, 6);

        bills_ = new RowsModel(this);
        // The szam column is not among the fields that are read; load appends it to each row.
        bills_->setColumns({{lit("szam"), lit("rendelés"), ListColumn::Text},
                            {lit("asztal_nev"), lit("asztal"), ListColumn::Text},
                            {lit("ar"), lit("összeg"), ListColumn::Money}});
        lines_ = new RowsModel(this);
        lines_->setColumns({{lit("cikkszam"), lit("cikkszám"), ListColumn::Text},
                            {lit("cikkszam_nev"), lit("megnevezés"), ListColumn::Text},
                            {lit("db"), lit("db"), ListColumn::Whole},
                            {lit("ar"), lit("összeg"), ListColumn::Money}});
        upper_ = MakeGrid(this, bills_, "DBGrid1");
        lower_ = MakeGrid(this, lines_, "DBGrid2");
        MarkSortColumn(upper_, 0);
        lower_->setItemDelegate(new ArchiveLineDelegate(lower_, lines_));
        MarkSortColumn(lower_, 0);
        status_ = new QStatusBar(this);
        status_->setSizeGripEnabled(true);

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        layout->addWidget(tools);
        layout->addWidget(panel);
        // The bill grid gets three parts of the spare height and the line grid two.
        layout->addWidget(upper_, 3);
        layout->addWidget(lower_, 2);
        layout->addWidget(status_);
        resize(640, 560);

        // This is connected before load, so the selectRow call in load already triggers showLines.
        connect(upper_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { showLines(); });
        load();
        KeepWindowPlace(this, app_.paths.settingsFile, objectName(), PlaceKind::Rect);
        upper_->setFocus();
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QDialog::resizeEvent(e);
        // Column widths are shares of the grid width less 40. For example, a 640-wide lower grid
        // leaves 600, giving columns of 120, 240, 120 and 120.
        FitColumnsByShares(lower_, {0.2, 0.4, 0.2, 0.2}, lower_->width() - 40);
        FitColumnsByShares(upper_, {0.25, 0.45, 0.3}, upper_->width() - 40);
    }

private:
    void load() {
        try {
            rows_ = ReadArchiveBills(app_.db, day_, shift_, open_);
        } catch (const DbError& e) {
            app_.ui.ErrorBox(e.message());
            // After a failed read the grid is emptied rather than left with rows from an earlier
            // read.
            rows_ = {};
        }
        // Only the shown copy gets the szam column: the bill number from rendeles padded to four
        // digits, so 7 becomes "0007". rows_ stays as it was read, for printList.
        ListRows shown = rows_;
        shown.fields << lit("szam");
        const int no = int(shown.fields.indexOf(lit("rendeles")));
        for (auto& row : shown.rows)
            row << FormatNumber(row[no].toDouble(), QStringLiteral("0000"));
        bills_->load(shown);
        // Moving to the first bill shows its lines; read them only there.
        if (bills_->rowCount() > 0)
            upper_->selectRow(0);
        else
            showLines();
    }

    int currentBill() const {
        const int row = upper_->currentIndex().row();
        // -1 stands for no selected bill; printBill then does nothing.
        return row < 0 ? -1 : bills_->field(row, lit("rendeles")).toInt();
    }

    void showLines() {
        const int row = upper_->currentIndex().row();
        // The position is shown as row + 1, so it is 0 when no row is current.
        status_->showMessage(RecPosText(bills_->rowCount(), row + 1));
        if (row < 0) {
            lines_->load({});
            return;
        }
        try {
            lines_->load(ReadArchiveLines(app_.db, day_, shift_, currentBill(), open_));
        } catch (const DbError& e) {
            app_.ui.ErrorBox(e.message());
        }
    }

    void printBill() {
        if (currentBill() < 0)
            return;
        PrintArchiveBill(app_, day_, shift_, currentBill(), open_);
    }

    // The list is printed from the bill rows as read, without the added szam column.
    void printList() { PrintArchiveList(app_, day_, shift_, rows_, open_); }

    AppContext& app_;
    QDate day_;
    int shift_;
    bool open_ = false;
    ListRows rows_;
    RowsModel* bills_;
    RowsModel* lines_;
    QTableView* upper_;
    QTableView* lower_;
    QStatusBar* status_;
};

} // namespace

void ShowTurnoverArchive(AppContext& app, const QDate& day, int shift, QWidget* parent) {
    // Modal: returns only when the dialog is closed.
    Tfrm_Arhivum w(app, day, shift, parent);
    w.exec();
}

void OpenTurnoverArchive(AppContext& app, QWidget* parent) {
    QDate day = app.clock.today();
    int shift = 1;
    // A cancel in the day and shift question ends here without a message.
    if (!app.ui.AskDayAndShift(day, shift))
        return;
    ShowTurnoverArchive(app, day, shift, parent);
}
