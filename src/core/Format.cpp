#include "core/Format.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>

namespace {

// A non-negative number as decimal digits: value = 0.digits * 10^intLen.
struct DecimalDigits {
    QString digits;
    int intLen = 0;
};

DecimalDigits toDigits(double magnitude) {
    DecimalDigits d;
    if (magnitude == 0.0 || !std::isfinite(magnitude)) {
        d.digits = QStringLiteral("0");
        d.intLen = 1;
        return d;
    }
    // to_chars, unlike printf, does not follow the C library's locale.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                                   14); // d.ddd...de+XX
    const QString s = QString::fromLatin1(buf, res.ptr - buf);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    d.digits = s.left(e).remove(QLatin1Char('.'));
    d.intLen = s.mid(e + 1).toInt() + 1;
    while (d.digits.size() > 1 && d.digits.endsWith(QLatin1Char('0')))
        d.digits.chop(1);
    return d;
}

// The magnitude rounded half away from zero to `decimals` places, as integer and
// fraction digit strings (fraction exactly `decimals` long).
void roundTo(double magnitude, int decimals, QString& intPart, QString& fracPart) {
    const DecimalDigits d = toDigits(magnitude);
    const int keep = d.intLen + decimals; // digits left of the rounding point
    QString kept;
    bool up = false;
    if (keep > 0) {
        kept = d.digits.left(keep);
        if (kept.size() < keep)
            kept += QString(keep - kept.size(), QLatin1Char('0'));
        up = keep < d.digits.size() && d.digits.at(keep) >= QLatin1Char('5');
    } else if (keep == 0) {
        up = d.digits.at(0) >= QLatin1Char('5');
    }
    if (kept.isEmpty())
        kept = QStringLiteral("0");
    if (up) {
        qsizetype i = kept.size() - 1;
        while (i >= 0 && kept.at(i) == QLatin1Char('9')) {
            kept[i] = QLatin1Char('0');
            --i;
        }
        if (i < 0)
            kept.prepend(QLatin1Char('1'));
        else
            kept[i] = QChar(kept.at(i).unicode() + 1);
    }
    if (kept.size() < decimals + 1)
        kept.prepend(QString(decimals + 1 - kept.size(), QLatin1Char('0')));
    intPart = kept.left(kept.size() - decimals);
    fracPart = kept.right(decimals);
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
}

bool isDigitPlaceholder(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

} // namespace

NumberPicture::NumberPicture(const QString& pattern) : pattern_(pattern) {
    // Split the picture: literal prefix, digit body, literal suffix.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (isDigitPlaceholder(pattern.at(i))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return;
    hasDigits_ = true;
    prefixLen_ = first;
    suffixFrom_ = last + 1;
    const QStringView body = QStringView(pattern).mid(first, last - first + 1);
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    const QStringView intPic = point < 0 ? body : body.left(point);
    const QStringView fracPic = point < 0 ? QStringView() : body.mid(point + 1);
    minInt_ = static_cast<int>(intPic.count(QLatin1Char('0')));
    grouping_ = intPic.contains(QLatin1Char(' ')) || intPic.contains(QLatin1Char(','));
    fixedDec_ = static_cast<int>(fracPic.count(QLatin1Char('0')));
    maxDec_ = fixedDec_ + static_cast<int>(fracPic.count(QLatin1Char('#')));
    // 15 digits at most come before the fallback to rounding; the zeros in
    // front and the sign must fit beside them.
    plain_ = maxDec_ == 0 && !grouping_ && prefixLen_ == 0 && suffixFrom_ == pattern.size() &&
             minInt_ <= kWholeChars - 1;
}

QString NumberPicture::format(double value) const {
    if (!std::isfinite(value))
        return FormatGeneral(value);
    if (!hasDigits_)
        return pattern_;
    char buf[kWholeChars];
    if (const qsizetype n = wholeDigits(value, buf); n != 0)
        return n < 0 ? QString() : QString::fromLatin1(buf + kWholeChars - n, n);
    const double magnitude = std::fabs(value);
    QString intPart, fracPart;
    if (magnitude < 1e15 && magnitude == std::trunc(magnitude)) {
        // A whole number (most amounts) needs no rounding: its digits as they are.
        intPart = QString::number(static_cast<qint64>(magnitude));
        fracPart = QString(maxDec_, QLatin1Char('0'));
    } else {
        roundTo(magnitude, maxDec_, intPart, fracPart);
    }
    while (fracPart.size() > fixedDec_ && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    bool zero = true;
    for (QChar c : intPart)
        zero = zero && c == QLatin1Char('0');
    for (QChar c : fracPart)
        zero = zero && c == QLatin1Char('0');

    if (intPart == QLatin1String("0"))
        intPart.clear();
    if (intPart.size() < minInt_)
        intPart.prepend(QString(minInt_ - intPart.size(), QLatin1Char('0')));
    if (grouping_) {
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char(' '));
    }
    QString out = intPart;
    if (!fracPart.isEmpty())
        out += QLocale().decimalPoint() + fracPart;
    if (value < 0 && !zero)
        out.prepend(QLatin1Char('-'));
    const QStringView prefix = QStringView(pattern_).left(prefixLen_);
    const QStringView suffix = QStringView(pattern_).mid(suffixFrom_);
    if (prefix.isEmpty() && suffix.isEmpty())
        return out;
    QString framed;
    framed.reserve(prefix.size() + out.size() + suffix.size());
    return framed.append(prefix).append(out).append(suffix);
}

qsizetype NumberPicture::wholeDigits(double value, char (&buf)[kWholeChars]) const {
    const double magnitude = std::fabs(value);
    if (!plain_ || !(magnitude < 1e15) || magnitude != std::trunc(magnitude))
        return 0;
    // The amounts of the lists: a whole number in a plain picture such as
    // "######0" is its digits, with zeros in front up to the "0"s.
    char* const end = buf + kWholeChars;
    char* p = end;
    for (auto whole = static_cast<qint64>(magnitude); whole > 0; whole /= 10)
        *--p = static_cast<char>('0' + whole % 10);
    while (end - p < minInt_)
        *--p = '0';
    if (value < 0 && magnitude >= 1)
        *--p = '-';
    if (p == end) // "#" alone and a zero: nothing to write
        return -1;
    return end - p;
}

QString FormatNumber(double value, const QString& pattern) {
    return NumberPicture(pattern).format(value);
}

QString FormatGeneral(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0.0)
        return QStringLiteral("0");
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    const QString dec = QLocale().decimalPoint();
    if (dec != QLatin1String("."))
        s.replace(QLatin1Char('.'), dec);
    return s;
}

namespace {

constexpr std::array<const char16_t*, 12> kMonthNames = {
    u"január", u"február",   u"március",    u"április", u"május",    u"június",
    u"július", u"augusztus", u"szeptember", u"október", u"november", u"december",
};
constexpr std::array<const char16_t*, 12> kMonthShortNames = {
    u"jan.", u"febr.", u"márc.",  u"ápr.", u"máj.", u"jún.",
    u"júl.", u"aug.",  u"szept.", u"okt.", u"nov.", u"dec.",
};

QString twoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Formats the parts that are present; a date letter without a date (or a time
// letter without a time) writes nothing.
QString formatParts(const QDate& date, const QTime& time, const QString& pattern) {
    QString out;
    bool afterHour = false; // an "m" right after an hour means minutes
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    auto run = [&](QChar c) {
        qsizetype k = i;
        while (k < n && pattern.at(k).toLower() == c)
            ++k;
        return static_cast<int>(k - i);
    };
    while (i < n) {
        const QChar c = pattern.at(i).toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = pattern.indexOf(pattern.at(i), i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const int len = run(c);
        if (c == QLatin1Char('y')) {
            if (date.isValid())
                out += len >= 3 ? QString::number(date.year()) : twoDigits(date.year() % 100);
            afterHour = false;
        } else if (c == QLatin1Char('m') && afterHour && len <= 2) {
            if (time.isValid())
                out += len == 2 ? twoDigits(time.minute()) : QString::number(time.minute());
            afterHour = false;
        } else if (c == QLatin1Char('m')) {
            if (date.isValid()) {
                if (len >= 4)
                    out += HungarianMonthName(date.month());
                else if (len == 3)
                    out += HungarianMonthShortName(date.month());
                else
                    out += len == 2 ? twoDigits(date.month()) : QString::number(date.month());
            }
        } else if (c == QLatin1Char('d')) {
            if (date.isValid())
                out += len >= 2 ? twoDigits(date.day()) : QString::number(date.day());
            afterHour = false;
        } else if (c == QLatin1Char('h')) {
            if (time.isValid())
                out += len >= 2 ? twoDigits(time.hour()) : QString::number(time.hour());
            afterHour = true;
        } else if (c == QLatin1Char('n')) {
            if (time.isValid())
                out += len >= 2 ? twoDigits(time.minute()) : QString::number(time.minute());
            afterHour = false;
        } else if (c == QLatin1Char('s')) {
            if (time.isValid())
                out += len >= 2 ? twoDigits(time.second()) : QString::number(time.second());
            afterHour = false;
        } else if (c == QLatin1Char('z')) {
            if (time.isValid())
                out += len >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'))
                                : QString::number(time.msec());
            afterHour = false;
        } else {
            out += pattern.mid(i, len); // separators and other text as they stand
        }
        i += len;
    }
    return out;
}

} // namespace

QString HungarianMonthName(int month) {
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(kMonthNames[month - 1]);
}

QString HungarianMonthShortName(int month) {
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(kMonthShortNames[month - 1]);
}

QString FormatDate(const QDateTime& moment, const QString& pattern) {
    if (!moment.isValid())
        return {};
    return formatParts(moment.date(), moment.time(), pattern);
}

QString FormatDate(const QDate& date, const QString& pattern) {
    if (!date.isValid())
        return {};
    return formatParts(date, QTime(0, 0), pattern);
}

QString FormatDate(const QTime& time, const QString& pattern) {
    if (!time.isValid())
        return {};
    return formatParts(QDate(), time, pattern);
}
