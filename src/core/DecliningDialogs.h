#pragma once

#include "core/Dialogs.h"

// Dialogs of a program without windows: nobody can answer, so every question
// is declined and every preview closed without printing. The messages are
// left to the program (the terminal prints them, a device's action keeps
// them for its reply).
class DecliningDialogs : public Dialogs {
public:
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
    bool ShowTextPreview(const QStringList&, int&, int, bool) override { return false; }
    bool ShowReportPreview(const RenderedReport&, QString&) override { return false; }
    Picked Pick(PickList, int) override { return {}; }
    bool AskLogin(const LoginCheck&) override { return false; }
    bool AskFirstAdmin(const FirstAdminCreate&) override { return false; }
};
