/*
 * Test client for the kitchen screen WebSocket at /ws on the loopback address. Every text message
 * received is parsed as a JSON object into an inbox. The blocking helpers spin short event loops,
 * limited to 5 s, until a wanted message arrives or the socket changes state. A test calls open,
 * then hello, then next or stateWith.
 */
#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

// A kitchen screen on the wire: hello, then messages in order.
class Screen {
public:
    Screen() {
        QObject::connect(&ws_, &QWebSocket::textMessageReceived, [this](const QString& t) {
            // Text that is not a JSON object becomes an empty object with no t, which next never
            // matches.
            inbox_ << QJsonDocument::fromJson(t.toUtf8()).object();
        });
    }
    bool open(quint16 port, const QString& origin = {}) {
        QNetworkRequest req(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
        // The Origin header is sent only when one is given.
        if (!origin.isEmpty())
            req.setRawHeader("Origin", origin.toLatin1());
        ws_.open(req);
        // Waits at most 5 s for connected or disconnected, and returns true only when connected.
        QEventLoop loop;
        QObject::connect(&ws_, &QWebSocket::connected, &loop, &QEventLoop::quit);
        QObject::connect(&ws_, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        return ws_.state() == QAbstractSocket::ConnectedState;
    }
    void send(const QJsonObject& o) {
        ws_.sendTextMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    }
    void hello(const QString& token, qint64 since) {
        send({{"t", "hello"}, {"token", token}, {"since", since}});
    }
    // The next message of the type (others before it are skipped); empty after 5 s.
    QJsonObject next(const QString& type) {
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            while (!inbox_.isEmpty()) {
                // Messages of other types are removed for good, so a later call cannot find them.
                const QJsonObject m = inbox_.takeFirst();
                if (m.value("t").toString() == type)
                    return m;
            }
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return {};
    }
    // The next state showing that many cards (a send is two commits: the
    // lines, then the send); empty after 5 s.
    QJsonObject stateWith(int cards) {
        // Consumes state messages until one has that many cards, and ends empty once next times
        // out.
        for (QJsonObject m = next("state"); !m.isEmpty(); m = next("state"))
            if (m.value("cards").toArray().size() == cards)
                return m;
        return {};
    }
    bool closedWithin(int ms) {
        QDeadlineTimer deadline(ms);
        // Polls every 20 ms until the socket is unconnected or ms milliseconds have passed.
        while (ws_.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return ws_.state() == QAbstractSocket::UnconnectedState;
    }
    // Aborts the connection without a closing handshake.
    void drop() { ws_.abort(); }

private:
    QWebSocket ws_;
    QList<QJsonObject> inbox_;
};
