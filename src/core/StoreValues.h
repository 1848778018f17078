#pragma once

#include <QByteArray>
#include <QString>

class Database;

// Values of the store itself, kept by name in the table "rendszer".
inline constexpr const char* kSchemaVersionName = "sema";
inline constexpr const char* kPinKeyName = "pinkulcs";
// "I" from the upgrade that added the items' NTAK mapping until the first
// start has listed the items without one.
inline constexpr const char* kNtakListPendingName = "ntaklista";

// The value stored under the name; empty when there is none.
QString StoreValue(Database& db, const QString& name);
// Stores the value under the name, replacing an earlier one. Run it inside
// the caller's unit of work.
void SetStoreValue(Database& db, const QString& name, const QString& value);

// Makes the store's key of the waiters' PIN digests when it has none yet (a
// random key, made once per store). Run it inside the caller's unit of work.
void EnsureStorePinKey(Database& db);
// The store's key of the PIN digests, made first when the store has none.
// Read once per connection: the connection keeps it until it is closed or
// opened again.
QByteArray StorePinKey(Database& db);
