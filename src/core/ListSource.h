#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class Database;

// A list's statement with its bound values. Typed text is always a bound
// value, never part of the statement.
struct ListQuery {
    QString sql;
    QVariantList params;
};

// The rows of a list, read at once: the (lower-case) field names and one
// vector of values per row.
struct ListRows {
    QStringList fields;
    QVector<QVector<QVariant>> rows;

    int size() const { return int(rows.size()); }
    // The index of a field in every row (any letter case). Throws DbError when
    // the statement gave no such field: a loop over the rows asks once.
    int column(const QString& field) const;
    // A field of a row by its name (any letter case); null when there is none.
    QVariant value(int row, const QString& field) const {
        const int i = int(fields.indexOf(field.toLower()));
        return i < 0 || row < 0 || row >= size() ? QVariant() : rows[row][i];
    }
};

// Every row of a table ("WHERE torolve='N'" when soft-deleted rows are
// hidden), ordered by the sort field (by its upper-case text when sortAsText)
// and then by the key.
ListQuery TableListQuery(const QString& table, const QString& keyField, const QString& sortField,
                         bool sortAsText, bool softDeleted);

ListRows ReadList(Database& db, const ListQuery& query);

// Puts the rows in Hungarian alphabetical order of a text field ("Kávé és tea"
// before "Konyha"), keeping the order of rows that compare equal. The engines
// compare by code points; this is the order a Hungarian reader expects.
void SortRowsHungarian(ListRows& rows, const QString& field);

// The values of the first column of every row, in order: the non-empty ones,
// or with keepEmpty every row (null as empty text).
QStringList ReadColumnValues(Database& db, const ListQuery& query, bool keepEmpty = false);

// The name field of the row whose key field equals key; empty when there is
// no such row.
QString LookupName(Database& db, const QString& table, const QString& nameField,
                   const QString& keyField, const QVariant& key);
