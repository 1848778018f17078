#pragma once

#include <QString>
#include <QVariantMap>

class Database;

// Writes the row an edit window worked on, in one unit of work.
//
// values maps column names of the table (checked against the schema) to the
// values typed. Texts typed into number columns are read tolerantly (blanks
// removed, "," or "." as decimal separator); an empty text stores NULL.
// Insert: with assignKey the key column gets the next number inside the same
// unit of work, otherwise the key in values is used (and a taken key fails).
// Edit: the row whose key equals originalKey is updated.
// Returns the row's key. Throws DbError with the engine's message, or with a
// Hungarian message for a value that does not fit its column.
int PostRow(Database& db, const QString& table, const QString& keyColumn, QVariantMap values,
            bool insert, bool assignKey, int originalKey = -1);

// The message of a failed post in an edit window.
QString PostErrorText(const QString& engineMessage);
