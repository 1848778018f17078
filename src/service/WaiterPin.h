#pragma once

#include <QString>

class Database;
struct AppContext;

// The waiter whose PIN is the text (as typed; the PIN cleaning is applied
// here too), or -1 when no waiter has it: one indexed read of the PIN's keyed
// digest (see masterdata/WaiterPins.h).
int FindWaiterByPin(Database& db, const QString& typedPin);

// Asks "Adja meg a PIN kódot" (masked) and finds the waiter; "Hibás PIN kód"
// and -1 when nobody has it, -1 when cancelled. Wrong PINs in a row slow the
// prompt down on this till as wrong passwords slow the login: while the wait
// runs the prompt is not shown and a message names the seconds left.
int AskWaiterByPin(AppContext& app);

// The waiter of new lines on a table, as order entry chooses it: the table's
// own waiter unless PincerKerdez is on; then the waiter list, or with
// PinPincer the PIN (AskWaiterByPin). -1 when the choice was cancelled or the
// PIN was not found.
int ChooseOrderWaiter(AppContext& app, int tableWaiter);
