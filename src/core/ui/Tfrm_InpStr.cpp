/*
 * Builds the one-line text dialog, which also serves for PIN entry: without keepCase the field is
 * masked and its text passes through CleanPin at the start and after every edit by the user.
 */
#include "core/ui/Tfrm_InpStr.h"
#include "core/ui/LiveText.h"

#include "core/InputRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

Tfrm_InpStr::Tfrm_InpStr(QtDialogs& ui, const QString& caption, const QString& prompt,
                         const QString& text, QChar mask, bool keepCase)
    : InputDialog(ui, QStringLiteral("frm_InpStr"), caption) {
    auto* v = new QVBoxLayout(this);
    auto* label = new QLabel(prompt, this);
    MarkLiveText(label);
    edit_ = new QLineEdit(text, this);
    edit_->setObjectName(QStringLiteral("edSzoveg"));
    edit_->setMinimumWidth(260);
    label->setBuddy(edit_);
    // A PIN is never shown in clear at the till: it is masked like a password.
    const QChar shown = !keepCase && mask.isNull() ? QChar(u'*') : mask;
    if (!shown.isNull())
        SetMaskCharacter(edit_, shown);
    if (!keepCase) {
        edit_->setText(CleanPin(text));
        // textEdited fires on the user's edits but not on setText, so rewriting the text here does
        // not call the handler again; the cursor moves to the end of the cleaned text.
        connect(edit_, &QLineEdit::textEdited, this, [this](const QString& t) {
            const QString clean = CleanPin(t);
            if (clean != t) {
                edit_->setText(clean);
                edit_->setCursorPosition(clean.size());
            }
        });
    }
    v->addWidget(label);
    v->addWidget(edit_);
    v->addSpacing(6);
    v->addWidget(makeButtons(true));
    edit_->selectAll();
    edit_->setFocus();
}

QString Tfrm_InpStr::text() const {
    return edit_->text();
}
