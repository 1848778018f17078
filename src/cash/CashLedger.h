#pragma once

#include <QString>

struct AppContext;

// Appends one movement to the cash register ledger (cassa): dated now, with
// the balance before it (the last row's zaro in posting order, 0 for an
// empty ledger) and after it. The amount carries the sign (cash out is
// negative); waiter -1 means none. Runs inside the caller's unit of work when
// there is one (the settlement), in its own otherwise; either way the last
// balance is read inside the writing transaction, so two tills posting at
// once keep one unbroken chain. Engine errors reach the caller as DbError.
void PostCash(AppContext& app, const QString& type, const QString& remark, int waiter,
              double amount);

// The balance after the last movement in posting order; 0 for an empty ledger.
double LastCashBalance(AppContext& app);
