#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>

class Database;

// The item picker's list: the live items whose code or name contains the
// search text in any case (accented letters too), sorted by one of its
// columns. The text is bound as a parameter.
QSqlQuery ItemPickerQuery(Database& db, const QString& search, const QString& sortColumn);

// The columns the picker can sort by: cikkszam, cikkszam_nev, kategoria, ar.
const QStringList& ItemPickerSortColumns();
inline constexpr int kItemPickerSearchLength = 9;
