#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

struct RenderedReport;

// A print that failed; the message is Hungarian and ready for the user.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// What became of one print: it went to the printer, the user closed the
// preview without printing, or the printer failed (the user was told why).
enum class PrintResult { Printed, Cancelled, Failed };

// Where printed output goes. The program uses SystemPrinterOutput; the tests
// capture the jobs instead. Every function throws PrintError on failure.
class PrinterOutput {
public:
    virtual ~PrinterOutput() = default;

    // The names of the installed printers (the CUPS destinations).
    virtual QStringList installedPrinters() = 0;

    // Kind 0: draws the lines on the named printer (the default printer when no
    // installed printer has that name) in the font; an empty font name or a
    // size of 0 leaves the printer's default.
    virtual void printGraphic(const QString& printerName, const QString& fontName, int pointSize,
                              const QStringList& lines) = 0;
    // Kind 1: one raw job with the bytes to the queue.
    virtual void sendRaw(const QString& queueName, const QByteArray& data) = 0;
    // Kind 2: the bytes written to a port ("LPT1".."COM6") or "FILE".
    virtual void writePort(const QString& portName, const QByteArray& data) = 0;
    // A band report on the named printer (the default printer when no
    // installed printer has that name), one sheet per report page of the
    // report's size; the job title is the report's name.
    virtual void printReport(const QString& printerName, const RenderedReport& report) = 0;
};

struct AppContext;

// The output of the application object. Throws PrintError when it has none.
PrinterOutput& PrinterOutputOf(AppContext& app);
