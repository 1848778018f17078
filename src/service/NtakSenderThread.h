#pragma once

#include "core/network/NetworkModule.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

// The NTAK sender of a running program (pos, posweb): RunNtakRound every
// period on a thread of its own with a connection of its own to the store,
// so the blocking HTTPS POST holds up neither the windows nor the server. A
// round does nothing while the data supply is off; the store's lease keeps
// every other program of the store from sending at the same time. A round
// that sent something is followed by the next one at once, so a backlog
// goes out batch after batch.
class NtakSenderThread : public QThread {
public:
    static constexpr int kPeriodMs = 15000;

    // location: the store as the settings file names it (a data folder or a
    // server URI); holder: this program's name in the lease; post: the HTTPS
    // POST to use, the network module's when null; password: the server's
    // password the program was given, kept in memory for connecting.
    NtakSenderThread(QString location, QString holder, QString password = {},
                     int periodMs = kPeriodMs, HttpsPostFn post = nullptr);
    // Stops the thread (stop()).
    ~NtakSenderThread() override;

    // Ends the rounds: a POST under way is finished first; the lease is
    // given up so that another program of the store takes over at once.
    void stop();
    // Runs a round now instead of at the end of the wait.
    void wake();

    // This program's holder name: "<program>@<host>:<process id>", at most
    // 80 characters.
    static QString HolderName(const QString& program);

protected:
    void run() override;

private:
    // Waits ms or until woken or stopped; false when stopped.
    bool pause(int ms);

    const QString location_;
    const QString holder_;
    const QString password_;
    const int periodMs_;
    HttpsPostFn post_;
    QMutex mutex_;
    QWaitCondition wakeUp_;
    bool stopping_ = false;
    bool woken_ = false;
};
