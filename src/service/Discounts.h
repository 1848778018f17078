#pragma once

#include <QString>

struct AppContext;

// Discounts and the service charge are order lines of their own: one line of
// the designated item (kedvsor, szervsor) whose price is a percentage of the
// table's eligible lines, negative for a discount. A table holds at most one
// set of discount lines and one service line: a new one replaces the old.
//
// The old lines go before the questions are asked, so a cancelled question
// leaves them removed. No transaction is held across a question: on cancel
// the removal runs alone; on success the removal, the base and the new line
// are one unit of work, and a failing insert removes nothing.

// The amount of a percentage of the base: base × percent / 100 rounded to a
// whole number, halves to the even neighbour (12.5 gives 12).
double PercentAmount(double base, double percent);

// The remark of a discount or service line: the customer's name, then
// " Kedv: " or " Szerv:", the percentage and "%", trimmed ("Kedv: 10%",
// "Anna Kedv: 5%", "Szerv:10%").
QString DiscountRemark(const QString& customer, double percent);
QString ServiceRemark(const QString& customer, double percent);

// "Kedvezmény" (F9): a discount on the table's lines of bill rendeles (0 for
// the open bill) whose items count toward discounts (vankedv). True when a
// line was added.
bool AddBillDiscount(AppContext& app, int asztal, int rendeles);

// "Szervizdíj most" (Ctrl+F9): the service charge on the lines whose items
// count toward it (vanszerviz), after the service password when one is
// required.
bool AddServiceCharge(AppContext& app, int asztal, int rendeles);

// "Csak ebből": a discount on one order line (quantity × price); every open
// discount line of the table is replaced, whole-bill ones included.
bool AddLineDiscount(AppContext& app, int asztal, int rendelesazon);
