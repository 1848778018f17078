#pragma once

#include "core/Dialogs.h"
#include "dbmaint/MaintenanceView.h"

#include <QTextStream>

// The dialogs of the command line: messages are printed (errors on the error
// stream) and counted; no question can be answered, so each is declined.
class TerminalDialogs : public Dialogs {
public:
    TerminalDialogs(QTextStream& out, QTextStream& err) : out_(out), err_(err) {}
    int errors() const { return errors_; }

    void ErrorBox(const QString& text) override;
    void WarningBox(const QString& text) override;
    void InfoBox(const QString& text) override;
    bool ConfirmBox(const QString&, const QString&) override { return false; }
    bool AskNumber(const QString&, const QString&, double&) override { return false; }
    bool AskText(const QString&, const QString&, QString&, QChar, bool) override { return false; }
    bool AskAmountAndText(const QString&, const QString&, double&, const QString&,
                          QString&) override {
        return false;
    }
    bool AskQuantityAndRemark(const QString&, const QString&, double&, QString&) override {
        return false;
    }
    int ChooseFromList(int, const QStringList&, const QString&) override { return -1; }
    bool AskDayAndShift(QDate&, int&) override { return false; }
    bool AskPeriod(QDate&, QDate&, const QString&) override { return false; }
    bool AskDate(QDate&, const QString&) override { return false; }
    bool ChooseFont(QString&, int&) override { return false; }
    bool ShowTextPreview(const QStringList&, int&, int, bool) override { return false; }
    bool ShowReportPreview(const RenderedReport&, QString&) override { return false; }
    Picked Pick(PickList, int) override { return {}; }
    bool AskLogin(const LoginCheck&) override { return false; }
    bool AskFirstAdmin(const FirstAdminCreate&) override { return false; }

private:
    QTextStream& out_;
    QTextStream& err_;
    int errors_ = 0;
};

// Progress on the terminal: every status line, and the position of the main
// bar with it.
class TerminalView : public MaintenanceView {
public:
    explicit TerminalView(QTextStream& out) : out_(out) {}
    void status(const QString& text) override;
    void start(int maximum) override { maximum_ = maximum; }
    void step(int value) override { value_ = value; }
    void subStep(int value, int maximum) override;

private:
    QTextStream& out_;
    int maximum_ = 0;
    int value_ = 0;
};
