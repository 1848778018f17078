#pragma once

#include "cash/TenderPlan.h"
#include "service/Settlement.h"

#include <optional>

struct AppContext;

// Settling a table with tenders: cards, SZÉP cards, vouchers, euros and
// cash, one or several, with a tip.
struct TenderSettleRequest {
    int table = 0;
    int payer = -1; // the paying waiter with pincerbuksza; -1 without
    PaymentInput payment;
    CashSettlement how = CashSettlement::FreeTable;
    // The bill total the waiter was shown; when the table's bill differs
    // inside the unit of work (another till changed it), nothing is booked.
    std::optional<Forint> expectedDue;
    // The open lines the waiter was shown (ShownBill): the settlement books
    // exactly these or nothing. Without it the lines open when it starts.
    std::optional<ShownBill> shown;
    // "Részfizetés": the pieces paid per open line key (SettlementWay::part);
    // none: the whole table.
    std::optional<QHash<int, int>> part;
};

// The way of paying stored on a bill's lines (fizmod): "K" when forint cash
// alone paid it, "T" when other methods paid a part (the tenders tell which).
QString LineWayOf(const PaymentPlan& plan);

struct TenderSettlement {
    SettlementResult settlement;
    PaymentPlan plan; // as booked: tenders, rounding, tip, change
};

// One unit of work, as every settlement: the table's open lines read once,
// the payment planned against their total (PlanPayment with the active
// methods and the day's euro rate), the stock consumption, a fizetes row
// per tender and the rounding, one cash book posting "F" of the drawer
// methods for the table's waiter, the bill number, the marked lines and the
// freed table. A refused payment, a changed total or an engine error is shown
// and books nothing. The bill prints after the commit with the tenders, tip
// and change under its total.
TenderSettlement SettleTableWithTenders(AppContext& app, const TenderSettleRequest& request);

// "Fizetés" (F4): the paying waiter's PIN (pincerbuksza), then the payment
// window with the table's bill total; a payment that cannot be booked is
// shown and the window opens again with it, a cancel changes nothing. Then
// SettleTableWithTenders with the total shown. A table with nothing to pay
// is freed as "Fizet,szabad" frees it. The change comes back in the result
// when cash was handed over.
// The payment window over question until a payment that PlanPayment books
// with the methods is entered (a refused one is shown and the window opens
// again with it); false when it was cancelled.
bool AskPlannablePayment(AppContext& app, const PaymentQuestion& question,
                         const std::vector<PaymentMethod>& methods, PaymentInput& input);

SettlementResult SettleWithPayment(AppContext& app, int asztal, const ShownBill& shown,
                                   CashSettlement how = CashSettlement::FreeTable);
