/*
 * Sends print output to real printers: text and reports painted through QPrinter, raw jobs through
 * libcups, and port writes to device files. PrinterOutputOf picks app.printer when it is set and
 * otherwise one shared CupsPrinterOutput. printGraphic and printReport resolve a destination,
 * falling back to the default printer, and hand a QPrinter to PaintTextLines or
 * PaintReportOnPrinter. Those two functions also serve PDF printers. Failures surface as
 * PrintError naming the printer, queue or port.
 */
#include "print/CupsPrinterOutput.h"

#include "core/AppContext.h"
#include "core/BandReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <cups/cups.h>

namespace {

constexpr int kLinesPerPage = 75;
constexpr int kTopMargin = 30;
constexpr int kLeftMargin = 2;

// Returns the text of the last libcups error. It is read right after a failed call.
QString CupsMessage() {
    return QString::fromUtf8(cupsLastErrorString());
}

} // namespace

PrinterOutput& PrinterOutputOf(AppContext& app) {
    if (app.printer)
        return *app.printer;
    // The static is created on first use and shared by every caller whose context has no printer
    // set.
    static CupsPrinterOutput system;
    return system;
}

QStringList CupsPrinterOutput::installedPrinters() {
    return QPrinterInfo::availablePrinterNames();
}

void PaintTextLines(QPrinter& printer, const QString& fontName, int pointSize,
                    const QStringList& lines) {
    QPainter painter;
    // A printer without a name, such as a PDF printer, is named by its output file in the message.
    if (!painter.begin(&printer))
        throw PrintError(QStringLiteral("A(z) „%1” nyomtató nem indítható.")
                             .arg(printer.printerName().isEmpty() ? printer.outputFileName()
                                                                  : printer.printerName()));
    QFont font = painter.font();
    if (!fontName.isEmpty())
        font.setFamily(fontName);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    // The metrics are built on the printer device, so line height and ascent are in device dots at
    // the printer's resolution.
    const QFontMetrics metrics(painter.font(), painter.device());
    int k = 0;
    for (int j = 0; j < lines.size(); ++j) {
        if (j > 0 && j % kLinesPerPage == 0) {
            printer.newPage();
            k = 0;
        }
        const int top = metrics.height() * k + kTopMargin;
        // drawText takes the baseline, so the ascent is added to put the top of the text at top.
        painter.drawText(kLeftMargin, top + metrics.ascent(), lines[j]);
        ++k;
    }
    if (!painter.end())
        throw PrintError(QStringLiteral("A nyomtatás nem fejeződött be."));
}

void CupsPrinterOutput::printGraphic(const QString& printerName, const QString& fontName,
                                     int pointSize, const QStringList& lines) {
    QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    // An empty name, or a name the system does not know, falls back to the default printer. When
    // there is no default either, PrintError is thrown.
    if (printerName.isEmpty() || info.isNull())
        info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw PrintError(QStringLiteral("Nincs telepített nyomtató."));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QString::fromLatin1(kPrintJobTitle));
    PaintTextLines(printer, fontName, pointSize, lines);
}

void PaintReportOnPrinter(QPrinter& printer, const RenderedReport& report) {
    printer.setDocName(report.name);
    printer.setFullPage(true);
    // ExactMatch keeps the report's own millimetre size instead of the nearest standard size.
    // Full-page mode with zero margins puts report coordinates at the paper edge.
    printer.setPageLayout(QPageLayout(
        QPageSize(report.pageSize, QPageSize::Millimeter, report.name, QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&printer))
        throw PrintError(QStringLiteral("A(z) „%1” nyomtató nem indítható.")
                             .arg(printer.printerName().isEmpty() ? printer.outputFileName()
                                                                  : printer.printerName()));
    // For example, 600 dpi gives about 23.62 dots per millimetre, which converts the report's
    // millimetres into device dots.
    const double dotsPerMm = printer.resolution() / 25.4;
    for (int i = 0; i < int(report.pages.size()); ++i) {
        if (i > 0)
            printer.newPage();
        PaintReportPage(painter, report, i, dotsPerMm);
    }
    if (!painter.end())
        throw PrintError(QStringLiteral("A nyomtatás nem fejeződött be."));
}

void CupsPrinterOutput::printReport(const QString& printerName, const RenderedReport& report) {
    QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (printerName.isEmpty() || info.isNull())
        info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw PrintError(QStringLiteral("Nincs telepített nyomtató."));
    QPrinter printer(info, QPrinter::HighResolution);
    PaintReportOnPrinter(printer, report);
}

void CupsPrinterOutput::sendRaw(const QString& queueName, const QByteArray& data) {
    const QByteArray queue = queueName.toUtf8();
    // A raw job goes through create job, start document in raw format, write, and finish. A
    // failure at any step throws a PrintError.
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), kPrintJobTitle, 0, nullptr);
    if (job <= 0)
        throw PrintError(QStringLiteral("A(z) „%1” nyomtatóra nem indítható nyomtatás: %2")
                             .arg(queueName, CupsMessage()));
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, kPrintJobTitle,
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        // The message is taken before cancelling, so the cancel call cannot replace the error
        // text.
        const QString msg = CupsMessage();
        cupsCancelJob(queue.constData(), job);
        throw PrintError(
            QStringLiteral("A(z) „%1” nyomtatóra nem küldhető adat: %2").arg(queueName, msg));
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size())) !=
        HTTP_STATUS_CONTINUE) {
        const QString msg = CupsMessage();
        // The open document is finished before the job is cancelled.
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
        cupsCancelJob(queue.constData(), job);
        throw PrintError(
            QStringLiteral("A(z) „%1” nyomtatóra nem küldhető adat: %2").arg(queueName, msg));
    }
    // The job counts as printed only when the finish call returns IPP_STATUS_OK, not merely when
    // the write was accepted.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) != IPP_STATUS_OK)
        throw PrintError(QStringLiteral("A(z) „%1” nyomtató nem fogadta a nyomtatást: %2")
                             .arg(queueName, CupsMessage()));
}

QString PortDevicePath(const QString& portName) {
    static const QRegularExpression port(QStringLiteral("^(LPT|COM)([1-9])$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = port.match(portName.trimmed());
    if (m.hasMatch()) {
        // For example, "lpt2" gives n = 1 and /dev/usb/lp1 when that exists, else /dev/lp1. "COM1"
        // gives /dev/ttyS0. Only single digits 1–9 match, so "COM10" is used as a path.
        const int n = m.captured(2).toInt() - 1;
        if (m.captured(1).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("/dev/ttyS%1").arg(n);
        const QString usb = QStringLiteral("/dev/usb/lp%1").arg(n);
        return QFileInfo::exists(usb) ? usb : QStringLiteral("/dev/lp%1").arg(n);
    }
    if (portName.trimmed().compare(QLatin1String("FILE"), Qt::CaseInsensitive) == 0)
        return QDir::current().filePath(QStringLiteral("FILE"));
    return portName;
}

void CupsPrinterOutput::writePort(const QString& portName, const QByteArray& data) {
    const QString path = PortDevicePath(portName);
    QFile f(path);
    // Truncate replaces earlier content of the target, e.g. an existing FILE, rather than
    // appending to it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw PrintError(QStringLiteral("A(z) %1 port (%2) nem nyitható meg írásra: %3")
                             .arg(portName, path, f.errorString()));
    // A short write or a failed flush is an error. The message names both the port and the device
    // path.
    if (f.write(data) != data.size() || !f.flush())
        throw PrintError(QStringLiteral("A(z) %1 portra (%2) nem írható az adat: %3")
                             .arg(portName, path, f.errorString()));
    f.close();
}
