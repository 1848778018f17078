#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

class Database;

// Tells when another connection (another till, another program, or this
// program through its own connection) has committed to the store. It keeps a
// connection of its own: on a server it listens for the notification
// "zo_valtozas" that the writing units of work send; on a database file it
// asks SQLite's data version a few times a second, which changes whenever
// another connection commits. Either way it only says "something changed";
// the caller reads what.
class ChangeWatch : public QObject {
    Q_OBJECT
public:
    explicit ChangeWatch(QObject* parent = nullptr);
    ~ChangeWatch() override;

    // Opens the watching connection to the store (a data folder or a server
    // URI) and starts watching; channel is what the writers notify on a
    // server. Throws DbError.
    void start(const QString& location, const QString& channel, int pollMs = 150);
    void stop();

signals:
    void changed();

private:
    void poll();

    std::unique_ptr<Database> db_;
    QTimer timer_;
    QString channel_;
    qint64 version_ = -1;
};
