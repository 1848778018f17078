/*
 * Moves a table's unpaid, not deleted order lines onto a room's account. It first checks that the
 * room is occupied, then sums the lines into one row per date, shift, waiter and item. Each group
 * is inserted as a room charge with consecutive keys, and the total is added to the room's
 * balance. It opens no unit of work of its own and leaves the table's order lines as they are.
 */
#include "rooms/RoomCharge.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/RowReader.h"
#include "core/SqlHelpers.h"

#include <QSqlQuery>
#include <vector>

namespace {

struct Group {
    QVariant datum;
    QVariant muszak;
    QVariant pincer;
    QVariant cikkazon;
    qint64 db = 0;
    double ar = 0;
};

} // namespace

double ChargeTableToRoom(Database& db, int szoba, int asztal, int billNo) {
    // An unknown room returns the empty default and fails this test in the same way as an
    // unoccupied one.
    if (SqlStr(db, QStringLiteral("SELECT foglalt FROM szoba WHERE szoba = ?;"), {}, {szoba}) !=
        QLatin1String("I"))
        throw DbError(QStringLiteral("A választott szobában már nem lakik vendég."));
    std::vector<Group> groups;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT datum, muszak, pincer, cikkazon, SUM(db) AS pieces, "
                               "SUM(db * ar) AS amount "
                               "FROM rendelma WHERE fizetve = 'N' AND torolve = 'N' AND asztal = ? "
                               "GROUP BY datum, muszak, pincer, cikkazon "
                               "ORDER BY datum, muszak, pincer, cikkazon;"),
                {asztal});
    const RowReader field(q);
    while (q.next())
        groups.push_back({field["datum"], field["muszak"], field["pincer"], field["cikkazon"],
                          qRound64(field["pieces"].toDouble()), field["amount"].toDouble()});
    // With no lines, nothing is inserted and the balance is left as it is.
    if (groups.empty())
        return 0;
    // Keys start at NextId and go up by one for each inserted group.
    int key = NextId(db, QStringLiteral("szobarendel"));
    double sum = 0;
    for (const Group& g : groups) {
        db.exec(
            QStringLiteral("INSERT INTO szobarendel (szobarendel, szoba, asztal, datum, "
                           "muszak, pincer, rendeles, cikkazon, db, ar, fizetve, torolve) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', 'N');"),
            {key++, szoba, asztal, g.datum, g.muszak, g.pincer, billNo, g.cikkazon, g.db, g.ar});
        sum += g.ar;
    }
    // COALESCE treats a NULL balance as 0 before the sum is added.
    db.exec(QStringLiteral("UPDATE szoba SET osszeg = COALESCE(osszeg, 0) + ? WHERE szoba = ?;"),
            {sum, szoba});
    return sum;
}
