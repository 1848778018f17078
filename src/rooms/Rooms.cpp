/*
 * Reads and changes the rooms of the szoba table and keeps each room's column in the szobafoglal
 * booking grid in step with its row. Creating a room inserts the row and adds its "sz<key>" column
 * in one unit of work, and deleting drops the column and then the row in one unit. Arrival and
 * departure switch foglalt between 'I' and 'N' with conditional UPDATEs; the affected-row count
 * tells whether another till changed the room first. The UI-facing functions check a ReadRoomState
 * snapshot before any dialog, decide again inside the unit, report refusals and DbError through
 * app.ui, and return false.
 */
#include "rooms/Rooms.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/RowPost.h"
#include "core/RowReader.h"
#include "core/Schema.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "core/Values.h"
#include "rooms/Bookings.h"

#include <QSqlQuery>

namespace {

// Refusal texts shared by GuestArrives and GuestLeaves; after a failed departure update
// GuestLeaves picks between the last two.
const QString kNotFree = QStringLiteral("Ez a szoba nem szabad");
const QString kNotOccupied = QStringLiteral("Ez a szoba nem foglalt");
const QString kUnpaid = QStringLiteral("Még van kifizetetlen tartozás");

// A room that is not found reads as exists false, not occupied and balance 0, so DeleteRefusal
// lets it through and DeleteRoom stops on exists instead.
struct RoomState {
    bool exists = false;
    bool occupied = false;
    double balance = 0;
};

RoomState ReadRoomState(Database& db, int szoba) {
    RoomState s;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT foglalt, osszeg FROM szoba WHERE szoba = ?;"), {szoba});
    const RowReader field(q);
    if (q.next()) {
        s.exists = true;
        // Only the exact text "I" counts as occupied; NULL or any other value reads as free, which
        // matches the NULL-tolerant WHERE of the arrival UPDATE.
        s.occupied = field["foglalt"].toString() == QLatin1String("I");
        s.balance = VarFloat(field["osszeg"]);
    }
    return s;
}

// Why a room may not be deleted; empty when it may.
QString DeleteRefusal(const RoomState& s) {
    // The guest check comes first, so an occupied room that also has a balance gets the guest
    // message. The balance test is exact: a balance of 0.5 refuses as well.
    if (s.occupied)
        return QStringLiteral("A szobában vendég lakik, ezért nem törölhető.");
    if (s.balance != 0)
        return QStringLiteral("A szobának kifizetetlen egyenlege van (%1 Ft), ezért nem "
                              "törölhető.")
            .arg(FormatNumber(s.balance, QStringLiteral("### ### ##0")));
    return {};
}

} // namespace

QString BookingColumn(int szoba) {
    return QStringLiteral("sz%1").arg(szoba);
}

// The left outer join keeps free rooms, whose ugyfel is NULL, with an empty guest name. The filter
// is literal SQL, so the parameter list is empty.
ListQuery RoomListQuery(bool occupiedOnly) {
    QString sql = QStringLiteral(
        "SELECT szoba.szoba, szoba.szoba_nev, szoba.ugyfel, ugyfel.ugyfel_nev, szoba.foglalt, "
        "szoba.tol, szoba.ig, szoba.megjegyzes, szoba.osszeg FROM szoba "
        "LEFT OUTER JOIN ugyfel ON (ugyfel.ugyfel = szoba.ugyfel)");
    if (occupiedOnly)
        sql += QStringLiteral(" WHERE szoba.foglalt = 'I'");
    sql += QStringLiteral(" ORDER BY szoba.szoba;");
    return {sql, {}};
}

bool AnyRoomOccupied(Database& db) {
    return db.value(QStringLiteral("SELECT COUNT(*) FROM szoba WHERE foglalt = 'I';")).toInt() > 0;
}

// The row goes in first because its key names the new column. If PostRow or the column DDL throws,
// uow goes out of scope without commit.
int CreateRoom(Database& db, const QString& name, const QString& remark) {
    UnitOfWork uow(db);
    const QVariantMap values = {{QStringLiteral("szoba_nev"), name},
                                {QStringLiteral("megjegyzes"), remark},
                                {QStringLiteral("foglalt"), QStringLiteral("N")},
                                {QStringLiteral("osszeg"), 0.0}};
    const int key = PostRow(db, QStringLiteral("szoba"), QStringLiteral("szoba"), values, true,
                            true, -1, {{QStringLiteral("szoba_nev"), QStringLiteral("szoba")}});
    // For key 12 this adds an integer column sz12 to szobafoglal, written in the SQL the
    // database's dialect needs.
    db.exec(AddColumnSql(db.dialect(), QStringLiteral("szobafoglal"),
                         ColumnDef{BookingColumn(key), ColType::Int}));
    uow.commit();
    return key;
}

void UpdateRoom(Database& db, int szoba, const QString& name, const QString& remark) {
    PostRow(db, QStringLiteral("szoba"), QStringLiteral("szoba"),
            {{QStringLiteral("szoba_nev"), name}, {QStringLiteral("megjegyzes"), remark}}, false,
            false, szoba, {{QStringLiteral("szoba_nev"), QStringLiteral("szoba")}});
}

FutureBookings RoomFutureBookings(Database& db, int szoba, const QDate& today) {
    FutureBookings f;
    const QString column = BookingColumn(szoba);
    // The column name is pasted into the SQL text, so its existence is checked first. A room
    // without a column yields days 0 and a null first date rather than an SQL error.
    if (!db.hasColumn(QStringLiteral("szobafoglal"), column))
        return f;
    QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*) AS days, MIN(datum) AS first_day "
                                         "FROM szobafoglal WHERE datum >= ? AND %1 IS NOT NULL;")
                              .arg(column),
                          {today});
    const RowReader field(q);
    if (q.next()) {
        f.days = field["days"].toInt();
        f.first = DateFromStore(field["first_day"]);
    }
    return f;
}

bool DeleteRoom(AppContext& app, int szoba) {
    QString refusal = DeleteRefusal(ReadRoomState(app.db, szoba));
    if (!refusal.isEmpty()) {
        app.ui.ErrorBox(refusal);
        return false;
    }
    if (!app.ui.ConfirmBox(QStringLiteral("Valóban töröljem a sort?"),
                           QStringLiteral("Megerősítés")))
        return false;
    // Only days from today on are counted and warned about; cells of past days go with the column
    // without a question.
    const FutureBookings future = RoomFutureBookings(app.db, szoba, app.clock.today());
    if (future.days > 0 &&
        !app.ui.ConfirmBoxDefaultNo(
            QStringLiteral("A szobára még %1 napra van foglalás (az első: %2).\r\n"
                           "A foglalások is törlődnek. Valóban törli a szobát?")
                .arg(future.days)
                .arg(FormatDate(future.first, QStringLiteral("yyyy.mm.dd"))),
            QStringLiteral("Figyelmeztetés")))
        return false;

    // The unit opens only after the dialogs, so no transaction is held while the user answers, and
    // the refusal is decided again on a fresh read inside it.
    UnitOfWork uow(app.db);
    // Another till may have moved a guest in while the questions were open.
    const RoomState now = ReadRoomState(app.db, szoba);
    refusal = DeleteRefusal(now);
    if (!refusal.isEmpty()) {
        app.ui.ErrorBox(refusal);
        return false;
    }
    // A room already deleted by another till returns false without a message.
    if (!now.exists)
        return false;
    const QString column = BookingColumn(szoba);
    // Checked again so that a room whose column is missing can still lose its row.
    if (app.db.hasColumn(QStringLiteral("szobafoglal"), column))
        app.db.exec(DropColumnSql(QStringLiteral("szobafoglal"), column));
    app.db.exec(QStringLiteral("DELETE FROM szoba WHERE szoba = ?;"), {szoba});
    uow.commit();
    return true;
}

QHash<int, QString> CustomerNames(Database& db) {
    QHash<int, QString> names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ugyfel, ugyfel_nev FROM ugyfel;"));
    const RowReader field(q);
    while (q.next())
        names.insert(field["ugyfel"].toInt(), field["ugyfel_nev"].toString());
    return names;
}

int PickGuest(AppContext& app) {
    return app.ui.Pick(PickList::Customer, -1).key;
}

// This first test only refuses before any dialog; the conditional UPDATE below is the one that
// decides.
bool GuestArrives(AppContext& app, int szoba) {
    if (ReadRoomState(app.db, szoba).occupied) {
        app.ui.ErrorBox(kNotFree);
        return false;
    }
    int guest = -1;
    QDate from, to;
    // AskGuestAndPeriod fills guest, from and to; false means the user cancelled.
    if (!AskGuestAndPeriod(app, app.clock.today(), guest, from, to))
        return false;
    try {
        // ConfirmOverwrite runs inside the try so that its DbError is shown, but before the unit
        // opens, so no transaction waits on its question.
        if (!ConfirmOverwrite(app, szoba, guest, from, to))
            return false;
        UnitOfWork uow(app.db);
        // The room is taken only while it is still free: another till may
        // have moved a guest in meanwhile.
        QSqlQuery q = app.db.exec(
            QStringLiteral("UPDATE szoba SET foglalt = 'I', ugyfel = ?, tol = ?, ig = ? "
                           "WHERE szoba = ? AND (foglalt IS NULL OR foglalt <> 'I');"),
            {guest, from, to, szoba});
        // Zero rows means the room was taken or deleted since the first check. The unit is
        // destroyed uncommitted, so nothing is written.
        if (q.numRowsAffected() != 1) {
            app.ui.ErrorBox(kNotFree);
            return false;
        }
        // The grid days are written in the same unit; if this throws, the room flag is rolled back
        // with them before the catch shows the error.
        WriteBooking(app.db, szoba, guest, from, to);
        uow.commit();
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    return true;
}

bool GuestLeaves(AppContext& app, int szoba) {
    const RoomState s = ReadRoomState(app.db, szoba);
    if (!s.occupied) {
        app.ui.ErrorBox(kNotOccupied);
        return false;
    }
    // Like DeleteRefusal, this is an exact test: any non-zero balance, positive or negative, keeps
    // the guest in.
    if (s.balance != 0) {
        app.ui.ErrorBox(kUnpaid);
        return false;
    }
    try {
        UnitOfWork uow(app.db);
        // A room charge another till posted meanwhile keeps the guest in.
        QSqlQuery q =
            app.db.exec(QStringLiteral("UPDATE szoba SET foglalt = 'N', ugyfel = NULL, tol = NULL, "
                                       "ig = NULL WHERE szoba = ? AND foglalt = 'I' AND "
                                       "(osszeg IS NULL OR osszeg = 0);"),
                        {szoba});
        // After zero rows the room is read again to say why: still occupied means a charge arrived
        // meanwhile; otherwise the room was freed or deleted elsewhere.
        if (q.numRowsAffected() != 1) {
            const RoomState now = ReadRoomState(app.db, szoba);
            app.ui.ErrorBox(now.occupied ? kUnpaid : kNotOccupied);
            return false;
        }
        uow.commit();
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    return true;
}
