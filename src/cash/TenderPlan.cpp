/*
 * Turns what the payment window collected into a PaymentPlan of bookable tenders, or into a plan
 * that carries only a Hungarian refusal. The window's input is one part per method, each with
 * forints, euros or nothing (the rest), plus a tip. PlanPayment validates the parts and fills in
 * the rest. It then settles the no-change parts against bill plus tip and rounds the cash share.
 * Change comes out of forint parts before euro parts, and the tip is charged to one part. Each
 * non-empty part becomes a tender, and the rounding is added as a tender of its own. CashPlan and
 * WholeBillPlan build fixed plans without validation.
 */
#include "cash/TenderPlan.h"

#include <cmath>

namespace {

// A refused plan sets only due and refusal; its tenders are empty, so ok() is false and total() is
// zero.
PaymentPlan Refused(Forint due, const QString& why) {
    PaymentPlan p;
    p.due = due;
    p.refusal = why;
    return p;
}

// Working state of one given part while the plan is computed: given is what was handed over,
// applied is what remains after change is taken out.
struct Part {
    const PaymentMethod* method = nullptr;
    bool rest = false;
    Forint given; // forints handed over
    std::optional<double> euros;
    Forint applied; // the part of bill and tip it pays
};

} // namespace

// Sums amount only, so tips, change and the rounding tender, which keeps drawer false, stay out.
Forint PaymentPlan::drawerAmount() const {
    Forint sum;
    for (const PlannedTender& t : tenders)
        if (t.drawer)
            sum += t.amount;
    return sum;
}

Forint PaymentPlan::total() const {
    Forint sum;
    for (const PlannedTender& t : tenders)
        sum += t.amount;
    return sum;
}

PaymentPlan PlanPayment(Forint due, const std::vector<PaymentMethod>& methods,
                        const PaymentInput& input, double eurRate) {
    const Forint limit(kMaxTender);
    if (due.isNegative())
        return Refused(due, QStringLiteral("A fizetendő összeg negatív, így nem osztható meg "
                                           "fizetési módok között."));
    if (input.tip.isNegative() || input.tip > limit)
        return Refused(due,
                       QStringLiteral("A borravaló 0 és %1 Ft között lehet.").arg(limit.text()));
    // Copied so that the default cash part can be added without touching the input.
    std::vector<TenderPart> given = input.parts;
    if (given.empty()) {
        const PaymentMethod* cash = FirstOfKind(methods, PaymentKind::CashHuf);
        if (!cash)
            return Refused(due, QStringLiteral("Nincs aktív készpénzes fizetési mód."));
        // With neither amount nor euros, the loop below makes this default part the rest.
        given.push_back({cash->key, std::nullopt, std::nullopt});
    }
    std::vector<Part> parts;
    int restIndex = -1;
    for (const TenderPart& g : given) {
        const PaymentMethod* m = FindMethod(methods, g.method);
        if (!m || !m->active)
            return Refused(due, QStringLiteral("Ismeretlen vagy nem aktív fizetési mód."));
        for (const Part& p : parts)
            if (p.method->key == m->key)
                return Refused(
                    due, QStringLiteral("A(z) %1 fizetési mód kétszer szerepel.").arg(m->name));
        Part p;
        p.method = m;
        // Euros count only on a euro cash method; euros given on any other method fall through to
        // the amount or rest branch.
        if (g.euros && m->kind == PaymentKind::CashEur) {
            if (eurRate <= 0)
                return Refused(due, QStringLiteral("Nincs megadva az euró árfolyama."));
            // The limit is checked after conversion: 300 000 € at a rate of 400 is 120 000 000
            // forints, above kMaxTender, so it is refused.
            if (!std::isfinite(*g.euros) || *g.euros < 0 || *g.euros * eurRate > kMaxTender)
                return Refused(due, QStringLiteral("Hibás euró összeg: %1").arg(*g.euros));
            // Euros are rounded to cents before conversion, e.g. 40.126 → 4012.6 → 4013 → 40.13.
            p.euros = std::round(*g.euros * 100) / 100;
            p.given = Forint::Of(*p.euros * eurRate);
        } else if (g.amount) {
            if (g.amount->isNegative() || *g.amount > limit)
                return Refused(due, QStringLiteral("A(z) %1 összege 0 és %2 Ft között lehet.")
                                        .arg(m->name, limit.text()));
            p.given = *g.amount;
        } else {
            if (restIndex >= 0)
                return Refused(due, QStringLiteral("Csak egy fizetési mód kaphatja a maradékot."));
            restIndex = int(parts.size());
            p.rest = true;
        }
        parts.push_back(p);
    }

    const Forint required = due + input.tip;
    // The parts that give no change pay at most the bill and the tip; a
    // rest on such a part takes what the others leave.
    Forint explicitSum, noChange;
    for (const Part& p : parts)
        if (!p.rest) {
            explicitSum += p.given;
            if (!p.method->change)
                noChange += p.given;
        }
    // A rest on a no-change method takes what the explicit parts leave, never below zero. Example:
    // required 10 000, card 3 000, forint cash 2 000: cashGiven 2 000, rest 10 000 − 3 000 − 2 000
    // = 5 000, noChange 8 000.
    if (restIndex >= 0 && !parts[size_t(restIndex)].method->change) {
        Part& rest = parts[size_t(restIndex)];
        const Forint cashGiven = explicitSum - noChange;
        rest.given = Max(Forint(), required - noChange - cashGiven);
        noChange += rest.given;
    }
    // No-change parts cannot hand anything back, so together they may not exceed bill plus tip.
    if (noChange > required)
        return Refused(due, QStringLiteral("A nem készpénzes fizetési módokon megadott összeg "
                                           "több a fizetendőnél (%1 Ft).")
                                .arg(required.text()));
    const Forint cashNeed = required - noChange;
    bool hasChangePart = false;
    for (const Part& p : parts)
        hasChangePart = hasChangePart || p.method->change;
    PaymentPlan plan;
    plan.due = due;
    plan.tip = input.tip;
    Forint cashDue;
    // The cash share is rounded only when a change part exists; without one, the no-change parts
    // must cover the required sum exactly.
    if (hasChangePart) {
        cashDue = cashNeed.cashRounded();
        plan.rounding = cashNeed - cashDue;
        // A rest on a change method gets the rounded cash due less the other change parts, so it
        // produces no change itself. Example: cashDue 6 000, euro part worth 4 000 → rest 2 000.
        if (restIndex >= 0 && parts[size_t(restIndex)].method->change) {
            const Forint others = explicitSum - noChange;
            parts[size_t(restIndex)].given = Max(Forint(), cashDue - others);
        }
    } else if (!cashNeed.isZero()) {
        return Refused(due, QStringLiteral("A megadott összegek nem fedezik a fizetendőt "
                                           "(hiányzik %1 Ft).")
                                .arg(cashNeed.text()));
    }
    Forint cashGiven;
    for (const Part& p : parts)
        if (p.method->change)
            cashGiven += p.given;
    // The change parts together must cover the rounded cash due; the surplus becomes the change.
    if (cashGiven < cashDue)
        return Refused(due, QStringLiteral("A kapott összeg kevesebb a fizetendőnél (hiányzik "
                                           "%1 Ft).")
                                .arg((cashDue - cashGiven).text()));
    plan.change = cashGiven - cashDue;
    for (const Part& p : parts)
        plan.handed += p.given;
    // The change comes out of the forint cash: a forint part gives it back
    // first, a euro part keeps its whole value while it can.
    Forint toGiveBack = plan.change;
    for (Part& p : parts)
        p.applied = p.given;
    // Forint parts give change first, then euro parts. Example: forint 2 000, euro worth 10 000,
    // change 3 000 → forint applied 0, euro applied 9 000.
    for (PaymentKind kind : {PaymentKind::CashHuf, PaymentKind::CashEur})
        for (Part& p : parts)
            if (p.method->change && p.method->kind == kind) {
                const Forint take = Min(p.applied, toGiveBack);
                p.applied -= take;
                toGiveBack -= take;
            }
    // The tip rides on its method.
    int tipIndex = restIndex >= 0 ? restIndex : int(parts.size()) - 1;
    if (input.tipMethod > 0) {
        tipIndex = -1;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].method->key == input.tipMethod)
                tipIndex = int(i);
        if (tipIndex < 0)
            return Refused(due, QStringLiteral("A borravaló fizetési módja nincs a fizetésben."));
    }
    const Forint tipLeft = input.tip;
    // The tip is cut out of its part's applied amount, so it may not exceed it; otherwise that
    // tender's amount would go negative.
    if (!tipLeft.isZero()) {
        const Part& t = parts[size_t(tipIndex)];
        if (t.applied < tipLeft)
            return Refused(due, QStringLiteral("A borravaló több, mint a(z) %1 fizetési módon "
                                               "fizetett összeg.")
                                    .arg(t.method->name));
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        PlannedTender t;
        t.method = p.method->key;
        t.kind = p.method->kind;
        t.name = p.method->name;
        t.tip = int(i) == tipIndex ? tipLeft : Forint();
        t.amount = p.applied - t.tip;
        t.handed = p.given;
        t.euros = p.euros;
        t.drawer = p.method->drawer;
        // Parts that kept, tipped and were handed nothing are left out of the tenders.
        if (t.amount.isZero() && t.tip.isZero() && t.handed.isZero())
            continue;
        plan.tenders.push_back(t);
    }
    // The rounding tender has method 0 and drawer false, so it is booked but stays out of
    // drawerAmount().
    if (!plan.rounding.isZero()) {
        PlannedTender r;
        r.kind = PaymentKind::Rounding;
        r.name = QStringLiteral("Kerekítés");
        r.amount = plan.rounding;
        plan.tenders.push_back(r);
    }
    return plan;
}

// Tip and change stay zero, and handed equals the rounded amount; when that rounds to zero, only
// the rounding tender is added.
PaymentPlan CashPlan(Forint due, const PaymentMethod* cash) {
    PaymentPlan plan;
    plan.due = due;
    PlannedTender t;
    t.method = cash ? cash->key : 0;
    t.kind = PaymentKind::CashHuf;
    t.name = cash ? cash->name : QStringLiteral("Készpénz");
    t.amount = due.cashRounded();
    t.handed = t.amount;
    // Without a method, the cash tender counts for the drawer.
    t.drawer = cash ? cash->drawer : true;
    plan.handed = t.amount;
    plan.rounding = due - t.amount;
    if (!t.amount.isZero())
        plan.tenders.push_back(t);
    if (!plan.rounding.isZero()) {
        PlannedTender r;
        r.kind = PaymentKind::Rounding;
        r.name = QStringLiteral("Kerekítés");
        r.amount = plan.rounding;
        plan.tenders.push_back(r);
    }
    return plan;
}

// The tender has method 0 and drawer false, so drawerAmount() is zero and there is no rounding.
PaymentPlan WholeBillPlan(Forint due, PaymentKind kind, const QString& name) {
    PaymentPlan plan;
    plan.due = due;
    plan.handed = due;
    PlannedTender t;
    t.kind = kind;
    t.name = name;
    t.amount = due;
    t.handed = due;
    plan.tenders.push_back(t);
    return plan;
}
