#pragma once

#include "core/ui/QtDialogs.h"

// The program's dialogs: the common ones of QtDialogs plus those that open
// windows of the subsystems (the print preview, the pickers).
class PosDialogs : public QtDialogs {
public:
    using QtDialogs::QtDialogs;

    bool ShowTextPreview(const QStringList& lines, int& printerNo, int rightEdge,
                         bool canPrint) override;
    bool ShowReportPreview(const RenderedReport& report, QString& printerName) override;
    Picked Pick(PickList list, int key) override;
    int PickStornoReasonFor(const QString& line) override;
    bool AskLogin(const LoginCheck& check) override;
    bool AskFirstAdmin(const FirstAdminCreate& create) override;
    bool AskSplit(const QString& caption, std::vector<SplitLine>& lines) override;
    bool AskPayment(const PaymentQuestion& question, PaymentInput& input) override;
    bool AskPartPayment(const QString& caption, std::vector<SplitLine>& lines) override;
    bool AskDrawerCount(const DrawerCountQuestion& question, DrawerCountInput& input) override;
};
