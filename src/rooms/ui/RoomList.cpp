/*
 * Holds the Szobák list over RoomListQuery, its edit window and the room picker used for room
 * charges. Editing posts through CreateRoom or UpdateRoom and hands the new or unchanged key back
 * to the list, while deleting goes to DeleteRoom. F3, F4 and F6 run arrival, departure and the
 * account window on the current room through onRoom, which shows any DbError, reloads and locates
 * the same key again; F7 opens the booking grid. PickRoomNamed refuses before opening when a
 * charge picker would have no occupied room to offer, and on a choice returns the room's name
 * through its out parameter.
 */
#include "rooms/ui/RoomWindows.h"

#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/RowPost.h"
#include "core/Values.h"
#include "core/ui/EditWindow.h"
#include "core/ui/GridLook.h"
#include "core/ui/ListWindow.h"
#include "rooms/Rooms.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>

namespace {

QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// "Szoba adatok": the name and remark of a room, with its state shown.
class Tfrm_TorzsSzoba_Szerkeszt : public TEditWindow {
public:
    Tfrm_TorzsSzoba_Szerkeszt(AppContext& app, const QVariantMap& row, bool insert, int key,
                              QWidget* parent)
        : TEditWindow(app, lit("Tfrm_TorzsSzoba_Szerkeszt"), lit("Szoba adatok"), parent) {
        setTarget(lit("szoba"), lit("szoba"), insert, key);
        name_ = addText(lit("szoba"), lit("szoba_nev"));
        name_->setText(row.value(lit("szoba_nev")).toString());
        remark_ = addText(lit("megjegyzés"), lit("megjegyzes"));
        remark_->setText(row.value(lit("megjegyzes")).toString());
        auto* occupied = new QCheckBox(lit("foglalt?"), this);
        occupied->setObjectName(lit("cbFoglalt"));
        // The state fields are display only: occupancy, guest and balance change through arrival,
        // departure and payment, never in this window.
        occupied->setEnabled(false);
        setFlag(occupied, row.value(lit("foglalt")));
        addRow(occupied);
        addRow(lit("vendég"), shown(lit("edVendeg"), row.value(lit("ugyfel_nev")).toString()));
        addRow(lit("összeg"),
               shown(lit("edOsszeg"),
                     FormatNumber(VarFloat(row.value(lit("osszeg"))), lit("### ### ##0"))));
        setMinimumWidth(400);
    }

protected:
    // Tab from the last field starts again at the name: it never reaches
    // "OK", where a typed space would save the room.
    bool focusNextPrevChild(bool next) override {
        if (next && remark_->hasFocus()) {
            name_->setFocus(Qt::TabFocusReason);
            return true;
        }
        return TEditWindow::focusNextPrevChild(next);
    }

protected:
    // Only name and remark are returned as values, so saving here never touches foglalt, ugyfel or
    // osszeg.
    QVariantMap values() const override {
        return {{lit("szoba_nev"), name_->text()}, {lit("megjegyzes"), remark_->text()}};
    }

    // A new room gets its booking column in the same unit of work as its row.
    bool post() override {
        try {
            if (isInsert())
                saved_ = CreateRoom(app().db, name_->text(), remark_->text());
            else
                UpdateRoom(app().db, key_, name_->text(), remark_->text());
            // editRecord reads posted_ after run returns; a DbError leaves it false unless a later
            // post succeeds.
            posted_ = true;
            return true;
        } catch (const DbError& e) {
            app().ui.ErrorBox(postErrorText(e.message()));
            return false;
        }
    }

public:
    // Set by editRecord after construction because post uses this copy of the key; saved_ carries
    // the key CreateRoom returns.
    int key_ = -1;
    int saved_ = -1;
    bool posted_ = false;

private:
    // A value the window shows but does not edit: plain text in a sunken
    // frame, so that nobody tries to type into it.
    QLabel* shown(const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    }

    QLineEdit* name_;
    QLineEdit* remark_;
};

class Tfrm_TorzsSzoba : public TListWindow {
public:
    Tfrm_TorzsSzoba(AppContext& app, bool occupiedOnly, QWidget* parent)
        : TListWindow(app, listConfig(), parent), occupiedOnly_(occupiedOnly) {}

protected:
    ListQuery listQuery() const override { return RoomListQuery(occupiedOnly_); }

    void reload() override {
        try {
            TListWindow::reload();
        } catch (const DbError& e) {
            app().ui.ErrorBox(e.message());
        }
    }

    // Returns -1 when nothing was written; otherwise the key to locate, which is the new key for
    // an insert and the edited key for a change.
    int editRecord(const QVariantMap& row, bool insert, int key) override {
        Tfrm_TorzsSzoba_Szerkeszt w(app(), row, insert, key, this);
        w.key_ = key;
        w.run();
        if (!w.posted_)
            return -1;
        // A new room is free: the list of occupied rooms cannot show it.
        if (insert && occupiedOnly_)
            app().ui.InfoBox(lit("A szoba elkészült, de ez a lista csak azokat a szobákat mutatja, "
                                 "ahol vendég lakik. Szobára terhelni a vendég megérkezése után "
                                 "lehet (Szobák, F3 \u201eVendég megérkezik\u201d)."));
        // For an insert saved_ is used, since key is not the new room's key.
        return insert ? w.saved_ : key;
    }

    // DeleteRoom asks and reports by itself; its DbError goes on to the list window.
    bool deleteRecord(int key) override { return DeleteRoom(app(), key); }

private:
    static Config listConfig() {
        return {.window = "Tfrm_TorzsSzoba",
                .caption = "Szobák",
                .table = "szoba",
                .keyField = "szoba",
                .columns = {{"szoba_nev", "szoba", ListColumn::Text, 0.25},
                            {"ugyfel_nev", "vendég", ListColumn::Text, 0.27},
                            {"foglalt", "foglalt?", ListColumn::Flag, 0.10},
                            {"tol", "d.tól", ListColumn::Date, 0.12},
                            {"ig", "d.ig", ListColumn::Date, 0.12},
                            {"osszeg", "összeg", ListColumn::Money, 0.14}},
                // The search locates on the key order.
                .sortField = "szoba",
                .titleClickSorts = false,
                .designSize = {880, 460},
                .actions = {{.name = "aFoglal",
                             .caption = "Foglal",
                             .key = Qt::Key_F7,
                             .icon = QStyle::SP_FileDialogListView,
                             .run = CallMember(&Tfrm_TorzsSzoba::bookings)},
                            {.name = "aSzobaegyenleg",
                             .caption = "Szobaegyenleg",
                             .key = Qt::Key_F6,
                             .icon = QStyle::SP_FileDialogInfoView,
                             .run = CallMember(&Tfrm_TorzsSzoba::account)},
                            {.name = "aMegerkezik",
                             .caption = "Vendég megérkezik",
                             .key = Qt::Key_F3,
                             .icon = QStyle::SP_ArrowForward,
                             .run = CallMember(&Tfrm_TorzsSzoba::arrive)},
                            {.name = "aTavozik",
                             .caption = "Vendég távozik",
                             .key = Qt::Key_F4,
                             .icon = QStyle::SP_ArrowBack,
                             .run = CallMember(&Tfrm_TorzsSzoba::leave)}}};
    }

    // Runs a room action on the current room and shows the rows again.
    template <class F> void onRoom(F f) {
        const int key = currentKey();
        // A negative key means no current row, so nothing runs and the list is not reloaded.
        if (key < 0)
            return;
        try {
            f(key);
        } catch (const DbError& e) {
            app().ui.ErrorBox(e.message());
        }
        // The reload runs after an error box as well, so the list shows whatever the database now
        // holds; locateKey then brings the cursor back to the room.
        reload();
        locateKey(key);
    }

    // Needs no current room: the grid covers every room. The list reloads when the grid closes.
    void bookings() {
        OpenBookingGrid(app(), this);
        reload();
    }
    void account() {
        // The reload after the account window closes puts a payment into the összeg column.
        onRoom([this](int key) { OpenRoomAccount(app(), key, this); });
    }
    void arrive() {
        onRoom([this](int key) { GuestArrives(app(), key); });
    }
    void leave() {
        onRoom([this](int key) { GuestLeaves(app(), key); });
    }

    bool occupiedOnly_;
};

} // namespace

int OpenRoomList(AppContext& app, int key, bool selectMode, bool occupiedOnly, QWidget* parent) {
    Tfrm_TorzsSzoba w(app, occupiedOnly, parent);
    // Returns what the list window's open returns; PickRoomNamed treats a negative value as no
    // choice.
    return w.open(key, selectMode);
}

int PickRoomNamed(AppContext& app, int key, bool selectMode, QString& name, bool occupiedOnly,
                  QWidget* parent) {
    try {
        // Only the charge picker, in select mode over occupied rooms, checks first; without this
        // it would open an empty list.
        if (occupiedOnly && selectMode && !AnyRoomOccupied(app.db)) {
            app.ui.InfoBox(lit("Egyik szobában sem lakik vendég, így szobára nem lehet terhelni. "
                               "A vendég a Szobák listában érkezik meg (F3 \u201eVendég "
                               "megérkezik\u201d)."));
            return -1;
        }
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return -1;
    }
    Tfrm_TorzsSzoba w(app, occupiedOnly, parent);
    const int chosen = w.open(key, selectMode);
    // name keeps its old value when nothing was chosen; otherwise it is read from the list's
    // current row after the window has closed.
    if (chosen >= 0)
        name = w.currentField(lit("szoba_nev")).toString();
    return chosen;
}
