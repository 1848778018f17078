#pragma once

#include "print/Printer.h"

#include <QByteArray>
#include <QList>
#include <stdexcept>

// The printer list file "Nyomtato.csv": Windows-1250 text with CR LF line
// ends; a version line, a block of field definitions, a header line of field
// labels and one line per printer, every value in double quotes, a missing
// value written as nothing, each header and data line ending in an extra ",".

// A printer list that cannot be read or written. The message is Hungarian and
// ready for the user.
class PrinterFileError : public std::runtime_error {
public:
    explicit PrinterFileError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The whole file for a list (in the order given).
QByteArray WritePrinterCsv(const QList<TNyomtato>& list);
// The printers of a file's content, sorted by number. Accepts a file without
// the version line and without the definition block. Throws PrinterFileError
// (the message names the line) when the content is damaged.
QList<TNyomtato> ReadPrinterCsv(const QByteArray& content);

// The same on a file; a missing file reads as an empty list. The messages
// name the file.
QList<TNyomtato> ReadPrinterFile(const QString& path);
void WritePrinterFile(const QString& path, const QList<TNyomtato>& list);
