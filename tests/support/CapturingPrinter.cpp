/*
 * Records each print call as a Job with a kind number: 0 graphic, 1 raw queue, 2 port, 3 band
 * report. Each call runs check first, so a failing call throws before anything is recorded.
 */
#include "CapturingPrinter.h"

#include "core/BandReport.h"

void CapturingPrinter::check(const QString& name) const {
    // failWith takes precedence over the failing list and makes every name fail.
    if (!failWith.isEmpty())
        throw PrintError(failWith);
    if (failing.contains(name))
        throw PrintError(QStringLiteral("A(z) „%1” nyomtató nem válaszol.").arg(name));
}

void CapturingPrinter::printGraphic(const QString& printerName, const QString& fontName,
                                    int pointSize, const QStringList& lines) {
    check(printerName);
    jobs_.push_back({0, printerName, fontName, pointSize, lines, {}, {}});
}

void CapturingPrinter::sendRaw(const QString& queueName, const QByteArray& data) {
    check(queueName);
    jobs_.push_back({1, queueName, {}, 0, {}, data, {}});
}

void CapturingPrinter::writePort(const QString& portName, const QByteArray& data) {
    check(portName);
    jobs_.push_back({2, portName, {}, 0, {}, data, {}});
}

void CapturingPrinter::printReport(const QString& printerName, const RenderedReport& report) {
    check(printerName);
    // A band report is stored as its name plus its texts in lines.
    jobs_.push_back({3, printerName, {}, 0, report.texts(), {}, report.name});
}
