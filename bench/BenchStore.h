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
};

// One working copy of a generated store, opened, with an application object
// on the open day: clock at its evening, all rights.
class BenchStore {
public:
    // Copies the template's database file into a new folder under work.
    BenchStore(const QString& templateFolder, const QString& workFolder);
    ~BenchStore();

    Database db;
    BenchDialogs ui;
    NullPrinter printer;
    AppContext app;

private:
    QString folder_;
};

// The folder of the generated template for the size under base, made on
// first use (generation at full size takes a while, so it is kept).
QString EnsureTemplate(const QString& base, const BenchSize& size);
// A small template with only count waiters, for the PIN search.
QString EnsureWaiterTemplate(const QString& base, int count);
