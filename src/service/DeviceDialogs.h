#pragma once

#include "core/Dialogs.h"

#include <QStringList>

// The dialogs of an action a device asked for (a waiter's phone): nobody
// stands at the till to answer, so every question is declined, a print
// preview prints at once on the printer it opened for, and the messages a
// flow shows are kept for the device's reply. Declining is the safe answer
// everywhere a flow asks: a ticket that did not print is not discarded (its
// lines stay unsent for the next send), a failed printer is not retried on
// another one.
class DeviceDialogs : public Dialogs {
public:
    const QStringList& messages() const { return messages_; }
    QString text() const { return messages_.join(QLatin1Char('\n')); }
    void clear() { messages_.clear(); }

    void ErrorBox(const QString& text) override { messages_ << text; }
    void WarningBox(const QString& text) override { messages_ << text; }
    void InfoBox(const QString&) override {}
    bool ConfirmBox(const QString&, const QString&) override { return false; }
    bool ConfirmBoxDefaultNo(const QString&, const QString&) override { return false; }
    bool AskNumber(const QString&, const QString&, double&) override { return false; }
    bool AskText(const QString&, const QString&, QString&, QChar, bool) override { return false; }
    bool AskAmountAndText(const QString&, const QString&, double&, const QString&,
                          QString&) override {
        return false;
    }
    bool AskQuantityAndRemark(const QString&, const QString&, double&, QString&) override {
        return false;
    }
    bool AskReceivedAmount(double, double&) override { return false; }
    int ChooseFromList(int, const QStringList&, const QString&) override { return -1; }
    bool AskDayAndShift(QDate&, int&) override { return false; }
    bool AskPeriod(QDate&, QDate&, const QString&) override { return false; }
    bool AskDate(QDate&, const QString&) override { return false; }
    bool ChooseFont(QString&, int&) override { return false; }
    bool ShowTextPreview(const QStringList&, int&, int, bool canPrint) override { return canPrint; }
    bool ShowReportPreview(const RenderedReport&, QString&) override { return true; }
    Picked Pick(PickList, int) override { return {}; }
    bool AskLogin(const LoginCheck&) override { return false; }
    bool AskFirstAdmin(const FirstAdminCreate&) override { return false; }

private:
    QStringList messages_;
};
