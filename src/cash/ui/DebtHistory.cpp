/*
 * Shows one customer's debt movements for a period in a list window, rearranged so that a header
 * with the customer's name, phone and debt sits above a splitter. The splitter holds the grid and
 * a read-only view of the current movement's stored bill. The rows come from DebtHistoryQuery,
 * built from the customer and dates the window keeps. Each reload also refreshes the header, and
 * each change of current row copies the blokk field into the bill view. A custom delegate formats
 * the key and date columns and tints repayment rows. Printing runs the query again instead of
 * reading the grid.
 */
#include "cash/ui/DebtHistory.h"
#include "core/ui/LiveText.h"

#include "cash/CustomerLists.h"
#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/ui/GridLook.h"
#include "core/ui/ListWindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// Sizes are set in pixels, not points, so the header labels do not scale with the screen's
// point-to-pixel ratio.
QFont BoldPixels(int pixels) {
    QFont f;
    f.setBold(true);
    f.setPixelSize(pixels);
    return f;
}

// Repayments are drawn on light green, except in the highlighted first
// column and when selected; the key shows as five digits, the date as
// "yyyy.mm.dd".
class DebtDelegate : public GridDelegate {
public:
    DebtDelegate(QTableView* view, const RowsModel* rows) : GridDelegate(view), rows_(rows) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // Only the displayed text is replaced after the base has set it; the model keeps the raw
        // values. The column's field is looked up through the model's column list, so the checks
        // follow the field rather than the column position.
        GridDelegate::initStyleOption(option, index);
        const QString field = rows_->columns()[index.column()].field;
        if (field == QLatin1String("ugyfel_ados"))
            option->text = PadNumber(rows_->field(index.row(), field).toLongLong(), 5);
        else if (field == QLatin1String("datum"))
            option->text =
                FormatDate(DateFromStore(rows_->field(index.row(), field)), lit("yyyy.mm.dd"));
        // A row counts as a repayment when its hiteltip is M.
        if (rows_->field(index.row(), lit("hiteltip")).toString() == QLatin1String("M") &&
            index.column() != 0 && !(option->state & QStyle::State_Selected))
            option->backgroundBrush = QColor(217, 255, 236);
    }

private:
    const RowsModel* rows_;
};

class Tfrm_Hitelek : public TListWindow {
public:
    Tfrm_Hitelek(AppContext& app, int customer, const QDate& from, const QDate& to, QWidget* parent)
        : TListWindow(app, listConfig(from, to), parent), customer_(customer), from_(from),
          to_(to) {
        // The delegate is parented to the grid and reads the same model the grid shows.
        grid()->setItemDelegate(new DebtDelegate(grid(), rows()));
        // Marks column 0, ugyfel_ados, which is also the sort field; title clicks are switched
        // off, so the mark stays on that column.
        MarkSortColumn(grid(), 0);

        // The customer above, the movements with the stored bill beside them.
        auto* header = new QWidget(centralArea());
        auto* hl = new QHBoxLayout(header);
        hl->setContentsMargins(10, 6, 10, 6);
        name_ = new QLabel(header);
        MarkLiveText(name_);
        name_->setObjectName(lit("lbNev"));
        name_->setFont(BoldPixels(15));
        phone_ = new QLabel(header);
        MarkLiveText(phone_);
        phone_->setObjectName(lit("lbTelefon"));
        phone_->setFont(BoldPixels(12));
        debt_ = new QLabel(header);
        MarkLiveText(debt_);
        debt_->setObjectName(lit("lbTartozas"));
        debt_->setFont(BoldPixels(21));
        debt_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* who = new QVBoxLayout;
        who->addWidget(name_);
        who->addWidget(phone_);
        hl->addLayout(who, 1);
        hl->addWidget(new QLabel(lit("tartozás:"), header));
        hl->addWidget(debt_);

        memo_ = new QPlainTextEdit(centralArea());
        memo_->setObjectName(lit("memoBlokk"));
        memo_->setReadOnly(true);
        memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
        QFont mono(lit("Courier New"));
        mono.setStyleHint(QFont::TypeWriter);
        mono.setPixelSize(12);
        memo_->setFont(mono);

        // Assumes the base central area is laid out by a QVBoxLayout that holds the grid. The grid
        // is taken out of that layout and put into the splitter, which is then added below the
        // header and given all the stretch.
        auto* layout = static_cast<QVBoxLayout*>(centralArea()->layout());
        layout->removeWidget(grid());
        splitter_ = new QSplitter(Qt::Horizontal, centralArea());
        splitter_->addWidget(grid());
        splitter_->addWidget(memo_);
        // A 3:2 stretch gives the grid about three fifths of any extra width.
        splitter_->setStretchFactor(0, 3);
        splitter_->setStretchFactor(1, 2);
        // resizeColumns runs again after each handle move, because the grid's width can change
        // without the window being resized.
        connect(splitter_, &QSplitter::splitterMoved, this, [this] { resizeColumns(); });
        layout->addWidget(header);
        layout->addWidget(splitter_, 1);

        auto* period = new QLabel(DebtPeriodText(from, to), this);
        MarkLiveText(period);
        period->setObjectName(lit("lbIdoszak"));
        findChild<QStatusBar*>()->addPermanentWidget(period);
    }

protected:
    ListQuery listQuery() const override { return DebtHistoryQuery(customer_, from_, to_); }

    // The header is read after the list, inside the same try. A failure in either shows one error
    // box and leaves the labels as they were. The debt uses the pattern ### ### ##0.
    void reload() override {
        try {
            TListWindow::reload();
            const DebtHistoryHeader h = ReadDebtHistoryHeader(app().db, customer_);
            name_->setText(h.name);
            phone_->setText(h.phone);
            debt_->setText(FormatNumber(h.debt, lit("### ### ##0")));
        } catch (const DbError& e) {
            app().ui.ErrorBox(e.message());
        }
    }

    void currentRowChanged() override {
        TListWindow::currentRowChanged();
        // The check covers row changes reported before the constructor has created memo_. Carriage
        // returns are removed, so bills stored with CRLF line ends show no stray characters.
        if (memo_)
            memo_->setPlainText(currentField(lit("blokk")).toString().remove(QLatin1Char('\r')));
    }

private:
    // The widths add up to 1.0 (0.15 + 0.27 + 0.10 + 3 × 0.16). With no title-click sorting and no
    // search, the order stays by ugyfel_ados, and the only action added is print.
    static Config listConfig(const QDate& from, const QDate& to) {
        return {.window = "Tfrm_Hitelek",
                .caption = "Hitelek: " + DebtPeriodText(from, to),
                .table = "ugyfel_ados",
                .keyField = "ugyfel_ados",
                .columns = {{"ugyfel_ados", "gépi kód", ListColumn::Text, 0.15},
                            {"datum", "dátum", ListColumn::Date, 0.27},
                            {"hiteltip", "típus", ListColumn::Text, 0.10},
                            {"nyito", "nyitó", ListColumn::Money, 0.16},
                            {"osszeg", "összeg", ListColumn::Money, 0.16},
                            {"zaro", "záró", ListColumn::Money, 0.16}},
                .sortField = "ugyfel_ados",
                .titleClickSorts = false,
                .hasSearch = false,
                .designSize = {820, 520},
                .hiddenActions = ShowOnlyActions(),
                .actions = {PrintListAction(CallMember(&Tfrm_Hitelek::print))}};
    }

    // Reads every movement of the period from the database at print time. On a database error it
    // reports the error and prints nothing.
    void print() {
        ListRows all;
        try {
            all = ReadList(app().db, listQuery());
        } catch (const DbError& e) {
            app().ui.ErrorBox(e.message());
            return;
        }
        PrintDebtHistory(app(), all);
    }

    int customer_;
    QDate from_;
    QDate to_;
    QLabel* name_ = nullptr;
    QLabel* phone_ = nullptr;
    QLabel* debt_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QSplitter* splitter_ = nullptr;
};

} // namespace

void OpenDebtList(AppContext& app, int customer, const QDate& from, const QDate& to,
                  QWidget* parent) {
    // Shown modally as a stack object; key -1 starts on the first row, and false opens the list
    // for viewing, not for choosing.
    Tfrm_Hitelek w(app, customer, from, to, parent);
    w.open(-1, false);
}
