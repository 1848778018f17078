#include "tools/ImportNumber.h"

#include <QLocale>
#include <cmath>

namespace {

bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The text as quoted in a message: long texts are cut.
QString Quoted(const QString& t) {
    constexpr int kShown = 30;
    // A text longer than 30 characters is cut to 30 and ends in an ellipsis.
    return QLatin1Char('"') + (t.size() > kShown ? t.left(kShown) + QChar(0x2026) : t) +
           QLatin1Char('"');
}

} // namespace

ImportNumber ReadImportNumber(const QString& text, bool whole, double maximum) {
    const QString t = text.trimmed();
    const QLocale loc;
    auto fail = [&t](const QString& why) { return ImportNumber{std::nullopt, Quoted(t) + why}; };
    // Formulas are refused before any parsing.
    if (t.startsWith(QLatin1Char('=')) || t.startsWith(QLatin1Char('@')))
        return fail(QStringLiteral(" képlet, nem szám: csak a kiszámolt érték importálható."));
    const ImportNumber malformed =
        fail(QStringLiteral(" nem érvényes szám (a gép számformátuma: %1).")
                 .arg(loc.toString(1234.5, 'f', 1)));

    const QString dec = loc.decimalPoint();
    const QString group = loc.groupSeparator();
    const QChar groupChar = group.size() == 1 ? group[0] : QChar();
    const QChar decChar = dec.size() == 1 ? dec[0] : QChar();
    auto isDecimal = [&](QChar c) {
        // A "." is a decimal point unless it is the group separator: with a "," decimal and a "."
        // group, "1.234,5" reads as 1234.5; with a blank group, "1.5" and "1,5" are both accepted.
        return c == decChar || (c == QLatin1Char('.') && groupChar != QLatin1Char('.'));
    };
    auto isGroup = [&](QChar c) {
        // The workstation's separator and the three blank characters count as group separators
        // only when they are not decimal points.
        return !isDecimal(c) && (c == groupChar || c == QLatin1Char(' ') || c == QChar(0x00A0) ||
                                 c == QChar(0x202F));
    };

    const qsizetype n = t.size();
    qsizetype i = 0;
    const bool negative = n > 0 && t[0] == QLatin1Char('-');
    if (negative)
        ++i;
    QString canonical;
    qsizetype lead = 0;
    while (i < n && IsAsciiDigit(t[i])) {
        canonical += t[i++];
        ++lead;
    }
    if (lead == 0)
        return malformed;
    bool grouped = false;
    while (i < n && isGroup(t[i])) {
        // Groups of three after a first group of one to three digits.
        if (!grouped && lead > 3)
            return malformed;
        grouped = true;
        // Exactly three digits must follow each separator: "1 23" and "1 2345" both fail.
        if (i + 3 >= n || !IsAsciiDigit(t[i + 1]) || !IsAsciiDigit(t[i + 2]) ||
            !IsAsciiDigit(t[i + 3]) || (i + 4 < n && IsAsciiDigit(t[i + 4])))
            return malformed;
        canonical += t.mid(i + 1, 3);
        i += 4;
    }
    bool fraction = false;
    if (i < n && isDecimal(t[i])) {
        ++i;
        canonical += QLatin1Char('.');
        const qsizetype start = i;
        while (i < n && IsAsciiDigit(t[i])) {
            // Only nonzero fraction digits count as a fraction, so "5,00" passes where a whole
            // number is required.
            fraction = fraction || t[i] != QLatin1Char('0');
            canonical += t[i++];
        }
        if (i == start)
            return malformed;
    }
    // Any character left over, such as a plus, an exponent or a letter, fails the text; an empty
    // text has already failed with no leading digit.
    if (i != n)
        return malformed;

    bool ok = false;
    const double v = canonical.toDouble(&ok);
    if (!ok)
        return malformed;
    // "-0" and "-0,0" read as zero and are accepted.
    if (negative && v != 0)
        return fail(QStringLiteral(": negatív érték nem lehet."));
    if (whole && fraction)
        return fail(QStringLiteral(": csak egész szám lehet."));
    // The finiteness check catches digit strings too long to give a finite double.
    if (!std::isfinite(v) || v > maximum)
        return fail(QStringLiteral(": túl nagy érték, legfeljebb %1 lehet.")
                        .arg(loc.toString(maximum, 'f', 0)));
    return {v, {}};
}
