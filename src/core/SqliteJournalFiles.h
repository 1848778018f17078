#pragma once

// The store's rollback journal is kept between commits (its header cleared).
// SQLite still flushes the data folder's directory each time it opens that
// journal for a new transaction, as if the file had just been made: one of
// the five disk flushes of every commit. This layer over SQLite's own file
// access opens a journal that already exists without creating it, once this
// process has flushed the directory since that file was made, so the flush is
// done once per journal file instead of once per commit. A journal that is
// new, or was deleted and made again, is opened exactly as before.
//
// Installed once, before the first SQLite connection opens; every later
// connection of the process goes through it. Does nothing where the layer
// does not apply (no Unix file access).
void InstallSqliteJournalFiles();

// How many times the layer flushed a journal's directory itself (for tests).
int SqliteJournalDirectoryFlushes();
