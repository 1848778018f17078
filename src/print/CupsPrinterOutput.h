#pragma once

#include "print/PrinterOutput.h"

class QPrinter;

// The real printers: graphic jobs through QPrinter on the CUPS destination,
// raw jobs through libcups, port output to the device files.
class CupsPrinterOutput : public PrinterOutput {
public:
    QStringList installedPrinters() override;
    void printGraphic(const QString& printerName, const QString& fontName, int pointSize,
                      const QStringList& lines) override;
    void sendRaw(const QString& queueName, const QByteArray& data) override;
    void writePort(const QString& portName, const QByteArray& data) override;
    void printReport(const QString& printerName, const RenderedReport& report) override;
};

// The job title of every print.
inline constexpr const char* kPrintJobTitle = "Zelmo.One";

// The device file of a port name: LPTn is /dev/usb/lp(n-1) when that exists,
// else /dev/lp(n-1); COMn is /dev/ttyS(n-1); "FILE" is the file FILE in the
// current folder. Any other name is used as the path itself.
QString PortDevicePath(const QString& portName);

// Draws the lines on a printer that is set up (or a PDF printer) in the font:
// 75 lines a page, line k of a page at y = line height * k + 30, x = 2, in
// device units. Throws PrintError when the printer cannot be started.
void PaintTextLines(QPrinter& printer, const QString& fontName, int pointSize,
                    const QStringList& lines);

// Prints the report on a printer that is set up (or a PDF printer): the page
// size becomes the report's, without margins. Throws PrintError when the
// printer cannot be started.
void PaintReportOnPrinter(QPrinter& printer, const RenderedReport& report);
