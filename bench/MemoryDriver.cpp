// Peak memory of a long list against the idle figure of the same process: the
// store open, the application object made, nothing read yet. The checks:
//   year_list    the turnover list by item for the last year, printed as the
//                main window's action does it (the period asked, the preview
//                accepted) on a graphic printer whose pages go to a PDF file;
//   year_export  every history line of the last year exported to a delimited
//                text file, as the SQL window's export does it.
// Prints one JSON object:
//   {"engine", "check", "idle_kb", "peak_kb", "ratio", and "lines" (list) or "file_kb"}
// Usage: zo_bench_memory [sqlite|pg] [year_list|year_export]; the store is the
// benchmark program's generated restaurant (same ZO_BENCH_* variables,
// ZO_TEST_PG_URI for pg).
#include "BenchStore.h"
#include "print/Printer.h"
#include "print/PrinterCsv.h"
#include "print/TextPdf.h"
#include "reports/TurnoverLists.h"
#include "tools/DelimitedExport.h"
#include "tools/Progress.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts the high-water mark again from the current resident size.
bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// The user asks for the last year and prints from the preview.
class YearDialogs : public BenchDialogs {
public:
    bool AskPeriod(QDate& from, QDate& to, const QString&) override {
        to = BenchOpenDay().addDays(-1);
        from = BenchOpenDay().addYears(-1);
        return true;
    }
    bool ShowTextPreview(const QStringList& lines, int&, int, bool canPrint) override {
        previewLines = int(lines.size());
        return canPrint;
    }
    int previewLines = 0;
};

// A graphic printer whose pages go to a PDF file.
class PdfPrinter : public NullPrinter {
public:
    explicit PdfPrinter(QString path) : path_(std::move(path)) {}
    void printGraphic(const QString&, const QString&, int, const QStringList& lines) override {
        printed = WriteTextPdf(path_, lines);
    }
    bool printed = false;

private:
    QString path_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    const QString engineName =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("sqlite");
    const QString check = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("year_list");
    if (check != QLatin1String("year_list") && check != QLatin1String("year_export")) {
        std::fprintf(stderr, "unknown check: %s\n", qPrintable(check));
        return 2;
    }

    const BenchSize size = BenchSizeFromEnvironment();
    const QString base = BenchDataFolder();
    BenchEngine engine{engineName, base, {}};
    if (engineName == QLatin1String("pg")) {
        engine.serverUri = qEnvironmentVariable("ZO_TEST_PG_URI");
        if (engine.serverUri.isEmpty()) {
            std::fprintf(stderr, "ZO_TEST_PG_URI names no server\n");
            return 2;
        }
    }

    QTemporaryDir out;
    try {
        const QString templateLocation = EnsureTemplate(engine, size);
        BenchStore store(engine, templateLocation, QStringLiteral("memory"));
        YearDialogs ui;
        AppContext app(store.db, ui);
        app.beall = store.app.beall;
        app.paths = store.app.paths;
        app.clock.setFixed(store.app.clock.now());
        app.jog = store.app.jog;
        app.state = store.app.state;
        PdfPrinter printer(out.filePath(QStringLiteral("lista.pdf")));
        app.printer = &printer;
        TNyomtato p;
        p.nyomtato = 1;
        p.nyomtato_nev = QStringLiteral("PDF");
        p.nyomtipus = KindGraphic;
        p.betutipus = QStringLiteral("DejaVu Sans Mono");
        p.betumeret = 10;
        p.szeles = 40;
        WritePrinterFile(PrinterListFile(app), {p});

        const long idle = statusKb("VmRSS");
        if (!resetPeak()) {
            std::fprintf(stderr, "the peak memory cannot be reset (/proc/self/clear_refs)\n");
            return 2;
        }
        int rows = 0;
        bool done = false;
        if (check == QLatin1String("year_list")) {
            RunTurnoverList(app, QStringLiteral("aNyomForgCikkIdo"));
            done = printer.printed;
            rows = ui.previewLines;
        } else {
            ExportOptions options;
            options.fileName = out.filePath(QStringLiteral("export.csv"));
            options.ticked.assign(32, true);
            const QString from = BenchOpenDay().addYears(-1).toString(Qt::ISODate);
            const QString to = BenchOpenDay().addDays(-1).toString(Qt::ISODate);
            done = ExportResult(app,
                                QStringLiteral("SELECT * FROM rendeles WHERE datum BETWEEN '%1' "
                                               "AND '%2' ORDER BY rendelesazon")
                                    .arg(from, to),
                                {}, options, NoProgress());
            rows = int(QFileInfo(options.fileName).size() / 1024);
        }
        const long peak = statusKb("VmHWM");
        if (!done || ui.errors() > 0) {
            std::fprintf(stderr, "the %s did not finish\n", qPrintable(check));
            return 1;
        }
        std::printf("{\"engine\": \"%s\", \"check\": \"%s\", \"idle_kb\": %ld, \"peak_kb\": "
                    "%ld, \"ratio\": %.3f, \"%s\": %d}\n",
                    qPrintable(engineName), qPrintable(check), idle, peak,
                    idle > 0 ? double(peak) / idle : 0.0,
                    check == QLatin1String("year_list") ? "lines" : "file_kb", rows);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
