#pragma once

#include "core/DecliningDialogs.h"
#include "dbmaint/MaintenanceView.h"

#include <QTextStream>

// The dialogs of the command line: messages are printed (errors on the error
// stream) and counted; no question can be answered, so each is declined.
class TerminalDialogs : public DecliningDialogs {
public:
    TerminalDialogs(QTextStream& out, QTextStream& err) : out_(out), err_(err) {}
    int errors() const { return errors_; }

    void ErrorBox(const QString& text) override;
    void WarningBox(const QString& text) override;
    void InfoBox(const QString& text) override;

private:
    QTextStream& out_;
    QTextStream& err_;
    int errors_ = 0;
};

// Progress on the terminal: every status line, with the number of the step
// it begins ("[1/3] …" up to "[3/3] …": each status line names the work of
// the step that follows it).
class TerminalView : public MaintenanceView {
public:
    explicit TerminalView(QTextStream& out) : out_(out) {}
    void status(const QString& text) override;
    void start(int maximum) override {
        maximum_ = maximum;
        value_ = 0;
    }
    void step(int value) override { value_ = value; }
    void subStep(int value, int maximum) override;
    void finish() override {
        maximum_ = 0;
        value_ = 0;
    }

private:
    QTextStream& out_;
    int maximum_ = 0;
    int value_ = 0;
};
