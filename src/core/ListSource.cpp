/*
 * Builds list statements and reads their result sets into ListRows, one vector of values per row.
 * The field names are stored in lower case, so column and value lookups ignore letter case.
 * ReadList fills the rows; SortRowsHungarian may then reorder them in memory. ReadColumnValues and
 * LookupName read a single column or a single value. Table and field names go through
 * RequireIdentifier because they are spliced into the statement text, while values are always
 * bound.
 */
#include "core/ListSource.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/SqlHelpers.h"

#include <QCollator>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

ListQuery TableListQuery(const QString& table, const QString& keyField, const QString& sortField,
                         bool sortAsText, bool softDeleted) {
    RequireIdentifier(table);
    RequireIdentifier(keyField);
    RequireIdentifier(sortField);
    // Ending the order on the key makes it total, so rows with an equal sort value keep a stable
    // order between reads.
    const QString order = sortAsText ? QStringLiteral("UPPER(%1), %2").arg(sortField, keyField)
                                     : QStringLiteral("%1, %2").arg(sortField, keyField);
    QStringList lines = {QStringLiteral("SELECT * FROM ") + table,
                         softDeleted ? QStringLiteral("WHERE torolve='N'") : QString(),
                         QStringLiteral("ORDER")};
    // Without soft deletion the WHERE line is empty, and the replace removes the blank line it
    // would leave.
    return {SetOrderBy(lines, order).replace(QStringLiteral("\n\n"), QStringLiteral("\n")), {}};
}

namespace {

void ReadRows(QSqlQuery& q, ListRows& out) {
    const QSqlRecord rec = q.record();
    const int columns = rec.count();
    for (int i = 0; i < columns; ++i)
        out.fields << rec.fieldName(i).toLower();
    while (q.next()) {
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = q.value(i);
        out.rows.push_back(std::move(row));
    }
}

} // namespace

int ListRows::column(const QString& field) const {
    const int i = int(fields.indexOf(field.toLower()));
    if (i < 0)
        throw DbError(QStringLiteral("A lekérdezés nem ad „%1” oszlopot.").arg(field));
    return i;
}

ListRows ReadList(Database& db, const ListQuery& query) {
    ListRows out;
    if (query.params.isEmpty()) {
        QSqlQuery q = db.exec(query.sql);
        ReadRows(q, out);
    } else {
        // A list with bound values (a period, a search) is asked for again
        // with other values: its statement is prepared once per connection.
        CachedQuery q = db.execCached(query.sql, query.params);
        ReadRows(q.query(), out);
    }
    return out;
}

QStringList ReadColumnValues(Database& db, const ListQuery& query, bool keepEmpty) {
    QStringList out;
    QSqlQuery q = db.exec(query.sql, query.params);
    while (q.next()) {
        // A null becomes empty text, so without keepEmpty both nulls and empty strings are
        // dropped.
        const QString v = q.value(0).isNull() ? QString() : q.value(0).toString();
        if (keepEmpty || !v.isEmpty())
            out << v;
    }
    return out;
}

QString LookupName(Database& db, const QString& table, const QString& nameField,
                   const QString& keyField, const QVariant& key) {
    RequireIdentifier(table);
    RequireIdentifier(nameField);
    RequireIdentifier(keyField);
    // A null key cannot match any row, so no statement is run.
    if (key.isNull())
        return {};
    return SqlStr(db,
                  QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?;").arg(nameField, table, keyField),
                  QString(), {key});
}

void SortRowsHungarian(ListRows& rows, const QString& field) {
    const int i = int(rows.fields.indexOf(field.toLower()));
    // An unknown field leaves the rows in the order they were read.
    if (i < 0)
        return;
    QCollator collator(QLocale(QLocale::Hungarian, QLocale::Hungary));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort keeps the statement's own order, for example by key, among names the collator
    // finds equal.
    std::stable_sort(rows.rows.begin(), rows.rows.end(),
                     [&](const QVector<QVariant>& a, const QVector<QVariant>& b) {
                         return collator.compare(a[i].toString(), b[i].toString()) < 0;
                     });
}
