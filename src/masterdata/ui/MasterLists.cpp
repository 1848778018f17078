#include "masterdata/ui/MasterLists.h"
#include "core/ui/InputDialog.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/SqlHelpers.h"
#include "core/ui/EditWindow.h"
#include "core/ui/ListWindow.h"
#include "masterdata/MasterFlows.h"
#include "masterdata/ui/TablePlacement.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QStyle>

namespace {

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
        setTarget(table, keyField, insert, key);
        name_ = addText(nameLabel, nameField);
        name_->setText(row.value(nameField).toString());
        setMinimumWidth(340);
    }

protected:
    QVariantMap values() const override {
        QVariantMap v = isInsert() ? row_ : QVariantMap();
        v[nameField_] = name_->text();
        return v;
    }

    QString nameField_;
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

class Tfrm_TorzsKategoria_Szerkeszt : public TNameEditWindow {
public:
    Tfrm_TorzsKategoria_Szerkeszt(AppContext& app, const QVariantMap& row, bool insert, int key,
                                  QWidget* parent)
        : TNameEditWindow(app, lit("Tfrm_TorzsKategoria_Szerkeszt"), lit("Kategória"),
                          lit("kategoria"), lit("kategoria"), lit("kategoria_nev"),
                          lit("kategória"), row, insert, key, parent) {}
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
        id->setObjectName(lit("ed_storno"));
        id->setReadOnly(true);
        id->setFocusPolicy(Qt::NoFocus);
        QFont f = id->font();
        f.setBold(true);
        f.setPixelSize(15);
        id->setFont(f);
        id->setText(row.value(lit("storno")).toString());
        form()->insertRow(0, lit("azonosító"), id);
    }
};

class Tfrm_TorzsPincer_Szerkeszt : public TEditWindow {
public:
    Tfrm_TorzsPincer_Szerkeszt(AppContext& app, const QVariantMap& row, bool insert, int key,
                               QWidget* parent)
        : TEditWindow(app, lit("Tfrm_TorzsPincer_Szerkeszt"), lit("Pincérek"), parent) {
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
        return WaiterValues(name_->text(), pin_->text(), isInsert());
    }

private:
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
        setFlag(takeAway_, row.value(lit("kiszallitas")));
        setFlag(room_, row.value(lit("szoba")));
        setFlag(paysAtOnce_, row.value(lit("mostfizet")));
        setMinimumWidth(340);
    }

protected:
    QVariantMap values() const override {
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

template <class EditWindow>
int runEdit(AppContext& app, QWidget* parent, const QVariantMap& row, bool insert, int key) {
    EditWindow w(app, row, insert, key, parent);
    return w.run();
}

} // namespace

// ---- the list windows -------------------------------------------------------

// A list whose "Sor törlése" deletes the row for good, after the usage warning.
class TRowDeletingList : public TListWindow {
public:
    using TListWindow::TListWindow;

protected:
    bool deleteRecord(int key) override {
        return DeleteRowPhysically(app(), config().table, config().keyField, key);
    }
};

class Tfrm_TorzsMe : public TRowDeletingList {
public:
    Tfrm_TorzsMe(AppContext& app, QWidget* parent)
        : TRowDeletingList(app, lit("Tfrm_TorzsMe"), parent) {
        Config c;
        c.caption = lit("Mértékegységek");
        c.table = c.keyField = lit("mert");
        c.columns = {{lit("mert_nev"), lit("mértékegység"), ListColumn::Text}};
        c.sortField = lit("mert_nev");
        c.titleClickSorts = false;
        c.designSize = QSize(420, 420);
        configure(c);
    }

protected:
    int editRecord(const QVariantMap& row, bool insert, int key) override {
        return runEdit<Tfrm_TorzsMe_Szerkeszt>(app(), this, row, insert, key);
    }
};

class Tfrm_TorzsKategoria : public TRowDeletingList {
public:
    Tfrm_TorzsKategoria(AppContext& app, QWidget* parent)
        : TRowDeletingList(app, lit("Tfrm_TorzsKategoria"), parent) {
        Config c;
        c.caption = lit("Kategóriák");
        c.table = c.keyField = lit("kategoria");
        c.columns = {{lit("kategoria_nev"), lit("kategória"), ListColumn::Text}};
        c.sortField = lit("kategoria_nev");
        c.designSize = QSize(420, 420);
        configure(c);
    }

protected:
    int editRecord(const QVariantMap& row, bool insert, int key) override {
        return runEdit<Tfrm_TorzsKategoria_Szerkeszt>(app(), this, row, insert, key);
    }
};

class Tfrm_TorzsStorno : public TRowDeletingList {
public:
    Tfrm_TorzsStorno(AppContext& app, QWidget* parent)
        : TRowDeletingList(app, lit("Tfrm_TorzsStorno"), parent) {
        Config c;
        c.caption = lit("Sztornó okok");
        c.table = c.keyField = lit("storno");
        c.columns = {{lit("storno_nev"), lit("sztornó ok"), ListColumn::Text}};
        c.sortField = lit("storno_nev");
        c.hasSearch = false;
        c.slashStatus = true;
        c.designSize = QSize(420, 380);
        configure(c);
    }

protected:
    // The edit window shows the key the new reason will get.
    QVariantMap newRowValues() const override {
        return {{lit("storno"), NextId(app().db, lit("storno"))}};
    }
    int editRecord(const QVariantMap& row, bool insert, int key) override {
        return runEdit<Tfrm_TorzsStorno_Szerkeszt>(app(), this, row, insert, key);
    }
};

class Tfrm_TorzsPincer : public TRowDeletingList {
public:
    Tfrm_TorzsPincer(AppContext& app, QWidget* parent)
        : TRowDeletingList(app, lit("Tfrm_TorzsPincer"), parent) {
        Config c;
        c.caption = lit("Pincérek");
        c.table = c.keyField = lit("pincer");
        c.columns = {{lit("pincer_nev"), lit("pincér"), ListColumn::Text}};
        c.sortField = lit("pincer_nev");
        c.hideEditInSelect = true;
        c.designSize = QSize(420, 420);
        configure(c);
    }

protected:
    int editRecord(const QVariantMap& row, bool insert, int key) override {
        return runEdit<Tfrm_TorzsPincer_Szerkeszt>(app(), this, row, insert, key);
    }
};

class Tfrm_TorzsAsztal : public TListWindow {
public:
    Tfrm_TorzsAsztal(AppContext& app, QWidget* parent)
        : TListWindow(app, lit("Tfrm_TorzsAsztal"), parent) {
        Config c;
        c.caption = lit("Asztalok");
        c.table = c.keyField = lit("asztal");
        c.columns = {{lit("asztal_nev"), lit("asztal"), ListColumn::Text},
                     {lit("kiszallitas"), lit("kiszállítás"), ListColumn::Flag},
                     {lit("szoba"), lit("szoba?"), ListColumn::Flag},
                     {lit("mostfizet"), lit("most fizet?"), ListColumn::Flag}};
        c.sortField = lit("asztal_nev");
        c.softDeleted = true;
        c.hideEditInSelect = true;
        c.designSize = QSize(560, 460);
        configure(c);
        action(lit("aKeres"))->setVisible(false);
        QAction* place = addAction(lit("aElhelyez"), lit("Elhelyezés"), Qt::Key_F4,
                                   style()->standardIcon(QStyle::SP_DesktopIcon));
        connect(place, &QAction::triggered, this, [this] {
            OpenTablePlacement(this->app(), this);
            reload();
        });
    }

protected:
    QVariantMap newRowValues() const override { return NewGuestTableValues(); }
    int editRecord(const QVariantMap& row, bool insert, int key) override {
        return runEdit<Tfrm_TorzsAsztal_Szerkeszt>(app(), this, row, insert, key);
    }
    bool deleteRecord(int key) override { return DeleteGuestTable(app(), key); }
};

int OpenUnitList(AppContext& app, int key, bool selectMode, QWidget* parent) {
    Tfrm_TorzsMe w(app, parent);
    return w.open(key, selectMode);
}

int OpenTableList(AppContext& app, int key, bool selectMode, QWidget* parent) {
    Tfrm_TorzsAsztal w(app, parent);
    return w.open(key, selectMode);
}

int OpenTableListNamed(AppContext& app, int key, bool selectMode, QString& name, QWidget* parent) {
    Tfrm_TorzsAsztal w(app, parent);
    const int chosen = w.open(key, selectMode);
    if (chosen >= 0)
        name = w.currentField(lit("asztal_nev")).toString();
    return chosen;
}

int OpenCategoryList(AppContext& app, int key, bool selectMode, QWidget* parent) {
    Tfrm_TorzsKategoria w(app, parent);
    return w.open(key, selectMode);
}

int OpenWaiterList(AppContext& app, int key, bool selectMode, QWidget* parent) {
    Tfrm_TorzsPincer w(app, parent);
    return w.open(key, selectMode);
}

int OpenStornoReasonList(AppContext& app, int key, bool selectMode, QWidget* parent) {
    Tfrm_TorzsStorno w(app, parent);
    return w.open(key, selectMode);
}
