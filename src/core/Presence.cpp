/*
 * Keeps this process's presence mark in the store and lists the marks of others. On a file store
 * the mark is a file named after the host and process id, which a timer rewrites with the host,
 * the process id and the UTC time. On a server the mark is the connection's application name, set
 * through the dialect's statement. PresenceMarks reads back either form, and IsStale and
 * RemovePresenceMark let the caller clear marks left by a pos that died.
 */
#include "core/Presence.h"

#include "core/Database.h"
#include "core/RowReader.h"
#include "core/SqlDialect.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

const QString kPrefix = QStringLiteral("zelmoone-pos ");

QString MarkFolder(const QString& location) {
    return QDir(location).filePath(QStringLiteral("Jelenlet"));
}

QString Workstation() {
    QString host = QSysInfo::machineHostName();
    // Every character outside letters, digits, dot, underscore and hyphen becomes an underscore,
    // so the name holds no space and a server mark can be split at its first space.
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return host.isEmpty() ? QStringLiteral("ismeretlen") : host;
}

} // namespace

PresenceMark::PresenceMark(Database& db, const QString& location, QObject* parent)
    : QObject(parent), db_(db) {
    if (!IsServerLocation(location))
        file_ = QDir(MarkFolder(location))
                    .filePath(QStringLiteral("%1-%2.jel")
                                  .arg(Workstation())
                                  .arg(QCoreApplication::applicationPid()));
    // Written at once, not only after the first minute.
    refresh();
    timer_.setInterval(kRefreshMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { refresh(); });
    timer_.start();
}

PresenceMark::~PresenceMark() {
    if (!file_.isEmpty()) {
        QFile::remove(file_);
        return;
    }
    const QString sql = db_.dialect().markPresence();
    if (sql.isEmpty() || !db_.isOpen())
        return;
    try {
        // An empty name clears this connection's mark.
        db_.exec(sql, {QString()});
    } catch (const DbError&) {
        // The server forgets the name with the connection anyway.
    }
}

void PresenceMark::refresh() {
    if (file_.isEmpty()) {
        // A lost connection comes back without its name: name it every time.
        const QString sql = db_.dialect().markPresence();
        if (sql.isEmpty() || !db_.isServer())
            return;
        try {
            // E.g. process 4321 on host pc-1 gives the prefix followed by "4321 pc-1", which
            // PresenceMarks splits back into process 4321 and workstation pc-1; the whole name is
            // cut to 63 characters.
            db_.exec(sql, {(kPrefix + QStringLiteral("%1 %2")
                                          .arg(QCoreApplication::applicationPid())
                                          .arg(Workstation()))
                               .left(63)});
        } catch (const DbError&) {
            // The next refresh tries again; the till works on regardless.
        }
        return;
    }
    // The folder is created again on each refresh, so a removed folder comes back at the next
    // refresh; a failed open is ignored.
    QDir().mkpath(QFileInfo(file_).path());
    QFile f(file_);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(QStringLiteral("%1\n%2\n%3\n")
                    .arg(Workstation())
                    .arg(QCoreApplication::applicationPid())
                    .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                    .toUtf8());
    }
}

QList<PresenceEntry> PresenceMarks(Database* db, const QString& location) {
    QList<PresenceEntry> out;
    if (IsServerLocation(location)) {
        if (!db || db->dialect().presenceQuery().isEmpty())
            return out;
        QSqlQuery q = db->exec(db->dialect().presenceQuery());
        const RowReader field(q);
        while (q.next()) {
            const QString name = field["application_name"].toString();
            if (!name.startsWith(kPrefix))
                continue;
            const QString rest = name.mid(kPrefix.size());
            // Connected now: a server forgets a till's name when it is gone.
            out.append({rest.section(QLatin1Char(' '), 1),
                        rest.section(QLatin1Char(' '), 0, 0).toLongLong(),
                        QDateTime::currentDateTimeUtc(),
                        {}});
        }
        return out;
    }
    const QDir dir(MarkFolder(location));
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.jel")}, QDir::Files)) {
        QFile f(fi.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        PresenceEntry e;
        e.workstation = lines.value(0);
        e.process = lines.value(1).toLongLong();
        // A file without a readable time falls back to its modification time.
        e.lastSeen = QDateTime::fromString(lines.value(2), Qt::ISODate);
        if (!e.lastSeen.isValid())
            e.lastSeen = fi.lastModified().toUTC();
        e.file = fi.filePath();
        out.append(e);
    }
    return out;
}

bool IsStale(const PresenceEntry& e, const QDateTime& nowUtc) {
    // Stale means more than 180 seconds, which is three missed refreshes; a time in the future
    // gives a negative age and is never stale.
    return e.lastSeen.secsTo(nowUtc) > kPresenceStaleSeconds;
}

void RemovePresenceMark(const PresenceEntry& e) {
    if (!e.file.isEmpty())
        QFile::remove(e.file);
}
