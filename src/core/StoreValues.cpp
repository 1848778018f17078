#include "core/StoreValues.h"

#include "core/Database.h"
#include "core/Secrets.h"
#include "core/UnitOfWork.h"

#include <QSqlDriver>

namespace {

// The store's key is kept on the connection's driver, which goes when the
// connection is closed or opened again (to the same or another store), so a
// key is never carried over to another store.
constexpr const char* kKeptPinKey = "zo_pinkulcs";

QByteArray KeptPinKey(Database& db) {
    const QSqlDatabase conn = db.connection();
    return conn.isOpen() ? conn.driver()->property(kKeptPinKey).toByteArray() : QByteArray();
}

void KeepPinKey(Database& db, const QByteArray& key) {
    const QSqlDatabase conn = db.connection();
    if (conn.isOpen())
        conn.driver()->setProperty(kKeptPinKey, key);
}

} // namespace

QString StoreValue(Database& db, const QString& name) {
    CachedQuery q =
        db.execCached(QStringLiteral("SELECT ertek FROM rendszer WHERE nev = ?;"), {name});
    return q.next() ? q.value(0).toString() : QString();
}

void SetStoreValue(Database& db, const QString& name, const QString& value) {
    if (db.run(QStringLiteral("UPDATE rendszer SET ertek = ? WHERE nev = ?;"), {value, name}) == 0)
        db.run(QStringLiteral("INSERT INTO rendszer (nev, ertek) VALUES (?, ?);"), {name, value});
}

void EnsureStorePinKey(Database& db) {
    const QString name = QString::fromLatin1(kPinKeyName);
    if (StoreValue(db, name).isEmpty())
        SetStoreValue(db, name, NewSecretKeyHex(kPinKeyBytes));
}

QByteArray StorePinKey(Database& db) {
    // Made once per store and never changed afterwards: read once per
    // connection.
    QByteArray key = KeptPinKey(db);
    if (!key.isEmpty())
        return key;
    const QString name = QString::fromLatin1(kPinKeyName);
    QString hex = StoreValue(db, name);
    if (hex.isEmpty()) {
        // Inside a writing unit: two tills that both find no key make one.
        UnitOfWork uow(db);
        EnsureStorePinKey(db);
        hex = StoreValue(db, name);
        uow.commit();
    }
    key = QByteArray::fromHex(hex.toLatin1());
    // Inside a caller's unit the key may be its own and not yet committed (a
    // rollback would take it away): kept only when read outside any unit.
    if (db.unitDepth() == 0)
        KeepPinKey(db, key);
    return key;
}
