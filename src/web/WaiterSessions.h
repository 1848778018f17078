#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

// The waiters logged in on paired phones, in the server's memory (a
// restarted server asks the PIN again). One session per device: a new login
// on the device ends the one before. The session id goes to the device once;
// only its SHA-256 is kept. A session ends on logout, when the device is not
// used for the idle time, and with its device (a revoked device reaches no
// session, as every call checks the device first).
class WaiterSessions {
public:
    struct Session {
        int deviceId = 0;
        int waiter = 0;
        QString waiterName;
        QDateTime lastSeen;
    };

    // Opens the device's session for the waiter; returns the session id.
    QByteArray open(int deviceId, int waiter, const QString& waiterName, const QDateTime& now);
    // The device's session for that id, unless it was idle for idleSeconds or
    // more; with touch a found session counts as used now (a page waiting for
    // changes is no waiter at work). An idle one is ended.
    std::optional<Session> use(int deviceId, const QByteArray& sessionId, const QDateTime& now,
                               qint64 idleSeconds, bool touch = true);
    void close(int deviceId) { sessions_.remove(deviceId); }
    int count() const { return int(sessions_.size()); }

private:
    struct Stored {
        QByteArray hash;
        Session session;
    };
    QHash<int, Stored> sessions_;
};
