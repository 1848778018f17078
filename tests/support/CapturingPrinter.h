#pragma once

#include "print/PrinterOutput.h"

#include <vector>

// Printer output for tests: records every job instead of printing it. A
// failure can be set for the next jobs; installedPrinters() answers from a
// list the test sets.
class CapturingPrinter : public PrinterOutput {
public:
    struct Job {
        int kind; // 0 graphic, 1 raw queue, 2 port, 3 band report
        QString name;
        QString fontName;
        int pointSize = 0;
        QStringList lines;  // graphic jobs
        QByteArray data;    // raw and port jobs
        QString reportName; // band reports: the report's name and texts in lines
    };

    QStringList printers{QStringLiteral("Pult"), QStringLiteral("Konyha")};
    // When not empty, every job throws PrintError with this message.
    QString failWith;
    // Jobs to these printer, queue or port names fail as a switched-off printer does.
    QStringList failing;

    const std::vector<Job>& jobs() const { return jobs_; }
    void clear() { jobs_.clear(); }

    QStringList installedPrinters() override { return printers; }
    void printGraphic(const QString& printerName, const QString& fontName, int pointSize,
                      const QStringList& lines) override;
    void sendRaw(const QString& queueName, const QByteArray& data) override;
    void writePort(const QString& portName, const QByteArray& data) override;
    void printReport(const QString& printerName, const RenderedReport& report) override;

private:
    void check(const QString& name) const;
    std::vector<Job> jobs_;
};
