#include "core/StoreValues.h"

#include "core/Database.h"
#include "core/Secrets.h"
#include "core/UnitOfWork.h"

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
    const QString name = QString::fromLatin1(kPinKeyName);
    QString hex = StoreValue(db, name);
    if (hex.isEmpty()) {
        // Inside a writing unit: two tills that both find no key make one.
        UnitOfWork uow(db);
        EnsureStorePinKey(db);
        hex = StoreValue(db, name);
        uow.commit();
    }
    return QByteArray::fromHex(hex.toLatin1());
}
