/*
 * Detects and creates an auto-increment key column. The table's column names and types are read
 * back with the dialect's catalogue query and checked, then handed to the dialect's rebuild
 * statements inside one unit of work. Afterwards, any schema index missing from the rebuilt table
 * is created again before the commit.
 */
#include "core/ColumnRestructure.h"

#include "core/Database.h"
#include "core/RowReader.h"
#include "core/Schema.h"
#include "core/UnitOfWork.h"

#include <QRegularExpression>
#include <algorithm>

bool IsAutoIncrementKey(Database& db, const QString& table, const QString& column) {
    return db.value(db.dialect().autoIncrementQuery(), {table, column}).toInt() > 0;
}

void ChangeColumnToAutoIncrement(Database& db, const QString& table, const QString& column) {
    RequireIdentifier(table);
    RequireIdentifier(column);
    // Only plain type names with an optional size or precision, such as INTEGER or NUMERIC(10, 2),
    // may be spliced into the rebuild statements.
    static const QRegularExpression typeRe(
        QStringLiteral("^[A-Za-z][A-Za-z ]*(\\(\\s*\\d+\\s*(,\\s*\\d+\\s*)?\\))?$"));
    UnitOfWork uow(db);
    QStringList declarations;
    {
        QSqlQuery q = db.exec(db.dialect().columnDeclarationsQuery(), {table});
        const RowReader field(q);
        while (q.next()) {
            const QString name = field["name"].toString();
            const QString type = field["type"].toString().trimmed();
            RequireIdentifier(name);
            // An empty type is kept as a bare column name; any other unmatched type stops the
            // change before any statement runs.
            if (!type.isEmpty() && !typeRe.match(type).hasMatch())
                throw DbError(
                    QStringLiteral("Ismeretlen oszloptípus: %1.%2 %3").arg(table, name, type));
            declarations << (type.isEmpty() ? name : name + QLatin1Char(' ') + type);
        }
    }
    // No column rows back means the table is not there.
    if (declarations.isEmpty())
        throw DbError(QStringLiteral("A(z) %1 tábla nem található.").arg(table));
    for (const QString& sql : db.dialect().makeAutoIncrement(table, column, declarations))
        db.exec(sql);
    // Rebuilding the table drops its indexes on the file store.
    if (const TableDef* t = FindTable(table)) {
        const QStringList present = db.indexes(table);
        for (const QString& index : t->indexes) {
            const QStringList columns = IndexColumns(index);
            // An index is created again only when all its columns exist and no index of its name
            // is present, ignoring case.
            if (std::all_of(columns.begin(), columns.end(),
                            [&](const QString& c) { return db.hasColumn(table, c); }) &&
                !present.contains(IndexName(t->name, index), Qt::CaseInsensitive))
                db.exec(CreateIndexSql(db.dialect(), *t, index));
        }
    }
    uow.commit();
}
