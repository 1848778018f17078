#pragma once

#include "core/ListSource.h"
#include <QString>
#include <QStringList>

class Database;

// The item picker's list: the live items whose code or name contains the
// search text in any case (accented letters too), sorted by one of its
// columns. The text is bound as a parameter.
ListQuery ItemPickerQuery(const QString& search, const QString& sortColumn);

// The columns the picker can sort by: cikkszam, cikkszam_nev, kategoria, ar.
const QStringList& ItemPickerSortColumns();
inline constexpr int kItemPickerSearchLength = 9;
