#pragma once

#include <QString>

class Database;
struct AppContext;

// The waiter whose PIN is the text (as typed; the PIN cleaning is applied
// here too), or -1 when no waiter has it. PINs are stored as hashes of the
// low PIN cost, so comparing with every waiter's hash stays instant.
int FindWaiterByPin(Database& db, const QString& typedPin);

// The waiter of new lines on a table, as order entry chooses it: the table's
// own waiter unless PincerKerdez is on; then the waiter list, or with
// PinPincer the PIN ("Hibás PIN kód" when no waiter has it). -1 when the
// choice was cancelled or the PIN was not found.
int ChooseOrderWaiter(AppContext& app, int tableWaiter);
