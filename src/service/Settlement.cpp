/*
 * Settles a table's open bill and reprints settled ones. A way of paying (cash, credit, room)
 * first asks its questions through BeginSettlement, then fills a SettlementWay with callbacks and
 * hands it to SettleTable. SettleTable reads the open lines again in one unit of work and refuses
 * when they differ from the shown bill. Otherwise it can split off a paid part (TakePart) and
 * books everything through BookSettlement. Printing runs only after the commit, so a printer
 * failure never undoes a booking. The reprint functions read settled lines by bill number together
 * with that bill's tenders.
 */
#include "service/Settlement.h"

#include "cash/CashLedger.h"
#include "cash/CustomerDebts.h"
#include "cash/PaymentMethods.h"
#include "cash/Tenders.h"
#include "core/AppContext.h"
#include "core/BoundKeys.h"
#include "core/CashChange.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/RowReader.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "core/Values.h"
#include "print/GuestBill.h"
#include "rooms/RoomCharge.h"
#include "service/BillNumber.h"
#include "service/Board.h"
#include "service/GuestMoves.h"
#include "service/KitchenFlow.h"
#include "service/NtakOutbox.h"
#include "service/TableActions.h"
#include "service/WaiterPin.h"
#include "stock/Consumption.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Shown whenever a bill to print has no rows: after a settlement of an empty table and in both
// reprints.
const QString kNothingToPrint = QStringLiteral("Nincs nyomtatható tétel.");

// The way of paying stored on the lines (fizmod), for the lists by waiter.
QString PaymentCode(BillMode mode) {
    switch (mode) {
    case BillMode::Credit:
        return QStringLiteral("H");
    case BillMode::Room:
        return QStringLiteral("S");
    default:
        return QStringLiteral("K");
    }
}

// The lines are named by their keys and, so that the engine finds them through
// the table's open lines instead of through every open line of the day, by
// their table as well (they were read from it in this unit). Everything is
// bound, so the statement is prepared once for bills of similar length.
void MarkBillLines(Database& db, int asztal, const QList<int>& keys, int billNo, int payer,
                   const QString& way) {
    // Keys are bound in slices of 500, and each slice runs the same statement text. For example,
    // 1,200 keys give three UPDATEs, starting at 0, 500 and 1000.
    constexpr int kSlice = 500;
    // The bound order must follow the SQL: bill number, fizmod, the optional pincer, then asztal,
    // then the slice's keys.
    QVariantList set = {billNo, way};
    if (payer >= 0)
        set << payer;
    // %1 adds the pincer column only for a paying waiter, so without one the lines keep their own
    // waiter. %2 receives each slice's placeholders. The fizetve = 'N' test leaves lines that are
    // already paid untouched.
    const QString sql =
        QStringLiteral("UPDATE rendelma SET fizetve = 'I', rendeles = ?, fizmod = ?%1 WHERE "
                       "asztal = ? AND fizetve = 'N' AND rendelesazon IN (%2);")
            .arg(payer >= 0 ? QStringLiteral(", pincer = ?") : QString());
    for (int from = 0; from < keys.size(); from += kSlice) {
        const BoundKeys slice(keys.mid(from, kSlice));
        db.run(sql.arg(slice.placeholders), set + QVariantList{asztal} + slice.values);
    }
}

} // namespace

TenderBill TenderBillOf(const AppContext& app, const BillLines& bill, const SettledTable& table,
                        int billNo, int payer) {
    // A paying waiter (payer >= 0) wins; otherwise the table's own waiter, which is -1 when the
    // table has none.
    return {app.state.BusinessDate, app.state.CurrentShift, billNo, bill.asztal,
            payer >= 0 ? payer : table.waiter};
}

namespace {

// "Kapott összeg" against the total the waiter was shown: false when it was
// cancelled. Nothing is asked for a table with nothing to pay.
bool AskReceived(AppContext& app, double due, std::optional<double>& change) {
    // A zero or negative due, such as a table of refunds only, asks nothing and leaves change
    // empty.
    if (due <= 0)
        return true;
    // The question starts from the due rounded for cash. It repeats until ChangeToGive is not
    // negative or the waiter cancels.
    double received = CashRounded(due);
    for (;;) {
        if (!app.ui.AskReceivedAmount(due, received))
            return false;
        if (ChangeToGive(due, received) >= 0)
            break;
        app.ui.ErrorBox(QStringLiteral("A kapott összeg kevesebb a fizetendőnél."));
    }
    change = ChangeToGive(due, received);
    return true;
}

// Whether the open lines read are the ones the waiter was shown.
bool IsShownBill(const ShownBill& shown, const BillLines& bill) {
    // Both key lists are sorted copies, so their order does not matter. The totals may differ by
    // under 0.005 to absorb floating error in summing ar * db.
    QList<int> shownLines = shown.lines;
    QList<int> read = bill.liveKeys;
    std::sort(shownLines.begin(), shownLines.end());
    std::sort(read.begin(), read.end());
    return shownLines == read && std::abs(shown.total - bill.total) < 0.005;
}

// The part of the table's open bill that pays (SettlementWay::part), inside
// the settlement's unit of work: lines paid in part split, then the part's
// lines read. whole receives whether the part is every open line whole: the
// bill read is then returned as it is.
BillLines TakePart(AppContext& app, const BillLines& bill, const QHash<int, int>& pieces,
                   bool& whole) {
    // The quantity of every open, undeleted line of the table by key, read inside the settlement's
    // unit so it matches what gets split.
    QHash<int, int> quantities;
    {
        QSqlQuery q = app.db.exec(QStringLiteral("SELECT rendelesazon, db FROM rendelma WHERE "
                                                 "asztal = ? AND fizetve = 'N' AND torolve = 'N';"),
                                  {bill.asztal});
        while (q.next())
            quantities.insert(q.value(0).toInt(), q.value(1).toInt());
    }
    whole = true;
    QList<int> paid;
    // Each nonzero piece must name an open line, with the same sign and no larger size. For a line
    // of 3, a piece of 2 passes; 4 or -1 throws. Zero pieces are skipped, and a negative line (a
    // return) is paid with a negative piece.
    for (auto it = pieces.cbegin(); it != pieces.cend(); ++it) {
        if (it.value() == 0)
            continue;
        if (!quantities.contains(it.key()))
            throw DbError(QStringLiteral("A kijelölt tétel már nincs az asztal nyitott "
                                         "rendelései között."));
        const int quantity = quantities.value(it.key());
        const bool sameSign = (quantity > 0) == (it.value() > 0);
        if (!sameSign || std::abs(it.value()) > std::abs(quantity))
            throw DbError(QStringLiteral("A kijelölt mennyiség (%1) nem lehet több a tétel "
                                         "mennyiségénél (%2).")
                              .arg(it.value())
                              .arg(quantity));
        paid << it.key();
    }
    // A part of only zeros throws. SettleTable shows the message, and nothing is committed.
    if (paid.isEmpty())
        throw DbError(QStringLiteral("Nincs kijelölt tétel."));
    // whole holds only when every open line is paid with exactly its quantity. The original bill
    // is then returned, deleted lines included, so the table may be freed.
    for (auto it = quantities.cbegin(); it != quantities.cend(); ++it)
        if (pieces.value(it.key(), 0) != it.value())
            whole = false;
    if (whole)
        return bill;
    // Checked before any split, because the part's keys are later bound at once by
    // LoadOpenBillLinesOf.
    if (paid.size() > BoundKeys::kMaxBoundKeys)
        throw DbError(QStringLiteral("Egyszerre legfeljebb %1 tétel fizethető részben.")
                          .arg(BoundKeys::kMaxBoundKeys));
    std::sort(paid.begin(), paid.end());
    // A line paid in part is replaced by the key SplitOffLine returns for the copy that holds the
    // pieces. For example, 2 of a line of 3 splits, and the copy with 2 is settled.
    for (int& key : paid) {
        const int p = pieces.value(key);
        if (p != quantities.value(key))
            key = SplitOffLine(app, key, p, bill.asztal);
    }
    // Read again so that the keys, the total and the table's name reflect the splits.
    return LoadOpenBillLinesOf(app.db, bill.asztal, paid);
}

// The booking of a settlement inside its unit of work, from the lines read:
// the stock, the way's post, the marked lines, the freed table and the way's
// record. Returns the bill number.
int BookSettlement(AppContext& app, int asztal, int payer, const SettlementWay& way,
                   const BillLines& bill, bool freeTable) {
    // The number is drawn first so that post, the marked lines, NTAK and record all use the same
    // number.
    const int billNo = NextBillNumber(app.db);
    // A bill without rows takes nothing off stock and runs no post and no NTAK summary. The
    // marking, the change log and the freeing still run.
    if (bill.hasRows()) {
        ConsumeBillStock(app.db, bill.keys);
        if (way.post)
            way.post(app, bill, {bill.tableName, bill.tableWaiter}, billNo);
    }
    // lineWayOf is asked after post, so it can return what the post decided.
    MarkBillLines(app.db, asztal, bill.keys, billNo, payer,
                  way.lineWayOf ? way.lineWayOf() : PaymentCode(way.mode));
    // The bill's summary for NTAK, booked with it.
    if (bill.hasRows())
        WriteOrderSummary(
            app, TenderBillOf(app, bill, {bill.tableName, bill.tableWaiter}, billNo, payer),
            bill.liveKeys);
    LogChange(app.db, QStringLiteral("fizetes"), asztal);
    // freeTable is false for a kept table or a partial payment.
    if (freeTable)
        app.db.run(QStringLiteral("UPDATE asztal SET foglalt = 'N' WHERE asztal = ?;"), {asztal});
    // Only rows that change are written (an occupied table rewritten as
    // occupied would still dirty its page for the commit), and only those
    // look for an open line, one index probe each: a scalar subquery is
    // never turned into a join over every open line of the day.
    if (way.remarkOccupied && freeTable)
        app.db.execCached(QStringLiteral(
            "UPDATE asztal SET foglalt = 'I' WHERE COALESCE(foglalt, 'N') <> 'I' AND "
            "(SELECT r.rendelesazon FROM rendelma r WHERE r.asztal = asztal.asztal AND "
            "r.fizetve = 'N' AND r.torolve = 'N' LIMIT 1) IS NOT NULL;"));
    // record sees a result built inside the unit, with settled already true. A DbError it throws
    // undoes the whole settlement.
    if (way.record) {
        SettlementResult inUnit;
        inUnit.settled = true;
        inUnit.billNo = billNo;
        inUnit.total = bill.total;
        if (bill.hasRows())
            inUnit.groupTotals = BillGroupTotals(bill);
        way.record(app, inUnit);
    }
    return billNo;
}

// The settled bill on the receipt printer. When it does not print, the
// waiter learns that the payment is booked all the same and may print it
// again at once, as often as it takes; false when it stayed unprinted.
bool PrintSettledBill(AppContext& app, const BillLines& bill, int billNo,
                      const SettlementWay& way) {
    // Printing repeats after each confirmed retry. A cancelled print or a declined offer ends with
    // false, and the booking stays.
    for (;;) {
        const PrintResult printed =
            PrintGuestBill(app, bill, bill.tableName, billNo, way.mode, way.name,
                           way.paymentLines ? way.paymentLines() : std::vector<BillPaymentLine>());
        if (printed == PrintResult::Printed)
            return true;
        if (printed == PrintResult::Cancelled ||
            !app.ui.ConfirmBox(QStringLiteral("A fizetés rögzítve: %1. számla, %2.\r\nA számla "
                                              "azonban nem lett kinyomtatva.\r\nKinyomtatja "
                                              "most újra? Később a \"Számla újranyomtatása\" "
                                              "menüponttal is kinyomtathatja.")
                                   .arg(billNo)
                                   .arg(FormatForint(bill.total)),
                               QStringLiteral("Számla újranyomtatása")))
            return false;
    }
}

} // namespace

bool BeginSettlement(AppContext& app, bool askConfirmation, int& payer) {
    // Reset first, so every false return leaves payer at -1.
    payer = -1;
    // Locked lines stop the settlement without any message. The checks that follow run in order:
    // an open day, a day not closed, the confirmation, then the PIN.
    if (app.state.LinesLocked)
        return false;
    if (!app.state.HasOpenDay()) {
        app.ui.ErrorBox(QStringLiteral("Nincs nyitott nap, fizetni nem lehet.\r\nNyisson napot "
                                       "az \"Új nap létrehozás\" (Ctrl+F7) menüponttal."));
        return false;
    }
    if (app.state.DayClosed) {
        app.ui.ErrorBox(QStringLiteral("A nap le van zárva, fizetni nem lehet.\r\nAz \"Új nap "
                                       "létrehozás\" (Ctrl+F7) ugyanennek a napnak egy további "
                                       "műszakját nyithatja meg."));
        return false;
    }
    if (askConfirmation && app.beall.vankerdes &&
        !app.ui.ConfirmBox(QStringLiteral("Valóban kifizetteted?"), QStringLiteral("Megerősítés")))
        return false;
    if (app.beall.pincerbuksza) {
        payer = AskWaiterByPin(app);
        if (payer < 0)
            return false;
    }
    return true;
}

ShownBill ShownBillOf(const std::vector<OrderLine>& lines) {
    // The total is the sum of ar * db, computed the same way bill.total is compared in
    // IsShownBill.
    ShownBill shown;
    for (const OrderLine& l : lines) {
        shown.lines << l.rendelesazon;
        shown.total += l.ar * l.db;
    }
    return shown;
}

ShownBill ReadShownBill(Database& db, int asztal) {
    return ShownBillOf(LoadOrderLines(db, asztal));
}

QString BillChangedMessage(double shownTotal, double totalNow) {
    // %1 receives the total now and %2 the shown total, matching the sentence's order.
    return QStringLiteral("Az asztal rendelése időközben megváltozott, a fizetés nem lett "
                          "rögzítve.\r\nA fizetendő most %1 (a kijelzett %2 helyett).\r\n"
                          "Nézze át a rendelést, és fizessen újra.")
        .arg(FormatForint(totalNow), FormatForint(shownTotal));
}

SettlementResult SettleTable(AppContext& app, int asztal, int payer, const ShownBill& shown,
                             const SettlementWay& way) {
    SettlementResult result;
    BillLines bill;
    try {
        // Reading, checking and booking happen in this one unit. Only the matching branch commits;
        // a mismatch leaves the unit uncommitted and books nothing.
        UnitOfWork uow(app.db);
        bill = LoadOpenBillLines(app.db, asztal);
        if (!IsShownBill(shown, bill)) {
            result.changedTotal = bill.total;
        } else {
            bool whole = true;
            if (way.part)
                bill = TakePart(app, bill, *way.part, whole);
            result.billNo = BookSettlement(app, asztal, payer, way, bill, way.freeTable && whole);
            uow.commit();
        }
    } catch (const DbError& e) {
        app.ui.ErrorBox(QStringLiteral("A fizetés nem sikerült, az asztal változatlan "
                                       "maradt.\r\n") +
                        e.message());
        return {};
    }
    // Told once the unit of work let the store go.
    if (result.changedTotal) {
        app.ui.ErrorBox(BillChangedMessage(shown.total, *result.changedTotal));
        return result;
    }
    result.settled = true;
    // An empty bill counts as settled, but printed keeps its default true and LastBillNo is not
    // updated.
    if (!bill.hasRows()) {
        app.ui.ErrorBox(kNothingToPrint);
        return result;
    }
    // ReprintLastBill reprints this number until another settlement replaces it.
    app.state.LastBillNo = result.billNo;
    result.total = bill.total;
    result.groupTotals = BillGroupTotals(bill);
    result.printed = PrintSettledBill(app, bill, result.billNo, way);
    return result;
}

SettlementResult SettleInCash(AppContext& app, int asztal, const ShownBill& shown,
                              CashSettlement how) {
    int payer = -1;
    // AtOnce skips the confirmation; the PIN question still applies with pincerbuksza.
    if (!BeginSettlement(app, how != CashSettlement::AtOnce, payer))
        return {};
    std::optional<double> change;
    // The amount handed over is asked before anything is booked, against the shown total. The
    // change is copied only when the settlement went through.
    if (app.beall.KapottOsszeg && !AskReceived(app, shown.total, change))
        return {};
    SettlementResult result = SettleCash(app, asztal, payer, shown, how);
    if (result.settled)
        result.change = change;
    return result;
}

// Follows the questions of BeginSettlement and AskReceived. It still says true with KapottOsszeg
// even when the due is zero and AskReceived would ask nothing.
bool CashSettlementAsks(const AppContext& app, CashSettlement how) {
    return (how != CashSettlement::AtOnce && app.beall.vankerdes) || app.beall.pincerbuksza ||
           app.beall.KapottOsszeg;
}

SettlementResult
SettleCash(AppContext& app, int asztal, int payer, const ShownBill& shown, CashSettlement how,
           const std::function<void(AppContext& app, const SettlementResult& result)>& record) {
    SettlementWay way;
    // The plan is shared by two lambdas. post fills it inside the unit, and paymentLines reads it
    // after the commit when printing.
    auto plan = std::make_shared<PaymentPlan>();
    way.post = [plan, payer](AppContext& a, const BillLines& bill, const SettledTable& table,
                             int billNo) {
        const std::vector<PaymentMethod> methods = LoadPaymentMethods(a.db, true);
        *plan = CashPlan(Forint::Of(bill.total), FirstOfKind(methods, PaymentKind::CashHuf));
        BookTenders(a, *plan, TenderBillOf(a, bill, table, billNo, payer), table.waiter);
    };
    way.paymentLines = [plan] { return PaymentLinesOf(*plan); };
    // KeepTable leaves the table occupied. Only FreeTable re-marks every table that still has open
    // lines as occupied.
    way.freeTable = how != CashSettlement::KeepTable;
    way.remarkOccupied = how == CashSettlement::FreeTable;
    way.record = record;
    return SettleTable(app, asztal, payer, shown, way);
}

SettlementResult SettleOnCredit(AppContext& app, int asztal, const ShownBill& shown) {
    int payer = -1;
    if (!BeginSettlement(app, true, payer))
        return {};
    SettlementWay way;
    way.mode = BillMode::Credit;
    // PickCustomerNamed fills the customer's name into way.name for the printed bill; a negative
    // id means cancelled, and nothing is booked.
    const int customer = app.ui.PickCustomerNamed(-1, way.name);
    if (customer < 0)
        return {};
    // The customer's debt carries the bill's full text joined by CRLF. A whole-bill credit tender
    // is then booked as well.
    way.post = [customer, payer, name = way.name](AppContext& a, const BillLines& bill,
                                                  const SettledTable& table, int billNo) {
        const QStringList text = GuestBillText(a, bill, table.name, BillMode::Credit, name);
        PostDebt(a, DebtType::Credit, customer, text.join(QStringLiteral("\r\n")), bill.total);
        BookTenders(a,
                    WholeBillPlan(Forint::Of(bill.total), PaymentKind::Credit,
                                  PaymentKindName(PaymentKind::Credit)),
                    TenderBillOf(a, bill, table, billNo, payer), table.waiter);
    };
    return SettleTable(app, asztal, payer, shown, way);
}

SettlementResult SettleToRoom(AppContext& app, int asztal, const ShownBill& shown) {
    int payer = -1;
    if (!BeginSettlement(app, true, payer))
        return {};
    SettlementWay way;
    way.mode = BillMode::Room;
    const int room = app.ui.PickRoomNamed(-1, way.name);
    if (room < 0)
        return {};
    way.post = [room, asztal, payer](AppContext& a, const BillLines& bill,
                                     const SettledTable& table, int billNo) {
        // The room is charged with the bill number before the whole-bill room tender is booked; a
        // DbError from the charge undoes the settlement.
        ChargeTableToRoom(a.db, room, asztal, billNo);
        BookTenders(a,
                    WholeBillPlan(Forint::Of(bill.total), PaymentKind::Room,
                                  PaymentKindName(PaymentKind::Room)),
                    TenderBillOf(a, bill, table, billNo, payer), table.waiter);
    };
    return SettleTable(app, asztal, payer, shown, way);
}

void ReprintLastBill(AppContext& app, int asztal) {
    try {
        // A positive LastBillNo reprints that settled bill. Otherwise the table's open lines print
        // with number 0 (std::max turns any non-positive number into 0) and no payment lines.
        const BillLines bill = app.state.LastBillNo > 0
                                   ? LoadBillLinesByNumber(app.db, app.state.LastBillNo)
                                   : LoadOpenBillLines(app.db, asztal);
        if (!bill.hasRows()) {
            app.ui.ErrorBox(kNothingToPrint);
            return;
        }
        // A copy of a settled bill shows what paid it.
        const std::vector<BillPaymentLine> payment =
            app.state.LastBillNo > 0
                ? PaymentLinesOf(LoadBillTenders(app.db, app.state.BusinessDate,
                                                 app.state.CurrentShift, app.state.LastBillNo))
                : std::vector<BillPaymentLine>();
        PrintGuestBill(app, bill, bill.tableName, std::max(app.state.LastBillNo, 0), BillMode::Cash,
                       {}, payment);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
}

std::vector<SettledBill> LastSettledBills(Database& db, int count) {
    std::vector<SettledBill> out;
    struct Stamp {
        QVariant datum;
        QVariant muszak;
    };
    std::vector<Stamp> stamps;
    {
        // Paid lines are grouped by bill number, and only undeleted lines are summed. HAVING drops
        // bills made of deleted lines only. MAX picks one table name, fizmod, day and shift per
        // bill.
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT r.rendeles, MAX(a.asztal_nev) AS asztal_nev, "
                           "SUM(CASE WHEN r.torolve = 'N' THEN r.ar * r.db ELSE 0 END) AS osszeg, "
                           "MAX(r.fizmod) AS fizmod, MAX(r.datum) AS datum, "
                           "MAX(r.muszak) AS muszak "
                           "FROM rendelma r LEFT OUTER JOIN asztal a ON (a.asztal = r.asztal) "
                           "WHERE r.fizetve = 'I' AND r.rendeles > 0 GROUP BY r.rendeles "
                           "HAVING SUM(CASE WHEN r.torolve = 'N' THEN 1 ELSE 0 END) > 0 "
                           "ORDER BY r.rendeles DESC LIMIT ?;"),
            {count});
        const RowReader field(q);
        while (q.next()) {
            SettledBill b;
            b.billNo = VarInt(field["rendeles"]);
            b.tableName = VarStr(field["asztal_nev"]).trimmed();
            b.total = field["osszeg"].toDouble();
            const QString paid = VarStr(field["fizmod"]);
            // Any other fizmod keeps the default Cash.
            if (paid == QLatin1String("H"))
                b.mode = BillMode::Credit;
            else if (paid == QLatin1String("S"))
                b.mode = BillMode::Room;
            b.day = DateFromStore(field["datum"]);
            b.shift = VarInt(field["muszak"]);
            out.push_back(b);
            // The raw stored day and shift are kept, so the room lookup binds them exactly as they
            // are stored.
            stamps.push_back({field["datum"], field["muszak"]});
        }
    }
    // A room bill names its room: the charges carry the bill number, which
    // starts again every day, so they are found with the day and shift too.
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i].mode != BillMode::Room)
            continue;
        out[i].name = SqlStr(db,
                             QStringLiteral("SELECT MAX(sz.szoba_nev) FROM szobarendel s JOIN "
                                            "szoba sz ON (sz.szoba = s.szoba) WHERE s.rendeles = "
                                            "? AND s.datum = ? AND s.muszak = ?;"),
                             {}, {out[i].billNo, stamps[i].datum, stamps[i].muszak})
                          .trimmed();
    }
    return out;
}

void ReprintSettledBill(AppContext& app) {
    constexpr int kListed = 10;
    try {
        const std::vector<SettledBill> bills = LastSettledBills(app.db, kListed);
        if (bills.empty()) {
            app.ui.InfoBox(QStringLiteral("Nincs újranyomtatható számla."));
            return;
        }
        QStringList items;
        for (const SettledBill& b : bills) {
            QString item = QStringLiteral("%1. számla – %2 – %3")
                               .arg(b.billNo)
                               .arg(b.tableName, FormatForint(b.total));
            if (b.mode == BillMode::Credit)
                item += QStringLiteral(" (hitelre)");
            else if (b.mode == BillMode::Room)
                item += QStringLiteral(" (szobára: %1)").arg(b.name);
            items << item;
        }
        const int chosen = app.ui.ChooseFromList(0, items, QStringLiteral("Számla újranyomtatása"));
        // A negative choice or one outside the list prints nothing.
        if (chosen < 0 || chosen >= int(bills.size()))
            return;
        const SettledBill& b = bills[size_t(chosen)];
        const BillLines bill = LoadBillLinesByNumber(app.db, b.billNo);
        if (!bill.hasRows()) {
            app.ui.ErrorBox(kNothingToPrint);
            return;
        }
        // The copy shows what paid the bill, as the first print did.
        PrintGuestBill(app, bill, bill.tableName, b.billNo, b.mode, b.name,
                       PaymentLinesOf(LoadBillTenders(app.db, b.day, b.shift, b.billNo)));
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
}

void PrintProFormaBill(AppContext& app, int asztal) {
    const PrintReport r = PrintProForma(app, asztal);
    // told means PrintProForma has already shown its problem, so it is not shown twice.
    if (!r.ok && !r.told)
        app.ui.ErrorBox(r.message);
}

void SeatGuests(AppContext& app, int asztal) {
    try {
        // The occupied mark and its change log are committed together; on a DbError neither is
        // committed.
        UnitOfWork uow(app.db);
        app.db.exec(QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = ?;"), {asztal});
        LogChange(app.db, QStringLiteral("asztal"), asztal);
        uow.commit();
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
}
