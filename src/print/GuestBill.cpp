/*
 * Reads the order lines of a table, or of one bill number, with one shared SELECT joined to the
 * item, waiter, unit and table rows. Collect folds those lines into summed BillRows and keeps the
 * key of every line read. GuestBillText lays a BillLines out as receipt text, using the shared
 * list header and footer. PrintGuestBill sends the bill either to the bill report (csiliviliblokk)
 * or as that text to printer 1. BillGroupTotals and NegatedBill work on an already loaded
 * BillLines, so the loaders must run first.
 */
#include "print/GuestBill.h"

#include "core/AppContext.h"
#include "core/BoundKeys.h"
#include "core/Database.h"
#include "core/Format.h"
#include "core/RowReader.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/Values.h"
#include "print/BillReport.h"
#include "print/ListFrame.h"
#include "print/TextOutput.h"

#include <QSqlQuery>
#include <cmath>
#include <map>
#include <tuple>

namespace {

// Each loader appends its own WHERE clause, so the text ends in a space. The outer joins keep a
// line whose item, waiter, unit or table row is missing; those columns then read null.
const QString kLineSelect = QStringLiteral(
    "SELECT r.rendelesazon, r.torolve, r.datum, r.ar, c.cikkszam_nev, r.cikkazon, p.pincer_nev, "
    "r.db, r.asztal, c.pgepgyujto, c.afakulcs, m.mert_nev, a.asztal_nev, a.pincer AS "
    "asztal_pincer FROM rendelma r LEFT OUTER JOIN cikkszam c ON (r.cikkazon = c.cikkazon) "
    "LEFT OUTER JOIN pincer p ON (r.pincer = p.pincer) "
    "LEFT OUTER JOIN mert m ON (c.mert = m.mert) "
    "LEFT OUTER JOIN asztal a ON (a.asztal = r.asztal) ");

// Groups the lines read by item, price, waiter and day; deleted lines only
// give their keys.
BillLines Collect(QSqlQuery& q) {
    using Key = std::tuple<int, QString, double, QString, QString>;
    // std::map orders the keys, so the rows come out sorted by cikkazon, then day text, price,
    // item name and waiter. For example, item 5 at 450, taken on the same day by the same waiter
    // with db 2 and then 1, gives one row with osszdb 3 and osszar 1350.
    std::map<Key, BillRow> groups;
    BillLines bill;
    const RowReader field(q);
    while (q.next()) {
        // The key is recorded before the deleted check, so keys includes deleted lines. The table
        // fields are overwritten on every row and end with the last row's values. With no rows
        // they keep their defaults: asztal 0 and tableWaiter -1.
        bill.keys << field["rendelesazon"].toInt();
        bill.asztal = VarInt(field["asztal"]);
        bill.tableName = VarStr(field["asztal_nev"]);
        const QVariant waiter = field["asztal_pincer"];
        // A table with no own waiter reads null and is stored as -1.
        bill.tableWaiter = waiter.isNull() ? -1 : waiter.toInt();
        if (VarStr(field["torolve"]) == QLatin1String("I"))
            continue;
        bill.liveKeys << bill.keys.back();
        BillRow r;
        r.datum = DateFromStore(field["datum"]);
        r.ar = field["ar"].toDouble();
        r.cikkNev = VarStr(field["cikkszam_nev"]);
        r.cikkazon = VarInt(field["cikkazon"]);
        r.pincerNev = VarStr(field["pincer_nev"]);
        r.csoport = VarStr(field["pgepgyujto"]);
        r.afakulcs = field["afakulcs"].toDouble();
        r.mertNev = VarStr(field["mert_nev"]);
        const double db = field["db"].toDouble();
        // The day is compared as ISO text. The item and waiter names are part of the key too, so
        // one cikkazon with two different names gives two rows.
        const Key key{r.cikkazon, r.datum.toString(Qt::ISODate), r.ar, r.cikkNev, r.pincerNev};
        // try_emplace keeps the fields of the first line of a group. Later lines with the same key
        // only add their quantity and amount.
        BillRow& g = groups.try_emplace(key, r).first->second;
        g.osszdb += db;
        // The amount is summed line by line as db times price, so a group never multiplies an
        // already summed quantity.
        g.osszar += db * r.ar;
    }
    // The total is summed over the grouped rows, so it leaves out deleted lines exactly as the
    // rows do.
    for (auto& [key, row] : groups) {
        bill.total += row.osszar;
        bill.rows.push_back(row);
    }
    return bill;
}

// nearbyint follows the current rounding mode. In the default mode, halves go to the even number:
// 2.5 prints as 2 and 3.5 as 4.
QString Whole(double v) {
    return FormatGeneral(std::nearbyint(v));
}

} // namespace

// std::map sorts the groups by their text, so an empty group comes first, and the total is
// appended last. For example, group "1" at 1350 and group "2" at 500 give ("1", 1350), ("2", 500),
// ("Össz:", 1850).
std::vector<std::pair<QString, double>> BillGroupTotals(const BillLines& bill) {
    std::map<QString, double> sums;
    for (const BillRow& r : bill.rows)
        sums[r.csoport] += r.osszar;
    std::vector<std::pair<QString, double>> out(sums.begin(), sums.end());
    out.emplace_back(QStringLiteral("Össz:"), bill.total);
    return out;
}

BillLines LoadOpenBillLines(Database& db, int asztal) {
    CachedQuery q = db.execCached(kLineSelect + QStringLiteral("WHERE r.fizetve = 'N' AND "
                                                               "r.asztal = ? "
                                                               "ORDER BY r.rendelesazon;"),
                                  {asztal});
    BillLines bill = Collect(q.query());
    // Set after Collect, so a table with no open lines still carries the table that was asked for.
    bill.asztal = asztal;
    return bill;
}

BillLines LoadOpenBillLinesOf(Database& db, int asztal, const QList<int>& keys) {
    // The table number is bound before the key values, matching the order of the ? marks in the
    // statement.
    const BoundKeys bound(keys);
    QSqlQuery q = db.exec(kLineSelect + QStringLiteral("WHERE r.fizetve = 'N' AND r.asztal = ? "
                                                       "AND r.rendelesazon IN (%1) "
                                                       "ORDER BY r.rendelesazon;")
                                            .arg(bound.placeholders),
                          QVariantList{asztal} + bound.values);
    BillLines bill = Collect(q);
    bill.asztal = asztal;
    return bill;
}

// The bill is taken by value, so the caller's copy stays as it was. keys and liveKeys are not
// changed.
BillLines NegatedBill(BillLines bill) {
    for (BillRow& r : bill.rows) {
        r.osszdb = -r.osszdb;
        r.osszar = -r.osszar;
    }
    bill.total = -bill.total;
    return bill;
}

// asztal is not set here. It comes from the last line read, or stays 0 when the bill number has no
// line.
BillLines LoadBillLinesByNumber(Database& db, int rendeles) {
    QSqlQuery q = db.exec(kLineSelect + QStringLiteral("WHERE r.rendeles = ? AND r.fizetve = 'I' "
                                                       "AND r.torolve = 'N' "
                                                       "ORDER BY r.rendelesazon;"),
                          {rendeles});
    return Collect(q);
}

QStringList GuestBillText(const AppContext& app, const BillLines& bill, const QString& tableName,
                          BillMode mode, const QString& name,
                          const std::vector<BillPaymentLine>& payment) {
    const TBeall& b = app.beall;
    const int w = ReceiptWidth(b);
    QStringList list;
    AddListHeader(app, list, tableName + QStringLiteral(" asztal fogyasztása"));
    if (mode == BillMode::ProForma) {
        list << CenterText(QStringLiteral("SZÁMLA ELŐNÉZET"), w)
             << CenterText(QStringLiteral("(nem számla, tájékoztatásul)"), w) << QString();
    } else if (mode == BillMode::Storno) {
        // What is taken back and why, centred; a long reason goes on over
        // full lines.
        list << CenterText(QStringLiteral("SZTORNÓ"), w);
        // Each line of the reason that is longer than w is cut into full-width pieces, printed as
        // they are. Only the remainder is centred. For example, with w 42 a 100-character line
        // gives 42, 42, then 16 centred characters.
        for (QString l : name.split(QLatin1Char('\n'))) {
            for (; l.size() > w; l = l.mid(w))
                list << l.left(w);
            list << CenterText(l, w);
        }
        list << QString();
    } else if (mode != BillMode::Cash) {
        const QString label =
            mode == BillMode::Credit ? QStringLiteral("Hitelre: ") : QStringLiteral("Szobaszám: ");
        list << CenterText(label + name, w) << QString();
    }
    for (const BillRow& r : bill.rows) {
        // The narrow rows are 24 characters: the name padded to 24, then quantity 5, " X " 3,
        // price 5 and amount 11.
        if (b.NarrowReceipt) {
            list << PadText(r.cikkNev, 24);
            list << RightAlign(Whole(r.osszdb), 5) + QStringLiteral(" X ") +
                        RightAlign(Whole(r.ar), 5) + RightAlign(FormatGeneral(r.osszar), 11);
        } else {
            // The wide row puts the name in w-5 and the amount in 5, for w in total. The quantity
            // and price go on the line below.
            list << PadText(r.cikkNev, w - 5) + RightAlign(FormatGeneral(r.osszar), 5);
            list << RightAlign(Whole(r.osszdb), 7) + QStringLiteral(" X ") +
                        RightAlign(Whole(r.ar), 5);
        }
    }
    list << QString();
    // "Fizetendő" is 9 characters, so the amount right-aligned in w-9 ends the line at w.
    list << QStringLiteral("Fizetendő") + RightAlign(FormatGeneral(bill.total), w - 9);
    // The label "  Euro (€)" is 10 characters long, hence the w-10 field.
    if (b.VanValuta)
        list << QStringLiteral("  Euro (€)") +
                    RightAlign(
                        FormatNumber(SafeDiv(b.Szorzo, bill.total), QStringLiteral("######0.00")),
                        w - 10);
    if (!payment.empty()) {
        list << QString();
        for (const BillPaymentLine& p : payment) {
            const QString amount = p.amount.text();
            // The label takes the width left after the amount and one space, so the line is w
            // wide. When the amount is wider than w-1, the pad drops to 0 and the line grows past
            // w.
            list << PadText(p.label, std::max(0, int(w - amount.size() - 1))) +
                        RightAlign(amount, int(amount.size()) + 1);
        }
    }
    if (b.vanfigyelmeztetes)
        list << QStringLiteral("KÉSZPÉNZ ÁTVÉTELÉRE NEM JOGOSÍT")
             << QStringLiteral("NOT VALID FOR CASH PAYMENT");
    list << QString() << FormatDate(app.clock.today(), QStringLiteral("yyyy.mmmm.dd"));
    // The waiter printed is the one of the last row in key order, not the one of the last line
    // taken.
    if (b.PincerNyom && !bill.rows.empty())
        list << QStringLiteral("Felszolgáló: ") + bill.rows.back().pincerNev;
    list << b.UdvozletSzoveg;
    if (!b.UdvozletSzoveg2.isEmpty())
        list << b.UdvozletSzoveg2;
    AddListFooter(app, list);
    return list;
}

PrintResult PrintGuestBill(AppContext& app, const BillLines& bill, int billNo, BillMode mode,
                           const QString& name) {
    // Uses the table name read with the lines and prints no payment lines.
    return PrintGuestBill(app, bill, bill.tableName, billNo, mode, name);
}

PrintResult PrintGuestBill(AppContext& app, const BillLines& bill, const QString& tableName,
                           int billNo, BillMode mode, const QString& name,
                           const std::vector<BillPaymentLine>& payment) {
    // In the report branch, name is not passed on; only the title marks a pro-forma or a storno.
    // Credit and Room bills are titled with the table name alone.
    if (app.beall.csiliviliblokk) {
        // The report names a pro-forma where it names the table.
        return PrintBillReport(app, bill, billNo,
                               mode == BillMode::ProForma
                                   ? tableName + QStringLiteral(" – SZÁMLA ELŐNÉZET")
                               : mode == BillMode::Storno ? tableName + QStringLiteral(" – SZTORNÓ")
                                                          : tableName,
                               payment);
    }
    // Prints on printer 1. The report branch above returns first, so text is only built when
    // csiliviliblokk is off.
    return PrintText(app, GuestBillText(app, bill, tableName, mode, name, payment), 1, false);
}
