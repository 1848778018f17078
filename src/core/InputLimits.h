#pragma once

#include <QString>

// The ranges of the quantities, prices and percentages a user types. Each
// check returns the Hungarian refusal, or an empty string when the value may
// be used, so a dialog and a data-in path refuse the same values the same way.

// The default largest quantity of one order line (setting MaxMennyiseg).
inline constexpr int kDefaultMaxOrderQuantity = 999;
// The largest quantity of a stock movement, count or recipe line.
inline constexpr double kMaxStockQuantity = 1000000.0;
// The largest unit price or amount typed (order lines, stock lines, room charges).
inline constexpr double kMaxPrice = 10000000.0;

// An order line's quantity: a whole number between 1 and maxQuantity; a
// fraction is refused with the same message. On success `whole` receives it.
// A negative line only comes from a storno, never from typing.
QString CheckOrderQuantity(double typed, int maxQuantity, int& whole);
// A typed unit price or amount: 0 up to kMaxPrice.
QString CheckPrice(double value);
// An amount put into or taken out of the cash register: 0 up to kMaxPrice.
QString CheckCashAmount(double value);
// A quantity received, written off or used by a recipe: above 0, up to
// kMaxStockQuantity.
QString CheckStockQuantity(double value);
// A counted stock: 0 up to kMaxStockQuantity.
QString CheckCountedQuantity(double value);
// A discount or service-charge percentage: 0 to 100.
QString CheckPercent(double value);
