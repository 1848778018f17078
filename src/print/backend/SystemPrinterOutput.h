#pragma once

#include "print/PrinterOutput.h"

class QPagedPaintDevice;
class QPrinter;

// The real printers: graphic jobs through QPrinter on the CUPS destination,
// raw jobs through libcups, port output to the device files.
class SystemPrinterOutput : public PrinterOutput {
public:
    QStringList installedPrinters() override;
    void printGraphic(const QString& printerName, const QString& fontName, int pointSize,
                      const QStringList& lines) override;
    void sendRaw(const QString& queueName, const QByteArray& data) override;
    void writePort(const QString& portName, const QByteArray& data) override;
    void printReport(const QString& printerName, const RenderedReport& report) override;
};

// Draws the lines on a printer that is set up (or a PDF writer) in the font:
// 75 lines a page, line k of a page at y = line height * k + 30, x = 2, in
// device units. Throws PrintError naming deviceName when the device cannot be
// started.
// Prints the report on a printer that is set up (or a PDF printer): the page
// size becomes the report's, without margins. Throws PrintError when the
// printer cannot be started.
void PaintReportOnPrinter(QPrinter& printer, const RenderedReport& report);

void PaintTextLines(QPagedPaintDevice& device, const QString& deviceName, const QString& fontName,
                    int pointSize, const QStringList& lines);
