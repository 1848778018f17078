/*
 * Turns numbers and dates into display text according to pictures. A NumberPicture splits its
 * pattern once into a literal prefix, a digit body and a literal suffix, and records the digit
 * rules. format then takes one of three routes: wholeDigits writes a whole number for a plain
 * picture straight into a byte buffer; other whole numbers below 1e15 use their exact digits;
 * everything else goes through roundedDigits, which rounds the 15-significant-digit decimal form.
 * The date functions share formatParts, which walks the pattern in runs of one letter and writes
 * only the parts whose date or time is valid.
 */
#include "core/Format.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// The digits of a non-negative magnitude rounded half away from zero to
// `decimals` places on its decimal form to 15 significant digits, into out: the
// integer digits (at least one, no zeros in front) and then exactly `decimals`
// fraction digits. Returns the count of integer digits.
std::size_t roundedDigits(double magnitude, int decimals, std::string& out) {
    // to_chars, unlike printf, does not follow the C library's locale.
    char buf[40];
    // For example, 2.675 comes out as "2.67500000000000e+00", and the digits are taken from this
    // text rather than from the binary value.
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                                   14); // d, the point, 14 digits, e+XX
    const char* const e = std::find(buf, res.ptr, 'e');
    char digits[16];
    int count = 0;
    for (const char* p = buf; p < e && count < 16; ++p)
        if (*p != '.')
            digits[count++] = *p;
    // Trailing zeros are dropped, but at least one digit is always kept, so "2.67500000000000"
    // leaves the digits "2675".
    while (count > 1 && digits[count - 1] == '0')
        --count;
    int exponent = 0;
    const char* expFrom = e + 1;
    // from_chars does not accept a leading plus sign, so it is skipped here; a minus sign is
    // parsed.
    if (expFrom < res.ptr && *expFrom == '+')
        ++expFrom;
    std::from_chars(expFrom, res.ptr, exponent);
    // Worked case: 2.675 to 2 decimals has exponent 0, so keep is 3. out takes "267", and the
    // fourth digit '5' rounds it up to "268".
    const int keep = exponent + 1 + decimals; // digits left of the rounding point
    out.clear();
    bool up = false;
    if (keep > 0) {
        out.append(digits, static_cast<std::size_t>(std::min(keep, count)));
        if (count < keep)
            out.append(static_cast<std::size_t>(keep - count), '0');
        up = keep < count && digits[keep] >= '5';
    } else if (keep == 0) {
        up = digits[0] >= '5';
    }
    if (out.empty())
        out = "0";
    // The carry runs left over nines. For 9.995 to two places, "999" becomes "000" and then "1000"
    // with a leading 1, which reads as 10.00.
    if (up) {
        std::size_t i = out.size();
        while (i > 0 && out[i - 1] == '9')
            out[--i] = '0';
        if (i == 0)
            out.insert(out.begin(), '1');
        else
            ++out[i - 1];
    }
    // Pads the digits so that one integer digit stands before the decimals. For 0.05 to 2 places,
    // "5" becomes "005": integer "0", fraction "05".
    const auto wanted = static_cast<std::size_t>(decimals) + 1;
    if (out.size() < wanted)
        out.insert(0, wanted - out.size(), '0');
    std::size_t lead = 0;
    // Leading zeros are stripped, but the loop bound always leaves at least one integer digit.
    while (lead + 1 < out.size() - decimals && out[lead] == '0')
        ++lead;
    out.erase(0, lead);
    return out.size() - decimals;
}

// Only '0' and '#' are digit places. A '.', blank or comma counts as part of the body only when it
// lies between two digit places.
bool isDigitPlaceholder(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

} // namespace

NumberPicture::NumberPicture(const QString& pattern) : pattern_(pattern) {
    // Split the picture: literal prefix, digit body, literal suffix.
    qsizetype first = -1, last = -1;
    // The first and last digit places bound the body. In "#0%", for example, the "%" is suffix
    // text.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (isDigitPlaceholder(pattern.at(i))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A picture with no digit place keeps hasDigits_ false, and format then returns the pattern
    // unchanged.
    if (first < 0)
        return;
    hasDigits_ = true;
    prefixLen_ = first;
    suffixFrom_ = last + 1;
    const QStringView body = QStringView(pattern).mid(first, last - first + 1);
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    const QStringView intPic = point < 0 ? body : body.left(point);
    const QStringView fracPic = point < 0 ? QStringView() : body.mid(point + 1);
    // Worked values: "######0.00" gives minInt 1, fixedDec 2 and maxDec 2. "### ### ##0" gives
    // minInt 1, grouping on, and no decimals.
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
    // NaN and infinities go to the general format ("NAN", "INF", "-INF"), because the digit routes
    // below assume a finite value.
    if (!std::isfinite(value))
        return FormatGeneral(value);
    if (!hasDigits_)
        return pattern_;
    char buf[kWholeChars];
    // A positive count means the characters sit at the end of buf. A count of -1 gives empty text,
    // and 0 falls through to the general route.
    if (const qsizetype n = wholeDigits(value, buf); n != 0)
        return n < 0 ? QString() : QString::fromLatin1(buf + kWholeChars - n, n);
    const double magnitude = std::fabs(value);
    // The digits are made as bytes and become text once, at the end.
    std::string digits;
    digits.reserve(32);
    std::size_t intLen = 0;
    if (magnitude < 1e15 && magnitude == std::trunc(magnitude)) {
        // A whole number (most amounts) needs no rounding: its digits as they are.
        const auto res = std::to_chars(buf, buf + kWholeChars, static_cast<qint64>(magnitude));
        digits.assign(buf, res.ptr);
        intLen = digits.size();
        // maxDec_ zeros are appended so that both routes leave the same layout: intLen integer
        // digits followed by maxDec_ decimals.
        digits.append(static_cast<std::size_t>(maxDec_), '0');
    } else {
        intLen = roundedDigits(magnitude, maxDec_, digits);
    }
    // The decimals after the fixed ones are written only when not zero.
    std::size_t end = digits.size();
    // Worked case: "0.0#" with 2.5 gives the digits "250". The trailing zero beyond the single
    // fixed decimal is cut, so the result is "2.5".
    while (end > intLen + static_cast<std::size_t>(fixedDec_) && digits[end - 1] == '0')
        --end;
    digits.resize(end);
    // The test covers the integer digits and the kept decimals, so -0.001 in "0.00" rounds to
    // "0.00" with no minus sign.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;

    std::string_view intPart(digits.data(), intLen);
    const std::string_view fracPart(digits.data() + intLen, end - intLen);
    // A lone zero integer counts as no digits. "#.##" therefore writes 0.5 with just the decimal
    // point and "5", while "0.00" gets its "0" back through padding.
    if (intPart == "0")
        intPart = {};
    const std::size_t padding =
        intPart.size() < static_cast<std::size_t>(minInt_) ? minInt_ - intPart.size() : 0;
    const std::size_t intDigits = padding + intPart.size();
    std::string whole;
    whole.reserve(intDigits + intDigits / 3);
    for (std::size_t i = 0; i < intDigits; ++i) {
        // A blank goes before each digit that has a multiple of three digits to its right. 1234567
        // gets blanks before 2 and 5, and padding zeros are grouped as well.
        if (grouping_ && i > 0 && (intDigits - i) % 3 == 0)
            whole += ' ';
        whole += i < padding ? '0' : intPart[i - padding];
    }

    const QStringView prefix = QStringView(pattern_).left(prefixLen_);
    const QStringView suffix = QStringView(pattern_).mid(suffixFrom_);
    // The separator comes from the default QLocale and is only written when decimals remain.
    const QString point = fracPart.empty() ? QString() : QLocale().decimalPoint();
    QString out;
    out.reserve(prefix.size() + 1 + qsizetype(whole.size()) + point.size() +
                qsizetype(fracPart.size()) + suffix.size());
    out.append(prefix);
    // The sign is placed after the prefix text and before any padding zeros.
    if (value < 0 && !zero)
        out.append(QLatin1Char('-'));
    out.append(QLatin1String(whole.data(), qsizetype(whole.size())));
    if (!fracPart.empty())
        out.append(point).append(QLatin1String(fracPart.data(), qsizetype(fracPart.size())));
    out.append(suffix);
    return out;
}

qsizetype NumberPicture::wholeDigits(double value, char (&buf)[kWholeChars]) const {
    const double magnitude = std::fabs(value);
    // NaN also fails the magnitude < 1e15 test, so this route gives 0 for it.
    if (!plain_ || !(magnitude < 1e15) || magnitude != std::trunc(magnitude))
        return 0;
    // The amounts of the lists: a whole number in a plain picture such as
    // "######0" is its digits, with zeros in front up to the "0"s.
    char* const end = buf + kWholeChars;
    char* p = end;
    // Digits are written backwards from the end of buf. A zero value writes no digit here, and the
    // padding loop supplies the "0"s up to minInt_.
    for (auto whole = static_cast<qint64>(magnitude); whole > 0; whole /= 10)
        *--p = static_cast<char>('0' + whole % 10);
    while (end - p < minInt_)
        *--p = '0';
    // magnitude >= 1 means a nonzero whole number, so -0.0 gets no minus sign.
    if (value < 0 && magnitude >= 1)
        *--p = '-';
    if (p == end) // "#" alone and a zero: nothing to write
        return -1;
    return end - p;
}

QString FormatForint(double value) {
    // There are no decimals, so halves round away from zero: 1849.5 gives "1 850 Ft".
    return FormatNumber(value, QStringLiteral("### ### ##0")) + QStringLiteral(" Ft");
}

QString FormatNumber(double value, const QString& pattern) {
    // The picture is parsed again on each call. For many values, one NumberPicture should be
    // reused instead.
    return NumberPicture(pattern).format(value);
}

QString FormatGeneral(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // -0.0 compares equal to 0.0 here, so it is also written as "0" without a sign.
    if (value == 0.0)
        return QStringLiteral("0");
    char buf[64];
    // to_chars ignores the locale and always writes '.', which is then replaced by the locale's
    // decimal point.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    const QString dec = QLocale().decimalPoint();
    if (dec != QLatin1String("."))
        s.replace(QLatin1Char('.'), dec);
    return s;
}

namespace {

// Both month tables are indexed by month - 1, January first.
constexpr std::array<const char16_t*, 12> kMonthNames = {
    u"január", u"február",   u"március",    u"április", u"május",    u"június",
    u"július", u"augusztus", u"szeptember", u"október", u"november", u"december",
};
constexpr std::array<const char16_t*, 12> kMonthShortNames = {
    u"jan.", u"febr.", u"márc.",  u"ápr.", u"máj.", u"jún.",
    u"júl.", u"aug.",  u"szept.", u"okt.", u"nov.", u"dec.",
};

QString twoDigits(int v) {
    // Zero-pads to two digits. For "yy", the year is first reduced with % 100, so 2011 gives "11".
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
        // Counts how many characters from i equal c, ignoring case, so "MMmm" is one run of four.
        // A run is always at least one long.
        qsizetype k = i;
        while (k < n && pattern.at(k).toLower() == c)
            ++k;
        return static_cast<int>(k - i);
    };
    while (i < n) {
        const QChar c = pattern.at(i).toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text runs up to the next quote of the same kind. An unmatched quote takes the
            // rest of the pattern, and stop + 1 then ends the loop.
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
            // Other characters leave afterHour as it is, so the ':' in "hh:mm" still lets the "mm"
            // mean minutes. The run is written in its original case.
            out += pattern.mid(i, len); // separators and other text as they stand
        }
        i += len;
    }
    return out;
}

} // namespace

QString HungarianMonthName(int month) {
    // A month outside 1..12 gives empty text.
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
    // A date alone is paired with midnight, so time letters write zeros, such as "00:00".
    return formatParts(date, QTime(0, 0), pattern);
}

QString FormatDate(const QTime& time, const QString& pattern) {
    if (!time.isValid())
        return {};
    // An invalid QDate is passed in, so date letters in the pattern write nothing.
    return formatParts(QDate(), time, pattern);
}
