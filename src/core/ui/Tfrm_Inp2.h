#pragma once

#include "core/ui/InputDialog.h"

class QLineEdit;

// AskQuantityAndRemark: quantity with plus and minus buttons, and a remark.
// Enter anywhere confirms through the quantity check.
class Tfrm_Inp2 : public InputDialog {
public:
    Tfrm_Inp2(QtDialogs& ui, const QString& caption, const QString& prompt, double quantity,
              const QString& remark);
    double quantity() const;
    QString remark() const;

protected:
    void tryAccept() override;

private:
    void step(int delta);
    QLineEdit* quantity_;
    QLineEdit* remark_;
};
