#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

class Database;

// Reads a long result row by row without holding it whole in memory. On
// SQLite that is the forward-only query itself. On a server the driver reads
// a result whole, so the rows come through a cursor held outside any
// transaction, a slice at a time; other statements may run on the same
// connection between two rows (a refresh while an export writes).
class RowStream {
public:
    // Runs one SELECT (without a closing ';'). Throws DbError.
    RowStream(Database& db, const QString& select, int sliceRows = 2000);
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    bool next();
    QVariant value(int i) const { return query_.value(i); }
    // The result's columns, known before the first row.
    const QSqlRecord& record() const { return record_; }
    // Ends the read early and frees what the engine holds for it.
    void close();

private:
    void fetch();

    Database& db_;
    QString cursor_;
    int sliceRows_;
    int rowsInSlice_ = 0;
    bool lastSlice_ = false;
    QSqlQuery query_;
    QSqlRecord record_;
};
