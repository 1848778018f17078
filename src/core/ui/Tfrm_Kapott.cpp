/*
 * Builds the received-cash dialog for a bill of the given due amount: the prompt, a large amount
 * field and a bold change line below it. Every change to the field's text recomputes the change
 * line. tryAccept refuses both malformed text and an amount for which ChangeToGive is negative.
 */
#include "core/ui/Tfrm_Kapott.h"
#include "core/ui/LiveText.h"

#include "core/CashChange.h"
#include "core/Format.h"
#include "core/InputRules.h"
#include "core/TextUtil.h"
#include "core/ui/QtDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

Tfrm_Kapott::Tfrm_Kapott(QtDialogs& ui, double due, double received)
    : InputDialog(ui, QStringLiteral("frm_Kapott"), QStringLiteral("Kapott összeg")), due_(due) {
    auto* v = new QVBoxLayout(this);
    auto* label = new QLabel(ReceivedAmountPrompt(due), this);
    MarkLiveText(label);
    label->setObjectName(QStringLiteral("lbFizetendo"));
    edit_ =
        numberField(QStringLiteral("edKapott"), received, QStringLiteral("0123456789,."), label);
    // The amounts in large type: read at a glance at the counter.
    QFont big = edit_->font();
    // pointSizeF is -1 for a font sized in pixels, so such a font is scaled by 8/5 in whole pixels
    // instead: 13 px becomes 20. A 10 pt font becomes 16 pt.
    if (big.pointSizeF() > 0)
        big.setPointSizeF(big.pointSizeF() * 1.6);
    else
        big.setPixelSize(big.pixelSize() * 8 / 5);
    edit_->setFont(big);
    change_ = new QLabel(this);
    MarkLiveText(change_);
    change_->setObjectName(QStringLiteral("lbVisszajar"));
    change_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    big.setBold(true);
    change_->setFont(big);
    v->addWidget(label);
    v->addWidget(edit_);
    v->addWidget(change_);
    v->addSpacing(6);
    v->addWidget(makeButtons(true));
    connect(edit_, &QLineEdit::textChanged, this, [this] { showChange(); });
    // Called once by hand because textChanged fires only on later edits, so the line shows the
    // change for the starting amount.
    showChange();
    edit_->selectAll();
    edit_->setFocus();
}

void Tfrm_Kapott::showChange() {
    const QString err = CheckNumberText(edit_->text(), kAskNumberMax);
    const double change = err.isEmpty() ? ChangeToGive(due_, received()) : -1;
    // A malformed amount shows the same shortage text as an amount below the bill.
    if (!err.isEmpty() || change < 0) {
        change_->setText(QStringLiteral("Kevés a kapott összeg"));
        return;
    }
    change_->setText(QStringLiteral("Visszajár: ") +
                     FormatNumber(change, QStringLiteral("### ### ##0")) + QStringLiteral(" Ft"));
}

void Tfrm_Kapott::tryAccept() {
    QString err = CheckNumberText(edit_->text(), kAskNumberMax);
    if (err.isEmpty() && ChangeToGive(due_, received()) < 0)
        err = QStringLiteral("A kapott összeg kevesebb a fizetendőnél.");
    acceptUnless(err, edit_);
}

double Tfrm_Kapott::received() const {
    return ParseNumber(edit_->text());
}
