/*
 * Builds the single-number dialog around numberField and accepts only text that CheckNumberText
 * passes within kAskNumberMax; value() parses that same text with ParseNumber.
 */
#include "core/ui/Tfrm_Inp.h"
#include "core/ui/LiveText.h"

#include "core/Format.h"
#include "core/InputRules.h"
#include "core/TextUtil.h"
#include "core/ui/QtDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

Tfrm_Inp::Tfrm_Inp(QtDialogs& ui, const QString& caption, const QString& prompt, double value)
    : InputDialog(ui, QStringLiteral("frm_Inp"), caption) {
    auto* v = new QVBoxLayout(this);
    auto* label = new QLabel(prompt, this);
    MarkLiveText(label);
    edit_ = numberField(QStringLiteral("edErtek"), value, QStringLiteral("0123456789,-."), label);
    v->addWidget(label);
    v->addWidget(edit_);
    v->addSpacing(6);
    v->addWidget(makeButtons(true));
    edit_->selectAll();
    edit_->setFocus();
}

void Tfrm_Inp::tryAccept() {
    // acceptUnless receives the check's message and the field to return to.
    acceptUnless(CheckNumberText(edit_->text(), kAskNumberMax), edit_);
}

double Tfrm_Inp::value() const {
    return ParseNumber(edit_->text());
}
