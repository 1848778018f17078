// Many kitchen screens at once, for bench/kitchen_screens.py: opens COUNT
// WebSockets to posweb's kitchen feed with one paired screen's token, as that
// many browser tabs would, and waits until each has its first state. Then it
// obeys one command a line on standard input, answering each with one JSON
// line:
//   watch RUN COMMITTED → {"seen": n, "latencies": [ms from COMMITTED (ms since
//                          the epoch) until each screen got a state with the
//                          card of order run RUN], "missing": screens that did
//                          not get it within ten seconds}
//   log                 → {} (from now on every screen notes when each card line's
//                          remark first reaches it)
//   report              → {"arrivals": {remark: [ms since the epoch, one per screen
//                          that got it]}} since the last report
//   quit
// The first line it writes is {"connected": screens that got their first state}.
// Usage: zo_kitchen_screens WS_URL ORIGIN TOKEN COUNT
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <QWebSocket>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Screen {
    std::unique_ptr<QWebSocket> socket;
    bool welcomed = false;
    qint64 seenAt = 0;     // when the watched run's card arrived
    QSet<QString> remarks; // the remarks this screen has had since "log"
};

void Say(const QJsonObject& o) {
    std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// Every card line's remark in a state message.
QStringList Remarks(const QJsonObject& msg) {
    QStringList out;
    for (const QJsonValue& c : msg.value(QStringLiteral("cards")).toArray())
        for (const QJsonValue& l : c.toObject().value(QStringLiteral("lines")).toArray())
            out << l.toObject().value(QStringLiteral("remark")).toString();
    return out;
}

bool HasRun(const QJsonObject& msg, qint64 run) {
    for (const QJsonValue& c : msg.value(QStringLiteral("cards")).toArray())
        if (c.toObject().value(QStringLiteral("run")).toInteger() == run)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "Usage: zo_kitchen_screens WS_URL ORIGIN TOKEN COUNT\n");
        return 2;
    }
    const QUrl url(QString::fromUtf8(argv[1]));
    const QString origin = QString::fromUtf8(argv[2]);
    const QString token = QString::fromUtf8(argv[3]);
    const int count = std::atoi(argv[4]);

    std::vector<Screen> screens(count);
    qint64 watched = -1;
    bool logging = false;
    QJsonObject arrivals; // remark → [ms since the epoch, one per screen]
    int welcomed = 0;
    bool announced = false;
    auto announce = [&] {
        if (!announced) {
            announced = true;
            Say({{"connected", welcomed}});
        }
    };
    for (Screen& s : screens) {
        s.socket = std::make_unique<QWebSocket>(origin);
        QWebSocket* ws = s.socket.get();
        QObject::connect(ws, &QWebSocket::connected, ws, [ws, token] {
            ws->sendTextMessage(
                QString::fromUtf8(QJsonDocument(QJsonObject{{"t", "hello"}, {"token", token}})
                                      .toJson(QJsonDocument::Compact)));
        });
        QObject::connect(ws, &QWebSocket::textMessageReceived, ws, [&, ps = &s](const QString& t) {
            const QJsonObject msg = QJsonDocument::fromJson(t.toUtf8()).object();
            const QString type = msg.value(QStringLiteral("t")).toString();
            if (type != QLatin1String("state") && type != QLatin1String("current"))
                return;
            if (!ps->welcomed) {
                ps->welcomed = true;
                if (++welcomed == count)
                    announce();
            }
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            if (watched >= 0 && ps->seenAt == 0 && HasRun(msg, watched))
                ps->seenAt = now;
            if (logging)
                for (const QString& r : Remarks(msg))
                    if (!r.isEmpty() && !ps->remarks.contains(r)) {
                        ps->remarks.insert(r);
                        QJsonArray times = arrivals.value(r).toArray();
                        times.append(now);
                        arrivals.insert(r, times);
                    }
        });
        ws->open(url);
    }
    // Whoever did not get a state in time is counted as not connected.
    QTimer::singleShot(60000, &app, announce);

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit") {
            app.quit();
            return;
        }
        if (line == "report") {
            // A remark reported once is not reported again by the same screen.
            Say({{"arrivals", arrivals}});
            arrivals = {};
            return;
        }
        if (line == "log") {
            logging = true;
            arrivals = {};
            for (Screen& s : screens)
                s.remarks.clear();
            Say({});
            return;
        }
        qint64 run = 0, committed = 0;
        if (std::sscanf(line.c_str(), "watch %lld %lld", &run, &committed) != 2) {
            Say({{"error", QString::fromStdString(line)}});
            return;
        }
        watched = run;
        for (Screen& s : screens)
            s.seenAt = 0;
        input.setEnabled(false);
        const qint64 until = QDateTime::currentMSecsSinceEpoch() + 10000;
        auto* poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, &app, [&, poll, committed, until] {
            int seen = 0;
            for (const Screen& s : screens)
                seen += s.seenAt ? 1 : 0;
            if (seen < welcomed && QDateTime::currentMSecsSinceEpoch() < until)
                return;
            poll->deleteLater();
            QJsonArray latencies;
            for (const Screen& s : screens)
                if (s.seenAt)
                    latencies.append(s.seenAt - committed);
            Say({{"seen", seen}, {"latencies", latencies}, {"missing", welcomed - seen}});
            input.setEnabled(true);
        });
        poll->start(5);
    });
    return app.exec();
}
