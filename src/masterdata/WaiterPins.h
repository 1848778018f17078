#pragma once

#include <QString>

class Database;

// Waiters' PINs are stored as keyed digests (PinDigest with the store's key)
// in pincer.pinlenyomat, unique among the waiters, so a waiter is found by one
// indexed read. Waiters of older stores keep the slow hash in pincer.pin until
// they are first found by it.

// The waiter whose cleaned PIN this is, or -1. A waiter found by the older
// slow hash is given the digest on the way (and loses the slow hash).
int FindWaiterByCleanPin(Database& db, const QString& pin);

// A waiter other than `except` whose PIN this cleaned PIN is, or -1; changes
// nothing.
int OtherWaiterWithPin(Database& db, const QString& pin, int except);
