/*
 * Edit windows and list windows for the simple master tables: units, categories, storno reasons,
 * waiters, guest tables and payment methods. Each list is described by a function-local static
 * MasterList. It holds a TListWindow config, a runEdit instance that builds the matching edit
 * window, and optional new-row defaults and delete function. TMasterList forwards the list
 * window's hooks to these. Each edit window binds to its table with setTarget, fills its fields
 * from the given row and returns the values to save from values(); some override post to refuse a
 * save before TEditWindow::post runs.
 */
#include "masterdata/ui/MasterLists.h"
#include "core/ui/InputDialog.h"

#include "cash/PaymentMethods.h"
#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/SqlHelpers.h"
#include "core/ui/EditWindow.h"
#include "core/ui/ListWindow.h"
#include "masterdata/MasterFlows.h"
#include "masterdata/ui/NtakFields.h"
#include "masterdata/ui/TablePlacement.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QStyle>

namespace {

// Builds QStrings from UTF-8 literals, so the accented captions and field names keep their
// letters.
QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// Edit window with one name field, as the units, categories and storno
// reasons lists use it.
class TNameEditWindow : public TEditWindow {
public:
    TNameEditWindow(AppContext& app, const QString& windowName, const QString& caption,
                    const QString& table, const QString& keyField, const QString& nameField,
                    const QString& nameLabel, const QVariantMap& row, bool insert, int key,
                    QWidget* parent)
        : TEditWindow(app, windowName, caption, parent), nameField_(nameField), row_(row) {
        // The target table and key are set before any field is added.
        setTarget(table, keyField, insert, key);
        name_ = addText(nameLabel, nameField);
        name_->setText(row.value(nameField).toString());
        setMinimumWidth(340);
    }

protected:
    QVariantMap values() const override {
        // On insert the values start from the whole row passed in, so defaults from newRowValues
        // (such as the storno key) are saved along with the name; on edit only the name is sent.
        QVariantMap v = isInsert() ? row_ : QVariantMap();
        v[nameField_] = name_->text();
        return v;
    }

    QString nameField_;
    // The row the window was opened with, kept only to seed an insert's values.
    QVariantMap row_;
    QLineEdit* name_;
};

class Tfrm_TorzsMe_Szerkeszt : public TNameEditWindow {
public:
    Tfrm_TorzsMe_Szerkeszt(AppContext& app, const QVariantMap& row, bool insert, int key,
                           QWidget* parent)
        : TNameEditWindow(app, lit("Tfrm_TorzsMe_Szerkeszt"), lit("Mértékegységek"), lit("mert"),
                          lit("mert"), lit("mert_nev"), lit("Mértékegység"), row, insert, key,
                          parent) {}
};

// A category with the NTAK mapping its items take (the items whose category
// code is the category's name) unless they have their own.
class Tfrm_TorzsKategoria_Szerkeszt : public TNameEditWindow {
public:
    Tfrm_TorzsKategoria_Szerkeszt(AppContext& app, const QVariantMap& row, bool insert, int key,
                                  QWidget* parent)
        : TNameEditWindow(app, lit("Tfrm_TorzsKategoria_Szerkeszt"), lit("Kategória"),
                          lit("kategoria"), lit("kategoria"), lit("kategoria_nev"),
                          lit("kategória"), row, insert, key, parent),
          ntak_(this, row, QString()) {
        setMinimumWidth(480);
    }

protected:
    QVariantMap values() const override {
        // The NTAK fields write their values over the map that already holds the name.
        QVariantMap v = TNameEditWindow::values();
        ntak_.write(v);
        return v;
    }
    // The && short-circuits, so when NtakFields::refused rejects the values nothing is posted;
    // values() is built again here for the check.
    bool post() override { return !NtakFields::refused(app(), values()) && TEditWindow::post(); }

private:
    NtakFields ntak_;
};

class Tfrm_TorzsStorno_Szerkeszt : public TNameEditWindow {
public:
    Tfrm_TorzsStorno_Szerkeszt(AppContext& app, const QVariantMap& row, bool insert, int key,
                               QWidget* parent)
        : TNameEditWindow(app, lit("Tfrm_TorzsStorno_Szerkeszt"), lit("Sztornó okok"),
                          lit("storno"), lit("storno"), lit("storno_nev"), lit("sztornó ok"), row,
                          insert, key, parent) {
        // The key is shown, read-only and skipped by Tab, above the reason.
        auto* id = new QLineEdit(this);
        // On insert the shown key is the NextId value that stornoReasonList's defaults put in the
        // row.
        id->setObjectName(lit("ed_storno"));
        id->setReadOnly(true);
        id->setFocusPolicy(Qt::NoFocus);
        QFont f = id->font();
        f.setBold(true);
        f.setPixelSize(15);
        id->setFont(f);
        id->setText(row.value(lit("storno")).toString());
        // Row 0 puts the key above the name row that the base constructor already added.
        form()->insertRow(0, lit("azonosító"), id);
    }
};

class Tfrm_TorzsPincer_Szerkeszt : public TEditWindow {
public:
    Tfrm_TorzsPincer_Szerkeszt(AppContext& app, const QVariantMap& row, bool insert, int key,
                               QWidget* parent)
        : TEditWindow(app, lit("Tfrm_TorzsPincer_Szerkeszt"), lit("Pincérek"), parent),
          key_(insert ? -1 : key) {
        setTarget(lit("pincer"), lit("pincer"), insert, key);
        name_ = addText(lit("pincér"), lit("pincer_nev"));
        name_->setText(row.value(lit("pincer_nev")).toString());
        pin_ = addText(lit("PIN kód"), lit("pin"), true);
        pin_->setMaxLength(10);
        SetMaskCharacter(pin_, QLatin1Char('*'));
        // The stored PIN is a hash and is never shown: an empty field keeps it.
        if (!insert)
            pin_->setPlaceholderText(lit("(változatlan)"));
        setMinimumWidth(340);
    }

protected:
    QVariantMap values() const override {
        // Unlike the name-only windows, the values do not start from the row; WaiterValues builds
        // them from the name, the typed PIN and the insert flag.
        return WaiterValues(app().db, name_->text(), pin_->text(), isInsert());
    }
    bool post() override {
        try {
            // A refused PIN keeps the window open with the PIN selected for retyping. A DbError is
            // shown and also stops the save.
            if (!WaiterPinFree(app(), pin_->text(), key_)) {
                pin_->setFocus();
                pin_->selectAll();
                return false;
            }
        } catch (const DbError& e) {
            app().ui.ErrorBox(e.message());
            return false;
        }
        return TEditWindow::post();
    }

private:
    int key_;
    QLineEdit* name_;
    QLineEdit* pin_;
};

class Tfrm_TorzsAsztal_Szerkeszt : public TEditWindow {
public:
    Tfrm_TorzsAsztal_Szerkeszt(AppContext& app, const QVariantMap& row, bool insert, int key,
                               QWidget* parent)
        : TEditWindow(app, lit("Tfrm_TorzsAsztal_Szerkeszt"), lit("Asztalok"), parent), row_(row) {
        setTarget(lit("asztal"), lit("asztal"), insert, key);
        name_ = addText(lit("asztal"), lit("asztal_nev"), true);
        name_->setText(row.value(lit("asztal_nev")).toString());
        takeAway_ = addCheck(lit("Elvisz?"));
        room_ = addCheck(lit("Szoba?"));
        paysAtOnce_ = addCheck(lit("Azonnal fizet (pl. bárpult)"));
        // The three check boxes are set from the row's kiszallitas, szoba and mostfizet values.
        setFlag(takeAway_, row.value(lit("kiszallitas")));
        setFlag(room_, row.value(lit("szoba")));
        setFlag(paysAtOnce_, row.value(lit("mostfizet")));
        setMinimumWidth(340);
    }

protected:
    QVariantMap values() const override {
        // On insert the defaults from NewGuestTableValues in the row are kept; the name and the
        // three flags always overwrite theirs.
        QVariantMap v = isInsert() ? row_ : QVariantMap();
        v[lit("asztal_nev")] = name_->text();
        v[lit("kiszallitas")] = flag(takeAway_);
        v[lit("szoba")] = flag(room_);
        v[lit("mostfizet")] = flag(paysAtOnce_);
        return v;
    }

private:
    QVariantMap row_;
    QLineEdit* name_;
    QCheckBox* takeAway_;
    QCheckBox* room_;
    QCheckBox* paysAtOnce_;
};

// A payment method: code (its first letter is its key in the payment
// window), name, kind, into the drawer, change (cash kinds only), active.
class Tfrm_TorzsFizmod_Szerkeszt : public TEditWindow {
public:
    Tfrm_TorzsFizmod_Szerkeszt(AppContext& app, const QVariantMap& row, bool insert, int key,
                               QWidget* parent)
        : TEditWindow(app, lit("Tfrm_TorzsFizmod_Szerkeszt"), lit("Fizetési módok"), parent),
          key_(insert ? -1 : key), row_(row) {
        setTarget(lit("fizetesimod"), lit("fizetesimod"), insert, key);
        code_ = addText(lit("kód"), lit("fizetesimod_kod"), true);
        // Stored code and name are trimmed before they are shown.
        code_->setText(row.value(lit("fizetesimod_kod")).toString().trimmed());
        name_ = addText(lit("megnevezés"), lit("fizetesimod_nev"));
        name_->setText(row.value(lit("fizetesimod_nev")).toString().trimmed());
        kind_ = new QComboBox(this);
        kind_->setObjectName(lit("cbFajta"));
        for (PaymentKind k : MethodKinds())
            kind_->addItem(PaymentKindName(k), PaymentKindCode(k));
        const int at = kind_->findData(row.value(lit("fajta")).toString().trimmed());
        // A stored kind code that matches no entry falls back to the first entry.
        kind_->setCurrentIndex(at < 0 ? 0 : at);
        addRow(lit("fajta"), kind_);
        drawer_ = addCheck(lit("Kasszába kerül"));
        change_ = addCheck(lit("Visszajáró adható (csak készpénz)"));
        active_ = addCheck(lit("Aktív"));
        setFlag(drawer_, row.value(lit("kasszaba")));
        setFlag(change_, row.value(lit("visszajar")));
        setFlag(active_, row.value(lit("aktiv")));
        // The connection keeps the change box in step with the kind; the direct call then sets its
        // starting state.
        QObject::connect(kind_, &QComboBox::currentIndexChanged, this, [this] { kindChanged(); });
        kindChanged();
        setMinimumWidth(380);
    }

protected:
    QVariantMap values() const override {
        QVariantMap v = isInsert() ? row_ : QVariantMap();
        // The typed fields are copied over the row's values key by key, so on insert the other
        // defaults survive and on edit only these fields are sent.
        const QVariantMap typed =
            PaymentMethodValues(code_->text(), name_->text(), kind(), drawer_->isChecked(),
                                change_->isChecked(), active_->isChecked());
        for (auto it = typed.begin(); it != typed.end(); ++it)
            v[it.key()] = it.value();
        return v;
    }
    bool post() override {
        try {
            // A non-empty refusal text blocks the save and puts the focus on the code field; a
            // DbError also blocks it.
            const QString refusal = PaymentMethodRefusal(app().db, values(), key_);
            if (!refusal.isEmpty()) {
                app().ui.ErrorBox(refusal);
                code_->setFocus();
                return false;
            }
        } catch (const DbError& e) {
            app().ui.ErrorBox(e.message());
            return false;
        }
        return TEditWindow::post();
    }

private:
    PaymentKind kind() const {
        // A code with no matching kind is treated as Other.
        return PaymentKindOfCode(kind_->currentData().toString()).value_or(PaymentKind::Other);
    }
    // Change is given only from cash.
    void kindChanged() {
        const bool cash = kind() == PaymentKind::CashHuf || kind() == PaymentKind::CashEur;
        // A non-cash kind also unchecks change, so a disabled box is never saved as set.
        change_->setEnabled(cash);
        if (!cash)
            change_->setChecked(false);
    }

    int key_;
    QVariantMap row_;
    QLineEdit* code_;
    QLineEdit* name_;
    QComboBox* kind_;
    QCheckBox* drawer_;
    QCheckBox* change_;
    QCheckBox* active_;
};

template <class EditWindow>
int runEdit(AppContext& app, QWidget* parent, const QVariantMap& row, bool insert, int key) {
    // Adapts the MasterList::edit signature to each window's constructor, which takes parent last;
    // the window lives on the stack and its run() result is returned.
    EditWindow w(app, row, insert, key, parent);
    return w.run();
}

} // namespace

// ---- the list windows -------------------------------------------------------

namespace {

// What a master list does beyond showing its rows.
struct MasterList {
    TListWindow::Config config;
    // Opens the edit window for a row; its result is returned from TListWindow::editRecord.
    int (*edit)(AppContext&, QWidget*, const QVariantMap& row, bool insert, int key);
    // The values a new row starts with.
    QVariantMap (*newValues)(AppContext&) = nullptr;
    // Deletes the row with the key; false when nothing was deleted. Without
    // it "Sor törlése" deletes the row for good, after the usage warning.
    bool (*remove)(AppContext&, int key) = nullptr;
};

class TMasterList : public TListWindow {
public:
    TMasterList(AppContext& app, const MasterList& list, QWidget* parent)
        : TListWindow(app, list.config, parent), list_(list) {}

protected:
    QVariantMap newRowValues() const override {
        // Without newValues a new row starts empty.
        return list_.newValues ? list_.newValues(app()) : QVariantMap();
    }
    int editRecord(const QVariantMap& row, bool insert, int key) override {
        return list_.edit(app(), this, row, insert, key);
    }
    bool deleteRecord(int key) override {
        // Without a remove function the row is deleted physically through the config's table and
        // key field.
        return list_.remove ? list_.remove(app(), key)
                            : DeleteRowPhysically(app(), config().table, config().keyField, key);
    }

public:
    // "Elhelyezés" of the tables list.
    void placeTables() {
        // Placement can change tables, so the list reloads afterwards.
        OpenTablePlacement(app(), this);
        reload();
    }

private:
    // A reference is enough because every MasterList passed in is a function-local static that
    // outlives the window.
    const MasterList& list_;
};

const MasterList& unitList() {
    // Clicking a column title does not re-sort this list.
    static const MasterList list{{.window = "Tfrm_TorzsMe",
                                  .caption = "Mértékegységek",
                                  .table = "mert",
                                  .keyField = "mert",
                                  .columns = {{"mert_nev", "mértékegység", ListColumn::Text}},
                                  .sortField = "mert_nev",
                                  .titleClickSorts = false,
                                  .designSize = {420, 420}},
                                 runEdit<Tfrm_TorzsMe_Szerkeszt>};
    return list;
}

const MasterList& categoryList() {
    // The NTAK main and sub category columns show the mapping edited through NtakFields.
    static const MasterList list{{.window = "Tfrm_TorzsKategoria",
                                  .caption = "Kategóriák",
                                  .table = "kategoria",
                                  .keyField = "kategoria",
                                  .columns = {{"kategoria_nev", "kategória", ListColumn::Text},
                                              {"ntakfokat", "NTAK főkategória", ListColumn::Text},
                                              {"ntakalkat", "NTAK alkategória", ListColumn::Text}},
                                  .sortField = "kategoria_nev",
                                  .designSize = {640, 420}},
                                 runEdit<Tfrm_TorzsKategoria_Szerkeszt>};
    return list;
}

const MasterList& stornoReasonList() {
    // This list has no search box.
    static const MasterList list{{.window = "Tfrm_TorzsStorno",
                                  .caption = "Sztornó okok",
                                  .table = "storno",
                                  .keyField = "storno",
                                  .columns = {{"storno_nev", "sztornó ok", ListColumn::Text}},
                                  .sortField = "storno_nev",
                                  .hasSearch = false,
                                  .slashStatus = true,
                                  .designSize = {420, 380}},
                                 runEdit<Tfrm_TorzsStorno_Szerkeszt>,
                                 // The edit window shows the key the new reason will get.
                                 [](AppContext& app) {
                                     // The next key is read when a new row starts, so the edit
                                     // window can show it before saving.
                                     return QVariantMap{{"storno", NextId(app.db, "storno")}};
                                 }};
    return list;
}

const MasterList& paymentMethodList() {
    static const MasterList list{{.window = "Tfrm_TorzsFizmod",
                                  .caption = "Fizetési módok",
                                  .table = "fizetesimod",
                                  .keyField = "fizetesimod",
                                  .columns = {{"fizetesimod_kod", "kód", ListColumn::Text},
                                              {"fizetesimod_nev", "fizetési mód", ListColumn::Text},
                                              {"fajta", "fajta", ListColumn::Text},
                                              {"kasszaba", "kasszába", ListColumn::Flag},
                                              {"visszajar", "visszajáró", ListColumn::Flag},
                                              {"aktiv", "aktív", ListColumn::Flag}},
                                  .sortField = "fizetesimod_nev",
                                  .hideEditInSelect = true,
                                  .designSize = {620, 420}},
                                 runEdit<Tfrm_TorzsFizmod_Szerkeszt>,
                                 // A new method starts as an active card method.
                                 [](AppContext&) {
                                     // Flags are stored as "I" or "N" text.
                                     return QVariantMap{
                                         {"fajta", PaymentKindCode(PaymentKind::BankCard)},
                                         {"kasszaba", "N"},
                                         {"visszajar", "N"},
                                         {"aktiv", "I"}};
                                 }};
    return list;
}

const MasterList& waiterList() {
    static const MasterList list{{.window = "Tfrm_TorzsPincer",
                                  .caption = "Pincérek",
                                  .table = "pincer",
                                  .keyField = "pincer",
                                  .columns = {{"pincer_nev", "pincér", ListColumn::Text}},
                                  .sortField = "pincer_nev",
                                  .hideEditInSelect = true,
                                  .designSize = {420, 420}},
                                 runEdit<Tfrm_TorzsPincer_Szerkeszt>};
    return list;
}

const MasterList& tableList() {
    // Guest tables are soft deleted through DeleteGuestTable, the search action is hidden, and F4
    // opens the placement window.
    static const MasterList list{{.window = "Tfrm_TorzsAsztal",
                                  .caption = "Asztalok",
                                  .table = "asztal",
                                  .keyField = "asztal",
                                  .columns = {{"asztal_nev", "asztal", ListColumn::Text},
                                              {"kiszallitas", "kiszállítás", ListColumn::Flag},
                                              {"szoba", "szoba?", ListColumn::Flag},
                                              {"mostfizet", "most fizet?", ListColumn::Flag}},
                                  .sortField = "asztal_nev",
                                  .softDeleted = true,
                                  .hideEditInSelect = true,
                                  .designSize = {560, 460},
                                  .hiddenActions = {"aKeres"},
                                  .actions = {{.name = "aElhelyez",
                                               .caption = "Elhelyezés",
                                               .key = Qt::Key_F4,
                                               .icon = QStyle::SP_DesktopIcon,
                                               .run = CallMember(&TMasterList::placeTables)}}},
                                 runEdit<Tfrm_TorzsAsztal_Szerkeszt>,
                                 [](AppContext&) { return NewGuestTableValues(); },
                                 DeleteGuestTable};
    return list;
}

int openList(const MasterList& list, AppContext& app, int key, bool selectMode, QWidget* parent) {
    // The window is a stack object; open returns what the window gives back, which OpenItemList's
    // header describes as the chosen key or -1.
    TMasterList w(app, list, parent);
    return w.open(key, selectMode);
}

} // namespace

int OpenUnitList(AppContext& app, int key, bool selectMode, QWidget* parent) {
    return openList(unitList(), app, key, selectMode, parent);
}

int OpenTableList(AppContext& app, int key, bool selectMode, QWidget* parent) {
    return openList(tableList(), app, key, selectMode, parent);
}

int OpenTableListNamed(AppContext& app, int key, bool selectMode, QString& name, QWidget* parent) {
    TMasterList w(app, tableList(), parent);
    // The name is read from the window's current row after open returns and is set only when a key
    // was returned.
    const int chosen = w.open(key, selectMode);
    if (chosen >= 0)
        name = w.currentField(lit("asztal_nev")).toString();
    return chosen;
}

int OpenCategoryList(AppContext& app, int key, bool selectMode, QWidget* parent) {
    return openList(categoryList(), app, key, selectMode, parent);
}

int OpenWaiterList(AppContext& app, int key, bool selectMode, QWidget* parent) {
    return openList(waiterList(), app, key, selectMode, parent);
}

int OpenStornoReasonList(AppContext& app, int key, bool selectMode, QWidget* parent) {
    return openList(stornoReasonList(), app, key, selectMode, parent);
}

int PickStornoReasonForLine(AppContext& app, const QString& line, QWidget* parent) {
    // Always opens in select mode with no row preselected; the caption names the line only when
    // one is given.
    TMasterList w(app, stornoReasonList(), parent);
    if (!line.isEmpty())
        w.setCaption(QStringLiteral("Sztornó oka: ") + line);
    return w.open(-1, true);
}

int OpenPaymentMethodList(AppContext& app, int key, bool selectMode, QWidget* parent) {
    return openList(paymentMethodList(), app, key, selectMode, parent);
}
