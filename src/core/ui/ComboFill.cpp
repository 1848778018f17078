#include "core/ui/ComboFill.h"

#include <QComboBox>

void FillCombo(QComboBox* combo, const QStringList& values) {
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(values);
    if (combo->isEditable())
        combo->setEditText(text);
}
