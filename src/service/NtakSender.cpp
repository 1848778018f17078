/*
 * Moves outbox messages to NTAK and writes back what became of them. RunNtakRound links the steps:
 * it takes the store's lease, builds the next batch with NextNtakBatch, wraps it with
 * NtakEnvelope, signs and posts it, and records the result with MarkNtakSent or MarkNtakRetry. It
 * then gathers processing ids with DueNtakChecks, asks after them with NtakCheckEnvelope and
 * applies the answer with ApplyNtakCheckAnswer. Between rounds all state lives in the ntakuzenet
 * rows: allapot, feldolgozas and kovetkezo decide what is sent, what is checked and when. Stamps
 * are compared as text, which orders them correctly because NtakStamp always writes the same
 * "yyyy-MM-ddTHH:mm:ss" shape.
 */
#include "service/NtakSender.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/NtakCodes.h"
#include "core/NtakSignature.h"
#include "core/RowReader.h"
#include "core/UnitOfWork.h"
#include "service/NtakOutbox.h"
#include "service/NtakSummary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

// Turns the Latin-1 code and state constants into QString for JSON keys and SQL parameters.
QString L(const char* s) {
    return QString::fromLatin1(s);
}

} // namespace

bool TakeNtakLease(Database& db, const QString& holder, const QDateTime& now, int seconds) {
    // Makes sure the single lease row (berlet = 1) exists, since the update below can only take a
    // row that is there.
    if (db.value(QStringLiteral("SELECT COUNT(*) FROM ntakberlet WHERE berlet = 1;")).toInt() ==
        0) {
        // Two programs may both find no row: the second insert fails on the
        // key and the update below decides.
        try {
            UnitOfWork uow(db);
            db.run(QStringLiteral("INSERT INTO ntakberlet (berlet) VALUES (1);"));
            uow.commit();
        } catch (const DbError&) {
        }
    }
    // One conditional UPDATE both takes and renews the lease. It matches only when the row has no
    // holder, is already holder's, or has no expiry or an expiry before now. The affected row
    // count (1 or 0) therefore says whether holder now has it until now + seconds.
    UnitOfWork uow(db);
    const int taken =
        db.run(QStringLiteral("UPDATE ntakberlet SET birtokos = ?, lejar = ? WHERE berlet = 1 AND "
                              "(birtokos IS NULL OR birtokos = ? OR lejar IS NULL OR lejar < ?);"),
               {holder, NtakStamp(now.addSecs(seconds)), holder, NtakStamp(now)});
    uow.commit();
    return taken == 1;
}

void ReleaseNtakLease(Database& db, const QString& holder) {
    UnitOfWork uow(db);
    // Clears the lease only while holder still owns it, so a program whose lease ran out and was
    // taken over cannot free the new holder's.
    db.run(QStringLiteral("UPDATE ntakberlet SET birtokos = NULL, lejar = NULL WHERE berlet = 1 "
                          "AND birtokos = ?;"),
           {holder});
    uow.commit();
}

NtakBatch NextNtakBatch(Database& db, const QDateTime& now, int max) {
    NtakBatch batch;
    // Only waiting rows are read, so blocked, sent, done and refused messages never join a batch.
    // Key order is booking order.
    QSqlQuery q = db.exec(QStringLiteral("SELECT uzenet, fajta, tartalom, kovetkezo FROM "
                                         "ntakuzenet WHERE allapot = ? ORDER BY uzenet;"),
                          {L(kNtakWaiting)});
    const RowReader f(q);
    while (q.next() && batch.keys.size() < max) {
        const QString kind = f["fajta"].toString().trimmed();
        // The first row alone decides the timing: if its kovetkezo lies in the future the round
        // sends nothing, so later messages never overtake one that is in back-off.
        if (batch.keys.isEmpty()) {
            const QString next = f["kovetkezo"].toString().trimmed();
            if (!next.isEmpty() && next > NtakStamp(now))
                return {};
            batch.kind = kind;
        } else if (kind != batch.kind || kind == L(kNtakDayMessage)) {
            break;
        }
        batch.keys << f["uzenet"].toInt();
        // A stored body that is not a valid JSON object becomes an empty object here.
        batch.bodies << QJsonDocument::fromJson(f["tartalom"].toString().toUtf8()).object();
    }
    return batch;
}

QString NtakPathOf(const NtakBatch& batch) {
    // RunNtakRound chooses the path from the batch kind in the same way, so the two must stay in
    // step.
    return L(batch.kind == L(kNtakDayMessage) ? ntak::kPathDayClose : ntak::kPathOrders);
}

QJsonObject NtakEnvelope(const NtakSettings& s, const NtakBatch& batch, const QDateTime& now) {
    QJsonObject o;
    o[L(ntak::kProvider)] =
        QJsonObject{{L(ntak::kTaxNumber), s.taxNumber}, {L(ntak::kRegNumber), s.regNumber}};
    o[L(ntak::kMessage)] = QJsonObject{{L(ntak::kSentAt), NtakTime(now)}};
    o[L(ntak::kSender)] = QJsonObject{{L(ntak::kSoftwareId), s.softwareId},
                                      {L(ntak::kSoftwareVersion), s.softwareVersion}};
    // A day close batch sends its first body as the day close object. Any other kind, even an
    // empty one, gets a summaries array of all bodies in batch order.
    if (batch.kind == L(kNtakDayMessage)) {
        if (!batch.bodies.isEmpty())
            o[L(ntak::kDayClose)] = batch.bodies.first();
    } else {
        QJsonArray summaries;
        for (const QJsonObject& b : batch.bodies)
            summaries.append(b);
        o[L(ntak::kSummaries)] = summaries;
    }
    return o;
}

// Example: 1 attempt waits 30 s, 2 wait 60 s and 3 wait 120 s. At 7 the doubling reaches 1920 and
// is capped at 1800, so 7 and more all wait 30 minutes. Zero or fewer attempts also give 30 s.
int NtakBackoffSeconds(int attempts) {
    constexpr int kFirst = 30;
    constexpr int kLongest = 30 * 60;
    int wait = kFirst;
    for (int i = 1; i < attempts && wait < kLongest; ++i)
        wait *= 2;
    return std::min(wait, kLongest);
}

// All keys are marked in one unit of work. The first check becomes due a minute after sending, the
// attempt count grows by one and any earlier error is cleared.
void MarkNtakSent(Database& db, const QList<int>& keys, const QString& processingId,
                  const QDateTime& now) {
    UnitOfWork uow(db);
    for (int key : keys)
        db.run(QStringLiteral("UPDATE ntakuzenet SET allapot = ?, feldolgozas = ?, kiserlet = "
                              "COALESCE(kiserlet, 0) + 1, kovetkezo = ?, hiba = NULL WHERE "
                              "uzenet = ?;"),
               {L(kNtakSent), processingId, NtakStamp(now.addSecs(60)), key});
    uow.commit();
}

void MarkNtakRetry(Database& db, const QList<int>& keys, const QString& error,
                   const QDateTime& now) {
    UnitOfWork uow(db);
    for (int key : keys) {
        // Each message's own count is read and raised, so messages of one batch can hold different
        // counts and back-offs. The state stays waiting, so these rows are picked again once the
        // first row's kovetkezo has passed.
        const int attempts =
            db.value(
                  QStringLiteral("SELECT COALESCE(kiserlet, 0) FROM ntakuzenet WHERE uzenet = ?;"),
                  {key})
                .toInt() +
            1;
        db.run(QStringLiteral("UPDATE ntakuzenet SET kiserlet = ?, kovetkezo = ?, hiba = ? WHERE "
                              "uzenet = ?;"),
               {attempts, NtakStamp(now.addSecs(NtakBackoffSeconds(attempts))), error, key});
    }
    uow.commit();
}

// Many messages share one processing id, so each id is listed only once. An empty kovetkezo counts
// as due.
QStringList DueNtakChecks(Database& db, const QDateTime& now) {
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT feldolgozas, kovetkezo FROM ntakuzenet WHERE "
                                         "allapot = ? ORDER BY uzenet;"),
                          {L(kNtakSent)});
    const RowReader f(q);
    while (q.next()) {
        const QString id = f["feldolgozas"].toString().trimmed();
        const QString due = f["kovetkezo"].toString().trimmed();
        if (!id.isEmpty() && !out.contains(id) && (due.isEmpty() || due <= NtakStamp(now)))
            out << id;
    }
    return out;
}

QJsonObject NtakCheckEnvelope(const NtakSettings& settings, const QStringList& processingIds,
                              const QDateTime& now) {
    // Reuses the ordinary header. The empty batch leaves an empty summaries array, which is
    // removed so the check carries only the header and the ids.
    QJsonObject o = NtakEnvelope(settings, NtakBatch{}, now);
    o.remove(L(ntak::kSummaries));
    QJsonArray ids;
    for (const QString& id : processingIds)
        ids.append(QJsonObject{{L(ntak::kProcessingId), id}});
    o[L(ntak::kProcessingIds)] = ids;
    return o;
}

namespace {

// Objects and arrays become compact JSON text and other values their plain string form. The result
// is used both for error text and for the answer kept in valasz.
QString Compact(const QJsonValue& v) {
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return v.toVariant().toString();
}

// The errors of an answer as text: the failed messages and the header's.
QString Errors(const QJsonObject& answer) {
    // Failed message entries come first, then header errors, each as compact JSON, joined by CRLF.
    QStringList out;
    for (const char* key : {ntak::kFailedMessages, ntak::kHeaderErrors})
        for (const QJsonValue& v : answer[L(key)].toArray())
            out << Compact(v);
    return out.join(QStringLiteral("\r\n"));
}

} // namespace

void ApplyNtakCheckAnswer(Database& db, const QStringList& processingIds, const QJsonObject& answer,
                          const QDateTime& now) {
    const QJsonArray answers = answer[L(ntak::kAnswers)].toArray();
    UnitOfWork uow(db);
    // An answer that names the id wins, the last one if several do. Only when none names it is the
    // answer at the same position used, and only if that answer names no id at all. An id with no
    // answer stays sent, keeps its past kovetkezo and is asked again next round.
    for (qsizetype i = 0; i < processingIds.size(); ++i) {
        const QString& id = processingIds[i];
        QJsonObject mine;
        for (const QJsonValue& v : answers)
            if (v.toObject()[L(ntak::kProcessingId)].toString() == id)
                mine = v.toObject();
        if (mine.isEmpty() && i < answers.size() &&
            !answers[i].toObject().contains(L(ntak::kProcessingId)))
            mine = answers[i].toObject();
        if (mine.isEmpty())
            continue;
        const QString status = mine[L(ntak::kStatus)].toString();
        // The whole matched answer, in compact form, is stored in valasz of every message it
        // touches.
        const QString kept = Compact(mine);
        // Updates only rows of this id that are still sent; where and extra narrow it to one
        // message. Parameters bind in the order state, error, answer, id, then the extras.
        auto set = [&](const QString& state, const QVariant& error, const QString& where,
                       const QVariantList& extra) {
            QVariantList params = {state, error, kept, id};
            params << extra;
            db.run(QStringLiteral("UPDATE ntakuzenet SET allapot = ?, hiba = ?, valasz = ? WHERE "
                                  "feldolgozas = ? AND allapot = '%1'")
                           .arg(L(kNtakSent)) +
                       where + QStringLiteral(";"),
                   params);
        };
        // Taken in but not processed yet: only the next check moves a minute ahead, and the state
        // stays sent.
        if (status == L(ntak::kStatusTaken)) {
            db.run(QStringLiteral("UPDATE ntakuzenet SET kovetkezo = ?, valasz = ? WHERE "
                                  "feldolgozas = ? AND allapot = ?;"),
                   {NtakStamp(now.addSecs(60)), kept, id, L(kNtakSent)});
        } else if (status == L(ntak::kStatusDone)) {
            set(L(kNtakDone), QVariant(), QString(), {});
        } else if (status == L(ntak::kStatusFailed)) {
            set(L(kNtakRefused), Errors(mine), QString(), {});
        } else if (status == L(ntak::kStatusPartly)) {
            // The failed entries name the summaries they are about.
            QSqlQuery q = db.exec(QStringLiteral("SELECT uzenet, azonosito FROM ntakuzenet WHERE "
                                                 "feldolgozas = ? AND allapot = ?;"),
                                  {id, L(kNtakSent)});
            // Each message's own id (azonosito) is searched for as text inside every failed entry.
            // A message with an empty id is never matched.
            QList<int> failed;
            while (q.next()) {
                const QString own = q.value(1).toString().trimmed();
                for (const QJsonValue& v : mine[L(ntak::kFailedMessages)].toArray())
                    if (!own.isEmpty() && Compact(v).contains(own))
                        failed << q.value(0).toInt();
            }
            // Matched messages are refused first. The following plain update then marks every
            // remaining sent message of this id as done, since the refused ones no longer match
            // its state filter.
            for (int key : failed)
                set(L(kNtakRefused), Errors(mine), QStringLiteral(" AND uzenet = ?"), {key});
            set(L(kNtakDone), QVariant(), QString(), {});
        } else if (status == L(ntak::kStatusSendAgain)) {
            // Back to waiting with the processing id and next attempt cleared, so NextNtakBatch
            // picks the message up again by its key, in its old place in line.
            db.run(QStringLiteral("UPDATE ntakuzenet SET allapot = ?, feldolgozas = NULL, "
                                  "kovetkezo = NULL, valasz = ? WHERE feldolgozas = ? AND "
                                  "allapot = ?;"),
                   {L(kNtakWaiting), kept, id, L(kNtakSent)});
        } else {
            // An unknown status leaves the messages sent, asks again in a minute and records the
            // status as the error.
            db.run(QStringLiteral("UPDATE ntakuzenet SET kovetkezo = ?, hiba = ?, valasz = ? "
                                  "WHERE feldolgozas = ? AND allapot = ?;"),
                   {NtakStamp(now.addSecs(60)), QStringLiteral("Ismeretlen válasz: %1").arg(status),
                    kept, id, L(kNtakSent)});
        }
    }
    // All answers of the check are applied in this single unit of work.
    uow.commit();
}

namespace {

// Signs and posts a message; the answer's JSON, or the reason it has none.
bool PostSigned(const NtakSettings& settings, const char* path, const QJsonObject& message,
                HttpsPostFn post, QJsonObject& answer, QString& reason) {
    HttpsPost p;
    // The signature covers exactly these bytes, and they are posted unchanged.
    p.body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    const NtakSignature signature =
        SignNtakBody(p.body, settings.certificateFile, settings.keyFile);
    // A signing failure ends the post before any network call, with the signer's error as the
    // reason.
    if (!signature.error.isEmpty()) {
        reason = signature.error;
        return false;
    }
    p.headers = {{QByteArray(ntak::kSignatureHeader), signature.jws},
                 {QByteArray(ntak::kCertificateHeader), signature.certificate}};
    p.certificateFile = settings.certificateFile;
    p.keyFile = settings.keyFile;
    // Trailing slashes are cut from the base address before the path is appended.
    QString base = settings.baseUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    int status = 0;
    QByteArray body;
    // A failure of the transport itself gets a prefix. A non-200 status keeps at most the first
    // 500 bytes of the body in the reason.
    if (!post(QUrl(base + L(path)), p, status, body, reason)) {
        reason = QStringLiteral("Az NTAK nem érhető el: ") + reason;
        return false;
    }
    if (status != 200) {
        reason = QStringLiteral("Az NTAK válasza: HTTP %1 %2")
                     .arg(status)
                     .arg(QString::fromUtf8(body.left(500)));
        return false;
    }
    // A 200 reply that is not a JSON object gives an empty answer, which RunNtakRound then treats
    // as one without a processing id.
    answer = QJsonDocument::fromJson(body).object();
    return true;
}

} // namespace

NtakRound RunNtakRound(Database& db, const QString& holder, const QDateTime& now,
                       HttpsPostFn post) {
    NtakRound round;
    const NtakSettings settings = ReadNtakSettings(db);
    // With the supply off or no POST function, the round returns with leased false and touches
    // nothing.
    if (!settings.enabled || !post)
        return round;
    // The lease is renewed on every round, since holder's own row always matches the update.
    round.leased = TakeNtakLease(db, holder, now, kNtakLeaseSeconds);
    if (!round.leased)
        return round;

    const NtakBatch batch = NextNtakBatch(db, now);
    if (!batch.isEmpty()) {
        QJsonObject answer;
        QString reason;
        const bool dayClose = batch.kind == L(kNtakDayMessage);
        // Any failure here (signing, network, HTTP status, or a reply without an id) ends in
        // MarkNtakRetry with the reason, and the messages stay waiting.
        if (PostSigned(settings, dayClose ? ntak::kPathDayClose : ntak::kPathOrders,
                       NtakEnvelope(settings, batch, now), post, answer, reason)) {
            const QString id = answer[L(ntak::kProcessingId)].toString();
            if (id.isEmpty()) {
                reason = QStringLiteral("Az NTAK válaszában nincs feldolgozási azonosító.");
            } else {
                MarkNtakSent(db, batch.keys, id, now);
                round.sent = int(batch.keys.size());
            }
        }
        if (!reason.isEmpty()) {
            MarkNtakRetry(db, batch.keys, reason, now);
            round.error = reason;
        }
    }

    // Checks run even when no batch was sent or the send failed. A failed check post changes no
    // message, so the ids stay due, and its reason replaces any send error in round.error.
    const QStringList due = DueNtakChecks(db, now);
    if (!due.isEmpty()) {
        QJsonObject answer;
        QString reason;
        if (PostSigned(settings, ntak::kPathCheck, NtakCheckEnvelope(settings, due, now), post,
                       answer, reason)) {
            ApplyNtakCheckAnswer(db, due, answer, now);
            // checked counts the answer entries received, not the ids that were asked.
            round.checked = int(answer[L(ntak::kAnswers)].toArray().size());
        } else {
            round.error = reason;
        }
    }
    return round;
}
