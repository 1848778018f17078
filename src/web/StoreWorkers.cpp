#include "web/StoreWorkers.h"

#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "service/DeviceDialogs.h"

#include <memory>

namespace {

// The connection of the worker thread; it closes with the thread.
Database& ThreadDatabase(const QString& location) {
    thread_local std::unique_ptr<Database> db;
    if (!db)
        db = std::make_unique<Database>();
    if (!db->isOpen()) {
        try {
            OpenDataFolder(*db, location);
        } catch (const DbError&) {
            // The work's first statement reports it, and the next task tries again.
        }
    }
    return *db;
}

} // namespace

StoreWorkers::StoreWorkers(AppContext& program, int threads, QObject* parent)
    : QObject(parent), program_(program) {
    pool_.setMaxThreadCount(threads);
    // A thread keeps its connection as long as it lives.
    pool_.setExpiryTimeout(-1);
}

StoreWorkers::~StoreWorkers() {
    finish();
}

void StoreWorkers::finish() {
    pool_.waitForDone();
}

void StoreWorkers::start(std::function<void(AppContext&)> task) {
    // The program's settings as they are now, read on its own thread.
    const QString location = program_.beall.utvonal;
    const TBeall beall = program_.beall;
    const TJog jog = program_.jog;
    const Clock clock = program_.clock;
    const AppPaths paths = program_.paths;
    PrinterOutput* printer = program_.printer;
    pool_.start([=, task = std::move(task)] {
        Database& db = ThreadDatabase(location);
        DeviceDialogs ui;
        AppContext app(db, ui);
        app.beall = beall;
        app.jog = jog;
        app.clock = clock;
        app.paths = paths;
        app.printer = printer;
        task(app);
    });
}
