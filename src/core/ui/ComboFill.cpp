#include "core/ui/ComboFill.h"

#include "core/Database.h"

#include <QComboBox>

void FillComboFromSql(QComboBox* combo, Database& db, const QString& sql,
                      const QVariantList& params) {
    const QString text = combo->currentText();
    combo->clear();
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        const QString v = q.value(0).toString();
        if (!v.isEmpty())
            combo->addItem(v);
    }
    if (combo->isEditable())
        combo->setEditText(text);
}
