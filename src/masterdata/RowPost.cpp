/*
 * Writes one row described by the schema of core/Schema.h: the table, the key column and every
 * column named in values must exist there, each value is converted or checked by column type, and
 * one INSERT or UPDATE with bound parameters is run inside a unit of work. readNumber and checked
 * form the conversion step and throw DbError with a Hungarian message when a value does not fit
 * its column.
 */
#include "masterdata/RowPost.h"

#include "core/Database.h"
#include "core/Schema.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"

namespace {

// Non-text values pass unchanged. In text, spaces and no-break spaces are removed and a comma
// becomes a dot: "1 234,5" is stored as 1234.5 in a Float column, while "12,0" becomes "12.0",
// fails toLongLong and throws in an Int column.
QVariant readNumber(const ColumnDef& c, const QVariant& v) {
    if (v.isNull())
        return QVariant();
    if (v.typeId() != QMetaType::QString)
        return v;
    QString t = v.toString();
    t.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return QVariant();
    bool ok = false;
    if (c.type == ColType::Float) {
        const double d = t.toDouble(&ok);
        if (ok)
            return d;
    } else {
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            return n;
    }
    throw DbError(QStringLiteral("A(z) %1 mező értéke nem szám: %2").arg(c.name, v.toString()));
}

QVariant checked(const ColumnDef& c, const QVariant& v) {
    switch (c.type) {
    case ColType::Int:
    case ColType::AutoInc:
    case ColType::Float:
        return readNumber(c, v);
    case ColType::Char:
        // The width is compared to the text's length in characters.
        if (!v.isNull() && v.toString().size() > c.width)
            throw DbError(QStringLiteral("A(z) %1 mező legfeljebb %2 karakter lehet.")
                              .arg(c.name)
                              .arg(c.width));
        return v;
    default:
        return v;
    }
}

} // namespace

int PostRow(Database& db, const QString& table, const QString& keyColumn, QVariantMap values,
            bool insert, bool assignKey, int originalKey) {
    const TableDef* t = FindTable(table);
    if (!t || !t->column(keyColumn))
        throw DbError(QStringLiteral("Ismeretlen tábla: %1").arg(table));
    UnitOfWork uow(db);
    // The next number is read inside the same unit of work as the insert that uses it.
    if (insert && assignKey)
        values[keyColumn] = NextId(db, keyColumn, table);
    QStringList names;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const ColumnDef* c = t->column(it.key());
        if (!c)
            throw DbError(QStringLiteral("Ismeretlen mező: %1").arg(it.key()));
        names << c->name;
        params << checked(*c, it.value());
    }
    if (insert) {
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
                    .arg(t->name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                params);
    } else {
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        // Appended last to match the WHERE placeholder; because values may include the key column,
        // an edit can also change the key, and the new key is then returned.
        params << originalKey;
        db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?;")
                    .arg(t->name, sets.join(QStringLiteral(", ")), keyColumn),
                params);
    }
    uow.commit();
    const QVariant key = values.value(keyColumn);
    // The key written (assigned or typed) when values contains one; otherwise originalKey.
    return key.isValid() && !key.isNull() ? key.toInt() : originalKey;
}

QString PostErrorText(const QString& engineMessage) {
    return QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n") + engineMessage;
}
