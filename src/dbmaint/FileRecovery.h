#pragma once

#include <QString>
#include <QStringList>

// Recovery of a damaged database file of the file store with the sqlite3
// program's ".recover" or, where that program cannot, by copying every table's
// readable rows: the rows that can still be read go into a fresh file,
// which takes the damaged file's place; the damaged file (and its journal) is
// kept beside it under the name "<file>.serult-<yyyyMMdd-HHmmss>".
struct FileRecovery {
    bool ok = false;
    QString error;          // Hungarian, when not ok (then nothing was changed)
    QString keptFile;       // where the damaged file now is
    QStringList counts;     // "table: rows" of the recovered file
    QStringList unreadable; // tables of which an unreadable part was skipped
};

// Findings of the integrity check of a database file; empty when sound.
QStringList CheckDatabaseFile(const QString& file);
FileRecovery RecoverDatabaseFile(const QString& file);
