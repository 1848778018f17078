#pragma once

#include "core/NtakSettings.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

class Database;

// The first part of the NTAK sender: one sender per store (a lease in the
// store), the messages taken from the outbox in booking order, wrapped in the
// header every message carries, and what became of a send written back.

// Takes or renews the store's sender lease for holder until now + seconds:
// true when holder has it (no one had it, the last holder's ran out, or it
// is holder's own). Two programs asking at once never both get it. Each step
// is its own unit of work.
bool TakeNtakLease(Database& db, const QString& holder, const QDateTime& now, int seconds);
// Gives the lease up when holder has it.
void ReleaseNtakLease(Database& db, const QString& holder);

// The next messages to send, in booking order: the first waiting message
// and the waiting order summaries right after it (at most max), or the day
// close alone. Nothing while the first one waits for its next attempt.
// Messages that cannot be sent as they are (blocked) are passed over.
struct NtakBatch {
    QString kind; // kNtakOrderMessage or kNtakDayMessage; empty: nothing to send
    QList<int> keys;
    QList<QJsonObject> bodies;
    bool isEmpty() const { return keys.isEmpty(); }
};
NtakBatch NextNtakBatch(Database& db, const QDateTime& now, int max = 50);

// The path of a batch under the base address, and its whole message: the
// header of the settings (tax number, registration number, the software's
// id and version, the send time) with the summaries or the day close.
QString NtakPathOf(const NtakBatch& batch);
QJsonObject NtakEnvelope(const NtakSettings& settings, const NtakBatch& batch,
                         const QDateTime& now);

// How far a message got after it was sent.
inline constexpr const char* kNtakSent = "ELKULDVE";

// Taken in: the batch waits for its outcome under the processing id.
void MarkNtakSent(Database& db, const QList<int>& keys, const QString& processingId,
                  const QDateTime& now);
// Not taken in (the line or NTAK is down): the batch stays first in line and
// is tried again after a back-off that doubles from 30 seconds up to 30
// minutes; the error is kept with each message.
void MarkNtakRetry(Database& db, const QList<int>& keys, const QString& error,
                   const QDateTime& now);
// The wait before the attempt after `attempts` failed ones.
int NtakBackoffSeconds(int attempts);
