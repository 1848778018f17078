#pragma once

#include "core/Dialogs.h"

#include <QStringList>

// The dialogs of a program without windows: messages go to the log (and are
// kept, so a handler can hand the last one to the device), every question is
// answered as if cancelled.
class HeadlessDialogs : public Dialogs {
public:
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
    bool AskLogin(const LoginCheck&) override { return false; }
    bool AskFirstAdmin(const FirstAdminCreate&) override { return false; }
    Picked Pick(PickList, int) override { return {}; }

    // The messages shown since the last take, oldest first.
    QStringList takeMessages();

private:
    QStringList messages_;
};
