#pragma once

#include "DataGenerator.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "dbmaint/TerminalDialogs.h"
#include "print/PrinterOutput.h"

#include <QTextStream>
#include <memory>

// Prints go nowhere: the benchmarks measure building the bill, not a printer.
class NullPrinter : public PrinterOutput {
public:
    QStringList installedPrinters() override { return {}; }
    void printGraphic(const QString&, const QString&, int, const QStringList&) override {}
    void sendRaw(const QString&, const QByteArray&) override {}
    void writePort(const QString&, const QByteArray&) override {}
    void printReport(const QString&, const RenderedReport&) override {}
};

// Nobody sits at a benchmark: every confirmation is answered yes, every other
// question declined; messages go to the terminal and errors are counted, so a
// flow that failed is reported instead of timed.
class BenchDialogs : public TerminalDialogs {
public:
    BenchDialogs();
    bool ConfirmBox(const QString&, const QString&) override { return true; }
    // "Done" messages would only clutter the timings.
    void InfoBox(const QString&) override {}
    // Order entry: the item picker answers with nextItem once (then cancels),
    // the quantity dialog keeps its 1.
    Picked Pick(PickList list, int key) override;
    bool AskQuantityAndRemark(const QString&, const QString&, double&, QString&) override {
        return true;
    }
    int nextItem = -1;
    double nextItemPrice = 0;
};

// Where the stores live: data folders under a base folder (SQLite), or
// databases on a PostgreSQL server named by the URI of its maintenance
// database, the same server the tests use (ZO_TEST_PG_URI).
struct BenchEngine {
    QString name;      // "sqlite" or "pg"
    QString base;      // folder of the templates and working copies
    QString serverUri; // empty for SQLite

    bool onServer() const { return !serverUri.isEmpty(); }
};

// One working copy of a generated store, opened, with an application object
// on the open day: clock at its evening, all rights.
class BenchStore {
public:
    // Copies the template: its database file into a new folder under the
    // base, or a new server database made from it.
    BenchStore(const BenchEngine& engine, const QString& templateLocation, const QString& name);
    ~BenchStore();

    Database db;
    BenchDialogs ui;
    NullPrinter printer;
    AppContext app;

private:
    BenchEngine engine_;
    QString folder_;
    QString serverDb_;
};

// The location of the generated template for the size (a data folder under
// the base or a server URI), made on first use and kept: generation at full
// size takes a while.
QString EnsureTemplate(const BenchEngine& engine, const BenchSize& size);

// The size and seed named by ZO_BENCH_SCALE and ZO_BENCH_SEED (defaults otherwise).
BenchSize BenchSizeFromEnvironment();
// The folder of generated stores: ZO_BENCH_DIR or a folder under the temp folder; made when
// missing.
QString BenchDataFolder();
// A small template with only count waiters, for the PIN search.
QString EnsureWaiterTemplate(const BenchEngine& engine, int count);
