/*
 * A list window over the cash book (cassa) for a period, with deposit, withdrawal, period choice
 * and printing. Tfrm_Cassa builds its columns and actions from a static Config and its query from
 * from_ and to_. It reloads after a posting or a new period. CassaDelegate colours the rows whose
 * szorzo is -1. OpenCashRegister opens the window on a single day.
 */
#include "cash/ui/CashWindow.h"
#include "core/ui/LiveText.h"

#include "cash/CashRegister.h"
#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/ui/GridLook.h"
#include "core/ui/ListWindow.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTableView>

namespace {

// Builds a QString from UTF-8, so accented literals keep their letters.
QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// Movements whose type has the multiplier -1 are drawn highlighted: a light
// red background (the sort column keeps its colour), yellow text when selected.
class CassaDelegate : public GridDelegate {
public:
    CassaDelegate(QTableView* view, const RowsModel* rows) : GridDelegate(view), rows_(rows) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        GridDelegate::initStyleOption(option, index);
        // Rows are matched by their szorzo field rather than a column, so the highlight does not
        // depend on that field being shown.
        if (rows_->field(index.row(), lit("szorzo")).toInt() != -1)
            return;
        if (option->state & QStyle::State_Selected) {
            option->palette.setColor(QPalette::HighlightedText, Qt::yellow);
        } else if (index.column() != 0) {
            option->backgroundBrush = QColor(255, 236, 236);
        }
    }

private:
    const RowsModel* rows_;
};

class Tfrm_Cassa : public TListWindow {
public:
    // Both ends of the period start at the given date.
    Tfrm_Cassa(AppContext& app, const QDate& date, QWidget* parent)
        : TListWindow(app, listConfig(), parent), from_(date), to_(date) {
        grid()->setItemDelegate(new CassaDelegate(grid(), rows()));
        // Column 0 holds cassa, the sortField, so the mark matches the sort order.
        MarkSortColumn(grid(), 0);
        showTitle();
    }

protected:
    ListQuery listQuery() const override { return CashListQuery(from_, to_); }

    // A database error during the reload is shown in an error box instead of leaving the window.
    void reload() override {
        try {
            TListWindow::reload();
        } catch (const DbError& e) {
            app().ui.ErrorBox(e.message());
        }
    }

private:
    static Config listConfig() {
        return {.window = "Tfrm_Cassa",
                .caption = "Kassza",
                .table = "cassa",
                .keyField = "cassa",
                .columns = {{"cassa", "sorszám", ListColumn::Whole, 0.06},
                            {"cassatip", "kasszatip", ListColumn::Text, 0.06, Qt::AlignHCenter},
                            {"cassatip_nev", "pénzmozgás", ListColumn::Text, 0.20},
                            {"datum", "dátum", ListColumn::Date, 0.09},
                            {"ido", "idő", ListColumn::Text, 0.09},
                            {"pincer_nev", "pincér", ListColumn::Text, 0.14},
                            {"nyito", "nyitó", ListColumn::Money, 0.07},
                            {"osszeg", "összeg", ListColumn::Money, 0.07},
                            {"zaro", "záró", ListColumn::Money, 0.07},
                            {"szoveg", "szöveg", ListColumn::Text, 0.15}},
                .sortField = "cassa",
                .titleClickSorts = false,
                .hasSearch = false,
                .designSize = {860, 480},
                .hiddenActions = ShowOnlyActions(),
                .actions = {{.name = "aKpBe",
                             .caption = "Kp berakás",
                             .key = Qt::CTRL | Qt::Key_B,
                             .icon = QStyle::SP_ArrowDown,
                             .run = CallMember(&Tfrm_Cassa::deposit)},
                            {.name = "aKpKi",
                             .caption = "Kp kivétel",
                             .key = Qt::CTRL | Qt::Key_K,
                             .icon = QStyle::SP_ArrowUp,
                             .run = CallMember(&Tfrm_Cassa::withdraw)},
                            {.name = "aSzur",
                             .caption = "Időszak",
                             .key = Qt::Key_F3,
                             .icon = QStyle::SP_FileDialogContentsView,
                             .hint = "Csak egy nap",
                             .run = CallMember(&Tfrm_Cassa::choosePeriod)},
                            PrintListAction(CallMember(&Tfrm_Cassa::print))}};
    }

    void deposit() { post(true); }
    void withdraw() { post(false); }
    void print() { PrintCashReport(app(), "cassa", from_, to_); }

    void showTitle() {
        // A missing lbCim label leaves the title untouched.
        if (auto* title = findChild<QLabel*>(lit("lbCim"))) {
            MarkLiveText(title);
            title->setText(CashPeriodTitle(from_, to_));
        }
    }

    // Nothing reloads when the posting is cancelled or fails; otherwise the last row of the
    // reloaded list is selected.
    void post(bool deposit) {
        if (!(deposit ? DepositCash(app()) : WithdrawCash(app())))
            return;
        reload();
        setCurrentRow(rows()->rowCount() - 1);
    }

    void choosePeriod() {
        // The dialog starts from today and the current end date; cancelling keeps the old period.
        QDate from = app().clock.today();
        QDate to = to_;
        if (!app().ui.AskPeriod(from, to, lit("Időszak")))
            return;
        from_ = from;
        to_ = to;
        // The title is updated before the reload, so it shows the new period even if the reload
        // fails.
        showTitle();
        reload();
    }

    QDate from_;
    QDate to_;
};

} // namespace

void OpenCashRegister(AppContext& app, const QDate& date, QWidget* parent) {
    Tfrm_Cassa w(app, date, parent);
    w.open(-1, false);
}
