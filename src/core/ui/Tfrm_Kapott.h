#pragma once

#include "core/ui/InputDialog.h"

class QLabel;
class QLineEdit;

// "Kapott összeg": what the guest handed over for a bill, with the change to
// give back shown as it is typed. OK and Enter refuse an amount below the
// bill's cash total.
class Tfrm_Kapott : public InputDialog {
public:
    Tfrm_Kapott(QtDialogs& ui, double due, double received);
    double received() const;

protected:
    void tryAccept() override;

private:
    void showChange();

    double due_;
    QLineEdit* edit_;
    QLabel* change_;
};
