#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// How a store file keeps its journal. In WAL the readers (posweb, the other
// programs of this machine) never wait for the till, and a commit flushes the
// disk once; but WAL needs memory shared by every program that opens the
// store, which only one machine has. A store in a network folder, or one that
// a workstation has opened over the network (the mark beside the store), keeps
// the rollback journal, as SQLite requires there.
enum class SqliteJournal { Wal, Rollback };

// The choice for a folder of this file system type (as QStorageInfo names it;
// empty when unknown) and whether the store bears the mark of a shared store.
SqliteJournal JournalFor(const QByteArray& fileSystemType, bool sharedMark);
// The mark beside a store file that workstations share over the network.
QString SharedStoreMark(const QString& file);
// The choice for a store file: its folder's file system and its mark.
SqliteJournal JournalForStore(const QString& file);

// Puts a new connection to the store file into the journal chosen (full sync
// in both). A store opened with the rollback journal gets the mark. When the
// store is in WAL held open by another machine, it cannot change: the mark is
// left, so that machine keeps the rollback journal from its next start, and
// DbError says so in Hungarian. A file that is not a store is left to the
// first read to report. The change is not waited for (another program of
// this machine that has the store open keeps its mode); the connection then
// waits Database::kBusyTimeoutMs for locks, as it did.
void SetUpJournal(sqlite3* handle, const QString& file, SqliteJournal journal);
