#pragma once

// The change log: one row per change of tables, open order lines or kitchen
// states (an increasing sequence number, a kind and the table, 0 for "any
// table"), which the till's board and order view, the kitchen screens and the
// waiters' phones read to follow what other workstations and programs did.
// On a database server the writing unit of work also notifies the channel
// kChangeChannel before it commits.
//
// A unit of work that changes what those screens show notes it by itself:
// the gateway remembers which of the watched store tables (kWatchedTables)
// the unit wrote, and when the outermost unit commits without having noted
// anything, one note for any table is written in its place (see
// UnitOfWork::commit). A flow names the table it changed with LogChange, so
// that only the screens of that table read it again.

#include <QString>
#include <QStringList>
#include <vector>

class Database;

// The notification channel a server store signals on each change.
inline constexpr char kChangeChannel[] = "zo_valtozas";

// The sequence of the last change written; 0 when none.
qint64 LastChangeSeq(Database& db);

struct ChangeEntry {
    qint64 seq = 0;
    QString kind;    // "rendeles", "kuldes", "kesz", "visszahiv", "storno", "nyugta",
                     // "athelyez", "fizetes", "asztal", "napzaras", "allomas", "eszkoz",
                     // "nyomtato" (a printer did not answer: service/PrinterNotices.h)
    int tableId = 0; // 0: any table may have changed (or none, for "allomas", "eszkoz",
                     // "nyomtato")
};
// The changes after seq, in order, at most limit of them.
std::vector<ChangeEntry> ChangesSince(Database& db, qint64 seq, int limit = 1000);

// Writes one change inside the caller's unit of work (which must be open) and
// notifies the server's channel; returns the new sequence.
qint64 LogChange(Database& db, const QString& kind, int tableId);

// Whether a change of this kind and table concerns every table's screen (the
// day close, a written table the unit did not name), not only one table's or
// none (stations, devices and printers).
bool ConcernsEveryTable(const ChangeEntry& change);

// The store tables whose rows the screens show: tables, open order lines and
// the kitchen's runs and lines.
const QStringList& WatchedTables();
// The watched table a data statement writes (INSERT INTO, UPDATE, DELETE
// FROM), or an empty text. Our own statements only: it reads the first words.
QString WatchedTableWritten(const QString& sql);
// At the commit of the outermost unit of work: when the unit wrote a watched
// table but noted no change, notes one for any table, of the kind that
// table's changes have. A store without a change log (one being upgraded)
// gets none.
void NoteUnnotedWrites(Database& db);
