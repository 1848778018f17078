#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <utility>
#include <vector>

// Reads the current row of a query by column name, so that a changed SELECT
// list cannot shift the fields a caller reads. Give every computed column an
// alias: the engines name them differently. A name the statement does not
// select throws DbError instead of reading as null.
class RowReader {
public:
    explicit RowReader(const QSqlQuery& query) : query_(query), record_(query.record()) {}

    QVariant operator[](const QString& name) const { return query_.value(indexOf(name)); }
    // A name written as a literal is looked up once per reader: the loop over
    // the rows then finds its column by the literal's address.
    template <size_t N> QVariant operator[](const char (&literal)[N]) const {
        return query_.value(indexOf(static_cast<const char*>(literal)));
    }

private:
    int indexOf(const QString& name) const;
    int indexOf(const char* name) const;

    const QSqlQuery& query_;
    QSqlRecord record_;
    mutable std::vector<std::pair<const char*, int>> seen_;
};
