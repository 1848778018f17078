#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Display formats of numbers and dates, as used by the windows and printouts.

// Formats a number by a picture such as "### ### ##0", "######0.00", "#0%", "0000":
//  - "0" is a digit that is always written, "#" a digit written only when needed;
//  - a blank (or ",") among the integer digits asks for groups of three digits
//    divided by a blank, with no blanks in front: 1234567 gives "1 234 567";
//  - "." starts the decimals: one "0" for each decimal always written, "#" for
//    decimals written only when not zero; the default locale's decimal separator
//    is written ("12,50" on a Hungarian workstation);
//  - any other text before or after the digits is written as it stands ("#0%"
//    writes 27 as "27%": the number is not multiplied).
// Rounding is half away from zero on the number's decimal form to 15 significant
// digits, so 2.675 gives "2.68" and a sum of 0.145 that the floating point holds as
// 0.14499999... still gives "0.15". A result that rounds to zero has no minus sign.
QString FormatNumber(double value, const QString& pattern);

// A forint amount for messages: whole forints in groups of three, then "Ft"
// ("1 850 Ft").
QString FormatForint(double value);

// A number picture read once, for a list that writes many numbers by it:
// format(v) gives what FormatNumber(v, pattern) gives.
class NumberPicture {
public:
    explicit NumberPicture(const QString& pattern);
    QString format(double value) const;

    static constexpr int kWholeChars = 24;
    // format(value) of a whole number in a plain picture such as "######0",
    // without a text of its own: its characters at the end of buf and their
    // count, -1 when it writes nothing, 0 when the number or the picture is
    // not such (format gives it then).
    qsizetype wholeDigits(double value, char (&buf)[kWholeChars]) const;

private:
    QString pattern_;
    bool hasDigits_ = false;
    qsizetype prefixLen_ = 0;  // the literal text before the digits
    qsizetype suffixFrom_ = 0; // where the literal text after them starts
    int minInt_ = 0;           // integer digits always written
    bool grouping_ = false;
    int fixedDec_ = 0;   // decimals always written
    int maxDec_ = 0;     // decimals at most
    bool plain_ = false; // digits alone, whole numbers only
};

// The general number format: the shortest form at 15 significant digits, the
// default locale's decimal separator, no grouping: 1234.5 gives "1234,5" on a
// Hungarian workstation, 0.1 + 0.2 gives "0,3". Very large or small magnitudes
// (from 1e15, below 1e-4) are written with an exponent.
QString FormatGeneral(double value);

// Formats a date and time by a picture. Letters are case-insensitive:
//  yyyy year, yy two-digit year; m / mm month, mmm short and mmmm full Hungarian
//  month name in lower case ("jan.", "január"); d / dd day; h / hh hour (0-23);
//  n / nn minutes; s / ss seconds; zzz milliseconds.
// An "m" or "mm" right after an hour ("hh:mm") means minutes. Text in single or
// double quotes and any other character are written as they stand.
// "yyyy.mmmm.dd" gives "2011.január.05", "hh:nn" gives "18:05".
// An invalid date gives empty text (a missing date shows as nothing).
QString FormatDate(const QDateTime& moment, const QString& pattern);
QString FormatDate(const QDate& date, const QString& pattern);
QString FormatDate(const QTime& time, const QString& pattern);

// The Hungarian month names (1..12) in lower case, full and short.
QString HungarianMonthName(int month);
QString HungarianMonthShortName(int month);
