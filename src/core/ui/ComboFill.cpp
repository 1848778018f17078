/*
 * Refills a combo box's items. The current text is taken before clear() empties it, so an editable
 * box gets it back. The SQL variant reads its list through ReadColumnValues and then calls
 * FillCombo.
 */
#include "core/ui/ComboFill.h"

#include "core/ListSource.h"

#include <QComboBox>

void FillCombo(QComboBox* combo, const QStringList& values, const QString& firstItem) {
    const QString text = combo->currentText();
    combo->clear();
    if (!firstItem.isEmpty())
        combo->addItem(firstItem);
    combo->addItems(values);
    if (combo->isEditable())
        combo->setEditText(text);
    else if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

void FillComboFromSql(QComboBox* combo, Database& db, const ListQuery& query,
                      const QString& firstItem) {
    FillCombo(combo, ReadColumnValues(db, query, true), firstItem);
}
