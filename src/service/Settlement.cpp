#include "service/Settlement.h"

#include "cash/CashLedger.h"
#include "cash/CustomerDebts.h"
#include "cash/PaymentMethods.h"
#include "cash/Tenders.h"
#include "core/AppContext.h"
#include "core/BoundKeys.h"
#include "core/CashChange.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "core/Values.h"
#include "print/GuestBill.h"
#include "rooms/RoomCharge.h"
#include "service/BillNumber.h"
#include "service/Board.h"
#include "service/KitchenFlow.h"
#include "service/TableActions.h"
#include "service/WaiterPin.h"
#include "stock/Consumption.h"

#include <algorithm>
#include <memory>

namespace {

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
    constexpr int kSlice = 500;
    QVariantList set = {billNo, way};
    if (payer >= 0)
        set << payer;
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
    return {app.state.BusinessDate, app.state.CurrentShift, billNo, bill.asztal,
            payer >= 0 ? payer : table.waiter};
}

namespace {

// "Kapott összeg": false when it was cancelled. Nothing is asked for a table
// with nothing to pay.
bool AskReceived(AppContext& app, int asztal, std::optional<double>& change) {
    const std::optional<double> due = BillTotal(app.db, 0, asztal);
    if (!due || *due <= 0)
        return true;
    double received = CashRounded(*due);
    for (;;) {
        if (!app.ui.AskReceivedAmount(*due, received))
            return false;
        if (ChangeToGive(*due, received) >= 0)
            break;
        app.ui.ErrorBox(QStringLiteral("A kapott összeg kevesebb a fizetendőnél."));
    }
    change = ChangeToGive(*due, received);
    return true;
}

} // namespace

bool BeginSettlement(AppContext& app, bool askConfirmation, int& payer) {
    payer = -1;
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

SettlementResult SettleTable(AppContext& app, int asztal, int payer, const SettlementWay& way) {
    SettlementResult result;
    BillLines bill;
    SettledTable table;
    try {
        UnitOfWork uow(app.db);
        bill = LoadOpenBillLines(app.db, asztal);
        result.billNo = NextBillNumber(app.db);
        if (bill.hasRows()) {
            table = {bill.tableName, bill.tableWaiter};
            ConsumeBillStock(app.db, bill.keys);
            if (way.post)
                way.post(app, bill, table, result.billNo);
        }
        MarkBillLines(app.db, asztal, bill.keys, result.billNo, payer,
                      way.lineWayOf ? way.lineWayOf() : PaymentCode(way.mode));
        LogChange(app.db, QStringLiteral("fizetes"), asztal);
        if (way.freeTable)
            app.db.run(QStringLiteral("UPDATE asztal SET foglalt = 'N' WHERE asztal = ?;"),
                       {asztal});
        // Only rows that change are written (an occupied table rewritten as
        // occupied would still dirty its page for the commit), and only those
        // look for an open line, one index probe each: a scalar subquery is
        // never turned into a join over every open line of the day.
        if (way.remarkOccupied)
            app.db.execCached(QStringLiteral(
                "UPDATE asztal SET foglalt = 'I' WHERE COALESCE(foglalt, 'N') <> 'I' AND "
                "(SELECT r.rendelesazon FROM rendelma r WHERE r.asztal = asztal.asztal AND "
                "r.fizetve = 'N' AND r.torolve = 'N' LIMIT 1) IS NOT NULL;"));
        if (way.record) {
            SettlementResult inUnit = result;
            inUnit.settled = true;
            inUnit.total = bill.total;
            if (bill.hasRows())
                inUnit.groupTotals = BillGroupTotals(bill);
            way.record(app, inUnit);
        }
        uow.commit();
    } catch (const DbError& e) {
        app.ui.ErrorBox(QStringLiteral("A fizetés nem sikerült, az asztal változatlan "
                                       "maradt.\r\n") +
                        e.message());
        return {};
    }
    result.settled = true;
    if (!bill.hasRows()) {
        app.ui.ErrorBox(kNothingToPrint);
        return result;
    }
    app.state.LastBillNo = result.billNo;
    result.total = bill.total;
    result.groupTotals = BillGroupTotals(bill);
    result.printed =
        PrintGuestBill(app, bill, table.name, result.billNo, way.mode, way.name,
                       way.paymentLines ? way.paymentLines() : std::vector<BillPaymentLine>()) ==
        PrintResult::Printed;
    return result;
}

SettlementResult SettleInCash(AppContext& app, int asztal, CashSettlement how) {
    int payer = -1;
    if (!BeginSettlement(app, how != CashSettlement::AtOnce, payer))
        return {};
    std::optional<double> change;
    try {
        if (app.beall.KapottOsszeg && !AskReceived(app, asztal, change))
            return {};
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return {};
    }
    SettlementResult result = SettleCash(app, asztal, payer, how);
    if (result.settled)
        result.change = change;
    return result;
}

bool CashSettlementAsks(const AppContext& app, CashSettlement how) {
    return (how != CashSettlement::AtOnce && app.beall.vankerdes) || app.beall.pincerbuksza ||
           app.beall.KapottOsszeg;
}

SettlementResult
SettleCash(AppContext& app, int asztal, int payer, CashSettlement how,
           const std::function<void(AppContext& app, const SettlementResult& result)>& record) {
    SettlementWay way;
    auto plan = std::make_shared<PaymentPlan>();
    way.post = [plan, payer](AppContext& a, const BillLines& bill, const SettledTable& table,
                             int billNo) {
        const std::vector<PaymentMethod> methods = LoadPaymentMethods(a.db, true);
        *plan = CashPlan(Forint::Of(bill.total), FirstOfKind(methods, PaymentKind::CashHuf));
        BookTenders(a, *plan, TenderBillOf(a, bill, table, billNo, payer), table.waiter);
    };
    way.paymentLines = [plan] { return PaymentLinesOf(*plan); };
    way.freeTable = how != CashSettlement::KeepTable;
    way.remarkOccupied = how == CashSettlement::FreeTable;
    way.record = record;
    return SettleTable(app, asztal, payer, way);
}

SettlementResult SettleOnCredit(AppContext& app, int asztal) {
    int payer = -1;
    if (!BeginSettlement(app, true, payer))
        return {};
    SettlementWay way;
    way.mode = BillMode::Credit;
    const int customer = app.ui.PickCustomerNamed(-1, way.name);
    if (customer < 0)
        return {};
    way.post = [customer, payer, name = way.name](AppContext& a, const BillLines& bill,
                                                  const SettledTable& table, int billNo) {
        const QStringList text = GuestBillText(a, bill, table.name, BillMode::Credit, name);
        PostDebt(a, DebtType::Credit, customer, text.join(QStringLiteral("\r\n")), bill.total);
        BookTenders(a,
                    WholeBillPlan(Forint::Of(bill.total), PaymentKind::Credit,
                                  PaymentKindName(PaymentKind::Credit)),
                    TenderBillOf(a, bill, table, billNo, payer), table.waiter);
    };
    return SettleTable(app, asztal, payer, way);
}

SettlementResult SettleToRoom(AppContext& app, int asztal) {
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
        ChargeTableToRoom(a.db, room, asztal, billNo);
        BookTenders(a,
                    WholeBillPlan(Forint::Of(bill.total), PaymentKind::Room,
                                  PaymentKindName(PaymentKind::Room)),
                    TenderBillOf(a, bill, table, billNo, payer), table.waiter);
    };
    return SettleTable(app, asztal, payer, way);
}

void ReprintLastBill(AppContext& app, int asztal) {
    try {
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

void PrintProFormaBill(AppContext& app, int asztal) {
    const PrintReport r = PrintProForma(app, asztal);
    if (!r.ok && !r.told)
        app.ui.ErrorBox(r.message);
}

void SeatGuests(AppContext& app, int asztal) {
    try {
        app.db.exec(QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = ?;"), {asztal});
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
}
