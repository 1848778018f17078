/*
 * Builds the standard OK / Mégsem button box. The object names let other code find the buttons,
 * and the caller connects the box's accepted and rejected signals.
 */
#include "app/ui/OkCancelBox.h"

#include <QDialogButtonBox>
#include <QPushButton>

QDialogButtonBox* NewOkCancelBox(QWidget* parent) {
    auto* ok = new QPushButton(QStringLiteral("OK"), parent);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto* cancel = new QPushButton(QStringLiteral("Mégsem"), parent);
    cancel->setObjectName(QStringLiteral("btnMegsem"));
    auto* box = new QDialogButtonBox(parent);
    box->addButton(ok, QDialogButtonBox::AcceptRole);
    box->addButton(cancel, QDialogButtonBox::RejectRole);
    return box;
}
