#include "service/NtakSenderThread.h"

#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/ModuleLoader.h"
#include "service/NtakSender.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMutexLocker>
#include <QSysInfo>
#include <utility>

NtakSenderThread::NtakSenderThread(QString location, QString holder, QString password, int periodMs,
                                   HttpsPostFn post)
    : location_(std::move(location)), holder_(std::move(holder)), password_(std::move(password)),
      periodMs_(periodMs), post_(post) {}

NtakSenderThread::~NtakSenderThread() {
    stop();
}

QString NtakSenderThread::HolderName(const QString& program) {
    // The lease's column holds 80 characters: a long host name is cut, the
    // process id kept.
    const QString pid = QStringLiteral(":%1").arg(QCoreApplication::applicationPid());
    return (program + QLatin1Char('@') + QSysInfo::machineHostName()).left(80 - pid.size()) + pid;
}

void NtakSenderThread::stop() {
    {
        QMutexLocker lock(&mutex_);
        stopping_ = true;
        wakeUp_.wakeAll();
    }
    wait();
}

void NtakSenderThread::wake() {
    QMutexLocker lock(&mutex_);
    woken_ = true;
    wakeUp_.wakeAll();
}

bool NtakSenderThread::pause(int ms) {
    QMutexLocker lock(&mutex_);
    if (!stopping_ && !woken_)
        wakeUp_.wait(&mutex_, QDeadlineTimer(ms));
    woken_ = false;
    return !stopping_;
}

void NtakSenderThread::run() {
    if (!post_)
        post_ = reinterpret_cast<HttpsPostFn>(ModuleFunction(kNetworkModule, kHttpsPost));
    Database db;
    bool more = true; // the first round at once
    while (more ? pause(0) : pause(periodMs_)) {
        more = false;
        if (!post_)
            continue; // no network module: nothing can be sent from this program
        try {
            if (!db.isOpen())
                OpenDataFolder(db, location_, [this](QString& password) {
                    password = password_;
                    return !password.isEmpty();
                });
            const NtakRound round = RunNtakRound(db, holder_, QDateTime::currentDateTime(), post_);
            more = round.sent > 0;
        } catch (const DbError&) {
            // The store is away: the connection is opened again next round;
            // the messages wait in the outbox meanwhile.
            db.close();
        }
    }
    try {
        if (db.isOpen())
            ReleaseNtakLease(db, holder_);
    } catch (const DbError&) {
        // The lease runs out on its own.
    }
}
