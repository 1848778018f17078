#pragma once

#include <QString>

class Database;

// True when the column is its table's auto-increment key.
bool IsAutoIncrementKey(Database& db, const QString& table, const QString& column);

// Turns an integer key column of an older layout into the auto-increment key,
// in one unit of work: the column keeps its name and position, every row its
// values, and the table its secondary indexes of the schema. Throws DbError
// (nothing changed) when a row cannot be kept, e.g. two rows share a key.
void ChangeColumnToAutoIncrement(Database& db, const QString& table, const QString& column);
