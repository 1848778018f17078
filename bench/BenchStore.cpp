/*
 * Prepares benchmark stores. Generated templates are kept as data folders under a base folder or
 * as databases on a server. Working copies are opened with an application context set to the open
 * day. ensure builds a template under a side name, renames it only once filling ends, and upgrades
 * a finished one each time it is reused. BenchStore copies a template, opens it and wires the
 * dialogs, the printer and a fixed clock into the AppContext; its destructor removes the copy. The
 * environment readers choose the size, the seed and the base folder.
 */
#include "BenchStore.h"

#include "core/DataFolder.h"
#include "core/Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <memory>

namespace {

// Built on the first call and kept for the program's life, so the dialogs' references to it stay
// valid.
QTextStream& outStream() {
    static QTextStream s(stdout);
    return s;
}

QTextStream& errStream() {
    static QTextStream s(stderr);
    return s;
}

QString dataOf(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("Data"));
}

// The same server URI naming another database.
QString uriWithDatabase(const QString& uri, const QString& database) {
    // With no path before the query, "/name" is inserted at the query or at the end. Otherwise the
    // text from the path's first character up to "?" is replaced, so options after "?" are kept.
    const int scheme = uri.indexOf(QStringLiteral("://"));
    const int pathStart = uri.indexOf(QLatin1Char('/'), scheme + 3);
    const int query = uri.indexOf(QLatin1Char('?'));
    if (pathStart < 0 || (query >= 0 && pathStart > query)) {
        const int at = query < 0 ? int(uri.size()) : query;
        return uri.left(at) + QLatin1Char('/') + database + uri.mid(at);
    }
    const int pathEnd = query < 0 ? int(uri.size()) : query;
    return uri.left(pathStart + 1) + database + uri.mid(pathEnd);
}

bool serverHasDatabase(Database& admin, const QString& name) {
    return admin.value(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?;"), {name})
        .isValid();
}

// A kept template made by an earlier version gets what the start-up upgrade
// adds (new indexes), as a restaurant's own store would.
void upgrade(const QString& location) {
    Database store;
    OpenDataFolder(store, location);
    UpgradeSchema(store);
    store.close();
}

// Builds the template under a side name and renames it into place when done,
// so an interrupted generation is never taken for a finished one. Returns the
// template's location.
template <typename Fill> QString ensure(const BenchEngine& engine, const QString& name, Fill fill) {
    // A leftover _partial database from an interrupted run is dropped and made again from
    // template0; only the rename gives the template its final name.
    if (engine.onServer()) {
        const QString db = QStringLiteral("zo_bench_") + name;
        const QString partial = db + QStringLiteral("_partial");
        Database admin;
        admin.openServer(engine.serverUri);
        if (!serverHasDatabase(admin, db)) {
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(partial));
            admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0;").arg(partial));
            CreateDataFolder(uriWithDatabase(engine.serverUri, partial));
            {
                // The connection closes inside this block, before the rename, because the server
                // does not rename a database that has open connections.
                Database store;
                OpenDataFolder(store, uriWithDatabase(engine.serverUri, partial));
                fill(store);
                store.close();
            }
            admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2;").arg(partial, db));
        } else {
            // A kept template is upgraded each time it is taken, so indexes added since it was
            // made are present.
            upgrade(uriWithDatabase(engine.serverUri, db));
        }
        return uriWithDatabase(engine.serverUri, db);
    }
    const QString folder = QDir(engine.base).filePath(name);
    // A local template counts as finished once its database file exists under Data.
    if (QFileInfo::exists(DatabaseFile(dataOf(folder)))) {
        upgrade(dataOf(folder));
        return folder;
    }
    const QString partial = folder + QStringLiteral(".partial");
    QDir(partial).removeRecursively();
    CreateDataFolder(dataOf(partial));
    {
        Database db;
        OpenDataFolder(db, dataOf(partial));
        fill(db);
        db.close();
    }
    // Clears a folder that has no database file, so the rename can take its place.
    QDir(folder).removeRecursively();
    if (!QDir().rename(partial, folder))
        throw DbError(QStringLiteral("A mintaadatbázis nem nevezhető át: ") + folder);
    return folder;
}

// The database name in a server URI.
QString databaseOf(const QString& uri) {
    // Takes the text after the first "/" that follows "://", cut at any "?".
    QString path =
        uri.mid(uri.indexOf(QLatin1Char('/'), uri.indexOf(QStringLiteral("://")) + 3) + 1);
    return path.left(path.indexOf(QLatin1Char('?')) < 0 ? path.size()
                                                        : path.indexOf(QLatin1Char('?')));
}

} // namespace

BenchDialogs::BenchDialogs() : TerminalDialogs(outStream(), errStream()) {}

Picked BenchDialogs::Pick(PickList list, int key) {
    // Other lists, and item picks with nextItem unset, go to the terminal dialogs.
    if (list != PickList::Item || nextItem < 0)
        return TerminalDialogs::Pick(list, key);
    Picked p;
    p.key = nextItem;
    p.price = nextItemPrice;
    p.name = QStringLiteral("Tétel");
    // Reset so the next item pick falls back to the terminal dialogs; the caller sets nextItem
    // again before each order.
    nextItem = -1;
    return p;
}

// app is built from db and ui, which are declared before it in the class and so are constructed
// first; keep that declaration order.
BenchStore::BenchStore(const BenchEngine& engine, const QString& templateLocation,
                       const QString& name)
    : app(db, ui), engine_(engine),
      folder_(QDir(engine.base).filePath(QStringLiteral("work/") + name)) {
    // The working folder is cleared first, so nothing from an earlier run survives; for a local
    // store this also lets QFile::copy succeed, because it does not overwrite an existing file.
    QDir(folder_).removeRecursively();
    QDir().mkpath(dataOf(folder_));
    QString location = dataOf(folder_);
    if (engine.onServer()) {
        // Lowercased with "-" turned into "_" to give a plain identifier: "Order-Entry" becomes
        // zo_bench_work_order_entry.
        serverDb_ = QStringLiteral("zo_bench_work_") +
                    name.toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
        Database admin;
        admin.openServer(engine.serverUri);
        // WITH (FORCE) drops a leftover copy even while sessions still hold it.
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE);").arg(serverDb_));
        admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2;")
                       .arg(serverDb_, databaseOf(templateLocation)));
        location = uriWithDatabase(engine.serverUri, serverDb_);
    } else if (!QFile::copy(DatabaseFile(dataOf(templateLocation)), DatabaseFile(location))) {
        throw DbError(QStringLiteral("A mintaadatbázis nem másolható: ") + folder_);
    }
    OpenDataFolder(db, location);
    // ZO_BENCH_TRACE=1 prints every statement the store is sent, after the
    // microseconds since the one before (profiling).
    if (qEnvironmentVariableIsSet("ZO_BENCH_TRACE")) {
        // Shared, so every copy of the lambda restarts the same timer and each line shows the time
        // since the previous statement.
        auto last = std::make_shared<QElapsedTimer>();
        last->start();
        db.setTrace([name, last](const QString& sql) {
            std::fprintf(stderr, "[%s] +%lldus %s\n", qPrintable(name), last->nsecsElapsed() / 1000,
                         qPrintable(sql.simplified()));
            last->restart();
        });
    }
    app.beall.utvonal = location;
    app.printer = &printer;
    // The clock is fixed at 20:00 on the open day, so time stamps come out the same in every run.
    app.clock.setFixed(QDateTime(BenchOpenDay(), QTime(20, 0)));
    app.paths.programFolder = folder_;
    app.paths.settingsFolder = folder_;
    app.paths.settingsFile = QDir(folder_).filePath(QStringLiteral("ZelmoOne.ini"));
    app.jog.felhasznalo = QStringLiteral("bench");
    app.jog.rendszergazda = app.jog.torzsszerkeszt = app.jog.napzar = app.jog.nyomtathat =
        app.jog.kasszanez = true;
    app.state.BusinessDate = BenchOpenDay();
    app.state.CurrentShift = 1;
    app.state.DayClosed = false;
}

BenchStore::~BenchStore() {
    db.close();
    QDir(folder_).removeRecursively();
    if (serverDb_.isEmpty())
        return;
    // Kept inside try so the destructor never throws; a failed drop is only printed.
    try {
        Database admin;
        admin.openServer(engine_.serverUri);
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE);").arg(serverDb_));
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    }
}

QString EnsureTemplate(const BenchEngine& engine, const BenchSize& size) {
    // The name records every input of generation, so each size gets its own template: scale 0.5,
    // seed 7 and 182500 kitchen lines give restaurant_s0_5_seed7_kitchen182500. A kept template of
    // that name is reused even after the generator changes.
    const QString name =
        QStringLiteral("restaurant_s%1_seed%2_kitchen%3")
            .arg(QString::number(size.scale).replace(QLatin1Char('.'), QLatin1Char('_')))
            .arg(size.seed)
            .arg(size.kitchenLines());
    return ensure(engine, name, [&](Database& db) {
        std::fprintf(stderr, "generating the benchmark data (%s, scale %g, %d kitchen lines)...\n",
                     qPrintable(engine.name), size.scale, size.kitchenLines());
        GenerateBenchData(db, size);
    });
}

QString EnsureWaiterTemplate(const BenchEngine& engine, int count) {
    // Named for the PIN form: a template of slow hashes would be converted
    // again in every working copy.
    return ensure(engine, QStringLiteral("waiters_digest_%1").arg(count),
                  [&](Database& db) { GenerateWaiters(db, count); });
}

BenchSize BenchSizeFromEnvironment() {
    BenchSize size;
    bool ok = false;
    // An unset or unreadable variable leaves ok false and keeps the default; the scale must also
    // be above zero, and the kitchen count must not be negative.
    const double scale = qEnvironmentVariable("ZO_BENCH_SCALE").toDouble(&ok);
    if (ok && scale > 0)
        size.scale = scale;
    const unsigned seed = qEnvironmentVariable("ZO_BENCH_SEED").toUInt(&ok);
    if (ok)
        size.seed = seed;
    const int kitchen = qEnvironmentVariable("ZO_BENCH_KITCHEN").toInt(&ok);
    if (ok && kitchen >= 0)
        size.kitchenHistory = kitchen;
    return size;
}

QString BenchDataFolder() {
    QString base = qEnvironmentVariable("ZO_BENCH_DIR");
    if (base.isEmpty())
        base = QDir::temp().filePath(QStringLiteral("zo-bench"));
    QDir().mkpath(base);
    return base;
}
