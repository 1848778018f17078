#pragma once

#include "core/DrawerCount.h"
#include "core/PaymentInput.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct RenderedReport;

// Every question a flow asks and every message it shows goes through this
// interface. The windows implement it with real modal dialogs; the tests with
// a script that answers from a queue and records every message.
//
// The Ask* functions return true when confirmed and write their in/out
// arguments only then.

// The lists a flow or a window picks a row from: the list windows in select
// mode ("Elfogad").
enum class PickList {
    Table,
    Waiter,
    Unit,
    Category,
    StornoReason,
    Collector,
    PriceListItem,
    Item,
    Customer,         // the customers list, its debt actions shown
    CustomerDiscount, // the customers list for a discount, its debt actions hidden
    Room,             // the rooms a guest stays in, with the room's name
};

// What a picker returns: the chosen key, or -1 when the list was closed
// without a choice, and the values of the chosen row that some callers need.
struct Picked {
    int key = -1;
    QString name;          // tables, customers, rooms: the name
    double price = 0;      // collectors: the purchase price; items: the list price (0 when empty)
    bool askPrice = false; // items: the price is typed in at every order (kellar)
    double discount = 0;   // customers picked for a discount: kedv (0 when empty)
};

// One open order line in the split window: how many pieces go to the other
// table are typed into atvisz (nothing typed counts as 0). The part-payment
// window takes the pieces paid the same way and sums them at the price ar.
struct SplitLine {
    int rendelesazon = 0;
    QString cikkszam;
    QString nev;
    int db = 0;
    int atvisz = 0;
    double ar = 0;
};

// The first administrator typed into the first-start dialog.
struct FirstAdminInput {
    QString code;
    QString name;
    QString password;
    QString repeated;
};

class Dialogs {
public:
    // Checks a login typed into the login window and tells the user why one is
    // refused; true when the user is logged in.
    using LoginCheck = std::function<bool(const QString& code, const QString& password)>;
    // Creates the first administrator from what was typed and tells the user
    // why it is refused; true once the administrator exists.
    using FirstAdminCreate = std::function<bool(const FirstAdminInput&)>;

    virtual ~Dialogs() = default;

    // Message boxes: captions "Hiba", "Figyelmeztetés", "Üzenet".
    virtual void ErrorBox(const QString& text) = 0;
    virtual void WarningBox(const QString& text) = 0;
    virtual void InfoBox(const QString& text) = 0;
    // Yes/No question; true for Yes.
    virtual bool ConfirmBox(const QString& text,
                            const QString& caption = QStringLiteral("Megerősítés")) = 0;
    // The same for an action that cannot be undone: "Nem" is the default
    // button, so a stray Enter does nothing.
    virtual bool ConfirmBoxDefaultNo(const QString& text,
                                     const QString& caption = QStringLiteral("Megerősítés")) {
        return ConfirmBox(text, caption);
    }

    // A window closed with changes not saved: "Mentés", "Elvetés" or "Mégsem"
    // (the default, and Esc). Without a window of its own it asks through
    // ChooseFromList: "Mentés" is 0, "Elvetés" 1, cancelled is Cancel.
    enum class SaveChoice { Save, Discard, Cancel };
    virtual SaveChoice AskSaveChanges(const QString& text);

    virtual bool AskNumber(const QString& caption, const QString& prompt, double& value) = 0;
    // mask: a non-null character shows every typed character as itself ("*").
    // keepCase clear: PIN entry with the PIN cleaning applied.
    virtual bool AskText(const QString& caption, const QString& prompt, QString& text,
                         QChar mask = QChar(), bool keepCase = true) = 0;
    virtual bool AskAmountAndText(const QString& caption, const QString& numberPrompt,
                                  double& value, const QString& textPrompt, QString& text) = 0;
    virtual bool AskQuantityAndRemark(const QString& caption, const QString& prompt,
                                      double& quantity, QString& remark) = 0;
    // "Kapott összeg": the amount the guest hands over for a bill of due,
    // starting from received; the window shows the change as it is typed.
    // Without that window it asks the number alone (CashChange.h).
    virtual bool AskReceivedAmount(double due, double& received);

    // Radio list: returns the chosen index (from 0) or -1 when cancelled.
    // The comma-separated forms take at most 20 non-empty fields.
    virtual int ChooseFromList(int initialIndex, const QStringList& items,
                               const QString& caption) = 0;
    int ChooseFromList(int initialIndex, const QString& commaItems, const QString& caption);
    // As above; when confirmed with an item chosen, chosenText receives its text.
    int ChooseFromList(int initialIndex, const QString& commaItems, const QString& caption,
                       QString& chosenText);

    virtual bool AskDayAndShift(QDate& day, int& shift) = 0;
    virtual bool AskPeriod(QDate& from, QDate& to,
                           const QString& caption = QStringLiteral("Időszak megadása")) = 0;
    virtual bool AskDate(QDate& date,
                         const QString& caption = QStringLiteral("Dátum megadása")) = 0;

    // The system font dialog, starting at family and pointSize; on confirm
    // they receive the chosen font.
    virtual bool ChooseFont(QString& family, int& pointSize) = 0;

    // The print preview "Blokknyomtatás" of a text list: printerNo (1-4) is the
    // printer chosen at first and receives the one chosen by the user;
    // rightEdge is the paper width in characters. Without canPrint the
    // "Nyomtat" button is hidden. True when the user chose "Nyomtat".
    virtual bool ShowTextPreview(const QStringList& lines, int& printerNo, int rightEdge,
                                 bool canPrint) = 0;
    // The preview of a band report, which can also save it as a PDF file.
    // printerName is the printer chosen at first (empty: the default printer)
    // and receives the one chosen in the window. True when the user chose
    // "Nyomtat".
    virtual bool ShowReportPreview(const RenderedReport& report, QString& printerName) = 0;

    // The login window "Belépés azonosítás": every "OK" hands the code and
    // password to check; the window stays open until one passes. False when
    // it was cancelled.
    virtual bool AskLogin(const LoginCheck& check) = 0;
    // The first-administrator dialog: every "OK" hands the fields to create;
    // the dialog stays open with what was typed until create succeeds. False
    // when it was cancelled.
    virtual bool AskFirstAdmin(const FirstAdminCreate& create) = 0;

    // The split window "Vendég átül, részben visz" over the lines: on "Rendben"
    // their atvisz holds what was typed and the result is true. A program
    // without that window answers as if it was cancelled.
    virtual bool AskSplit(const QString& caption, std::vector<SplitLine>& lines) {
        (void)caption;
        (void)lines;
        return false;
    }

    // The part-payment window "Részfizetés": the waiter types the pieces of
    // each line the guest pays into atvisz ("fizet") and sees their sum; on
    // "Rendben" the result is true. A program without that window answers as
    // if it was cancelled.
    virtual bool AskPartPayment(const QString& caption, std::vector<SplitLine>& lines) {
        (void)caption;
        (void)lines;
        return false;
    }

    // The payment window "Fizetés" of a bill: on "Fizet" input holds the
    // tenders and the tip the waiter entered. A program without that window
    // answers as if it was cancelled.
    virtual bool AskPayment(const PaymentQuestion& question, PaymentInput& input) {
        (void)question;
        (void)input;
        return false;
    }

    // The drawer count window "Kasszazárás": on "Rendben" input holds the
    // pieces counted of each denomination. It opens with what input holds (a
    // recount keeps the count). A program without that window answers as if
    // it was cancelled.
    virtual bool AskDrawerCount(const DrawerCountQuestion& question, DrawerCountInput& input) {
        (void)question;
        (void)input;
        return false;
    }

    // Opens the list positioned on the row with the key (the first row when
    // none matches) for the user to choose a row.
    virtual Picked Pick(PickList list, int key) = 0;
    // The same by list; each returns the chosen key or -1.
    int PickTable(int key, QString* name = nullptr);
    int PickWaiter(int key) { return Pick(PickList::Waiter, key).key; }
    int PickUnit(int key) { return Pick(PickList::Unit, key).key; }
    int PickCategory(int key) { return Pick(PickList::Category, key).key; }
    int PickStornoReason(int key) { return Pick(PickList::StornoReason, key).key; }
    // The storno reasons with the order line about to be stornoed named over
    // the list, so the waiter sees what goes; the chosen reason or -1.
    virtual int PickStornoReasonFor(const QString& line) {
        (void)line;
        return PickStornoReason(-1);
    }
    int PickCollector(int key, double* price = nullptr);
    // On a choice price receives the collector's purchase price (0 when empty).
    int PickCollectorPriced(int key, double& price) { return PickCollector(key, &price); }
    int PickPriceListItem(int key) { return Pick(PickList::PriceListItem, key).key; }
    // The item picker "Tétel választás": on a choice price receives the item's
    // list price and askPrice whether its price is typed in at every order.
    int PickItem(double& price, bool& askPrice);
    // The customers list in select mode: on a choice name receives the
    // customer's name (the credit settlement prints it on the bill).
    int PickCustomerNamed(int key, QString& name);
    // The same with the debt actions hidden; on a choice discount receives the
    // customer's discount percentage (0 when empty) and name the name.
    int PickCustomerDiscount(int key, double& discount, QString& name);
    // An occupied room; on a choice name receives the room's name.
    int PickRoomNamed(int key, QString& name);
};

// The name of a list for messages and test scripts ("Table", "Waiter" ...).
const char* PickListName(PickList list);

// Fields 1 to 20 of a comma-separated list, empty fields skipped, not trimmed.
QStringList SplitChoiceList(const QString& commaItems);
