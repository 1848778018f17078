/*
 * Lists the szobarendel rows that RoomAccountQuery selects for one room in a TListWindow, with the
 * room's name and balance shown in the lbCim label above them. Every reload refreshes the rows and
 * then the header through ReadRoomHeader, so after F6 "Kifizet" pays through PayRoomAccount both
 * show the new state. Printing goes to PrintConsumptionList for the same room.
 */
#include "core/ui/LiveText.h"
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
        : TListWindow(app, listConfig(), parent), szoba_(szoba) {}

protected:
    ListQuery listQuery() const override { return RoomAccountQuery(szoba_); }

    // If either read throws, the error box is shown and the label keeps its earlier text.
    void reload() override {
        try {
            TListWindow::reload();
            const RoomHeader room = ReadRoomHeader(app().db, szoba_);
            // When the base window has no label named lbCim, only the rows refresh.
            if (auto* title = findChild<QLabel*>(lit("lbCim"))) {
                MarkLiveText(title);
                // For room "12" and balance 15000 the label reads "  szoba:  12    összeg:  15
                // 000".
                title->setText(lit("  szoba:  ") + room.name + lit("    összeg:  ") +
                               FormatNumber(room.balance, lit("### ### ##0")));
            }
        } catch (const DbError& e) {
            app().ui.ErrorBox(e.message());
        }
    }

private:
    static Config listConfig() {
        return {.window = "Tfrm_SzobaEgyenleg",
                .caption = "Szoba egyenleg",
                .table = "szobarendel",
                .keyField = "szobarendel",
                .columns = {{"datum", "dátum", ListColumn::Date, 0.18},
                            {"muszak", "műszak", ListColumn::Whole, 0.10},
                            {"cikk_nev", "tétel", ListColumn::Text, 0.42},
                            {"db", "menny.", ListColumn::Whole, 0.12},
                            {"ar", "ár", ListColumn::Money, 0.18}},
                .sortField = "szobarendel",
                .titleClickSorts = false,
                .hasSearch = false,
                .designSize = {640, 440},
                .hiddenActions = ShowOnlyActions(),
                .actions = {PrintListAction(CallMember(&Tfrm_SzobaEgyenleg::print)),
                            {.name = "aKifizet",
                             .caption = "Kifizet",
                             .key = Qt::Key_F6,
                             .icon = QStyle::SP_DialogApplyButton,
                             .run = CallMember(&Tfrm_SzobaEgyenleg::pay)}}};
    }

    void print() { PrintConsumptionList(app(), szoba_); }

    void pay() {
        // Reloads only when PayRoomAccount reports a payment, so a cancelled payment leaves rows
        // and header untouched.
        if (PayRoomAccount(app(), szoba_))
            reload();
    }

    int szoba_;
};

} // namespace

void OpenRoomAccount(AppContext& app, int szoba, QWidget* parent) {
    Tfrm_SzobaEgyenleg w(app, szoba, parent);
    // Opened with key -1 and select mode off; the room comes from szoba_ rather than from a key to
    // locate.
    w.open(-1, false);
}
