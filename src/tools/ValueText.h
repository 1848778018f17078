#pragma once

#include <QString>
#include <QVariant>

// A stored value as text, the way the grids and the delimited export show it:
// numbers in the workstation's decimal format without grouping, texts and
// dates (stored as ISO text) as stored, NULL as empty text, binary data as
// "BLOB".
QString StoreValueText(const QVariant& v);
// True for values that are binary data.
bool IsBlobValue(const QVariant& v);
