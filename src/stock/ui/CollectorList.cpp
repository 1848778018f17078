/*
 * Shows the stock collectors as a list window over the gyujto table and edits one collector in a
 * form. Tfrm_TorzsGyujto describes its columns, sort field, soft delete and three actions in
 * listConfig, and the list window calls back into newRowValues, editRecord and deleteRecord.
 * editRecord builds a Tfrm_TorzsGyujto_Szerkeszt on the row and runs it modally. The form keeps
 * the category and unit keys in its own state, shows their names by lookup, and values() hands the
 * edited fields back to the edit window when it saves. OpenCollectorList and
 * OpenCollectorListPriced open the list modally, and the latter also reads the chosen row's price.
 */
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/ListSource.h"
#include "core/SqlHelpers.h"
#include "core/ui/EditWindow.h"
#include "core/ui/FocusColour.h"
#include "core/ui/ListWindow.h"
#include "reports/Catalogue.h"
#include "stock/Collectors.h"
#include "stock/ui/CollectorLists.h"
#include "stock/ui/StockWindows.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace {

// Converts from UTF-8 so that the accented captions and field names keep their characters.
QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// A null field shows as an empty box instead of 0; any other value is read as a double and
// formatted.
QString numberText(const QVariant& v) {
    return v.isNull() ? QString() : FormatGeneral(v.toDouble());
}

// "Alapanyag": one stock collector.
class Tfrm_TorzsGyujto_Szerkeszt : public TEditWindow {
public:
    // Each field starts from row; category_ and unit_ start as the row's kategoria and mert keys
    // and are what values() sends back for them.
    Tfrm_TorzsGyujto_Szerkeszt(AppContext& app, const QVariantMap& row, bool insert, int key,
                               QWidget* parent)
        : TEditWindow(app, lit("Tfrm_TorzsGyujto_Szerkeszt"), lit("Alapanyag"), parent), row_(row),
          category_(row.value(lit("kategoria"))), unit_(row.value(lit("mert"))) {
        setTarget(lit("gyujto"), lit("gyujto"), insert, key);
        code_ = addText(lit("alapanyag kód"), lit("gyujto_kod"), true, 15);
        code_->setText(row.value(lit("gyujto_kod")).toString());
        name_ = addText(lit("megnevezés"), lit("gyujto_nev"));
        name_->setText(row.value(lit("gyujto_nev")).toString());
        // These two boxes only display names. The keys live in category_ and unit_ and change only
        // through the buttons wired below.
        categoryName_ = lookupField(lit("kategória"), lit("ed_kategoria_nev"), categoryButton_);
        unitName_ = lookupField(lit("mértékegység"), lit("ed_mert_nev"), unitButton_);
        minimum_ = addText(lit("minimum készlet"), lit("minkeszlet"));
        minimum_->setText(numberText(row.value(lit("minkeszlet"))));
        vat_ = addText(lit("áfakulcs"), lit("afakulcs"));
        vat_->setText(numberText(row.value(lit("afakulcs"))));
        price_ = addText(lit("besz.ár"), lit("ar"));
        price_->setText(numberText(row.value(lit("ar"))));
        tracked_ = addCheck(lit("Készlet követés"));
        setFlag(tracked_, row.value(lit("kelldb")));
        // Stock changes only through sales, receipts and counts.
        auto* stock = new QLineEdit(this);
        stock->setObjectName(lit("ed_db"));
        stock->setReadOnly(true);
        stock->setFocusPolicy(Qt::NoFocus);
        QFont f = stock->font();
        f.setBold(true);
        f.setPixelSize(15);
        stock->setFont(f);
        // The current stock is shown with two decimals and is never sent back, because values()
        // has no db entry.
        stock->setText(FormatNumber(row.value(lit("db")).toDouble(), lit("### ### ##0.00")));
        addRow(lit("jelenlegi készlet"), stock);
        // Fills both name boxes from the starting keys; it is called again whenever a pick changes
        // a key.
        showNames();

        connect(categoryButton_, &QToolButton::clicked, this, [this] {
            // The picker starts on the current category, or on -1 when it is null. A negative
            // result means nothing was chosen and the key stays. Focus moves on to the unit button
            // either way.
            const int chosen = this->app().ui.PickCategory(keyOf(category_));
            if (chosen >= 0) {
                category_ = chosen;
                showNames();
            }
            unitButton_->setFocus();
        });
        connect(unitButton_, &QToolButton::clicked, this, [this] {
            // Works the same way as the category pick, then moves focus to the minimum stock
            // field.
            const int chosen = this->app().ui.PickUnit(keyOf(unit_));
            if (chosen >= 0) {
                unit_ = chosen;
                showNames();
            }
            minimum_->setFocus();
        });
        setMinimumWidth(420);
    }

protected:
    QVariantMap values() const override {
        // On insert every value of row is kept and the form's fields overwrite theirs, so fields
        // the form does not show, such as db, still go along. On update only the form's own fields
        // are sent.
        QVariantMap v = isInsert() ? row_ : QVariantMap();
        v[lit("gyujto_kod")] = code_->text();
        v[lit("gyujto_nev")] = name_->text();
        v[lit("kategoria")] = category_;
        v[lit("mert")] = unit_;
        // The numeric fields go back as the typed text, not as numbers.
        v[lit("minkeszlet")] = minimum_->text();
        v[lit("afakulcs")] = vat_->text();
        v[lit("ar")] = price_->text();
        v[lit("kelldb")] = flag(tracked_);
        return v;
    }
    // The store's own error text is shown unchanged.
    QString postErrorText(const QString& engineMessage) const override { return engineMessage; }

private:
    // A null or invalid key reads as -1, which is what the pickers and LookupName receive for no
    // choice.
    static int keyOf(const QVariant& v) { return v.isNull() || !v.isValid() ? -1 : v.toInt(); }

    // Builds a read-only name box with a "..." button beside it on one row. The button comes back
    // through the reference so that the constructor can connect it.
    QLineEdit* lookupField(const QString& label, const QString& name, QToolButton*& button) {
        auto* field = new QLineEdit(this);
        field->setObjectName(name);
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
        button = new QToolButton(this);
        button->setText(lit("..."));
        InstallFocusColour(button);
        auto* w = new QWidget(this);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(field, 1);
        l->addWidget(button);
        addRow(label, w);
        return field;
    }

    // Both names are read from the store for the current keys on every call, so a new pick shows
    // at once.
    void showNames() {
        categoryName_->setText(LookupName(app().db, lit("kategoria"), lit("kategoria_nev"),
                                          lit("kategoria"), keyOf(category_)));
        unitName_->setText(
            LookupName(app().db, lit("mert"), lit("mert_nev"), lit("mert"), keyOf(unit_)));
    }

    // The row the form was opened on; values() starts from it on insert.
    QVariantMap row_;
    // Null when the row has no category; keyOf then gives -1.
    QVariant category_;
    QVariant unit_;
    QLineEdit* code_;
    QLineEdit* name_;
    QLineEdit* categoryName_;
    QLineEdit* unitName_;
    QToolButton* categoryButton_ = nullptr;
    QToolButton* unitButton_ = nullptr;
    QLineEdit* minimum_;
    QLineEdit* vat_;
    QLineEdit* price_;
    QCheckBox* tracked_;
};

} // namespace

// "Raktári készletek": the stock collectors.
class Tfrm_TorzsGyujto : public TListWindow {
public:
    Tfrm_TorzsGyujto(AppContext& app, QWidget* parent) : TListWindow(app, listConfig(), parent) {}

protected:
    QVariantMap newRowValues() const override { return NewCollectorValues(app().beall); }

    // The edit window is modal and lives only for this call; its run() result goes back to the
    // list window unchanged.
    int editRecord(const QVariantMap& row, bool insert, int key) override {
        Tfrm_TorzsGyujto_Szerkeszt w(app(), row, insert, key, this);
        return w.run();
    }

    // Returning false tells the list window that nothing was deleted. On confirmation the row is
    // soft deleted, which matches softDeleted in listConfig.
    bool deleteRecord(int key) override {
        if (!app().ui.ConfirmBox(lit("Valóban töröljem a sort?"), lit("Megerősítés")))
            return false;
        SoftDeleteCollector(app().db, key);
        return true;
    }

private:
    // The column shares add up to 1.0 (0.28 plus four times 0.18). The aTorol entry carries no run
    // here, while the print and count entries call the members below.
    static Config listConfig() {
        return {.window = "Tfrm_TorzsGyujto",
                .caption = "Raktári készletek",
                .table = "gyujto",
                .keyField = "gyujto",
                .columns = {{"gyujto_kod", "kód", ListColumn::Text, 0.18},
                            {"gyujto_nev", "megnevezés", ListColumn::Text, 0.28},
                            {"minkeszlet", "min.készlet", ListColumn::Quantity, 0.18},
                            {"db", "készlet", ListColumn::Quantity, 0.18},
                            {"ar", "besz.ár", ListColumn::Quantity, 0.18}},
                .sortField = "gyujto_kod",
                .softDeleted = true,
                .designSize = {780, 560},
                .actions = {{.name = "aTorol", .caption = "Töröl", .hint = "Sor törlése"},
                            PrintListAction(CallMember(&Tfrm_TorzsGyujto::printStock),
                                            "Pillanatnyi készletek"),
                            {.name = "aKeszletModosit",
                             .caption = "Klt módosít",
                             .icon = QStyle::SP_FileDialogListView,
                             .hint = "Készletek módosítása",
                             .run = CallMember(&Tfrm_TorzsGyujto::countStock)}}};
    }

    void printStock() { RunCatalogueReport(app(), "qrNyomKlt"); }

    // OpenStockCount returns false only when the stock right is missing. Otherwise the list is
    // re-read so that the db column shows any counts applied in the count window.
    void countStock() {
        if (OpenStockCount(app(), this))
            reload();
    }
};

// The list is modal for this call, and the result of open is passed through.
int OpenCollectorList(AppContext& app, int key, bool selectMode, QWidget* parent) {
    Tfrm_TorzsGyujto w(app, parent);
    return w.open(key, selectMode);
}

int OpenCollectorListPriced(AppContext& app, int key, bool selectMode, double& price,
                            QWidget* parent) {
    Tfrm_TorzsGyujto w(app, parent);
    const int chosen = w.open(key, selectMode);
    if (chosen >= 0)
        price = w.currentField(lit("ar")).toDouble();
    return chosen;
}
