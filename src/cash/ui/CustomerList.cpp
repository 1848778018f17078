#include "cash/ui/CustomerList.h"

#include "cash/CustomerDebts.h"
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

QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// "Ügyfél szerkesztés": the balance is shown but never written here; it
// changes only through the debt postings.
class Tfrm_TorzsUgyfel_Szerkeszt : public TEditWindow {
public:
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
        balance->setReadOnly(true);
        balance->setFocusPolicy(Qt::NoFocus);
        balance->setText(FormatListValue(row.value(lit("osszeg")), ListColumn::Quantity));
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
    Tfrm_TorzsUgyfel(AppContext& app, bool hideDebtActions, QWidget* parent)
        : TListWindow(app, lit("Tfrm_TorzsUgyfel"), parent), hideDebtActions_(hideDebtActions) {
        Config c;
        c.caption = lit("Ügyfelek");
        c.table = c.keyField = lit("ugyfel");
        c.columns = {{lit("ugyfel_nev"), lit("név"), ListColumn::Text},
                     {lit("kedv"), lit("kedv.%"), ListColumn::Quantity},
                     {lit("telefon"), lit("telefon"), ListColumn::Text},
                     {lit("osszeg"), lit("összeg"), ListColumn::Quantity}};
        c.sortField = lit("ugyfel_nev");
        c.softDeleted = true;
        c.designSize = QSize(640, 460);
        configure(c);

        QAction* del = action(lit("aTorol"));
        del->setText(lit("Töröl"));
        del->setToolTip(lit("Sor törlése"));
        QStyle* st = style();
        repay_ = addAction(lit("aKifizet"), lit("Törleszt"), Qt::Key_F3,
                           st->standardIcon(QStyle::SP_DialogYesButton));
        connect(repay_, &QAction::triggered, this, [this] { repay(); });

        total_ = new QLabel(this);
        total_->setObjectName(lit("lbKintlevoseg"));
        findChild<QStatusBar*>()->addPermanentWidget(total_);
    }

    QString totalText() const { return total_->text(); }

protected:
    QVariantMap newRowValues() const override {
        return {{lit("osszeg"), 0}, {lit("torolve"), lit("N")}};
    }

    int editRecord(const QVariantMap& values, bool insert, int key) override {
        Tfrm_TorzsUgyfel_Szerkeszt w(app(), values, insert, key, this);
        return w.run();
    }

    bool deleteRecord(int key) override { return DeleteCustomer(app(), key); }

    void modeChanged() override {
        for (QAction* a : {repay_}) {
            a->setEnabled(!hideDebtActions_);
            a->setVisible(!hideDebtActions_);
        }
        updateTotal();
    }

    void resizeColumns() override {
        const int w = grid()->width() - 40;
        const int parts[4] = {50, 15, 20, 15};
        for (int i = 0; i < 4; ++i)
            grid()->setColumnWidth(i, qMax(30, w * parts[i] / 100));
    }

private:
    void updateTotal() {
        try {
            total_->setText(TotalOutstandingText(app().db));
        } catch (const DbError& e) {
            app().ui.ErrorBox(e.message());
        }
    }

    void repay() {
        const int key = currentKey();
        if (key >= 0 && RepayDebt(app(), key)) {
            reload();
            locateKey(key);
        }
        updateTotal();
    }

    bool hideDebtActions_;
    QAction* repay_;
    QLabel* total_;
};

} // namespace

int OpenCustomerList(AppContext& app, int key, bool selectMode, bool hideDebtActions,
                     QWidget* parent) {
    Tfrm_TorzsUgyfel w(app, hideDebtActions, parent);
    return w.open(key, selectMode);
}

int PickCustomerNamed(AppContext& app, int key, bool selectMode, QString& name, QWidget* parent) {
    Tfrm_TorzsUgyfel w(app, false, parent);
    const int chosen = w.open(key, selectMode);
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
