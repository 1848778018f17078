#pragma once

#include <QString>
#include <QVariant>

// Null-safe reading of column values. A value counts as null when the variant is
// invalid or holds a null value (an SQL NULL arrives as a typed null variant).

bool IsNullValue(const QVariant& v);

// The value as text; the default when null.
QString VarStr(const QVariant& v, const QString& def = {});
// The value as an integer; the default when null or not a number. A floating-point
// value is rounded half away from zero.
int VarInt(const QVariant& v, int def = 0);
// The value as a floating-point number; the default when null or not a number.
double VarFloat(const QVariant& v, double def = 0.0);
// The integer value in decimal; "0" when null.
QString VarIntText(const QVariant& v);
// The text value in single quotes with inner quotes doubled; '' when null.
// Only for texts of the program itself: user input is bound as a parameter.
QString VarQuoted(const QVariant& v);
// value1 when the flag is set, else value2.
QVariant IfThenVar(bool flag, const QVariant& value1, const QVariant& value2);
