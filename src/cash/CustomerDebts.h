#pragma once

#include <QString>

struct AppContext;
class Database;

// A customer's debt movement: consumption on credit ("P", the debt grows) or
// a repayment ("M", the debt shrinks).
enum class DebtType { Credit, Repayment };

// Posts one debt movement of the customer, dated today: its opening balance is
// the closing balance of the customer's last movement in posting order (0 for
// the first), its closing balance that plus (credit) or minus (repayment) the
// amount, which is stored positive as given. The customer's balance (osszeg)
// is adjusted by the amount; a repayment is also booked into the cash register
// ("H", no remark, no waiter). Runs inside the caller's unit of work when there
// is one (the credit settlement), in its own otherwise; the last balance is
// read inside it, so two tills posting at once keep one unbroken chain.
// Engine errors reach the caller as DbError.
void PostDebt(AppContext& app, DebtType type, int customer, const QString& billText, double amount);

// The customer's current balance (ugyfel.osszeg, 0 when empty).
double CustomerBalance(Database& db, int customer);

// "Törleszt": asks the amount (pre-filled with the balance, taken as typed:
// more than the balance or a negative amount is accepted), posts the
// repayment and its cash movement in one unit of work and confirms it. True
// when it was booked; a failure is shown and books nothing.
bool RepayDebt(AppContext& app, int customer);

// "Töröl" of the customers list: refuses a customer whose balance, rounded to
// a whole number, is not 0; otherwise asks and marks the customer deleted.
// True when the customer was deleted. Engine errors reach the caller.
bool DeleteCustomer(AppContext& app, int customer);

// The sum of every customer's balance, deleted customers included.
double TotalOutstanding(Database& db);
// "Összes kintlévőség: " and the total.
QString TotalOutstandingText(Database& db);
