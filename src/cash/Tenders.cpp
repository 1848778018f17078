/*
 * Writes the fizetes rows of a bill and reads them back. BookTenders inserts one row per planned
 * tender and posts the drawer total to the cash book. CounterTenders writes negated copies whose
 * ellen column holds the key of the row they cancel. Both loaders therefore treat a row as
 * standing only if it is not a counter-row and no counter-row points to it. The PaymentLinesOf
 * overloads turn a fresh plan or stored tenders into printed lines. LoadBillTenders falls back to
 * summing bill lines when no standing row exists.
 */
#include "cash/Tenders.h"

#include "cash/CashLedger.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Format.h"
#include "core/RowReader.h"
#include "core/Values.h"

#include <QSqlQuery>

namespace {

// The thirteen placeholders are bound by position; the last two, javitas and ellen, hold the
// correction and the cancelled row.
const QString kInsertTender =
    QStringLiteral("INSERT INTO fizetes (datum, muszak, rendeles, asztal, fizetesimod, fajta, "
                   "osszeg, borravalo, deviza, pincer, ido, javitas, ellen) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");

// An absent euro amount is written as a null typed as double, not as an untyped value.
QVariant Euros(const std::optional<double>& euros) {
    return euros ? QVariant(*euros) : QVariant(QMetaType(QMetaType::Double));
}

// Keys of 0 or less become an int-typed null: a correction of 0 for the settlement, and always for
// the ellen of a new row.
QVariant KeyOrNull(int key) {
    return key > 0 ? QVariant(key) : QVariant(QMetaType(QMetaType::Int));
}

} // namespace

void InsertTenderRows(AppContext& app, const PaymentPlan& plan, const TenderBill& bill,
                      int correction) {
    // The time is read once, so every row of one call carries the same stamp.
    const QTime now = app.clock.now().time();
    for (const PlannedTender& t : plan.tenders)
        app.db.run(kInsertTender,
                   {bill.day, bill.shift, bill.billNo, bill.table, t.method,
                    PaymentKindCode(t.kind), t.amount.toDouble(), t.tip.toDouble(), Euros(t.euros),
                    bill.waiter, now, KeyOrNull(correction), KeyOrNull(0)});
}

std::vector<StandingTender> LoadStandingTenders(Database& db, const QDate& day, int shift,
                                                int billNo) {
    std::vector<StandingTender> out;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT f.fizetes, f.fizetesimod, f.fajta, f.osszeg, f.borravalo, "
                       "f.deviza, f.pincer, f.asztal, m.kasszaba FROM fizetes f "
                       "LEFT OUTER JOIN fizetesimod m ON (m.fizetesimod = f.fizetesimod) "
                       "WHERE f.datum = ? AND f.muszak = ? AND f.rendeles = ? AND f.ellen IS NULL "
                       "AND NOT EXISTS (SELECT 1 FROM fizetes c WHERE c.ellen = f.fizetes) "
                       "ORDER BY f.fizetes;"),
        {day, shift, billNo});
    const RowReader field(q);
    while (q.next()) {
        StandingTender t;
        t.key = VarInt(field["fizetes"]);
        t.method = VarInt(field["fizetesimod"]);
        t.kind = PaymentKindOfCode(VarStr(field["fajta"])).value_or(PaymentKind::Other);
        t.amount = Forint::OfVariant(field["osszeg"]);
        t.tip = Forint::OfVariant(field["borravalo"]);
        if (!IsNullValue(field["deviza"]))
            t.euros = field["deviza"].toDouble();
        // A null waiter becomes -1, and CounterTenders writes it back as null.
        t.waiter = field["pincer"].isNull() ? -1 : VarInt(field["pincer"]);
        t.table = VarInt(field["asztal"]);
        // Rows without a method, such as rounding, credit, room or a methodless CashPlan tender,
        // count for the drawer only when they are forint cash.
        t.drawer = t.method > 0 ? VarStr(field["kasszaba"]) == QLatin1String("I")
                                : t.kind == PaymentKind::CashHuf;
        out.push_back(t);
    }
    return out;
}

// Counter-rows keep each original's table, method and waiter but take day, shift and bill number
// from bill; both rows then drop out of the loaders.
Forint CounterTenders(AppContext& app, const std::vector<StandingTender>& tenders,
                      const TenderBill& bill, int correction) {
    const QTime now = app.clock.now().time();
    Forint drawer;
    for (const StandingTender& t : tenders) {
        app.db.run(kInsertTender,
                   {bill.day, bill.shift, bill.billNo, t.table, t.method, PaymentKindCode(t.kind),
                    (-t.amount).toDouble(), (-t.tip).toDouble(),
                    t.euros ? QVariant(-*t.euros) : Euros(std::nullopt),
                    t.waiter >= 0 ? QVariant(t.waiter) : QVariant(QMetaType(QMetaType::Int)), now,
                    KeyOrNull(correction), t.key});
        if (t.drawer)
            drawer += t.amount;
    }
    return drawer;
}

// Rows first, then one cash posting; a drawer total of zero posts nothing.
void BookTenders(AppContext& app, const PaymentPlan& plan, const TenderBill& bill, int cashWaiter) {
    InsertTenderRows(app, plan, bill, 0);
    const Forint drawer = plan.drawerAmount();
    if (!drawer.isZero())
        PostCash(app, QStringLiteral("F"), {}, cashWaiter, drawer.toDouble());
}

std::vector<BillPaymentLine> PaymentLinesOf(const PaymentPlan& plan) {
    std::vector<BillPaymentLine> out;
    // A rounded cash bill has a separate rounding tender, so more than one tender means it prints
    // lines.
    const bool plainCash = plan.tenders.size() == 1 && plan.tip.isZero() && plan.change.isZero() &&
                           plan.tenders.front().kind == PaymentKind::CashHuf;
    if (plainCash || plan.tenders.empty())
        return out;
    for (const PlannedTender& t : plan.tenders) {
        if (t.kind == PaymentKind::Rounding)
            continue;
        QString label = t.name;
        if (t.euros)
            label += QStringLiteral(" (%1 €)").arg(FormatNumber(*t.euros, QStringLiteral("0.00")));
        // Prints handed, change included; the rounding is printed once from plan.rounding below.
        out.push_back({label, t.handed});
    }
    if (!plan.rounding.isZero())
        out.push_back({QStringLiteral("Kerekítés"), plan.rounding});
    if (!plan.tip.isZero())
        out.push_back({QStringLiteral("Borravaló"), plan.tip});
    if (!plan.change.isZero())
        out.push_back({QStringLiteral("Visszajár"), plan.change});
    return out;
}

namespace {

// The table name is spliced into the SQL text, not bound. Paid, undeleted lines are summed per
// stored way, with null grouped as ''. Descending order puts room ("S") before credit ("H") before
// cash.
std::vector<BillTender> TendersOfLines(Database& db, const QString& table, const QDate& day,
                                       int shift, int billNo) {
    std::vector<BillTender> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT COALESCE(fizmod, '') AS fizmod, SUM(db * ar) AS "
                                         "osszeg FROM %1 WHERE datum = ? AND muszak = ? AND "
                                         "rendeles = ? AND fizetve = 'I' AND torolve = 'N' "
                                         "GROUP BY COALESCE(fizmod, '') ORDER BY 1 DESC;")
                              .arg(table),
                          {day, shift, billNo});
    const RowReader field(q);
    while (q.next()) {
        const QString way = VarStr(field["fizmod"]).trimmed();
        BillTender t;
        // "H" is credit and "S" a room; any other way, empty included, is cash.
        t.kind = way == QLatin1String("H")   ? PaymentKind::Credit
                 : way == QLatin1String("S") ? PaymentKind::Room
                                             : PaymentKind::CashHuf;
        t.name =
            t.kind == PaymentKind::CashHuf ? QStringLiteral("Készpénz") : PaymentKindName(t.kind);
        t.amount = Forint::OfVariant(field["osszeg"]);
        out.push_back(t);
    }
    return out;
}

} // namespace

std::vector<BillTender> LoadBillTenders(Database& db, const QDate& day, int shift, int billNo) {
    std::vector<BillTender> out;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT f.fizetesimod, f.fajta, m.fizetesimod_nev, f.osszeg, f.borravalo, "
                       "f.deviza FROM fizetes f LEFT OUTER JOIN fizetesimod m ON "
                       "(m.fizetesimod = f.fizetesimod) WHERE f.datum = ? AND f.muszak = ? AND "
                       "f.rendeles = ? AND f.ellen IS NULL AND NOT EXISTS (SELECT 1 FROM "
                       "fizetes c WHERE c.ellen = f.fizetes) ORDER BY f.fizetes;"),
        {day, shift, billNo});
    const RowReader field(q);
    while (q.next()) {
        BillTender t;
        t.method = VarInt(field["fizetesimod"]);
        t.kind = PaymentKindOfCode(VarStr(field["fajta"])).value_or(PaymentKind::Other);
        t.name = VarStr(field["fizetesimod_nev"]).trimmed();
        // A row with no matching method, such as method 0, takes the name of its kind.
        if (t.name.isEmpty())
            t.name = PaymentKindName(t.kind);
        t.amount = Forint::OfVariant(field["osszeg"]);
        t.tip = Forint::OfVariant(field["borravalo"]);
        if (!IsNullValue(field["deviza"]))
            t.euros = field["deviza"].toDouble();
        out.push_back(t);
    }
    // The fallback also runs when every fizetes row of the bill has been countered, since no row
    // then stands.
    if (!out.empty())
        return out;
    // The open day's lines (rendelma) are read first, then the history (rendeles) when the first
    // gives nothing.
    out = TendersOfLines(db, QStringLiteral("rendelma"), day, shift, billNo);
    if (out.empty())
        out = TendersOfLines(db, QStringLiteral("rendeles"), day, shift, billNo);
    return out;
}

std::vector<BillPaymentLine> PaymentLinesOf(const std::vector<BillTender>& tenders) {
    std::vector<BillPaymentLine> out;
    const bool plainCash = tenders.size() == 1 && tenders.front().tip.isZero() &&
                           tenders.front().kind == PaymentKind::CashHuf;
    if (plainCash || tenders.empty())
        return out;
    Forint rounding, tips;
    for (const BillTender& t : tenders) {
        if (t.kind == PaymentKind::Rounding) {
            rounding += t.amount;
            continue;
        }
        QString label = t.name;
        if (t.euros)
            label += QStringLiteral(" (%1 €)").arg(FormatNumber(*t.euros, QStringLiteral("0.00")));
        // Without stored change, each line shows amount plus tip.
        out.push_back({label, t.amount + t.tip});
        tips += t.tip;
    }
    if (!rounding.isZero())
        out.push_back({QStringLiteral("Kerekítés"), rounding});
    if (!tips.isZero())
        out.push_back({QStringLiteral("Borravaló"), tips});
    return out;
}
