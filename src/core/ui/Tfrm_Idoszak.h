#pragma once

#include "core/ui/InputDialog.h"

#include <QDate>

class DateField;
struct DatePeriod;

// AskPeriod: from and to dates, and the buttons that fill both. Enter moves
// on and confirms from "Vége"; Ctrl+Enter or OK confirms (OK is not the
// default button). The quick buttons take no focus: only their own click or
// Alt key fills the dates, so Enter never replaces typed ones.
class Tfrm_Idoszak : public InputDialog {
public:
    Tfrm_Idoszak(QtDialogs& ui, const QString& caption, const QDate& from, const QDate& to,
                 const QDate& today);
    QDate from() const;
    QDate to() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fill(const DatePeriod& p);
    DateField* from_;
    DateField* to_;
};
