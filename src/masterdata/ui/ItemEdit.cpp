/*
 * Builds the "Árlista tétel" edit window for one cikkszam row on top of TEditWindow. The
 * constructor fills the fields from the row, values() gathers them back into a map of column
 * names, and post() first lets NtakFields refuse the mapping, then leaves the write to the base
 * class. The unit is kept as its key in unit_ and only its name is shown; the button next to it is
 * the one way to change it. EditItem loads the row, or the defaults of a new item, and returns
 * what the window's run() returns, or -1 when the row is gone.
 */
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/ListSource.h"
#include "core/Settings.h"
#include "core/SqlHelpers.h"
#include "core/ui/ComboFill.h"
#include "core/ui/EditWindow.h"
#include "core/ui/FocusColour.h"
#include "masterdata/Items.h"
#include "masterdata/ui/ItemLists.h"
#include "masterdata/ui/MasterLists.h"
#include "masterdata/ui/NtakFields.h"
#include "print/Printer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlRecord>
#include <QToolButton>
#include <QValidator>
#include <optional>

namespace {

QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// Upper-cases the text as it is typed and accepts any input.
class UpperValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// "Nincs nyomtatás" and the names of the printers 1 to 4 that are defined.
QStringList printerChoices(AppContext& app) {
    // Position 0 is "Nincs nyomtatás"; the radio buttons below use list positions as their ids.
    QStringList names{lit("Nincs nyomtatás")};
    for (int n = 1; n <= 4; ++n) {
        TNyomtato p;
        if (LoadPrinter(app, n, p))
            names << p.nyomtato_nev;
    }
    return names;
}

// A null value shows as an empty field rather than 0.
QString numberText(const QVariant& v) {
    return v.isNull() ? QString() : FormatGeneral(v.toDouble());
}

} // namespace

// "Árlista tétel": one item of the price list.
class Tfrm_TorzsCikkszam_Szerkeszt : public TEditWindow {
public:
    Tfrm_TorzsCikkszam_Szerkeszt(AppContext& app, const QVariantMap& row, bool insert, int key,
                                 QWidget* parent)
        : TEditWindow(app, lit("Tfrm_TorzsCikkszam_Szerkeszt"), lit("Árlista tétel"), parent),
          row_(row) {
        setTarget(lit("cikkszam"), lit("cikkazon"), insert, key);
        code_ = addText(lit("Azonosító"), lit("cikkszam"), true, 15);
        code_->setText(row.value(lit("cikkszam")).toString());
        name_ = addText(lit("Megnevezés"), lit("cikkszam_nev"));
        name_->setText(row.value(lit("cikkszam_nev")).toString());

        // The mert key of the item, possibly null when no unit is set.
        unit_ = row.value(lit("mert"));
        unitName_ = new QLineEdit(this);
        unitName_->setObjectName(lit("ed_mert_nev"));
        unitName_->setReadOnly(true);
        // Read only and outside the tab order: the name changes only through the picker button.
        unitName_->setFocusPolicy(Qt::NoFocus);
        auto* unitButton = new QToolButton(this);
        unitButton->setObjectName(lit("btnMert"));
        unitButton->setText(lit("..."));
        InstallFocusColour(unitButton);
        auto* unitRow = new QWidget(this);
        auto* ul = new QHBoxLayout(unitRow);
        ul->setContentsMargins(0, 0, 0, 0);
        ul->addWidget(unitName_, 1);
        ul->addWidget(unitButton);
        addRow(lit("Mértékegység"), unitRow);
        showUnitName();

        category_ = combo(lit("ed_kategoria"), false);
        // Offers the values already used in the column; the combo is editable, so a new value can
        // also be typed, up to 5 characters.
        FillCombo(category_, ItemColumnValues(app.db, lit("kategoria")));
        category_->setEditText(row.value(lit("kategoria")).toString());
        addRow(lit("Kategória"), category_);
        group_ = combo(lit("ed_pgepgyujto"), true);
        FillCombo(group_, ItemColumnValues(app.db, lit("pgepgyujto")));
        group_->setEditText(row.value(lit("pgepgyujto")).toString());
        addRow(lit("Pénztárgép gyűjtő"), group_);

        vat_ = addText(lit("Áfakulcs"), lit("afakulcs"));
        vat_->setText(numberText(row.value(lit("afakulcs"))));
        price_ = addText(lit("Ár"), lit("ar"), false, 16);
        price_->setText(numberText(row.value(lit("ar"))));

        service_ = addCheck(lit("Szervízdíj számítható erre"));
        discount_ = addCheck(lit("Kedvezmény adható ebből"));
        askPrice_ = addCheck(lit("Árra rákérdez"));
        setFlag(service_, row.value(lit("vanszerviz")));
        setFlag(discount_, row.value(lit("vankedv")));
        setFlag(askPrice_, row.value(lit("kellar")));
        ntak_.emplace(this, row, lit("(a kategóriából)"));

        auto* printers = new QWidget(this);
        auto* pl = new QGridLayout(printers);
        pl->setContentsMargins(0, 6, 0, 0);
        const QStringList choices = printerChoices(app);
        for (int n = 0; n < 4; ++n) {
            auto* box = new QGroupBox(lit("Nyomtatás %1.").arg(n + 1), printers);
            box->setObjectName(lit("rgPort%1").arg(n + 1));
            auto* bl = new QVBoxLayout(box);
            auto* group = new QButtonGroup(box);
            for (int i = 0; i < choices.size(); ++i) {
                auto* rb = new QRadioButton(choices[i], box);
                // A choice is never cut short ("Nincs nyomtatás", a long printer name).
                rb->setMinimumWidth(rb->sizeHint().width());
                group->addButton(rb, i);
                bl->addWidget(rb);
            }
            const QString field = lit("port%1").arg(n + 1);
            // Text that is not a number reads as 0, which selects "Nincs nyomtatás".
            const int stored = row.value(field).toString().toInt();
            // A choice beyond the printers defined here (another workstation's
            // list, or a printer removed since) is shown and kept as it is.
            if (stored >= choices.size()) {
                auto* rb = new QRadioButton(lit("%1. (nincs megadva)").arg(stored), box);
                group->addButton(rb, stored);
                bl->addWidget(rb);
            }
            bl->addStretch(1);
            // A negative stored value matches no button; the group then has no checked button and
            // values() leaves that port out.
            if (QAbstractButton* b = group->button(stored))
                b->setChecked(true);
            ports_[n] = group;
            pl->addWidget(box, 0, n);
        }
        // The four choices take the window's whole width, under the labels too.
        form()->addRow(printers);

        connect(unitButton, &QToolButton::clicked, this, [this] {
            // -1 tells the picker that no unit is set; a negative result means nothing was chosen
            // and unit_ stays as it was.
            const int chosen = this->app().ui.PickUnit(unit_.isNull() ? -1 : unit_.toInt());
            if (chosen >= 0) {
                unit_ = chosen;
                showUnitName();
            }
            // Focus moves to the category after the picker closes, whether or not a unit was
            // chosen.
            category_->setFocus();
        });
        setMinimumWidth(620);
    }

protected:
    QVariantMap values() const override {
        // A new item starts from its default row, so columns the window does not show are inserted
        // too; an edit sends only the columns shown, and the others keep their stored values.
        QVariantMap v = isInsert() ? row_ : QVariantMap();
        v[lit("cikkszam")] = code_->text();
        v[lit("cikkszam_nev")] = name_->text();
        v[lit("mert")] = unit_;
        v[lit("kategoria")] = category_->currentText();
        v[lit("pgepgyujto")] = group_->currentText();
        v[lit("afakulcs")] = vat_->text();
        v[lit("ar")] = price_->text();
        v[lit("vanszerviz")] = flag(service_);
        v[lit("vankedv")] = flag(discount_);
        v[lit("kellar")] = flag(askPrice_);
        for (int n = 0; n < 4; ++n) {
            const int id = ports_[n]->checkedId();
            // A group with no checked button is left out, so the column keeps its stored or
            // default value.
            if (id >= 0)
                v[lit("port%1").arg(n + 1)] = QString::number(id);
        }
        ntak_->write(v);
        return v;
    }
    // The NTAK check runs first and short-circuits: a refused mapping posts nothing.
    bool post() override { return !NtakFields::refused(app(), values()) && TEditWindow::post(); }
    // The item window shows the engine's message as it is.
    QString postErrorText(const QString& engineMessage) const override { return engineMessage; }

private:
    QComboBox* combo(const QString& name, bool upper) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        // Caps typed text at 5 characters; the list values are not cut.
        c->lineEdit()->setMaxLength(5);
        c->setMinimumWidth(140);
        if (upper)
            c->lineEdit()->setValidator(new UpperValidator(c));
        InstallFocusColour(c);
        return c;
    }

    void showUnitName() {
        unitName_->setText(LookupName(app().db, lit("mert"), lit("mert_nev"), lit("mert"), unit_));
    }

    QVariantMap row_;
    QVariant unit_;
    QLineEdit* code_;
    QLineEdit* name_;
    QLineEdit* unitName_;
    QComboBox* category_;
    QComboBox* group_;
    QLineEdit* vat_;
    QLineEdit* price_;
    QCheckBox* service_;
    QCheckBox* discount_;
    QCheckBox* askPrice_;
    QButtonGroup* ports_[4] = {};
    std::optional<NtakFields> ntak_;
};

int EditItem(AppContext& app, int key, QWidget* parent) {
    QVariantMap row;
    // A negative key means a new item.
    if (key < 0) {
        row = NewItemValues(app.beall);
    } else {
        row = ReadItemRow(app.db, key);
        // An empty row means the key was not found, so the window is not opened and -1 is
        // returned.
        if (row.isEmpty()) {
            app.ui.ErrorBox(lit("A tétel nem található, talán közben törölték."));
            return -1;
        }
    }
    Tfrm_TorzsCikkszam_Szerkeszt w(app, row, key < 0, key, parent);
    return w.run();
}
