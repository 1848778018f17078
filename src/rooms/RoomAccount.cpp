/*
 * Reads a room account's unpaid charges and its header, formats them as a receipt-width
 * consumption list, prints it, and settles the account. ReadRoomCharges and the list query share
 * one SQL statement, so what is shown, printed and paid comes from the same selection.
 * PayRoomAccount first reads the amounts due to word its questions. It then reads the charges
 * again inside one unit of work, marks them paid, posts the sum as cash and sets the new balance.
 * The amounts must match what the user agreed to, or nothing is committed.
 */
#include "rooms/RoomAccount.h"

#include "cash/CashLedger.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/RowReader.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/UnitOfWork.h"
#include "core/Values.h"
#include "print/ListFrame.h"
#include "print/TextOutput.h"

#include <QSqlQuery>

namespace {

// The column count used for narrow receipts.
constexpr int kNarrowWidth = 24;

QString Whole(double v, const char* pattern = "######0") {
    return FormatNumber(v, QLatin1String(pattern));
}

} // namespace

// The left join keeps a charge whose item row is gone; its cikk_nev is then NULL and the item name
// reads as empty.
ListQuery RoomAccountQuery(int szoba) {
    return {QStringLiteral("SELECT szobarendel.szobarendel, szobarendel.datum, "
                           "szobarendel.muszak, cikkszam.cikkszam_nev AS cikk_nev, "
                           "szobarendel.db, szobarendel.ar FROM szobarendel "
                           "LEFT OUTER JOIN cikkszam ON (cikkszam.cikkazon = szobarendel.cikkazon) "
                           "WHERE szobarendel.torolve = 'N' AND szobarendel.fizetve = 'N' AND "
                           "szobarendel.szoba = ? ORDER BY szobarendel.szobarendel;"),
            {szoba}};
}

std::vector<RoomCharge> ReadRoomCharges(Database& db, int szoba) {
    const ListQuery lq = RoomAccountQuery(szoba);
    std::vector<RoomCharge> out;
    QSqlQuery q = db.exec(lq.sql, lq.params);
    const RowReader field(q);
    while (q.next()) {
        RoomCharge c;
        c.key = field["szobarendel"].toInt();
        c.datum = DateFromStore(field["datum"]);
        c.muszak = VarInt(field["muszak"]);
        c.item = field["cikk_nev"].toString();
        c.db = VarInt(field["db"]);
        c.ar = VarFloat(field["ar"]);
        out.push_back(c);
    }
    return out;
}

RoomHeader ReadRoomHeader(Database& db, int szoba) {
    RoomHeader h;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT szoba_nev, osszeg FROM szoba WHERE szoba = ?;"), {szoba});
    const RowReader field(q);
    if (q.next()) {
        h.name = field["szoba_nev"].toString();
        h.balance = VarFloat(field["osszeg"]);
    }
    return h;
}

// Charges come in key order, not date order, so a header is written each time the date changes: a
// date that comes back after another gets a second header.
QStringList ConsumptionListText(const AppContext& app, const QString& roomName,
                                const std::vector<RoomCharge>& charges) {
    const TBeall& b = app.beall;
    const int width = b.NarrowReceipt ? kNarrowWidth : ReceiptWidth(b);
    QStringList list;
    list << QString() << QString();
    for (const QString& line : {b.Tulajdonos, b.TulCim, b.TulTel})
        list << CenterText(line, width);
    list << QString() << CenterText(roomName + QStringLiteral(" fogyasztási lista"), width)
         << QString() << QString();
    // The columns are 20 wide for the item, then 7, 6 and 7, which makes 40 characters.
    list << QStringLiteral("tétel                 menny   eár  érték");
    double total = 0;
    QDate previous;
    bool first = true;
    for (const RoomCharge& c : charges) {
        if (first || c.datum != previous) {
            list << QString()
                 << QStringLiteral("*** dátum: ") +
                        FormatDate(c.datum, QStringLiteral("yyyy.mm.dd"))
                 << QString();
            first = false;
            previous = c.datum;
        }
        // A group whose quantities cancel out (an order and its return) has no unit price.
        const double unit = c.db != 0 ? c.ar / c.db : 0;
        list << PadText(c.item, 20) + RightAlign(Whole(c.db), 7) + RightAlign(Whole(unit), 6) +
                    RightAlign(Whole(c.ar), 7);
        total += c.ar;
    }
    // "Összesen" takes 8 characters and the total is right-aligned in 32, so it ends at column 40
    // under the value column.
    list << QString() << QStringLiteral("Összesen") + RightAlign(Whole(total, "#######0"), 32)
         << QString() << FormatDate(app.clock.now(), QStringLiteral("yyyy.mmmm.dd hh:nn:ss"))
         << QString();
    // Narrow receipts put the version and the web address on separate lines; otherwise the version
    // is padded to width - 21 and the address follows on the same line.
    if (b.NarrowReceipt)
        list << PadText(ProgramVersionText(), kNarrowWidth) << b.MakerWebAddress;
    else
        list << PadText(ProgramVersionText(), width - 21) + b.MakerWebAddress;
    for (int i = 0; i < 6; ++i)
        list << QString();
    return list;
}

// Database errors are shown in an error box and nothing is printed.
void PrintConsumptionList(AppContext& app, int szoba) {
    try {
        const RoomHeader room = ReadRoomHeader(app.db, szoba);
        PrintText(app, ConsumptionListText(app, room.name, ReadRoomCharges(app.db, szoba)), 1,
                  true);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
}

namespace {

// What "Kifizet" will book, read before the questions.
struct RoomDue {
    double charges = 0; // the unpaid charges
    double rest = 0;    // the balance the charges do not explain
    // Set when there is at least one charge, which tells "no charges" apart from charges that sum
    // to 0.
    bool hasCharges = false;
};

// For example, balance 1200 with charges 1000 gives 200, while balance 1000.004 with charges 1000
// gives 0. The result may be negative.
double Rest(double balance, double charges) {
    // A sum of fractions that only leaves a rounding trace clears the balance.
    const double rest = balance - charges;
    return qAbs(rest) < 0.005 ? 0 : rest;
}

// Read outside any unit of work; these values only word the questions and are checked again before
// anything is booked.
RoomDue ReadRoomDue(Database& db, int szoba) {
    RoomDue d;
    const std::vector<RoomCharge> charges = ReadRoomCharges(db, szoba);
    for (const RoomCharge& c : charges)
        d.charges += c.ar;
    d.hasCharges = !charges.empty();
    d.rest = Rest(ReadRoomHeader(db, szoba).balance, d.charges);
    return d;
}

QString Money(double v) {
    return FormatNumber(v, QStringLiteral("### ### ##0"));
}

} // namespace

// PayRoomAccount reads the amounts due, asks its questions, then books inside one unit of work and
// prints after the commit.
bool PayRoomAccount(AppContext& app, int szoba) {
    RoomDue due;
    try {
        due = ReadRoomDue(app.db, szoba);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    // There is nothing to pay only when there are no charges and no uncovered balance.
    if (!due.hasCharges && due.rest == 0) {
        app.ui.InfoBox(QStringLiteral("A szobának nincs kifizetendő tétele, az egyenlege 0."));
        return false;
    }
    if (due.hasCharges && !app.ui.ConfirmBox(QStringLiteral("Valóban kifizeti az összes tételt?"),
                                             QStringLiteral("Megerősítés")))
        return false;
    // A balance the charges do not cover (their rows were deleted, or an older
    // program left it) is paid only when the user agrees to the amount.
    bool payRest = false;
    if (due.rest != 0) {
        payRest = app.ui.ConfirmBox(
            QStringLiteral("A szoba egyenlegéből %1 Ft-ot nem fednek le a tételek "
                           "(tételek: %2 Ft, egyenleg: %3 Ft).\r\n"
                           "Ezt az összeget is kifizeti?")
                .arg(Money(due.rest), Money(due.charges), Money(due.charges + due.rest)),
            QStringLiteral("Megerősítés"));
        // Declining the uncovered amount ends here only if there are no charges; otherwise the
        // charges alone are paid and the rest stays on the balance.
        if (!payRest && !due.hasCharges)
            return false;
    }
    std::vector<RoomCharge> paid;
    QString roomName;
    bool changed = false;
    try {
        UnitOfWork uow(app.db);
        // The room is read again inside the unit of work, so the charges marked and summed are
        // those of this moment.
        const RoomHeader room = ReadRoomHeader(app.db, szoba);
        roomName = room.name;
        paid = ReadRoomCharges(app.db, szoba);
        double sum = 0;
        for (const RoomCharge& c : paid) {
            // The fizetve = 'N' condition makes the update skip a row that has already been paid.
            app.db.exec(QStringLiteral("UPDATE szobarendel SET fizetve = 'I' "
                                       "WHERE szobarendel = ? AND fizetve = 'N';"),
                        {c.key});
            sum += c.ar;
        }
        double rest = Rest(room.balance, sum);
        // Another till may have changed the account since the question: the
        // amount the user agreed to is the one booked, or nothing.
        if (payRest) {
            // Without payRest no comparison is made, and whatever charges exist now are paid.
            if (qAbs(rest - due.rest) >= 0.005 || qAbs(sum - due.charges) >= 0.005) {
                changed = true;
            } else {
                sum += rest;
                rest = 0;
            }
        }
        if (!changed) {
            // A zero sum posts no cash. For example, balance 5000 with charges 4000 and the rest
            // declined posts 4000 and leaves 1000; with the rest agreed it posts 5000 and leaves
            // 0.
            if (sum != 0)
                PostCash(app, QStringLiteral("F"), QString(), -1, sum);
            app.db.exec(QStringLiteral("UPDATE szoba SET osszeg = ? WHERE szoba = ?;"),
                        {rest, szoba});
            uow.commit();
        }
    } catch (const DbError& e) {
        app.ui.ErrorBox(QStringLiteral("A kifizetés nem sikerült, a szoba egyenlege "
                                       "változatlan.\r\n") +
                        e.message());
        return false;
    }
    // In this case the unit of work was left without a commit, and nothing is printed.
    if (changed) {
        app.ui.WarningBox(QStringLiteral("A szoba számláját közben egy másik gépen módosították, "
                                         "ezért nem történt kifizetés.\r\nNyissa meg újra a "
                                         "szoba egyenlegét."));
        return false;
    }
    // Only charges are printed, so a payment of the uncovered balance alone prints nothing.
    if (!paid.empty())
        PrintText(app, ConsumptionListText(app, roomName, paid), 1, true);
    return true;
}
