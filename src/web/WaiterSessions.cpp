#include "web/WaiterSessions.h"

#include "core/Secrets.h"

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
    if (it->session.lastSeen.secsTo(now) >= idleSeconds) {
        sessions_.erase(it);
        return std::nullopt;
    }
    if (touch)
        it->session.lastSeen = now;
    return it->session;
}

int PinThrottle::secondsLeft(int deviceId, const QDateTime& now) const {
    const auto it = state_.constFind(deviceId);
    if (it == state_.constEnd() || !it->retryAt.isValid())
        return 0;
    const qint64 ms = now.msecsTo(it->retryAt);
    return ms > 0 ? int((ms + 999) / 1000) : 0;
}

void PinThrottle::failed(int deviceId, const QDateTime& now) {
    State& s = state_[deviceId];
    const int delay = FailedCheckDelayMs(++s.failures);
    s.retryAt = delay > 0 ? now.addMSecs(delay) : QDateTime();
}
