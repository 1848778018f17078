/*
 * Keeps waiter sessions keyed by device and stores only the SHA-256 digest of each session id.
 * open draws 32 random bytes, returns their 64-character hex form and replaces any earlier entry
 * for that device. use hashes the id it is given, compares the result with the stored digest, ends
 * a session that has been idle too long, and refreshes lastSeen only when touch is set.
 */
#include "web/WaiterSessions.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {

QByteArray Digest(const QByteArray& sessionId) {
    return QCryptographicHash::hash(sessionId, QCryptographicHash::Sha256);
}

} // namespace

QByteArray WaiterSessions::open(int deviceId, int waiter, const QString& waiterName,
                                const QDateTime& now) {
    QByteArray raw(32, Qt::Uninitialized);
    // fillRange fills whole quint32 words, so the 32 bytes take 8 words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()),
                                          raw.size() / int(sizeof(quint32)));
    const QByteArray id = raw.toHex();
    sessions_.insert(deviceId, {Digest(id), {deviceId, waiter, waiterName, now}});
    return id;
}

std::optional<WaiterSessions::Session> WaiterSessions::use(int deviceId,
                                                           const QByteArray& sessionId,
                                                           const QDateTime& now, qint64 idleSeconds,
                                                           bool touch) {
    auto it = sessions_.find(deviceId);
    if (it == sessions_.end() || sessionId.isEmpty() || it->hash != Digest(sessionId))
        return std::nullopt;
    // The bound is inclusive: with idleSeconds 600, a session last seen exactly 600 seconds ago is
    // already ended.
    if (it->session.lastSeen.secsTo(now) >= idleSeconds) {
        sessions_.erase(it);
        return std::nullopt;
    }
    if (touch)
        it->session.lastSeen = now;
    return it->session;
}
