#pragma once

#include <QString>
#include <QVariantList>

class QComboBox;
class Database;

// Fills a combo box's list with the first column of every row of a query
// (empty values skipped); the text typed in the box stays as it was.
void FillComboFromSql(QComboBox* combo, Database& db, const QString& sql,
                      const QVariantList& params = {});
