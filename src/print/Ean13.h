#pragma once

#include <QString>
#include <optional>

// The cash-register barcode of a bill: the prefix (two digits), the group
// number in four digits, "0" and the gross amount rounded to a whole number
// (halves to even) in five digits, then the EAN-13 check digit. Empty when
// these cannot form a valid code: a prefix that is not two digits, a group
// that is not a number from 0 to 9999, a negative amount or one above 99 999.
std::optional<QString> BillBarcodeDigits(const QString& prefix, const QString& group,
                                         double amount);

// The EAN-13 check digit of 12 digits: weights 3, 1, 3, 1 ... from the right.
int Ean13CheckDigit(const QString& twelveDigits);

// The 95 modules of an EAN-13 symbol for 13 digits, "1" for a black module;
// empty when the text is not 13 digits.
QString Ean13Modules(const QString& digits);

// The text for an EAN-13 barcode font: the first digit, digits 2-7 as "A"-"J"
// or "K"-"T" by the parity of the first digit, "*", digits 8-13 as "a"-"j", "+".
QString Ean13FontText(const QString& digits);
