/*
 * Helpers behind small input dialogs: PIN cleaning works byte by byte on the Windows-1250 form of
 * the text, the number check strips blanks before a strict local parse, and the period buttons
 * derive both ends from a given day.
 */
#include "core/InputRules.h"

#include "core/LocalNumber.h"
#include "core/TextUtil.h"
#include "core/Win1250.h"

#include <QLocale>

QString CleanPin(const QString& text) {
    // One Windows-1250 byte per character as typed (the code page composes
    // accents, so a decomposed "Ö" is one character here as well).
    const QByteArray bytes = ToWin1250(text.toUpper());
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        switch (b) {
        case '"':
        case '\'':
            out += QLatin1Char(' ');
            break;
        case 0xC1:
            out += QLatin1Char('A');
            break;
        case 0xC9:
            out += QLatin1Char('E');
            break;
        case 0xCD:
            out += QLatin1Char('I');
            break;
        case 0xD3:
        case 0xD5:
            out += QLatin1Char('O');
            break;
        case 0xD6:
            out += QLatin1Char('0');
            break;
        case 0xDA:
        case 0xDB:
        case 0xDC:
            out += QLatin1Char('U');
            break;
        default:
            // Byte 0x80 itself is not above the bound, so it goes back through FromWin1250 like
            // the plain bytes below it.
            if (b > 0x80)
                out += QLatin1Char('#');
            else
                out += FromWin1250(QByteArray(1, char(b)));
        }
    }
    return out;
}

QString CheckNumberText(const QString& text, double maxValue) {
    const auto v = StrictLocalNumber(RemoveBlanks(text));
    if (!v)
        return QStringLiteral("Nem megfelelő érték.");
    // A negative maxValue skips the size test; the shown maximum is cut to a whole number, so
    // kAskNumberMax appears as 2147483647.
    if (maxValue >= 0 && *v > maxValue)
        return QStringLiteral("Túl nagy érték. Maximum %1 lehet.")
            .arg(QString::number(static_cast<qlonglong>(maxValue)));
    return {};
}

DatePeriod ThisWeek(const QDate& today) {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday steps back 2 days, a Sunday 6.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    return {monday, monday.addDays(6)};
}

DatePeriod ThisMonth(const QDate& today) {
    const QDate first(today.year(), today.month(), 1);
    // Next month's first day minus one gives the true month end, such as the 29th of a leap
    // February.
    return {first, first.addMonths(1).addDays(-1)};
}

DatePeriod LastMonth(const QDate& today) {
    // addMonths(-1) crosses the year, so in January this gives the previous December.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    return {first, first.addMonths(1).addDays(-1)};
}

DatePeriod ThisYear(const QDate& today) {
    return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
}
