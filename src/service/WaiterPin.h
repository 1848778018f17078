#pragma once

#include <QString>

class Database;

// The waiter whose PIN is the text (as typed; the PIN cleaning is applied
// here too), or -1 when no waiter has it. PINs are stored as hashes of the
// low PIN cost, so comparing with every waiter's hash stays instant.
int FindWaiterByPin(Database& db, const QString& typedPin);
