#pragma once

#include "core/ui/InputDialog.h"

class QLineEdit;

// AskAmountAndText: a number field and a free text field; Enter moves on.
class Tfrm_InpSzamSzoveg : public InputDialog {
public:
    Tfrm_InpSzamSzoveg(QtDialogs& ui, const QString& caption, const QString& numberPrompt,
                       double value, const QString& textPrompt, const QString& text);
    double value() const;
    QString text() const;

protected:
    void tryAccept() override;

private:
    QLineEdit* number_;
    QLineEdit* text_;
};
