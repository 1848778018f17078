#pragma once

#include "core/ui/InputDialog.h"

class QLineEdit;

// AskNumber: one right-aligned number field; OK and Enter check it.
class Tfrm_Inp : public InputDialog {
public:
    Tfrm_Inp(QtDialogs& ui, const QString& caption, const QString& prompt, double value);
    double value() const;

protected:
    void tryAccept() override;

private:
    QLineEdit* edit_;
};
