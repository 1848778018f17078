#include "web/PrintWorkers.h"

#include "core/BandReport.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QWaitCondition>
#include <algorithm>
#include <deque>
#include <exception>
#include <utility>

namespace {

// One job and what became of it, shared by the waiting caller and the worker.
struct Job {
    std::function<void()> work;
    QMutex lock;
    QWaitCondition finished;
    bool done = false;
    std::exception_ptr error;
};

} // namespace

// A thread that takes the jobs of one destination in turn.
struct PrintWorkers::Worker {
    QMutex lock;
    QWaitCondition wake;
    std::deque<std::shared_ptr<Job>> queue;
    bool stopping = false;
    // The job in hand and since when (invalid when idle).
    QElapsedTimer busySince;
    std::unique_ptr<QThread> thread;

    void loop() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                QMutexLocker hold(&lock);
                while (queue.empty() && !stopping)
                    wake.wait(&lock);
                if (queue.empty())
                    return;
                job = queue.front();
                queue.pop_front();
                busySince.start();
            }
            std::exception_ptr error;
            try {
                job->work();
            } catch (...) {
                error = std::current_exception();
            }
            {
                QMutexLocker hold(&lock);
                busySince.invalidate();
            }
            QMutexLocker hold(&job->lock);
            job->done = true;
            job->error = error;
            job->finished.wakeAll();
        }
    }
};

PrintWorkers::PrintWorkers(PrinterOutput& target, int limitMs, NumberOf numberOf)
    : target_(target), limitMs_(limitMs), numberOf_(std::move(numberOf)) {}

PrintWorkers::~PrintWorkers() {
    QMutexLocker hold(&lock_);
    for (const std::shared_ptr<Worker>& w : std::as_const(workers_)) {
        {
            QMutexLocker stop(&w->lock);
            w->stopping = true;
            w->wake.wakeAll();
        }
        // A worker stuck in a device is left to the end of the program.
        if (w->thread->wait(1000))
            w->thread.reset();
    }
}

QString PrintWorkers::notResponding(const QString& destination) const {
    const int n = numberOf_ ? numberOf_(destination) : 0;
    return n > 0 ? QStringLiteral("A(z) %1. nyomtató nem válaszol.").arg(n)
                 : QStringLiteral("A(z) %1 nyomtató nem válaszol.").arg(destination);
}

void PrintWorkers::run(const QString& destination, std::function<void()> work) {
    std::shared_ptr<Worker> worker;
    {
        QMutexLocker hold(&lock_);
        worker = workers_.value(destination);
        if (!worker) {
            worker = std::make_shared<Worker>();
            // The thread keeps its worker: a stuck one outlives this object.
            worker->thread.reset(QThread::create([worker] { worker->loop(); }));
            worker->thread->start();
            workers_.insert(destination, worker);
        }
    }
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    {
        QMutexLocker hold(&worker->lock);
        // A worker stuck on an earlier job past the limit: this one would
        // only wait for it.
        if (worker->busySince.isValid() && worker->busySince.hasExpired(limitMs_))
            throw PrintError(notResponding(destination));
        worker->queue.push_back(job);
        worker->wake.wakeOne();
    }
    // The job waits its limit, or less when the job in hand passes the limit
    // while this one is still queued behind it: it would only wait for it.
    constexpr qint64 kLookMs = 100;
    QDeadlineTimer deadline(limitMs_);
    bool done = false;
    for (;;) {
        {
            QMutexLocker hold(&job->lock);
            if (!job->done)
                job->finished.wait(&job->lock,
                                   QDeadlineTimer(std::min(deadline.remainingTime(), kLookMs)));
            done = job->done;
        }
        if (done || deadline.hasExpired())
            break;
        QMutexLocker queue(&worker->lock);
        if (worker->busySince.isValid() && worker->busySince.hasExpired(limitMs_) &&
            std::find(worker->queue.begin(), worker->queue.end(), job) != worker->queue.end())
            break;
    }
    if (!done) {
        // Not started yet: it leaves the queue; started: the worker finishes
        // it on its own.
        QMutexLocker queue(&worker->lock);
        std::erase(worker->queue, job);
        QMutexLocker hold(&job->lock);
        if (!job->done)
            throw PrintError(notResponding(destination));
    }
    if (job->error)
        std::rethrow_exception(job->error);
}

QStringList PrintWorkers::installedPrinters() {
    return target_.installedPrinters();
}

void PrintWorkers::printGraphic(const QString& printerName, const QString& fontName, int pointSize,
                                const QStringList& lines) {
    run(printerName, [=, this] { target_.printGraphic(printerName, fontName, pointSize, lines); });
}

void PrintWorkers::sendRaw(const QString& queueName, const QByteArray& data) {
    run(queueName, [=, this] { target_.sendRaw(queueName, data); });
}

void PrintWorkers::writePort(const QString& portName, const QByteArray& data) {
    run(portName, [=, this] { target_.writePort(portName, data); });
}

void PrintWorkers::printReport(const QString& printerName, const RenderedReport& report) {
    // The report is copied: the caller may be gone when a stuck job ends.
    run(printerName, [=, this] { target_.printReport(printerName, report); });
}
