#pragma once

#include <QDate>
#include <QString>

// The rules of the small input dialogs, apart from their windows.

// A PIN as typed: upper-cased, quotes and apostrophes become blanks, the
// Hungarian accented vowels their plain letters ("Ö" the digit "0"), every
// other character above 128 in Windows-1250 becomes "#".
QString CleanPin(const QString& text);

// The check of a number dialog's OK: blanks removed, the rest must be a number
// in the workstation's format. Returns the error text, or an empty string.
// maxValue < 0 means no maximum.
QString CheckNumberText(const QString& text, double maxValue = -1);
inline constexpr double kAskNumberMax = 2147483647.0;

// The "Intervallum" buttons of the period dialog.
struct DatePeriod {
    QDate from;
    QDate to;
    bool operator==(const DatePeriod&) const = default;
};
DatePeriod ThisWeek(const QDate& today); // Monday to Sunday
DatePeriod ThisMonth(const QDate& today);
DatePeriod LastMonth(const QDate& today);
DatePeriod ThisYear(const QDate& today);
