#include "core/ui/ComboFill.h"

#include "core/Database.h"
#include "core/ListSource.h"

#include <QComboBox>
#include <QSqlQuery>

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
    QStringList values;
    QSqlQuery q = db.exec(query.sql, query.params);
    while (q.next())
        values << (q.value(0).isNull() ? QString() : q.value(0).toString());
    FillCombo(combo, values, firstItem);
}
