/*
 * Builds the shared restaurant data for the report tests, plus helpers that read the reports'
 * output back. SeedRestaurant fills the waiters, tables, items and app settings. AddLine then
 * appends order lines, marked as printed, to the history or the open day. ListBody cuts a text
 * list down to its body, PdfText reads a PDF back as text, and DefinePrinterOne writes a printer
 * list holding one graphic printer.
 */
#include "ReportFixture.h"

#include "core/DaySummary.h"
#include "core/Format.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "print/Printer.h"
#include "print/PrinterCsv.h"

#include <QProcess>

void SeedRestaurant(TestDataFolder& t) {
    Database& db = t.db;
    ExecSql(db, "INSERT INTO pincer (pincer, pincer_nev) VALUES (1, 'Anna'), (2, ?);",
            {QStringLiteral("Béla")});
    ExecSql(db,
            "INSERT INTO asztal (asztal, asztal_nev, torolve) VALUES (1, 'Terasz', 'N'), "
            "(2, ?, 'N');",
            {QStringLiteral("Bár")});
    ExecSql(db,
            "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, kategoria, torolve) "
            "VALUES (1, '101', ?, 500, 'ITAL', 'N'), (2, '201', ?, 1200, 'ETEL', 'N'), "
            "(3, '301', 'Kenyér', 100, 'ETEL', 'N'), (90, '900', ?, 0, 'EGYEB', 'N'), "
            "(91, '910', ?, 0, 'EGYEB', 'N');",
            {QStringLiteral("Sör"), QStringLiteral("Gulyás"), QStringLiteral("Kedvezmény"),
             QStringLiteral("Szervizdíj")});
    // Items 90 and 91 are set as kedvsor and szervsor, so lines on them are the discount and
    // service lines.
    t.app.beall.kedvsor = 90;
    t.app.beall.szervsor = 91;
    t.app.state.BusinessDate = QDate(2011, 1, 5);
    t.app.state.CurrentShift = 1;
}

void AddLine(TestDataFolder& t, const char* table, const OrderLine& l) {
    ExecSql(t.db,
            QStringLiteral("INSERT INTO %1 (datum, muszak, asztal, pincer, rendeles, cikkazon, db, "
                           "ar, fizetve, nyomtatva, torolve, megjegyzes) VALUES (?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, 'I', ?, ?);")
                .arg(QLatin1String(table)),
            {l.day, l.shift, l.table, l.waiter, l.bill, l.item, l.db, l.ar, QLatin1String(l.paid),
             QLatin1String(l.deleted), l.note});
    // Only history lines trigger a rebuild, so the day summaries cover every rendeles line added
    // so far; rendelma lines never trigger one.
    if (QLatin1String(table) == QLatin1String("rendeles"))
        SummarizeHistory(t);
}

void SummarizeHistory(TestDataFolder& t) {
    // The rebuild runs inside one unit of work that is committed only after it returns.
    UnitOfWork uow(t.db);
    RebuildDaySummaries(t.db);
    uow.commit();
}

QStringList ListBody(const QStringList& list, const QString& title) {
    qsizetype start = -1;
    // The first non-empty line whose trimmed text begins the title is the title line; with an
    // empty title nothing matches and start stays -1.
    for (qsizetype i = 0; i < list.size() && start < 0; ++i)
        // A title longer than a narrow receipt is cut there.
        if (!title.isEmpty() && !list[i].trimmed().isEmpty() && title.startsWith(list[i].trimmed()))
            start = i;
    qsizetype end = list.size();
    // Searching from the bottom, the body ends before the empty line that sits above the
    // print-time line.
    for (qsizetype i = list.size() - 1; i > 0; --i)
        if (list[i].startsWith(QStringLiteral("2011.01.05 18:05"))) {
            end = i - 1;
            break;
        }
    if (start < 0)
        return list.mid(0, end);
    // Skips the title and the empty line after it. For example, [title, "", a, b, "", "2011.01.05
    // 18:05"] gives start 0 and end 4, so mid(2, 2) returns [a, b].
    return list.mid(start + 2, end - start - 2);
}

QString PdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits at most 30 seconds; if pdftotext cannot run, nothing is read and the result is empty.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void DefinePrinterOne(TestDataFolder& t) {
    TNyomtato p;
    p.nyomtato = 1;
    p.nyomtato_nev = QStringLiteral("Pult");
    p.nyomtipus = KindGraphic;
    p.szeles = 40;
    p.kodlapkonv = -1;
    p.marka = -1;
    p.hasCutter = false;
    SetDisplayNames(p);
    WritePrinterFile(PrinterListFile(t.app), {p});
}
