#include "core/RowPost.h"

#include "core/Database.h"
#include "core/Schema.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"

#include <QHash>

namespace {

// How a message names a field: by the caption the user sees, else by the column.
QString fieldName(const ColumnDef& c, const FieldCaptions& captions) {
    const QString caption = captions.value(c.name);
    return caption.isEmpty() ? c.name : QStringLiteral("„%1”").arg(caption);
}

QVariant readNumber(const ColumnDef& c, const QVariant& v, const FieldCaptions& captions) {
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
    throw DbError(QStringLiteral("A(z) %1 mező értéke nem szám: %2")
                      .arg(fieldName(c, captions), v.toString()));
}

QVariant checked(const ColumnDef& c, const QVariant& v, const FieldCaptions& captions) {
    switch (c.type) {
    case ColType::Int:
    case ColType::AutoInc:
    case ColType::Float:
        return readNumber(c, v, captions);
    case ColType::Char:
        if (!v.isNull() && v.toString().size() > c.width)
            throw DbError(QStringLiteral("A(z) %1 mező legfeljebb %2 karakter lehet.")
                              .arg(fieldName(c, captions))
                              .arg(c.width));
        return v;
    default:
        return v;
    }
}

// The columns a row cannot do without: the names and codes of the code
// tables, the items and the stock collectors.
QStringList requiredColumns(const QString& table) {
    static const QHash<QString, QStringList> required = {
        {QStringLiteral("asztal"), {QStringLiteral("asztal_nev")}},
        {QStringLiteral("kategoria"), {QStringLiteral("kategoria_nev")}},
        {QStringLiteral("mert"), {QStringLiteral("mert_nev")}},
        {QStringLiteral("pincer"), {QStringLiteral("pincer_nev")}},
        {QStringLiteral("storno"), {QStringLiteral("storno_nev")}},
        {QStringLiteral("szoba"), {QStringLiteral("szoba_nev")}},
        {QStringLiteral("gyujto"), {QStringLiteral("gyujto_kod"), QStringLiteral("gyujto_nev")}},
        {QStringLiteral("cikkszam"), {QStringLiteral("cikkszam"), QStringLiteral("cikkszam_nev")}},
    };
    return required.value(table);
}

} // namespace

void CheckRequiredFields(const QString& table, const QVariantMap& values, bool insert,
                         const FieldCaptions& captions) {
    const TableDef* t = FindTable(table);
    if (!t)
        return;
    for (const QString& column : requiredColumns(table)) {
        // An edit that leaves a column out keeps what is stored.
        if (!insert && !values.contains(column))
            continue;
        if (!values.value(column).toString().trimmed().isEmpty())
            continue;
        const ColumnDef* c = t->column(column);
        throw DbError(QStringLiteral("A(z) %1 mező nem lehet üres.")
                          .arg(c ? fieldName(*c, captions) : column));
    }
}

int PostRow(Database& db, const QString& table, const QString& keyColumn, QVariantMap values,
            bool insert, bool assignKey, int originalKey, const FieldCaptions& captions) {
    const TableDef* t = FindTable(table);
    if (!t || !t->column(keyColumn))
        throw DbError(QStringLiteral("Ismeretlen tábla: %1").arg(table));
    CheckRequiredFields(table, values, insert, captions);
    UnitOfWork uow(db);
    if (insert && assignKey)
        values[keyColumn] = NextId(db, keyColumn, table);
    QStringList names;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const ColumnDef* c = t->column(it.key());
        if (!c)
            throw DbError(QStringLiteral("Ismeretlen mező: %1").arg(it.key()));
        names << c->name;
        params << checked(*c, it.value(), captions);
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
        params << originalKey;
        db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?;")
                    .arg(t->name, sets.join(QStringLiteral(", ")), keyColumn),
                params);
    }
    uow.commit();
    const QVariant key = values.value(keyColumn);
    return key.isValid() && !key.isNull() ? key.toInt() : originalKey;
}

QString PostErrorText(const QString& engineMessage) {
    return QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n") + engineMessage;
}
