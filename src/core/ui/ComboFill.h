#pragma once

#include <QStringList>

class QComboBox;

// Fills a combo box's list with the values; the text typed in the box stays
// as it was.
void FillCombo(QComboBox* combo, const QStringList& values);
