/*
 * Builds and reads the four NTAK rows of an item or category edit window. The constructor creates
 * the controls, fills them from the row and adds them to the window, and write copies the choices
 * back into a value map. The subcategory list is rebuilt from the chosen main category each time
 * that changes.
 */
#include "masterdata/ui/NtakFields.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/NtakCodes.h"
#include "core/ui/EditWindow.h"
#include "core/ui/FocusColour.h"
#include "masterdata/NtakMapping.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

QString lit(const char* s) {
    return QString::fromUtf8(s);
}

QComboBox* fixedCombo(TEditWindow* w, const QString& name) {
    auto* c = new QComboBox(w);
    c->setObjectName(name);
    c->setEditable(false);
    c->setMinimumWidth(260);
    InstallFocusColour(c);
    return c;
}

// Selects the item whose data is the code; a stored code the lists do not
// know is shown and kept as it is, so that the check names it.
void select(QComboBox* c, const QString& code) {
    int i = c->findData(code);
    if (i < 0) {
        c->addItem(code, code);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

} // namespace

NtakFields::NtakFields(TEditWindow* w, const QVariantMap& row, const QString& inheritedText) {
    // The main and unit lists start with an item of empty data, shown with this text, so leaving
    // it chosen writes an empty code.
    const QString empty = inheritedText;
    main_ = fixedCombo(w, lit("ed_ntakfokat"));
    main_->addItem(empty, QString());
    for (const ntak::MainCategory& m : ntak::MainCategories())
        main_->addItem(lit("%1 (%2)").arg(m.code, m.name), m.code);
    sub_ = fixedCombo(w, lit("ed_ntakalkat"));
    unit_ = fixedCombo(w, lit("ed_ntakegyseg"));
    unit_->addItem(empty, QString());
    for (const QString& u : ntak::Units())
        unit_->addItem(u, u);
    amount_ = new QLineEdit(w);
    amount_->setObjectName(lit("ed_ntakmennyiseg"));
    amount_->setMaxLength(12);
    InstallFocusColour(amount_);

    // The main category is chosen before the subcategories are filled, and they are filled before
    // the stored subcategory is selected; otherwise select would append that stored code as an
    // unknown one.
    select(main_, row.value(lit("ntakfokat")).toString().trimmed());
    fillSubcategories();
    select(sub_, row.value(lit("ntakalkat")).toString().trimmed());
    select(unit_, row.value(lit("ntakegyseg")).toString().trimmed());
    const QVariant amount = row.value(lit("ntakmennyiseg"));
    // A null amount shows an empty field, and write turns an empty field back into null.
    amount_->setText(amount.isNull() ? QString() : FormatGeneral(amount.toDouble()));

    // Connected only after the stored values are set, so the initial selection does not rebuild
    // the list a second time.
    QObject::connect(main_, &QComboBox::currentIndexChanged, w, [this] { fillSubcategories(); });
    w->addRow(lit("NTAK főkategória"), main_);
    w->addRow(lit("NTAK alkategória"), sub_);
    w->addRow(lit("NTAK mértékegység"), unit_);
    w->addRow(lit("NTAK mennyiség / db"), amount_);
}

void NtakFields::fillSubcategories() {
    // The chosen subcategory stays chosen when the new main category also lists it; otherwise the
    // empty first item is chosen.
    const QString kept = sub_->currentData().toString();
    sub_->clear();
    sub_->addItem(QString(), QString());
    if (const ntak::MainCategory* m = ntak::FindMainCategory(main_->currentData().toString()))
        for (const QString& s : m->subcategories)
            sub_->addItem(s, s);
    const int i = sub_->findData(kept);
    sub_->setCurrentIndex(i < 0 ? 0 : i);
}

void NtakFields::write(QVariantMap& v) const {
    v[lit("ntakfokat")] = main_->currentData().toString();
    v[lit("ntakalkat")] = sub_->currentData().toString();
    v[lit("ntakegyseg")] = unit_->currentData().toString();
    const QString amount = amount_->text().trimmed();
    // The amount is stored as the trimmed text, not as a number.
    v[lit("ntakmennyiseg")] = amount.isEmpty() ? QVariant() : QVariant(amount);
}

bool NtakFields::refused(AppContext& app, const QVariantMap& values) {
    const QString refusal = NtakMappingRefusal(values);
    if (refusal.isEmpty())
        return false;
    app.ui.ErrorBox(refusal);
    return true;
}
