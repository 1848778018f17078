#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

// Single-value helpers. Engine errors reach the caller as DbError.

// MAX(column)+1 over all rows (deleted ones included); 1 for an empty table.
// An empty table argument means the table named like the column. Call it inside
// the unit of work that inserts the row, so two writers never get the same number.
int NextId(Database& db, const QString& column, const QString& table = {});
void ExecSql(Database& db, const QString& sql, const QVariantList& params = {});
int SqlInt(Database& db, const QString& sql, int def, const QVariantList& params = {});
double SqlFloat(Database& db, const QString& sql, double def, const QVariantList& params = {});
QDateTime SqlDateTime(Database& db, const QString& sql, const QDateTime& def,
                      const QVariantList& params = {});
QString SqlStr(Database& db, const QString& sql, const QString& def,
               const QVariantList& params = {});

// "12: 3": record count, a colon, a blank, the current record number (from 1).
QString RecPosText(int recordCount, int currentRecord);

// SQL text helpers.
// The date as the engine's ISO literal: 31 December 2010 gives '2010-12-31'.
QString SqlDateLit(const QDate& d);
// Shortest decimal form with "." as separator.
QString SqlFloatLit(double v);
// Query texts are written one clause per line: WHERE on one line, ORDER BY last.
QString SetOrderBy(QStringList& lines, const QString& column);
QString SetWhere(QStringList& lines, const QString& condition);
QString AppendWhere(QStringList& lines, const QString& text);

// Dates and times are ISO text in the store. A valid date as the store
// keeps it, "yyyy-MM-dd" (written by hand: the statements bind several dates
// each, and the locale's date formatting cost more than some of them).
QString DateToStore(const QDate& d);
// Reading stored values back.
QDate DateFromStore(const QVariant& v);
QTime TimeFromStore(const QVariant& v);
