/*
 * Builds the quantity-and-remark dialog: a quantity field with plus and minus buttons beside it
 * and a remark field below, laid out on a grid. The buttons step the quantity by one whole unit.
 * tryAccept lets the dialog close only when StrictLocalNumber reads the quantity, and quantity()
 * parses it the same way.
 */
#include "core/ui/Tfrm_Inp2.h"
#include "core/ui/LiveText.h"

#include "core/Format.h"
#include "core/InputRules.h"
#include "core/LocalNumber.h"
#include "core/TextUtil.h"
#include "core/ui/QtDialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tfrm_Inp2::Tfrm_Inp2(QtDialogs& ui, const QString& caption, const QString& prompt, double quantity,
                     const QString& remark)
    : InputDialog(ui, QStringLiteral("frm_Inp2"), caption) {
    auto* g = new QGridLayout(this);
    auto* l1 = new QLabel(prompt, this);
    MarkLiveText(l1);
    quantity_ = new QLineEdit(FormatGeneral(quantity), this);
    quantity_->setObjectName(QStringLiteral("edMennyiseg"));
    quantity_->setAlignment(Qt::AlignRight);
    AllowTypedChars(quantity_, QStringLiteral("0123456789,-"));
    l1->setBuddy(quantity_);
    auto* plus = new QPushButton(QStringLiteral("+"), this);
    plus->setObjectName(QStringLiteral("btnPlusz"));
    auto* minus = new QPushButton(QStringLiteral("−"), this);
    minus->setObjectName(QStringLiteral("btnMinusz"));
    for (QPushButton* b : {plus, minus}) {
        b->setAutoDefault(false);
        b->setFixedWidth(36);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(plus, &QPushButton::clicked, this, [this] { step(1); });
    connect(minus, &QPushButton::clicked, this, [this] { step(-1); });
    auto* l2 = new QLabel(QStringLiteral("megjegyzés"), this);
    remark_ = new QLineEdit(remark, this);
    remark_->setObjectName(QStringLiteral("edMegjegyzes"));
    remark_->setMinimumWidth(300);
    l2->setBuddy(remark_);
    // Row 0 holds the prompt across all three columns, row 1 the field and both buttons, rows 2
    // and 3 the remark, row 4 a 6-pixel gap and row 5 the buttons.
    g->addWidget(l1, 0, 0, 1, 3);
    g->addWidget(quantity_, 1, 0);
    g->addWidget(plus, 1, 1);
    g->addWidget(minus, 1, 2);
    g->addWidget(l2, 2, 0, 1, 3);
    g->addWidget(remark_, 3, 0, 1, 3);
    g->setRowMinimumHeight(4, 6);
    g->addWidget(makeButtons(true), 5, 0, 1, 3);
    quantity_->selectAll();
    quantity_->setFocus();
}

void Tfrm_Inp2::step(int delta) {
    // The text is read as a whole number before the step is added, so 3 becomes 4 with plus; focus
    // returns to the field for further typing.
    quantity_->setText(QString::number(ParseWhole(quantity_->text()) + delta));
    quantity_->setFocus();
}

void Tfrm_Inp2::tryAccept() {
    if (!StrictLocalNumber(quantity_->text())) {
        ui_.ErrorBox(QStringLiteral("Nem megfelelő érték."));
        quantity_->setFocus();
        quantity_->selectAll();
        return;
    }
    accept();
}

double Tfrm_Inp2::quantity() const {
    // A text the strict parse rejects yields 0, while tryAccept accepts only text this parse
    // reads.
    return StrictLocalNumber(quantity_->text()).value_or(0);
}
QString Tfrm_Inp2::remark() const {
    return remark_->text();
}
