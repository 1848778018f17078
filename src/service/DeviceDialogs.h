#pragma once

#include "core/DecliningDialogs.h"

#include <QStringList>

// The dialogs of an action a device asked for (a waiter's phone): nobody
// stands at the till to answer, so every question is declined, a print
// preview prints at once on the printer it opened for, and the messages a
// flow shows are kept for the device's reply. Declining is the safe answer
// everywhere a flow asks: a ticket that did not print is not discarded (its
// lines stay unsent for the next send), a failed printer is not retried on
// another one.
class DeviceDialogs : public DecliningDialogs {
public:
    const QStringList& messages() const { return messages_; }
    QString text() const { return messages_.join(QLatin1Char('\n')); }
    void clear() { messages_.clear(); }

    void ErrorBox(const QString& text) override { messages_ << text; }
    void WarningBox(const QString& text) override { messages_ << text; }
    void InfoBox(const QString&) override {}
    bool ShowTextPreview(const QStringList&, int&, int, bool canPrint) override { return canPrint; }
    bool ShowReportPreview(const RenderedReport&, QString&) override { return true; }

private:
    QStringList messages_;
};
