#include "CapturingPrinter.h"

void CapturingPrinter::check() const {
    if (!failWith.isEmpty())
        throw PrintError(failWith);
}

void CapturingPrinter::printGraphic(const QString& printerName, const QString& fontName,
                                    int pointSize, const QStringList& lines) {
    check();
    jobs_.push_back({0, printerName, fontName, pointSize, lines, {}});
}

void CapturingPrinter::sendRaw(const QString& queueName, const QByteArray& data) {
    check();
    jobs_.push_back({1, queueName, {}, 0, {}, data});
}

void CapturingPrinter::writePort(const QString& portName, const QByteArray& data) {
    check();
    jobs_.push_back({2, portName, {}, 0, {}, data});
}
