#include "core/ChangeWatch.h"

#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/SqlDialect.h"

#include <QSqlDriver>
#include <QSqlError>

ChangeWatch::ChangeWatch(QObject* parent) : QObject(parent) {
    connect(&timer_, &QTimer::timeout, this, &ChangeWatch::poll);
}

ChangeWatch::~ChangeWatch() {
    stop();
}

void ChangeWatch::start(const QString& location, const QString& channel, int pollMs) {
    stop();
    channel_ = channel;
    db_ = std::make_unique<Database>();
    OpenDataFolder(*db_, location);
    if (db_->isServer()) {
        QSqlDriver* driver = db_->connection().driver();
        if (!driver->subscribeToNotification(channel_))
            throw DbError(QStringLiteral("A változások figyelése nem indult el: %1")
                              .arg(driver->lastError().text()));
        connect(driver, &QSqlDriver::notification, this, [this](const QString& name) {
            if (name == channel_)
                emit changed();
        });
        return;
    }
    // The version is read once at start, so only commits made after it count as changes.
    version_ = db_->value(QStringLiteral("PRAGMA data_version;")).toLongLong();
    timer_.start(pollMs);
}

void ChangeWatch::stop() {
    timer_.stop();
    // Unsubscribing needs the open server connection, so it comes before the reset.
    if (db_ && db_->isOpen() && db_->isServer())
        db_->connection().driver()->unsubscribeFromNotification(channel_);
    db_.reset();
}

void ChangeWatch::poll() {
    if (!db_)
        return;
    qint64 v = version_;
    try {
        v = db_->value(QStringLiteral("PRAGMA data_version;")).toLongLong();
    } catch (const DbError&) {
        // A locked or busy moment: the next tick asks again.
        return;
    }
    if (v != version_) {
        version_ = v;
        emit changed();
    }
}
