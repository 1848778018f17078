#pragma once

#include "cash/PaymentMethods.h"
#include "core/Money.h"
#include "core/PaymentInput.h"

#include <QString>
#include <optional>
#include <vector>

// One tender of a bill as it is booked.
struct PlannedTender {
    int method = 0; // 0: no method of the list (the rounding, credit, a room)
    PaymentKind kind = PaymentKind::CashHuf;
    QString name;
    Forint amount; // the part of the bill it paid
    Forint tip;
    Forint handed;               // what was handed over on it, change included
    std::optional<double> euros; // handed over, for a euro tender
    bool drawer = false;
};

// How a bill is paid: the tenders in the order given, then the cash rounding
// as a tender of its own ("kerekítés", due less what the methods paid). The
// tenders' amounts add up to the bill total exactly; the tip is apart, and
// the change is given in forints from the drawer.
struct PaymentPlan {
    QString refusal; // Hungarian; empty when the payment can be booked
    Forint due;
    std::vector<PlannedTender> tenders;
    Forint rounding;
    Forint tip;
    Forint handed; // what was handed over in all, in forints
    Forint change;

    bool ok() const { return refusal.isEmpty(); }
    // What the cash book gets: the bill amounts of the drawer methods (a tip
    // paid in cash is the waiter's, the rounding stays out).
    Forint drawerAmount() const;
    // The sum of the tenders' amounts (the rounding included): equals due.
    Forint total() const;
};

// The largest amount one tender or tip may have.
inline constexpr std::int64_t kMaxTender = 100'000'000;

// Plans the payment of a bill of due with the active methods: the parts
// without a change method must not pay more than the bill and the tip; the
// cash methods pay the rest rounded to 0 or 5 forints, at least that much
// must be handed over in cash, and the surplus is the change. A euro part is
// converted at eurRate (forints per euro). Refused, in Hungarian: an unknown
// or inactive method, a method given twice, two parts taking the rest, a
// negative or too large amount or tip, euros without a rate, more than the
// bill on cards, too little handed over, a tip larger than what its method
// paid, a negative bill.
PaymentPlan PlanPayment(Forint due, const std::vector<PaymentMethod>& methods,
                        const PaymentInput& input, double eurRate);

// "Fizet, szabad": the whole bill in cash, rounded to 0 or 5 forints, on the
// cash method (none: a cash tender without a method, into the drawer).
PaymentPlan CashPlan(Forint due, const PaymentMethod* cash);

// The payment of a bill on credit or to a room: one tender of the kind for
// the whole bill.
PaymentPlan WholeBillPlan(Forint due, PaymentKind kind, const QString& name);
