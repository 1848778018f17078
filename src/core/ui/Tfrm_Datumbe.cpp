/*
 * Builds the one-date dialog: a labelled date field above the buttons, focused at the start, and
 * date() returns the field's current date.
 */
#include "core/ui/Tfrm_Datumbe.h"

#include "core/ui/DateField.h"

#include <QLabel>
#include <QVBoxLayout>

Tfrm_Datumbe::Tfrm_Datumbe(QtDialogs& ui, const QString& caption, const QDate& date)
    : InputDialog(ui, QStringLiteral("frm_Datumbe"), caption) {
    auto* v = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Dátum:"), this);
    date_ = new DateField(date, this);
    date_->setObjectName(QStringLiteral("dtDatum"));
    label->setBuddy(date_);
    v->addWidget(label);
    v->addWidget(date_);
    v->addSpacing(6);
    v->addWidget(makeButtons(true));
    setMinimumWidth(240);
    date_->setFocus();
}

QDate Tfrm_Datumbe::date() const {
    return date_->date();
}
