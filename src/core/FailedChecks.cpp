#include "core/FailedChecks.h"

#include "core/Database.h"

#include <algorithm>

namespace {

// Sorts as the moment it names: the count's restart compares the text.
const QString kTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

} // namespace

FailedChecks ReadFailedChecks(Database& db, const QString& key) {
    FailedChecks f;
    CachedQuery q = db.execCached(
        QStringLiteral("SELECT hibak, utolso FROM belephiba WHERE felhasznalo = ?;"), {key});
    if (q.next()) {
        f.count = q.value(0).toInt();
        f.last = QDateTime::fromString(q.value(1).toString().trimmed(), kTimeFormat);
    }
    return f;
}

int AddFailedCheck(Database& db, const QString& key, const QDateTime& now,
                   int restartAfterMinutes) {
    const QString when = now.toString(kTimeFormat);
    // The row first (a second connection inserting it at the same time makes
    // this one do nothing), then one statement that counts: no count is lost
    // between a read and a write.
    db.run(QStringLiteral("INSERT INTO belephiba (felhasznalo, hibak, utolso) VALUES (?, 0, ?) "
                          "ON CONFLICT DO NOTHING;"),
           {key, when});
    const QString restartBefore =
        restartAfterMinutes > 0
            ? now.addSecs(-qint64(restartAfterMinutes) * 60).toString(kTimeFormat)
            : QStringLiteral(""); // every row
    db.run(QStringLiteral("UPDATE belephiba SET hibak = CASE WHEN utolso >= ? THEN hibak + 1 "
                          "ELSE 1 END, utolso = ? WHERE felhasznalo = ?;"),
           {restartBefore, when, key});
    return ReadFailedChecks(db, key).count;
}

void RaiseFailedChecks(Database& db, const QString& key, int atLeast) {
    db.run(QStringLiteral("UPDATE belephiba SET hibak = ? WHERE felhasznalo = ? AND hibak < ?;"),
           {atLeast, key, atLeast});
}

void ForgetFailedChecks(Database& db, const QString& key) {
    db.run(QStringLiteral("DELETE FROM belephiba WHERE felhasznalo = ?;"), {key});
}

qint64 FailedCheckWaitMs(const FailedChecks& f, int delayMs, const QDateTime& now) {
    if (delayMs <= 0 || !f.last.isValid())
        return 0;
    return std::clamp<qint64>(delayMs - f.last.msecsTo(now), 0, delayMs);
}
