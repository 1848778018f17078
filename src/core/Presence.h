#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class Database;

// A running pos keeps a presence mark in its store, so that the maintenance
// program can tell that the data is in use even while the till holds no lock.
// On the file store the mark is a small file per process in the folder
// "Jelenlet" of the data folder, rewritten every minute; on a server the
// connection's application name marks it for as long as it is connected.
struct PresenceEntry {
    QString workstation;
    qint64 process = 0;
    QDateTime lastSeen; // UTC
    QString file;       // the mark's file on the file store
};

class PresenceMark : public QObject {
public:
    static constexpr int kRefreshMs = 60 * 1000;

    // Marks the store as in use by this process until destroyed.
    PresenceMark(Database& db, const QString& location, QObject* parent = nullptr);
    ~PresenceMark() override;
    // Writes the mark again (the timer does it every minute).
    void refresh();

private:
    Database& db_;
    QString file_;
    QTimer timer_;
};

// A mark last refreshed longer ago than this belongs to a pos that ended
// without removing it (a crash, a power cut).
inline constexpr int kPresenceStaleSeconds = 3 * 60;

// The marks of the running pos programs of a store (other than this process).
QList<PresenceEntry> PresenceMarks(Database* db, const QString& location);
bool IsStale(const PresenceEntry& e, const QDateTime& nowUtc);
// Removes a stale mark of the file store.
void RemovePresenceMark(const PresenceEntry& e);
