#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>

class Database;

// Column name -> the caption of its field, as the user sees it ("Megnevezés").
using FieldCaptions = QHash<QString, QString>;

// Refuses (DbError, Hungarian) a row whose name or code is empty: the name of
// every code table, the code and name of items and stock collectors. Messages
// name the field by its caption when captions has one.
void CheckRequiredFields(const QString& table, const QVariantMap& values, bool insert,
                         const FieldCaptions& captions = {});

// Refuses (DbError, Hungarian) a value that another row of the table already
// holds in a column no two rows may share (the items' codes, deleted items
// included), naming the row that has it. ownKey is the row's own key.
void CheckUniqueValues(Database& db, const QString& table, const QString& keyColumn,
                       const QVariantMap& values, int ownKey, const FieldCaptions& captions = {});

// Writes the row an edit window worked on, in one unit of work.
//
// values maps column names of the table (checked against the schema) to the
// values typed. Texts typed into number columns are read tolerantly (blanks
// removed, "," or "." as decimal separator); an empty text stores NULL.
// Insert: with assignKey the key column gets the next number inside the same
// unit of work, otherwise the key in values is used (and a taken key fails).
// Edit: the row whose key equals originalKey is updated.
// Returns the row's key. Throws DbError with the engine's message, or with a
// Hungarian message for an empty name or code (CheckRequiredFields), a value
// that does not fit its column, a price out of range or a taken item code
// (CheckUniqueValues), naming the field by its caption.
int PostRow(Database& db, const QString& table, const QString& keyColumn, QVariantMap values,
            bool insert, bool assignKey, int originalKey = -1, const FieldCaptions& captions = {});

// The message of a failed post in an edit window.
QString PostErrorText(const QString& engineMessage);
