#pragma once

#include "core/NtakSettings.h"
#include "core/network/NetworkModule.h"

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

// How far a message got after it was sent: taken in, its outcome not known
// yet; processed; refused by NTAK (hiba holds the answer's errors).
inline constexpr const char* kNtakSent = "ELKULDVE";
inline constexpr const char* kNtakDone = "SIKERES";
inline constexpr const char* kNtakRefused = "ELUTASITVA";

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

// The processing ids whose outcome is due (taken in at least a minute ago,
// or since the last "not yet" answer), in booking order.
QStringList DueNtakChecks(Database& db, const QDateTime& now);
// The message asking after them (/rms/ellenorzes), with the header.
QJsonObject NtakCheckEnvelope(const NtakSettings& settings, const QStringList& processingIds,
                              const QDateTime& now);
// Writes the answer of a check to the messages of each processing id asked
// (answers name their id, or follow the order asked): BEFOGADVA asked again
// a minute later; TELJESEN_SIKERES done; TELJESEN_HIBAS refused with the
// errors; RESZBEN_SIKERES refused where a failed entry names the message's
// id, done otherwise; UJRA_KULDENDO waiting again in its place in line. The
// answer is kept with each message. One unit of work.
void ApplyNtakCheckAnswer(Database& db, const QStringList& processingIds, const QJsonObject& answer,
                          const QDateTime& now);

// One round of the sender, run by whichever program holds the lease: with
// the supply on and the lease taken or renewed for holder, the next batch is
// signed and posted under the base address; taken in (an answer naming its
// feldolgozasAzonosito) it waits for its check, otherwise it is tried again
// after the back-off with the reason kept. Then the checks that are due are
// asked and their answers applied. post: the network module's HTTPS POST.
struct NtakRound {
    bool leased = false;
    int sent = 0;    // messages taken in
    int checked = 0; // processing ids answered
    QString error;   // the last failure, in Hungarian
};
NtakRound RunNtakRound(Database& db, const QString& holder, const QDateTime& now, HttpsPostFn post);
// How long a lease lasts; a sender renews it every round.
inline constexpr int kNtakLeaseSeconds = 120;
