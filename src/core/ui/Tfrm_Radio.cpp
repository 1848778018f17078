/*
 * Shows a list of strings as radio buttons inside a group box titled with the caption. After the
 * dialog closes, chosen() reports the picked entry's position in the list.
 */
#include "core/ui/Tfrm_Radio.h"
#include "core/ui/LiveText.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

Tfrm_Radio::Tfrm_Radio(QtDialogs& ui, const QString& caption, const QStringList& items,
                       int initialIndex)
    : InputDialog(ui, QStringLiteral("frm_Radio"), caption) {
    auto* v = new QVBoxLayout(this);
    auto* box = new QGroupBox(caption, this);
    MarkLiveText(box);
    box->setObjectName(QStringLiteral("gbLista"));
    box->setMinimumWidth(260);
    auto* bv = new QVBoxLayout(box);
    group_ = new QButtonGroup(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], box);
        MarkLiveText(r);
        // The button id is the item's index, so chosen() returns list positions directly.
        group_->addButton(r, i);
        bv->addWidget(r);
        // An initialIndex outside 0..size-1, such as -1, leaves every button unchecked.
        if (i == initialIndex)
            r->setChecked(true);
    }
    v->addWidget(box);
    v->addSpacing(6);
    v->addWidget(makeButtons(true));
    // Focus goes to the checked entry, or to the first entry when none is checked. An empty list
    // has no button to focus.
    if (QAbstractButton* b = group_->checkedButton())
        b->setFocus();
    else if (!items.isEmpty())
        group_->button(0)->setFocus();
}

int Tfrm_Radio::chosen() const {
    // Returns -1 when nothing is checked.
    return group_->checkedId();
}
