/*
 * Manages a booking table that holds one row per date and one column per room, the column name
 * being "sz" followed by the room key. PrepareBookingGrid deletes old rows and adds missing ones
 * from today through kBookingDaysAhead days. ReadBookingGrid finds the room columns in the table's
 * schema rather than in the room list, and turns the table into the grid. The write paths update
 * existing date rows only, so a day with no row gets no booking. They skip rooms that have no
 * column at all. BookRoom asks for a guest and a period and checks for overwrites before writing,
 * while ClearBooking empties a single cell.
 */
#include "rooms/Bookings.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/RowReader.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "core/Values.h"
#include "rooms/Rooms.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace {

const QString kNoRoom = QStringLiteral("Nincs kiválasztva szoba");

// The room key of a booking column ("sz12" -> 12), or -1.
int RoomOfColumn(const QString& column) {
    // The match is case-insensitive and must cover the whole name: "SZ7" and "sz007" give 7, while
    // "sz" or "sz7a" give -1.
    static const QRegularExpression re(QStringLiteral("^sz(\\d+)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(column);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The room's booking column; empty when the grid has none for it (a room
// brought in from elsewhere), which books nothing.
QString ColumnOf(Database& db, int szoba) {
    const QString column = BookingColumn(szoba);
    return db.hasColumn(QStringLiteral("szobafoglal"), column) ? column : QString();
}

} // namespace

// QVector::value and QHash::value return defaults when an index or key is out of range, so a cell
// outside the grid reads as free. A guest key with no customer name shows as its number, so 42
// gives "42".
QString BookingGrid::guestName(int day, int room) const {
    const int guest = guests.value(day).value(room);
    if (guest <= 0)
        return {};
    return customerNames.value(guest, QString::number(guest));
}

void PrepareBookingGrid(Database& db, const QDate& today) {
    UnitOfWork uow(db);
    // Only rows strictly older than today minus 3 are deleted: on the 10th, rows up to the 6th go
    // and the 7th stays.
    db.exec(QStringLiteral("DELETE FROM szobafoglal WHERE datum < ?;"),
            {today.addDays(-kBookingDaysBack)});
    // The dates already present from today onward are collected, so the loop inserts only the
    // missing days and never a duplicate date.
    QSet<QDate> have;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT datum FROM szobafoglal WHERE datum >= ?;"), {today});
    const RowReader field(q);
    while (q.next())
        have.insert(DateFromStore(field["datum"]));
    // The bound is inclusive, so today through today + 60 makes 61 days.
    for (int i = 0; i <= kBookingDaysAhead; ++i) {
        const QDate day = today.addDays(i);
        if (!have.contains(day))
            db.exec(QStringLiteral("INSERT INTO szobafoglal (datum) VALUES (?);"), {day});
    }
    uow.commit();
}

BookingGrid ReadBookingGrid(Database& db, const QDate& today) {
    BookingGrid g;
    QList<std::pair<int, QString>> columns;
    // Room columns come from the table's schema. Sorting the (key, name) pairs orders the grid's
    // columns by room key.
    for (const QString& c : db.columns(QStringLiteral("szobafoglal"))) {
        const int room = RoomOfColumn(c);
        if (room >= 0)
            columns.append({room, c});
    }
    std::sort(columns.begin(), columns.end());
    QHash<int, QString> names;
    QSqlQuery rq = db.exec(QStringLiteral("SELECT szoba, szoba_nev FROM szoba;"));
    const RowReader rqField(rq);
    while (rq.next())
        names.insert(rqField["szoba"].toInt(), rqField["szoba_nev"].toString());
    QStringList select{QStringLiteral("datum")};
    for (const auto& [room, column] : columns) {
        g.rooms << room;
        // A room column with no matching room row is titled with the column name itself, such as
        // "sz12".
        g.roomNames << names.value(room, column);
        select << column;
    }
    // The selected column names come from the schema matches above. The date condition is strictly
    // later than today minus 3, so on the 10th the grid starts with the 8th, although the 7th's
    // row is kept.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM szobafoglal WHERE datum > ? "
                                         "ORDER BY datum;")
                              .arg(select.join(QStringLiteral(", "))),
                          {today.addDays(-kBookingDaysBack)});
    const RowReader field(q);
    while (q.next()) {
        g.days << DateFromStore(field["datum"]);
        QVector<int> row(g.rooms.size());
        // select[0] is datum, hence the offset of one. A NULL cell becomes the free value that
        // guestName treats as empty, since it shows nothing for 0 or less.
        for (int i = 0; i < g.rooms.size(); ++i)
            row[i] = VarInt(field[select[i + 1]]);
        g.guests << row;
    }
    g.customerNames = CustomerNames(db);
    return g;
}

// Counts the days in from..to whose cell holds another guest; days already booked for this same
// guest and empty days are not counted. A room without a column gives 0.
int DaysBookedForOthers(Database& db, int szoba, int guest, const QDate& from, const QDate& to) {
    const QString column = ColumnOf(db, szoba);
    if (column.isEmpty())
        return 0;
    return SqlInt(db,
                  QStringLiteral("SELECT COUNT(*) FROM szobafoglal WHERE datum >= ? AND "
                                 "datum <= ? AND %1 IS NOT NULL AND %1 <> ?;")
                      .arg(column),
                  0, {from, to, guest});
}

// The overwrite question defaults to No, and it is asked only when at least one day belongs to
// someone else.
bool ConfirmOverwrite(AppContext& app, int szoba, int guest, const QDate& from, const QDate& to) {
    const int days = DaysBookedForOthers(app.db, szoba, guest, from, to);
    if (days == 0)
        return true;
    return app.ui.ConfirmBoxDefaultNo(
        QStringLiteral("A szoba ebben az időszakban %1 napra már más vendégre van foglalva.\r\n"
                       "Felülírja azokat a foglalásokat?")
            .arg(days),
        QStringLiteral("Figyelmeztetés"));
}

// Empty days and other guests' days in from..to are overwritten alike. A room without a column
// writes nothing and raises no error.
void WriteBooking(Database& db, int szoba, int guest, const QDate& from, const QDate& to) {
    const QString column = ColumnOf(db, szoba);
    if (column.isEmpty())
        return;
    db.exec(QStringLiteral("UPDATE szobafoglal SET %1 = ? WHERE datum >= ? AND datum <= ?;")
                .arg(column),
            {guest, from, to});
}

// A negative result from PickGuest means the pick was cancelled. Both ends of the period start at
// `start`, and a period with from later than to is rejected with an error box.
bool AskGuestAndPeriod(AppContext& app, const QDate& start, int& guest, QDate& from, QDate& to) {
    guest = PickGuest(app);
    if (guest < 0)
        return false;
    from = start;
    to = start;
    if (!app.ui.AskPeriod(from, to))
        return false;
    if (from > to) {
        app.ui.ErrorBox(QStringLiteral("Helytelen intervallum."));
        return false;
    }
    return true;
}

// ConfirmOverwrite sits inside the try because it queries the database; the question is asked
// before the unit of work opens, and only the update runs inside it.
bool BookRoom(AppContext& app, int szoba, const QDate& day) {
    if (szoba <= 0) {
        app.ui.ErrorBox(kNoRoom);
        return false;
    }
    int guest = -1;
    QDate from, to;
    if (!AskGuestAndPeriod(app, day, guest, from, to))
        return false;
    try {
        if (!ConfirmOverwrite(app, szoba, guest, from, to))
            return false;
        UnitOfWork uow(app.db);
        WriteBooking(app.db, szoba, guest, from, to);
        uow.commit();
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    return true;
}

// Clears the given day only, without a unit of work; a room without a column returns false with no
// message.
bool ClearBooking(AppContext& app, int szoba, const QDate& day) {
    if (szoba <= 0) {
        app.ui.ErrorBox(kNoRoom);
        return false;
    }
    try {
        const QString column = ColumnOf(app.db, szoba);
        if (column.isEmpty())
            return false;
        app.db.exec(QStringLiteral("UPDATE szobafoglal SET %1 = NULL WHERE datum = ?;").arg(column),
                    {day});
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    return true;
}
