#include "cash/ui/CashWindow.h"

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
    Tfrm_Cassa(AppContext& app, const QDate& date, QWidget* parent)
        : TListWindow(app, lit("Tfrm_Cassa"), parent), from_(date), to_(date) {
        Config c;
        c.caption = lit("Kassza");
        c.table = lit("cassa");
        c.keyField = lit("cassa");
        c.columns = {{lit("cassa"), lit("sorszám"), ListColumn::Whole},
                     {lit("cassatip"), lit("kasszatip"), ListColumn::Text},
                     {lit("cassatip_nev"), lit("pénzmozgás"), ListColumn::Text},
                     {lit("datum"), lit("dátum"), ListColumn::Text},
                     {lit("ido"), lit("idő"), ListColumn::Text},
                     {lit("pincer_nev"), lit("pincér"), ListColumn::Text},
                     {lit("nyito"), lit("nyitó"), ListColumn::Money},
                     {lit("osszeg"), lit("összeg"), ListColumn::Money},
                     {lit("zaro"), lit("záró"), ListColumn::Money},
                     {lit("szoveg"), lit("szöveg"), ListColumn::Text}};
        c.sortField = lit("cassa");
        c.titleClickSorts = false;
        c.hasSearch = false;
        c.designSize = QSize(860, 480);
        configure(c);
        grid()->setItemDelegate(new CassaDelegate(grid(), rows()));
        MarkSortColumn(grid(), 0);
        for (const char* n : {"aUj", "aSzerkeszt", "aTorol", "aKeres"}) {
            QAction* a = action(lit(n));
            a->setVisible(false);
            a->setEnabled(false);
        }
        QStyle* st = style();
        connect(addAction(lit("aKpBe"), lit("Kp berakás"), QKeySequence(Qt::CTRL | Qt::Key_B),
                          st->standardIcon(QStyle::SP_ArrowDown)),
                &QAction::triggered, this, [this] { post(true); });
        connect(addAction(lit("aKpKi"), lit("Kp kivétel"), QKeySequence(Qt::CTRL | Qt::Key_K),
                          st->standardIcon(QStyle::SP_ArrowUp)),
                &QAction::triggered, this, [this] { post(false); });
        QAction* period = addAction(lit("aSzur"), lit("Időszak"), QKeySequence(Qt::Key_F3),
                                    st->standardIcon(QStyle::SP_FileDialogContentsView));
        period->setToolTip(lit("Csak egy nap"));
        connect(period, &QAction::triggered, this, [this] { choosePeriod(); });
        connect(addAction(lit("aNyomtat"), lit("Nyomtat"), QKeySequence(Qt::CTRL | Qt::Key_P),
                          st->standardIcon(QStyle::SP_DialogSaveButton)),
                &QAction::triggered, this,
                [this] { PrintCashReport(this->app(), lit("cassa"), from_, to_); });
        showTitle();
    }

protected:
    ListQuery listQuery() const override { return CashListQuery(from_, to_); }

    void reload() override {
        try {
            TListWindow::reload();
        } catch (const DbError& e) {
            app().ui.ErrorBox(e.message());
        }
    }

    void resizeColumns() override {
        // Shares of the room; no column narrower than its title and cells.
        FitColumnsByShares(grid(), {0.06, 0.06, 0.20, 0.09, 0.09, 0.14, 0.07, 0.07, 0.07, 0.15},
                           grid()->width() - 40);
    }

private:
    void showTitle() {
        if (auto* title = findChild<QLabel*>(lit("lbCim")))
            title->setText(CashPeriodTitle(from_, to_));
    }

    void post(bool deposit) {
        if (!(deposit ? DepositCash(app()) : WithdrawCash(app())))
            return;
        reload();
        setCurrentRow(rows()->rowCount() - 1);
    }

    void choosePeriod() {
        QDate from = app().clock.today();
        QDate to = to_;
        if (!app().ui.AskPeriod(from, to, lit("Időszak")))
            return;
        from_ = from;
        to_ = to;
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
