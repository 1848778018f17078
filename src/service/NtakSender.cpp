#include "service/NtakSender.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/NtakCodes.h"
#include "core/RowReader.h"
#include "core/UnitOfWork.h"
#include "service/NtakOutbox.h"
#include "service/NtakSummary.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString Stamp(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString L(const char* s) {
    return QString::fromLatin1(s);
}

} // namespace

bool TakeNtakLease(Database& db, const QString& holder, const QDateTime& now, int seconds) {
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
    UnitOfWork uow(db);
    const int taken =
        db.run(QStringLiteral("UPDATE ntakberlet SET birtokos = ?, lejar = ? WHERE berlet = 1 AND "
                              "(birtokos IS NULL OR birtokos = ? OR lejar IS NULL OR lejar < ?);"),
               {holder, Stamp(now.addSecs(seconds)), holder, Stamp(now)});
    uow.commit();
    return taken == 1;
}

void ReleaseNtakLease(Database& db, const QString& holder) {
    UnitOfWork uow(db);
    db.run(QStringLiteral("UPDATE ntakberlet SET birtokos = NULL, lejar = NULL WHERE berlet = 1 "
                          "AND birtokos = ?;"),
           {holder});
    uow.commit();
}

NtakBatch NextNtakBatch(Database& db, const QDateTime& now, int max) {
    NtakBatch batch;
    QSqlQuery q = db.exec(QStringLiteral("SELECT uzenet, fajta, tartalom, kovetkezo FROM "
                                         "ntakuzenet WHERE allapot = ? ORDER BY uzenet;"),
                          {L(kNtakWaiting)});
    const RowReader f(q);
    while (q.next() && batch.keys.size() < max) {
        const QString kind = f["fajta"].toString().trimmed();
        if (batch.keys.isEmpty()) {
            const QString next = f["kovetkezo"].toString().trimmed();
            if (!next.isEmpty() && next > Stamp(now))
                return {};
            batch.kind = kind;
        } else if (kind != batch.kind || kind == L(kNtakDayMessage)) {
            break;
        }
        batch.keys << f["uzenet"].toInt();
        batch.bodies << QJsonDocument::fromJson(f["tartalom"].toString().toUtf8()).object();
    }
    return batch;
}

QString NtakPathOf(const NtakBatch& batch) {
    return L(batch.kind == L(kNtakDayMessage) ? ntak::kPathDayClose : ntak::kPathOrders);
}

QJsonObject NtakEnvelope(const NtakSettings& s, const NtakBatch& batch, const QDateTime& now) {
    QJsonObject o;
    o[L(ntak::kProvider)] =
        QJsonObject{{L(ntak::kTaxNumber), s.taxNumber}, {L(ntak::kRegNumber), s.regNumber}};
    o[L(ntak::kMessage)] = QJsonObject{{L(ntak::kSentAt), NtakTime(now)}};
    o[L(ntak::kSender)] = QJsonObject{{L(ntak::kSoftwareId), s.softwareId},
                                      {L(ntak::kSoftwareVersion), s.softwareVersion}};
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

int NtakBackoffSeconds(int attempts) {
    constexpr int kFirst = 30;
    constexpr int kLongest = 30 * 60;
    int wait = kFirst;
    for (int i = 1; i < attempts && wait < kLongest; ++i)
        wait *= 2;
    return std::min(wait, kLongest);
}

void MarkNtakSent(Database& db, const QList<int>& keys, const QString& processingId,
                  const QDateTime& now) {
    UnitOfWork uow(db);
    for (int key : keys)
        db.run(QStringLiteral("UPDATE ntakuzenet SET allapot = ?, feldolgozas = ?, kiserlet = "
                              "COALESCE(kiserlet, 0) + 1, kovetkezo = ?, hiba = NULL WHERE "
                              "uzenet = ?;"),
               {L(kNtakSent), processingId, Stamp(now.addSecs(60)), key});
    uow.commit();
}

void MarkNtakRetry(Database& db, const QList<int>& keys, const QString& error,
                   const QDateTime& now) {
    UnitOfWork uow(db);
    for (int key : keys) {
        const int attempts =
            db.value(
                  QStringLiteral("SELECT COALESCE(kiserlet, 0) FROM ntakuzenet WHERE uzenet = ?;"),
                  {key})
                .toInt() +
            1;
        db.run(QStringLiteral("UPDATE ntakuzenet SET kiserlet = ?, kovetkezo = ?, hiba = ? WHERE "
                              "uzenet = ?;"),
               {attempts, Stamp(now.addSecs(NtakBackoffSeconds(attempts))), error, key});
    }
    uow.commit();
}
