/*
 * Settles a table with tenders by giving SettleTable a SettlementWay whose callbacks share one
 * PaymentPlan. The post callback plans the payment against the bill total read inside the unit of
 * work and books the tenders. The later callbacks and the code after SettleTable then read that
 * same plan. SettleWithPayment is the interactive path: it asks for the payer, reads the total,
 * the table name and the active methods, and keeps the payment window open until a plan can be
 * booked. It then passes the agreed total as expectedDue. A table with no total is settled by
 * SettleCash instead.
 */
#include "service/TenderSettlement.h"

#include "cash/PaymentMethods.h"
#include "cash/Tenders.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/SqlHelpers.h"
#include "service/Board.h"

#include <memory>

// Returns "T" as soon as one tender is neither forint cash nor rounding. A plan of forint cash
// plus rounding, or with no tenders, gives "K"; cash plus card gives "T".
QString LineWayOf(const PaymentPlan& plan) {
    for (const PlannedTender& t : plan.tenders)
        if (t.kind != PaymentKind::CashHuf && t.kind != PaymentKind::Rounding)
            return QStringLiteral("T");
    return QStringLiteral("K");
}

namespace {

// Euro cash counts as handed cash too, so change is reported for it as for forints.
bool HandedCash(const PaymentPlan& plan) {
    for (const PlannedTender& t : plan.tenders)
        if (t.kind == PaymentKind::CashHuf || t.kind == PaymentKind::CashEur)
            return true;
    return false;
}

} // namespace

TenderSettlement SettleTableWithTenders(AppContext& app, const TenderSettleRequest& request) {
    TenderSettlement out;
    // The plan is shared by pointer so that the post, paymentLines and lineWayOf callbacks and the
    // code after SettleTable all read what post planned.
    auto plan = std::make_shared<PaymentPlan>();
    SettlementWay way;
    way.post = [&request, plan](AppContext& a, const BillLines& bill, const SettledTable& table,
                                int billNo) {
        const Forint due = Forint::Of(bill.total);
        // A bill that differs from the total the waiter agreed to is thrown, like a refused plan
        // below, so the settlement books nothing. For example, 5 000 Ft expected against 5 400 Ft
        // now refuses, and the message names the new total.
        if (request.expectedDue && *request.expectedDue != due)
            throw DbError(QStringLiteral("Az asztal számlája időközben megváltozott (most %1 Ft); "
                                         "nézze meg újra, és fizessen újra.")
                              .arg(due.text()));
        *plan = PlanPayment(due, LoadPaymentMethods(a.db, true), request.payment, a.beall.Szorzo);
        if (!plan->ok())
            throw DbError(plan->refusal);
        // The tenders are booked for the table's waiter; the payer goes only into the tender bill.
        BookTenders(a, *plan, TenderBillOf(a, bill, table, billNo, request.payer), table.waiter);
    };
    way.paymentLines = [plan] { return PaymentLinesOf(*plan); };
    // KeepTable leaves the table occupied. FreeTable frees it and sets remarkOccupied; any other
    // way frees it without that remark.
    way.freeTable = request.how != CashSettlement::KeepTable;
    way.remarkOccupied = request.how == CashSettlement::FreeTable;
    // The lines learn their way from the plan, which the post makes first.
    way.lineWayOf = [plan] { return LineWayOf(*plan); };
    way.part = request.part;
    ShownBill shown;
    try {
        // Without shown lines from the request, the table's open lines are read now. A failed read
        // is shown and returns an empty settlement, with nothing booked.
        shown = request.shown ? *request.shown : ReadShownBill(app.db, request.table);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return out;
    }
    out.settlement = SettleTable(app, request.table, request.payer, shown, way);
    out.plan = *plan;
    // Change is filled in only for a settled table where cash was handed over; a card-only payment
    // leaves it unset.
    if (out.settlement.settled && HandedCash(*plan))
        out.settlement.change = plan->change.toDouble();
    return out;
}

// Plans against question.due outside any unit of work, only to reject what cannot be booked. input
// keeps what was typed, so the window reopens with it after the error.
bool AskPlannablePayment(AppContext& app, const PaymentQuestion& question,
                         const std::vector<PaymentMethod>& methods, PaymentInput& input) {
    for (;;) {
        if (!app.ui.AskPayment(question, input))
            return false;
        const PaymentPlan plan = PlanPayment(question.due, methods, input, app.beall.Szorzo);
        if (plan.ok())
            return true;
        app.ui.ErrorBox(plan.refusal);
    }
}

SettlementResult SettleWithPayment(AppContext& app, int asztal, const ShownBill& shown,
                                   CashSettlement how) {
    int payer = -1;
    // A cancelled payer question returns an empty result before anything is read.
    if (!BeginSettlement(app, false, payer))
        return {};
    std::optional<double> total;
    PaymentQuestion question;
    std::vector<PaymentMethod> methods;
    try {
        total = BillTotal(app.db, 0, asztal);
        question.tableName =
            SqlStr(app.db, QStringLiteral("SELECT asztal_nev FROM asztal WHERE asztal = ?;"), {},
                   {asztal});
        methods = LoadPaymentMethods(app.db, true);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return {};
    }
    // No bill total means there is nothing to pay, so the cash path settles the table.
    if (!total)
        return SettleCash(app, asztal, payer, shown, how);
    question.due = Forint::Of(*total);
    PaymentInput input;
    if (!AskPlannablePayment(app, question, methods, input))
        return {};
    TenderSettleRequest request;
    request.table = asztal;
    request.payer = payer;
    request.payment = input;
    request.how = how;
    // The total shown in the window becomes expectedDue, so a bill changed by another till in the
    // meantime refuses the booking.
    request.expectedDue = question.due;
    request.shown = shown;
    return SettleTableWithTenders(app, request).settlement;
}
