#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// Reads the current row of a query by column name, so that a changed SELECT
// list cannot shift the fields a caller reads. Give every computed column an
// alias: the engines name them differently. A name the statement does not
// select throws DbError instead of reading as null.
class RowReader {
public:
    explicit RowReader(const QSqlQuery& query) : query_(query), record_(query.record()) {}

    QVariant operator[](const QString& name) const { return query_.value(indexOf(name)); }
    QVariant operator[](const char* name) const { return (*this)[QString::fromLatin1(name)]; }

private:
    int indexOf(const QString& name) const;

    const QSqlQuery& query_;
    QSqlRecord record_;
};
