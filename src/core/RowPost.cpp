/*
 * Validates and writes one row of a table described by the schema. PostRow runs the steps in
 * order: required fields, a unit of work, an optional new key, the unique-code check, typing each
 * value against its column, the price check, then an INSERT or UPDATE built from the given
 * columns, and the commit. Each check throws DbError with Hungarian text that names the field by
 * its caption; PostErrorText prefixes an engine message for display.
 */
#include "core/RowPost.h"

#include "core/Database.h"
#include "core/InputLimits.h"
#include "core/Schema.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"

#include <QHash>
#include <QSqlQuery>
#include <utility>

namespace {

// How a message names a field: by the caption the user sees, else by the column.
QString fieldName(const ColumnDef& c, const FieldCaptions& captions) {
    const QString caption = captions.value(c.name);
    // A caption is shown in Hungarian quotes, e.g. „Név”; without one the raw column name appears.
    return caption.isEmpty() ? c.name : QStringLiteral("„%1”").arg(caption);
}

QVariant readNumber(const ColumnDef& c, const QVariant& v, const FieldCaptions& captions) {
    if (v.isNull())
        return QVariant();
    // Values that are already numeric pass through unchanged; only text from edit fields is
    // parsed.
    if (v.typeId() != QMetaType::QString)
        return v;
    QString t = v.toString();
    // Spaces and non-breaking spaces are removed and a decimal comma becomes a point, so "1 234,5"
    // reads as 1234.5 in a float column; in an integer column "12,0" fails and throws.
    t.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).replace(QLatin1Char(','), QLatin1Char('.'));
    // Text that was only spaces is stored as null.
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
        // The width counts QString characters, that is UTF-16 units.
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
    // Tables not listed here have no required columns.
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

// Columns no two rows may share, with the column that names the row holding
// a value already: the items' codes (the import and the lookups find an item
// by its code, deleted items included).
struct UniqueColumn {
    const char* table;
    const char* column;
    const char* nameColumn;
};
constexpr UniqueColumn kUniqueColumns[] = {{"cikkszam", "cikkszam", "cikkszam_nev"}};

// Columns whose typed value is a price: 0 up to the largest price.
constexpr std::pair<const char*, const char*> kPriceColumns[] = {{"cikkszam", "ar"},
                                                                 {"gyujto", "ar"}};

void CheckPrices(const TableDef& t, const QVariantMap& values, const FieldCaptions& captions) {
    for (const auto& [table, column] : kPriceColumns) {
        if (t.name != QLatin1String(table))
            continue;
        const QVariant v = values.value(QLatin1String(column));
        const ColumnDef* c = t.column(QLatin1String(column));
        if (!c || v.isNull() || !v.isValid())
            continue;
        // CheckPrice decides the range; an empty text accepts the price.
        const QString refusal = CheckPrice(v.toDouble());
        if (!refusal.isEmpty())
            throw DbError(QStringLiteral("%1: %2").arg(fieldName(*c, captions), refusal));
    }
}

} // namespace

void CheckUniqueValues(Database& db, const QString& table, const QString& keyColumn,
                       const QVariantMap& values, int ownKey, const FieldCaptions& captions) {
    const TableDef* t = FindTable(table);
    if (!t)
        return;
    for (const UniqueColumn& u : kUniqueColumns) {
        const QString column = QLatin1String(u.column);
        if (table != QLatin1String(u.table) || !values.contains(column))
            continue;
        const QString value = values.value(column).toString();
        // Any other row that holds the value counts, deleted rows too; only the first match is
        // reported, with its name and with a note when its deleted flag is I.
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 <> ?;")
                                  .arg(QLatin1String(u.nameColumn), QLatin1String("torolve"),
                                       t->name, column, keyColumn),
                              {value, ownKey});
        if (!q.next())
            continue;
        const ColumnDef* c = t->column(column);
        QString text = QStringLiteral("A(z) %1 mező értéke („%2”) már foglalt: %3")
                           .arg(c ? fieldName(*c, captions) : column, value, q.value(0).toString());
        if (q.value(1).toString() == QLatin1String("I"))
            text += QStringLiteral(" (törölt tétel)");
        throw DbError(text + QLatin1Char('.'));
    }
}

void CheckRequiredFields(const QString& table, const QVariantMap& values, bool insert,
                         const FieldCaptions& captions) {
    const TableDef* t = FindTable(table);
    if (!t)
        return;
    for (const QString& column : requiredColumns(table)) {
        // An edit that leaves a column out keeps what is stored.
        if (!insert && !values.contains(column))
            continue;
        // Whitespace alone counts as empty; on insert, a column left out counts as empty too.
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
    // The key is taken inside the unit of work and before the unique check, so that check can skip
    // the new row's own key.
    if (insert && assignKey)
        values[keyColumn] = NextId(db, keyColumn, table);
    // For an insert, ownKey is the new key, or 0 when values hold none.
    CheckUniqueValues(db, table, keyColumn, values,
                      insert ? values.value(keyColumn).toInt() : originalKey, captions);
    QStringList names;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const ColumnDef* c = t->column(it.key());
        if (!c)
            throw DbError(QStringLiteral("Ismeretlen mező: %1").arg(it.key()));
        // The SQL uses the schema's column name, and an unknown key throws before any SQL is
        // built.
        names << c->name;
        params << checked(*c, it.value(), captions);
    }
    // The typed values feed the price check, so "1 500" is checked as 1500 and not as text.
    QVariantMap typed;
    for (int i = 0; i < names.size(); ++i)
        typed.insert(names[i], params[i]);
    CheckPrices(*t, typed, captions);
    // QVariantMap iterates in key order, so names and params stay parallel in both statements.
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
        // The original key goes last, matching the WHERE placeholder that follows the SET ones.
        params << originalKey;
        db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?;")
                    .arg(t->name, sets.join(QStringLiteral(", ")), keyColumn),
                params);
    }
    // A DbError thrown before this line leaves the unit of work uncommitted.
    uow.commit();
    const QVariant key = values.value(keyColumn);
    // An insert returns its assigned or given key; an update whose values leave out the key column
    // returns originalKey.
    return key.isValid() && !key.isNull() ? key.toInt() : originalKey;
}

QString PostErrorText(const QString& engineMessage) {
    // The CRLF puts the engine's message on its own line under the fixed heading.
    return QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n") + engineMessage;
}
