/*
 * Builds the customer list window and its edit form on the shared list and edit window bases, and
 * offers three opening functions that differ only in whether the debt actions are hidden and which
 * fields of the chosen row they return. The list window supplies its columns and actions, opens
 * the edit form for inserts and edits, and deletes through DeleteCustomer. A status-bar label
 * holds the total outstanding; it is refilled after each mode change, each repayment attempt and
 * each debt history view. Repayment and history both work on the current key, and both give the
 * focus back to the grid when they finish.
 */
#include "cash/ui/CustomerList.h"
#include "core/ui/LiveText.h"

#include "cash/CustomerDebts.h"
#include "cash/CustomerLists.h"
#include "cash/ui/DebtHistory.h"
#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/ui/EditWindow.h"
#include "core/ui/FocusColour.h"
#include "core/ui/GridLook.h"
#include "core/ui/ListWindow.h"

#include <QAction>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>

namespace {

// Converts the UTF-8 literals used as field names, captions and object names, so the accented text
// arrives intact.
QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// "Ügyfél szerkesztés": the balance is shown but never written here; it
// changes only through the debt postings.
class Tfrm_TorzsUgyfel_Szerkeszt : public TEditWindow {
public:
    // Keeps the whole row it was opened with, because values() reuses it on insert; each field is
    // filled from the row by its column name, and kedv and osszeg are formatted as quantities.
    Tfrm_TorzsUgyfel_Szerkeszt(AppContext& app, const QVariantMap& row, bool insert, int key,
                               QWidget* parent)
        : TEditWindow(app, lit("Tfrm_TorzsUgyfel_Szerkeszt"), lit("Ügyfél szerkesztés"), parent),
          row_(row) {
        setTarget(lit("ugyfel"), lit("ugyfel"), insert, key);
        name_ = addText(lit("ügyfél"), lit("ugyfel_nev"), false, 15);
        name_->setText(row.value(lit("ugyfel_nev")).toString());
        phone_ = addText(lit("telefon"), lit("telefon"));
        phone_->setText(row.value(lit("telefon")).toString());
        discount_ = addText(lit("kedv. %"), lit("kedv"));
        discount_->setText(FormatListValue(row.value(lit("kedv")), ListColumn::Quantity));
        auto* balance = addText(lit("összeg"), lit("osszeg"), false, 15);
        // The balance is display-only: it is read-only, skipped by Tab, and painted in the window
        // colour instead of the input colour, so it does not look editable.
        balance->setReadOnly(true);
        balance->setFocusPolicy(Qt::NoFocus);
        QPalette shown = balance->palette();
        shown.setColor(QPalette::Base, shown.color(QPalette::Window));
        balance->setPalette(shown);
        balance->setText(FormatListValue(row.value(lit("osszeg")), ListColumn::Quantity));
        // The memo is a multi-line editor added by hand rather than through addText. Tab leaves it
        // instead of inserting a tab, and it gets the same focus colouring as the other fields.
        memo_ = new QPlainTextEdit(this);
        memo_->setObjectName(lit("ed_megjegyzes"));
        memo_->setTabChangesFocus(true);
        memo_->setPlainText(row.value(lit("megjegyzes")).toString());
        InstallFocusColour(memo_);
        addRow(lit("megjegyzés"), memo_);
        setMinimumSize(380, 320);
    }

protected:
    QVariantMap values() const override {
        // On insert the result starts from the row the form was opened with, so any preset fields
        // in that row are saved as well. On edit only the four editable fields are returned, so
        // osszeg is never written from here.
        QVariantMap v = isInsert() ? row_ : QVariantMap();
        v[lit("ugyfel_nev")] = name_->text();
        v[lit("telefon")] = phone_->text();
        v[lit("kedv")] = discount_->text();
        v[lit("megjegyzes")] = memo_->toPlainText();
        return v;
    }

private:
    QVariantMap row_;
    QLineEdit* name_;
    QLineEdit* phone_;
    QLineEdit* discount_;
    QPlainTextEdit* memo_;
};

class Tfrm_TorzsUgyfel : public TListWindow {
public:
    // Relies on the base window having created a status bar. The total label is filled later, by
    // updateTotal, and not here.
    Tfrm_TorzsUgyfel(AppContext& app, bool hideDebtActions, QWidget* parent)
        : TListWindow(app, listConfig(), parent), hideDebtActions_(hideDebtActions) {
        total_ = new QLabel(this);
        MarkLiveText(total_);
        total_->setObjectName(lit("lbKintlevoseg"));
        findChild<QStatusBar*>()->addPermanentWidget(total_);
    }

    QString totalText() const { return total_->text(); }

protected:
    QVariantMap newRowValues() const override {
        // A new customer starts with a zero balance and torolve set to N.
        return {{lit("osszeg"), 0}, {lit("torolve"), lit("N")}};
    }

    // The form runs modally as a stack object; its result goes back to the base only after focus
    // has returned to the grid.
    int editRecord(const QVariantMap& values, bool insert, int key) override {
        Tfrm_TorzsUgyfel_Szerkeszt w(app(), values, insert, key, this);
        const int saved = w.run();
        backToList();
        return saved;
    }

    bool deleteRecord(int key) override { return DeleteCustomer(app(), key); }

    // Hides and disables Törleszt and Adósság together, so neither their buttons nor their F3 and
    // F4 keys work; the total is refreshed on every mode change.
    void modeChanged() override {
        for (QAction* a : {action(lit("aKifizet")), action(lit("aLista"))}) {
            a->setEnabled(!hideDebtActions_);
            a->setVisible(!hideDebtActions_);
        }
        updateTotal();
    }

private:
    // The column widths are fractions that add up to 1.0 (0.50 + 0.15 + 0.20 + 0.15).
    static Config listConfig() {
        return {.window = "Tfrm_TorzsUgyfel",
                .caption = "Ügyfelek",
                .table = "ugyfel",
                .keyField = "ugyfel",
                .columns = {{"ugyfel_nev", "név", ListColumn::Text, 0.50},
                            {"kedv", "kedv.%", ListColumn::Quantity, 0.15},
                            {"telefon", "telefon", ListColumn::Text, 0.20},
                            {"osszeg", "összeg", ListColumn::Quantity, 0.15}},
                .sortField = "ugyfel_nev",
                .softDeleted = true,
                .designSize = {640, 460},
                .actions = {{.name = "aTorol", .caption = "Töröl", .hint = "Sor törlése"},
                            {.name = "aKifizet",
                             .caption = "Törleszt",
                             .key = Qt::Key_F3,
                             .icon = QStyle::SP_DialogYesButton,
                             .run = CallMember(&Tfrm_TorzsUgyfel::repay)},
                            {.name = "aLista",
                             .caption = "Adósság",
                             .key = Qt::Key_F4,
                             .icon = QStyle::SP_FileDialogInfoView,
                             .hint = "Adósságlista",
                             .run = CallMember(&Tfrm_TorzsUgyfel::showHistory)},
                            PrintListAction(CallMember(&Tfrm_TorzsUgyfel::print))}};
    }

    // If summing fails with a database error, an error box is shown and the label keeps its
    // previous text.
    void updateTotal() {
        try {
            total_->setText(TotalOutstandingText(app().db));
        } catch (const DbError& e) {
            app().ui.ErrorBox(e.message());
        }
    }

    // With no current row (key -1) nothing is repaid, but the total is still refreshed. After a
    // successful repayment the list is reloaded to show the new balance, and locateKey puts the
    // cursor back on the same customer.
    void repay() {
        const int key = currentKey();
        if (key >= 0 && RepayDebt(app(), key)) {
            reload();
            locateKey(key);
        }
        updateTotal();
        backToList();
    }

    // The keys of the list work again once the questions over it are closed.
    void backToList() {
        activateWindow();
        grid()->setFocus();
    }

    void showHistory() {
        const int key = currentKey();
        if (key < 0)
            return;
        // The period defaults to one month back up to today; addMonths clamps the start to the
        // last day of a shorter month. If the period question is cancelled, no list opens and the
        // total is not recomputed.
        QDate to = app().clock.today();
        QDate from = to.addMonths(-1);
        if (app().ui.AskPeriod(from, to)) {
            OpenDebtList(app(), key, from, to, this);
            updateTotal();
        }
        backToList();
    }

    // The customers in the list's order, as shown.
    void print() {
        // Takes the values from the rows already in the list's model, without running a new query;
        // osszeg is read as a double.
        std::vector<CustomerLine> customers;
        for (int r = 0; r < rows()->rowCount(); ++r)
            customers.push_back({rows()->field(r, lit("ugyfel_nev")).toString(),
                                 rows()->field(r, lit("telefon")).toString(),
                                 rows()->field(r, lit("osszeg")).toDouble()});
        PrintCustomerList(app(), customers);
    }

    bool hideDebtActions_;
    QLabel* total_;
};

} // namespace

int OpenCustomerList(AppContext& app, int key, bool selectMode, bool hideDebtActions,
                     QWidget* parent) {
    // Each window is a stack object that open shows modally, so the chosen row can still be read
    // after open returns.
    Tfrm_TorzsUgyfel w(app, hideDebtActions, parent);
    return w.open(key, selectMode);
}

int PickCustomerNamed(AppContext& app, int key, bool selectMode, QString& name, QWidget* parent) {
    Tfrm_TorzsUgyfel w(app, false, parent);
    const int chosen = w.open(key, selectMode);
    // The name is written only when a key was chosen; otherwise the caller's string is left
    // untouched.
    if (chosen >= 0)
        name = w.currentField(lit("ugyfel_nev")).toString();
    return chosen;
}

int PickCustomerDiscount(AppContext& app, int key, bool selectMode, double& discount, QString& name,
                         QWidget* parent) {
    Tfrm_TorzsUgyfel w(app, true, parent);
    const int chosen = w.open(key, selectMode);
    if (chosen >= 0) {
        discount = w.currentField(lit("kedv")).toDouble();
        name = w.currentField(lit("ugyfel_nev")).toString();
    }
    return chosen;
}
