/*
 * Builds the dialog that asks for a number and a free text, where Enter moves from field to field.
 * tryAccept checks only the number, and the text is returned as typed.
 */
#include "core/ui/Tfrm_InpSzamSzoveg.h"
#include "core/ui/LiveText.h"

#include "core/Format.h"
#include "core/InputRules.h"
#include "core/TextUtil.h"
#include "core/ui/QtDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

Tfrm_InpSzamSzoveg::Tfrm_InpSzamSzoveg(QtDialogs& ui, const QString& caption,
                                       const QString& numberPrompt, double value,
                                       const QString& textPrompt, const QString& text)
    : InputDialog(ui, QStringLiteral("frm_InpSzamSzoveg"), caption) {
    setEnterMovesFocus(true);
    auto* v = new QVBoxLayout(this);
    auto* l1 = new QLabel(numberPrompt, this);
    MarkLiveText(l1);
    number_ = new QLineEdit(FormatGeneral(value), this);
    number_->setObjectName(QStringLiteral("edErtek"));
    number_->setAlignment(Qt::AlignRight);
    AllowTypedChars(number_, QStringLiteral("0123456789,-."));
    l1->setBuddy(number_);
    auto* l2 = new QLabel(textPrompt, this);
    MarkLiveText(l2);
    text_ = new QLineEdit(text, this);
    text_->setObjectName(QStringLiteral("edSzoveg"));
    text_->setMinimumWidth(340);
    l2->setBuddy(text_);
    v->addWidget(l1);
    v->addWidget(number_);
    v->addSpacing(4);
    v->addWidget(l2);
    v->addWidget(text_);
    v->addSpacing(6);
    v->addWidget(makeButtons(false));
    number_->selectAll();
    number_->setFocus();
}

void Tfrm_InpSzamSzoveg::tryAccept() {
    // The number is checked here without the kAskNumberMax limit that the single-number dialog
    // passes. On an error the message is shown and the number field is focused and selected, so
    // the next typing replaces it.
    const QString err = CheckNumberText(number_->text());
    if (!err.isEmpty()) {
        ui_.ErrorBox(err);
        number_->setFocus();
        number_->selectAll();
        return;
    }
    accept();
}

// ParseNumber reads the same text that CheckNumberText passed in tryAccept.
double Tfrm_InpSzamSzoveg::value() const {
    return ParseNumber(number_->text());
}
QString Tfrm_InpSzamSzoveg::text() const {
    return text_->text();
}
