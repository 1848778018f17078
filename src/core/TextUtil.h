#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

// Fixed-width text for plain-text printouts; widths are in characters.

// Null gives width blanks; a longer text is cut to the width, a shorter one is
// padded with blanks behind.
QString PadText(const QVariant& v, int width);
// Blanks in front until the text is at least the width long; never cut. Null is empty.
QString RightAlign(const QVariant& v, int width);
// A longer text is cut to the width; otherwise (width / 2 - length / 2) blanks in
// front and nothing behind.
QString CenterText(const QString& text, int width);
// The decimal number with fill characters in front up to the width. With the fill
// "0" the minus sign of a negative number stays in front: -5, 4 gives "-005".
QString PadNumber(qint64 number, int width, QChar fill = QLatin1Char('0'));

// Text and number helpers.

// Every occurrence of one character replaced by another; null gives empty text.
QString ReplaceChar(const QVariant& v, QChar from, QChar to);
// All blanks removed (the no-break space too).
QString RemoveBlanks(const QString& text);
// Reads a number typed or shown on this workstation: keeps digits, "-", "," and ".",
// reads either "," or "." as the decimal separator. Unreadable or empty text gives 0.
double ParseNumber(const QString& text);
// Keeps digits, "," and "."; the whole number, or 0 when it is not one.
int ParseWhole(const QString& text);
// The n-th field (from 1) of a text divided by any of the separator characters;
// empty fields count. Empty text when there is no such field.
QString FieldOf(const QString& separators, const QString& text, int n);
// The lines of a multi-line text joined with the separator between them.
QString JoinLines(const QString& text, const QString& separator);
// How often the character occurs in the text.
int CountChar(QChar c, const QString& text);
// dividend / divisor; 0 when the divisor is 0. Note the order: divisor first.
double SafeDiv(double divisor, double dividend);
// Appends the names (without folder) of the ordinary files matching a path pattern
// whose last component may hold the wildcards "*" and "?", e.g. "/etc/app/Lang/*.ini".
// Matching ignores case; names are appended in alphabetical order.
void ListFiles(const QString& pattern, QStringList& list);
