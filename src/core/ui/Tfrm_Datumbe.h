#pragma once

#include "core/ui/InputDialog.h"

#include <QDate>

class DateField;

// AskDate: one date field; OK and Enter confirm.
class Tfrm_Datumbe : public InputDialog {
public:
    Tfrm_Datumbe(QtDialogs& ui, const QString& caption, const QDate& date);
    QDate date() const;

private:
    DateField* date_;
};
