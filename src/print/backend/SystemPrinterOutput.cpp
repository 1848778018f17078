/*
 * Implements PrinterOutput on the system's printers. Installed names come from QPrinterInfo, and
 * graphic text and band reports are painted through a HighResolution QPrinter. Raw queue and port
 * jobs are handed to RawJobs. printGraphic and printReport both fall back to the default printer
 * when the name is empty or unknown, and throw when no printer is installed. The painting helpers
 * throw PrintError when painting cannot start or finish.
 */
#include "print/backend/SystemPrinterOutput.h"

#include "core/BandReport.h"
#include "print/RawJobs.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Pages break after a fixed count of lines, whatever the font height.
constexpr int kLinesPerPage = 75;
// Both margins are in device pixels at the printer's resolution, not in millimetres.
constexpr int kTopMargin = 30;
constexpr int kLeftMargin = 2;

} // namespace

QStringList SystemPrinterOutput::installedPrinters() {
    return QPrinterInfo::availablePrinterNames();
}

void PaintTextLines(QPagedPaintDevice& printer, const QString& deviceName, const QString& fontName,
                    int pointSize, const QStringList& lines) {
    QPainter painter;
    if (!painter.begin(&printer))
        throw PrintError(QStringLiteral("A(z) „%1” nyomtató nem indítható.").arg(deviceName));
    QFont font = painter.font();
    // An empty font name or a size of 0 keeps the painter's default font.
    if (!fontName.isEmpty())
        font.setFamily(fontName);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics(painter.font(), painter.device());
    int k = 0;
    for (int j = 0; j < lines.size(); ++j) {
        if (j > 0 && j % kLinesPerPage == 0) {
            printer.newPage();
            k = 0;
        }
        // Row k's top is k line heights below the margin; the text is drawn at its baseline, one
        // ascent lower.
        const int top = metrics.height() * k + kTopMargin;
        painter.drawText(kLeftMargin, top + metrics.ascent(), lines[j]);
        ++k;
    }
    if (!painter.end())
        throw PrintError(QStringLiteral("A nyomtatás nem fejeződött be."));
}

void SystemPrinterOutput::printGraphic(const QString& printerName, const QString& fontName,
                                       int pointSize, const QStringList& lines) {
    QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    // An empty or unknown name falls back to the default printer.
    if (printerName.isEmpty() || info.isNull())
        info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw PrintError(QStringLiteral("Nincs telepített nyomtató."));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QString::fromLatin1(kPrintJobTitle));
    PaintTextLines(printer, info.printerName(), fontName, pointSize, lines);
}

void PaintReportOnPrinter(QPrinter& printer, const RenderedReport& report) {
    printer.setDocName(report.name);
    // Full-page mode with zero margins lets the report place its elements from the paper edge.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(
        QPageSize(report.pageSize, QPageSize::Millimeter, report.name, QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&printer))
        throw PrintError(QStringLiteral("A(z) „%1” nyomtató nem indítható.")
                             .arg(printer.printerName().isEmpty() ? printer.outputFileName()
                                                                  : printer.printerName()));
    // Example: at 600 dpi this is about 23.6 dots per millimetre.
    const double dotsPerMm = printer.resolution() / 25.4;
    for (int i = 0; i < int(report.pages.size()); ++i) {
        // A new page is started before every page but the first, so no blank page is added.
        if (i > 0)
            printer.newPage();
        PaintReportPage(painter, report, i, dotsPerMm);
    }
    if (!painter.end())
        throw PrintError(QStringLiteral("A nyomtatás nem fejeződött be."));
}

void SystemPrinterOutput::printReport(const QString& printerName, const RenderedReport& report) {
    QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    // The same fallback as printGraphic; the job title is set later from the report's name.
    if (printerName.isEmpty() || info.isNull())
        info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw PrintError(QStringLiteral("Nincs telepített nyomtató."));
    QPrinter printer(info, QPrinter::HighResolution);
    PaintReportOnPrinter(printer, report);
}

void SystemPrinterOutput::sendRaw(const QString& queueName, const QByteArray& data) {
    SendRawJob(queueName, data);
}

void SystemPrinterOutput::writePort(const QString& portName, const QByteArray& data) {
    WritePortData(portName, data);
}
