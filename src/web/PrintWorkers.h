#pragma once

#include "print/PrinterOutput.h"

#include <QHash>
#include <QMutex>
#include <functional>
#include <memory>

class QThread;

// Printing that never holds up the caller for long: every destination (a
// system printer, a raw queue, a port or file) has one worker thread of its
// own that does its jobs in turn. A job waits at most limitMs for its
// worker; then it fails with "A(z) N. nyomtató nem válaszol." while the
// worker keeps trying, and the next jobs for that destination fail at once
// until the stuck job ends. Jobs for other destinations go on meanwhile.
class PrintWorkers : public PrinterOutput {
public:
    // How long a job waits for its printer.
    static constexpr int kLimitMs = 10000;

    // numberOf: the printer number (1..4) of a destination for the message;
    // 0 when none has it.
    using NumberOf = std::function<int(const QString& destination)>;
    PrintWorkers(PrinterOutput& target, int limitMs, NumberOf numberOf);
    ~PrintWorkers() override;
    PrintWorkers(const PrintWorkers&) = delete;
    PrintWorkers& operator=(const PrintWorkers&) = delete;

    QStringList installedPrinters() override;
    void printGraphic(const QString& printerName, const QString& fontName, int pointSize,
                      const QStringList& lines) override;
    void sendRaw(const QString& queueName, const QByteArray& data) override;
    void writePort(const QString& portName, const QByteArray& data) override;
    void printReport(const QString& printerName, const RenderedReport& report) override;

    // The message of a destination that does not answer.
    QString notResponding(const QString& destination) const;

private:
    struct Worker;
    void run(const QString& destination, std::function<void()> job);

    PrinterOutput& target_;
    int limitMs_;
    NumberOf numberOf_;
    QMutex lock_;
    QHash<QString, std::shared_ptr<Worker>> workers_;
};
