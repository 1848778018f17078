#pragma once

#include "core/AppContext.h"

#include <QObject>
#include <QThreadPool>
#include <functional>

// Work on the store off the event loop: a few threads, each with a
// connection of its own to the program's store (a Qt SQL connection belongs
// to the thread that opened it), opened when the thread first needs it. A
// slow unit of work (a lock retried, a password hashed, a printer waited
// for) then holds up only the request that needs it.
class StoreWorkers : public QObject {
    Q_OBJECT
public:
    static constexpr int kThreads = 4;

    // threads: how many at most (one keeps the work in the order it came).
    explicit StoreWorkers(AppContext& program, int threads = kThreads, QObject* parent = nullptr);
    ~StoreWorkers() override;

    // work runs on a worker thread with an application object on that
    // thread's connection (the program's settings, printers and clock as they
    // are now; its questions declined); done then runs on this object's
    // thread with what work returned. work handles the store's errors itself.
    template <class R> void run(std::function<R(AppContext&)> work, std::function<void(R)> done) {
        start([this, work = std::move(work), done = std::move(done)](AppContext& app) {
            auto result = std::make_shared<R>(work(app));
            QMetaObject::invokeMethod(
                this, [done, result] { done(std::move(*result)); }, Qt::QueuedConnection);
        });
    }

    // Waits for the work in hand (the end of the program).
    void finish();

private:
    void start(std::function<void(AppContext&)> task);

    AppContext& program_;
    QThreadPool pool_;
};
