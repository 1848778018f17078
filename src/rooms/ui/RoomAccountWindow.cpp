#include "rooms/ui/RoomWindows.h"

#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/ui/GridLook.h"
#include "core/ui/ListWindow.h"
#include "rooms/RoomAccount.h"

#include <QAction>
#include <QLabel>
#include <QStyle>
#include <QTableView>

namespace {

QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// "Szoba egyenleg": the unpaid charges of one room with its name and balance
// above them.
class Tfrm_SzobaEgyenleg : public TListWindow {
public:
    Tfrm_SzobaEgyenleg(AppContext& app, int szoba, QWidget* parent)
        : TListWindow(app, lit("Tfrm_SzobaEgyenleg"), parent), szoba_(szoba) {
        Config c;
        c.caption = lit("Szoba egyenleg");
        c.table = lit("szobarendel");
        c.keyField = lit("szobarendel");
        c.columns = {{lit("datum"), lit("dátum"), ListColumn::Text},
                     {lit("muszak"), lit("műszak"), ListColumn::Whole},
                     {lit("cikk_nev"), lit("tétel"), ListColumn::Text},
                     {lit("db"), lit("menny."), ListColumn::Whole},
                     {lit("ar"), lit("ár"), ListColumn::Money}};
        c.sortField = lit("szobarendel");
        c.titleClickSorts = false;
        c.hasSearch = false;
        c.designSize = QSize(640, 440);
        configure(c);
        for (const char* n : {"aUj", "aSzerkeszt", "aTorol", "aKeres"}) {
            QAction* a = action(lit(n));
            a->setVisible(false);
            a->setEnabled(false);
        }
        QStyle* st = style();
        connect(addAction(lit("aNyomtat"), lit("Nyomtat"), QKeySequence(Qt::CTRL | Qt::Key_P),
                          st->standardIcon(QStyle::SP_DialogSaveButton)),
                &QAction::triggered, this, [this] { PrintConsumptionList(this->app(), szoba_); });
        connect(addAction(lit("aKifizet"), lit("Kifizet"), QKeySequence(Qt::Key_F6),
                          st->standardIcon(QStyle::SP_DialogApplyButton)),
                &QAction::triggered, this, [this] {
                    if (PayRoomAccount(this->app(), szoba_))
                        reload();
                });
    }

protected:
    ListQuery listQuery() const override { return RoomAccountQuery(szoba_); }

    void reload() override {
        try {
            TListWindow::reload();
            const RoomHeader room = ReadRoomHeader(app().db, szoba_);
            if (auto* title = findChild<QLabel*>(lit("lbCim")))
                title->setText(lit("  szoba:  ") + room.name + lit("    összeg:  ") +
                               FormatNumber(room.balance, lit("### ### ##0")));
        } catch (const DbError& e) {
            app().ui.ErrorBox(e.message());
        }
    }

    void resizeColumns() override {
        FitColumnsByShares(grid(), {0.18, 0.10, 0.42, 0.12, 0.18}, grid()->width() - 30);
    }

private:
    int szoba_;
};

} // namespace

void OpenRoomAccount(AppContext& app, int szoba, QWidget* parent) {
    Tfrm_SzobaEgyenleg w(app, szoba, parent);
    w.open(-1, false);
}
