#pragma once

#include <QString>
#include <QStringList>

class Database;
class QComboBox;
struct ListQuery;

// Fills a combo box's list: the first item when it is not empty, then the
// values. A fixed drop-down list (not editable) with items selects the first
// one; in an editable box the text typed stays as it was.
void FillCombo(QComboBox* combo, const QStringList& values, const QString& firstItem = {});

// FillCombo with the first column of every row of the query, in result order
// (null as empty text).
void FillComboFromSql(QComboBox* combo, Database& db, const ListQuery& query,
                      const QString& firstItem = {});
