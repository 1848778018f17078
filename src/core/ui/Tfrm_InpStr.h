#pragma once

#include "core/ui/InputDialog.h"

class QLineEdit;

// AskText: one text field. With a mask every character shows as the mask;
// without keep-case it is PIN entry (upper case, cleaned after every change).
class Tfrm_InpStr : public InputDialog {
public:
    Tfrm_InpStr(QtDialogs& ui, const QString& caption, const QString& prompt, const QString& text,
                QChar mask, bool keepCase);
    QString text() const;

private:
    QLineEdit* edit_;
};
