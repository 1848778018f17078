/*
 * Implements the program's own dialogs by handing each request to a window function of a
 * subsystem, with parentWindow() as the parent and, where needed, the application context from
 * context(). Pick switches on the list kind and fills only the fields of Picked that the chosen
 * picker writes: the key always, and for some kinds also name, price, askPrice or discount. Most
 * methods first check that context() is not null, and without a context they return false, -1 or
 * an unchanged Picked and open nothing. ShowTextPreview, ShowReportPreview, AskFirstAdmin and
 * AskDrawerCount are passed on without that check.
 */
#include "service/ui/PosDialogs.h"

#include "app/ui/FirstAdminDialog.h"
#include "app/ui/LoginDialog.h"
#include "cash/ui/CustomerList.h"
#include "cash/ui/DrawerCountWindow.h"
#include "masterdata/ui/ItemLists.h"
#include "masterdata/ui/MasterLists.h"
#include "print/ui/PrintDialogs.h"
#include "print/ui/ReportPreview.h"
#include "rooms/ui/RoomWindows.h"
#include "service/ui/Tfrm_Atul.h"
#include "service/ui/Tfrm_CikkszamValaszt.h"
#include "service/ui/Tfrm_Fizetes.h"
#include "stock/ui/CollectorLists.h"

#include <QWidget>

bool PosDialogs::ShowTextPreview(const QStringList& lines, int& printerNo, int rightEdge,
                                 bool canPrint) {
    return ShowTextPreviewWindow(parentWindow(), context(), lines, printerNo, rightEdge, canPrint);
}

bool PosDialogs::ShowReportPreview(const RenderedReport& report, QString& printerName) {
    return ShowReportPreviewWindow(parentWindow(), context(), report, printerName);
}

// Picked starts default-constructed, so without a context the caller gets it unchanged; a list
// value that has no case below is returned the same way.
Picked PosDialogs::Pick(PickList list, int key) {
    Picked p;
    AppContext* app = context();
    if (!app)
        return p;
    QWidget* parent = parentWindow();
    switch (list) {
    case PickList::Table:
        // The table, customer and room pickers also return a display name in p.name.
        p.key = OpenTableListNamed(*app, key, true, p.name, parent);
        break;
    case PickList::Waiter:
        p.key = OpenWaiterList(*app, key, true, parent);
        break;
    case PickList::Unit:
        p.key = OpenUnitList(*app, key, true, parent);
        break;
    case PickList::Category:
        p.key = OpenCategoryList(*app, key, true, parent);
        break;
    case PickList::StornoReason:
        p.key = OpenStornoReasonList(*app, key, true, parent);
        break;
    case PickList::Collector:
        // The collector picker also reports the chosen collector's price in p.price.
        p.key = OpenCollectorListPriced(*app, key, true, p.price, parent);
        break;
    case PickList::PriceListItem:
        p.key = OpenItemList(*app, key, true, parent);
        break;
    case PickList::Item:
        // The key argument is not passed on to this picker; it fills price, askPrice and the name.
        p.key = PickItemWindow(*app, parent, p.price, p.askPrice, &p.name);
        break;
    case PickList::Customer:
        // The :: qualifier makes name lookup take the global function rather than any class member
        // of the same name.
        p.key = ::PickCustomerNamed(*app, key, true, p.name, parent);
        break;
    case PickList::CustomerDiscount:
        p.key = ::PickCustomerDiscount(*app, key, true, p.discount, p.name, parent);
        break;
    case PickList::Room:
        p.key = ::PickRoomNamed(*app, key, true, p.name, true, parent);
        break;
    }
    return p;
}

int PosDialogs::PickStornoReasonFor(const QString& line) {
    AppContext* app = context();
    // Without a context this returns -1 and opens no list.
    return app ? PickStornoReasonForLine(*app, line, parentWindow()) : -1;
}

bool PosDialogs::AskLogin(const LoginCheck& check) {
    AppContext* app = context();
    // The && short-circuits: with no context, login counts as refused and no dialog opens.
    return app && ShowLoginDialog(*app, parentWindow(), check);
}

bool PosDialogs::AskFirstAdmin(const FirstAdminCreate& create) {
    // The input the dialog fills is a local and is dropped on return; the caller only sees the
    // returned bool.
    FirstAdminInput in;
    return AskFirstAdminDialog(in, parentWindow(), create);
}

bool PosDialogs::AskSplit(const QString& caption, std::vector<SplitLine>& lines) {
    AppContext* app = context();
    return app && AskSplitWindow(*app, parentWindow(), caption, lines);
}

bool PosDialogs::AskPartPayment(const QString& caption, std::vector<SplitLine>& lines) {
    AppContext* app = context();
    return app && AskPartPaymentWindow(*app, parentWindow(), caption, lines);
}

bool PosDialogs::AskDrawerCount(const DrawerCountQuestion& question, DrawerCountInput& input) {
    // The dialogs object itself is passed, not a parent window or a context.
    return AskDrawerCountWindow(*this, question, input);
}

bool PosDialogs::AskPayment(const PaymentQuestion& question, PaymentInput& input) {
    AppContext* app = context();
    // The payment window gets both this object and the context; without a context the payment is
    // refused without opening it.
    return app && AskPaymentWindow(*this, *app, question, input);
}
