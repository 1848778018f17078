/*
 * Tests the number, general-number and date formatting and the Windows-1250 conversion, each
 * against a table of values and expected strings. The expected number strings assume the Hungarian
 * default locale (decimal comma) that the test program sets, except in the one test that switches
 * locale and then restores it. NumberPicture and ColumnLine are checked against FormatNumber
 * itself, so they must write exactly what it writes for the same picture. The Win1250 tests
 * convert both ways and also loop over all 256 byte values.
 */
#include "core/ColumnLine.h"
#include "core/Format.h"
#include "core/Win1250.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The test program runs with a Hungarian default locale: decimal comma.
TEST(Format, NumberPatterns) {
    // Each row is a value, a picture and the expected text. Rounding is half away from zero: 999.5
    // gives "1 000" and -2.5 gives "-3". A result that rounds to zero never carries a minus sign.
    // For 0.145 and 1e15 + 0.5, the test's own comments tie the expected results to 15 significant
    // digits rather than to the exact binary value. A carry can run through every group:
    // 999999.995 becomes "1 000 000,00".
    struct Row {
        double value;
        const char* pattern;
        const char* want;
    } rows[] = {
        {1234567, "### ### ##0", "1 234 567"},
        {-1234, "### ### ##0", "-1 234"},
        {999.5, "### ### ##0", "1 000"},
        {12, "### ### ##0", "12"},
        {0, "### ### ##0", "0"},
        {1234567890, "### ### ##0", "1 234 567 890"},
        {0, "######0", "0"},
        {-7, "######0", "-7"},
        {-0.0, "######0", "0"},
        {-42, "0000", "-0042"},
        {0, "###", ""},
        {0.4, "######0", "0"},
        {-0.4, "######0", "0"}, // no "-0"
        {2.5, "######0", "3"},  // half away from zero
        {-2.5, "######0", "-3"},
        {123456789, "#######0", "123456789"}, // a longer number is not cut
        {12.25, "######0.0", "12,3"},
        {12.5, "######0.00", "12,50"},
        {2.675, "######0.00", "2,68"},
        {0.145, "######0.00", "0,15"}, // held as 0.14499999... in binary
        {-0.001, "######0.00", "0,00"},
        {0.999, "######0.00", "1,00"},
        {27, "#0%", "27%"},
        {5, "#0%", "5%"},
        {0, "#0%", "0%"},
        {3, "00", "03"},
        {123, "00", "123"},
        {42, "0000", "0042"},
        {7, "00000", "00007"},
        {1.25, "0.##", "1,25"},
        {1.5, "0.##", "1,5"},
        {1, "0.##", "1"},
        {1e16, "######0", "10000000000000000"},
        {12, "Ft #0", "Ft 12"},
        // the carry of a rounding through the groups and the decimals
        {999999.995, "### ### ##0.00", "1 000 000,00"},
        {-999.9951, "### ### ##0.00", "-1 000,00"},
        {9.995, "0.##", "10"},
        {0.005, "######0.00", "0,01"},               // the first kept digit is the rounded one
        {0.0049, "######0.00", "0,00"},              // nothing kept, nothing to round up
        {0.00004, "######0.00", "0,00"},             // smaller than the last place
        {1e15 + 0.5, "######0", "1000000000000000"}, // 15 significant digits
        {1234.5678, "# ##0.0# kg", "1 234,57 kg"},
    };
    // On a failure the value and the picture are printed with it.
    for (const Row& r : rows)
        EXPECT_EQ(FormatNumber(r.value, QString::fromUtf8(r.pattern)), QString::fromUtf8(r.want))
            << r.value << " " << r.pattern;
}

// A picture read once writes into a line of columns what FormatNumber writes,
// with blanks in front up to the width and never cut.
TEST(Format, NumberPictureReadOnce) {
    // The pictures cover grouping, an empty result ("###" for 0), zero padding, decimals and a
    // percent sign.
    const char* const pictures[] = {"######0", "###", "0000", "### ### ##0", "######0.00", "#0%"};
    // NAN and -INFINITY are included. The test only requires that the picture writes the same text
    // FormatNumber does for them, whatever that text is.
    const double values[] = {0, -0.0, 7, -7, 123456789, 0.4, -2.5, 1e16, NAN, -INFINITY};
    for (const char* pattern : pictures) {
        const NumberPicture picture(QString::fromLatin1(pattern));
        for (double v : values) {
            const QString want = FormatNumber(v, QString::fromLatin1(pattern));
            // With "######0", 7 and width 4, the expected line is "x|" followed by three blanks
            // and "7". With width 0, or with a width shorter than the text (123456789 at width 4),
            // nothing is padded and nothing is cut.
            for (int width : {0, 4, 12}) {
                const QString line = ColumnLine().put(u"x|").number(picture, v, width).take();
                // The clamp at 0 keeps the padding from going negative when the text is already
                // wider than the column.
                const QString pad(std::max<qsizetype>(0, width - want.size()), QLatin1Char(' '));
                EXPECT_EQ(line, QStringLiteral("x|") + pad + want) << v << " " << pattern;
            }
        }
    }
}

// The general format uses no grouping and no trailing zeros. It shows at most 15 significant
// digits, so 0.1 + 0.2 comes out as "0,3" and 1/3 as 15 threes. Negative zero is written as "0".
TEST(Format, GeneralNumber) {
    struct Row {
        double value;
        const char* want;
    } rows[] = {
        {0, "0"},
        {-0.0, "0"},
        {12, "12"},
        {-3, "-3"},
        {1234.5, "1234,5"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3, "0,333333333333333"},
        {1234567, "1234567"},
        {0.0001, "0,0001"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FormatGeneral(r.value), QString::fromUtf8(r.want)) << r.value;
}

TEST(Format, FollowsTheDefaultLocale) {
    // The current default is kept and set back at the end, because the later tests expect the
    // Hungarian decimal comma. An EXPECT failure does not return early, so the restore always
    // runs.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FormatNumber(12.5, QStringLiteral("######0.00")), QStringLiteral("12.50"));
    // Only the decimal separator follows the locale. The spaces in a picture are literal, so the
    // grouping stays "1 234 567" under English as well.
    EXPECT_EQ(FormatNumber(1234567, QStringLiteral("### ### ##0")), QStringLiteral("1 234 567"));
    EXPECT_EQ(FormatGeneral(1234.5), QStringLiteral("1234.5"));
    QLocale::setDefault(saved);
}

TEST(Format, DatePatterns) {
    // The fixed moment is 2011-01-05 18:05:09.042, chosen so that each field has a distinct,
    // zero-padded value.
    const QDateTime m(QDate(2011, 1, 5), QTime(18, 5, 9, 42));
    struct Row {
        const char* pattern;
        const char* want;
    } rows[] = {
        {"yyyy.mm.dd", "2011.01.05"},
        {"yyyy.mmmm.dd", "2011.január.05"},
        {"mm.dd", "01.05"},
        {"hh:nn", "18:05"},
        {"hh:nn:ss", "18:05:09"},
        {"yyyymmdd", "20110105"},
        {"yyyy.mmmm.dd hh:mm:ss", "2011.január.05 18:05:09"}, // mm after an hour: minutes
        {"hh:mm", "18:05"},
        {"YYYY.MM.DD", "2011.01.05"},
        {"yy.m.d", "11.1.5"},
        {"mmm", "jan."},
        {"'dátum: 'yyyy", "dátum: 2011"},
        {"hh:nn:ss.zzz", "18:05:09.042"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FormatDate(m, QString::fromUtf8(r.pattern)), QString::fromUtf8(r.want))
            << r.pattern;

    // Day 28 exists in every month, so the loop can check each full month name, February included.
    const char* months[] = {"január", "február",   "március",    "április", "május",    "június",
                            "július", "augusztus", "szeptember", "október", "november", "december"};
    for (int mo = 1; mo <= 12; ++mo)
        EXPECT_EQ(FormatDate(QDate(2011, mo, 28), QStringLiteral("yyyy.mmmm.dd")),
                  QStringLiteral("2011.") + QString::fromUtf8(months[mo - 1]) +
                      QStringLiteral(".28"));

    // A date without a time formats its hours and minutes as "00:00", a time alone can be
    // formatted, and an invalid date or date-time gives an empty string.
    EXPECT_EQ(FormatDate(QDate(2011, 1, 5), QStringLiteral("yyyy.mm.dd hh:nn")),
              QStringLiteral("2011.01.05 00:00"));
    EXPECT_EQ(FormatDate(QTime(7, 3), QStringLiteral("hh:nn")), QStringLiteral("07:03"));
    EXPECT_EQ(FormatDate(QDate(), QStringLiteral("yyyy.mm.dd")), QString());
    EXPECT_EQ(FormatDate(QDateTime(), QStringLiteral("hh:nn")), QString());
}

TEST(Win1250, BothWays) {
    const QString hu = QStringLiteral("árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP");
    // Every character of this Hungarian sentence maps to exactly one byte, so the byte count
    // equals the character count.
    const QByteArray bytes = ToWin1250(hu);
    EXPECT_EQ(bytes.size(), hu.size());
    EXPECT_EQ(FromWin1250(bytes), hu);

    struct Row {
        char16_t unicode;
        unsigned char byte;
    } rows[] = {
        {0x0151, 0xF5}, {0x0150, 0xD5}, {0x0171, 0xFB}, {0x0170, 0xDB},
        {0x00E1, 0xE1}, {0x20AC, 0x80}, {0x201E, 0x84}, {0x0160, 0x8A},
        {0x00A0, 0xA0}, {0x02D9, 0xFF}, {0x0041, 0x41}, {0x0000, 0x00},
    };
    // Each row is checked in both directions, from character to byte and from byte back to
    // character.
    for (const Row& r : rows) {
        const QString s(QChar(r.unicode));
        EXPECT_EQ(ToWin1250(s), QByteArray(1, static_cast<char>(r.byte))) << int(r.unicode);
        EXPECT_EQ(FromWin1250(QByteArray(1, static_cast<char>(r.byte))), s) << int(r.byte);
    }

    // Every defined byte decodes to a character that encodes back to the same byte.
    for (int b = 0; b < 256; ++b) {
        // Every byte value must decode to exactly one character. The five listed bytes decode to
        // the replacement character, U+FFFD. Any other byte must encode back to itself.
        const QByteArray one(1, static_cast<char>(b));
        const QString decoded = FromWin1250(one);
        ASSERT_EQ(decoded.size(), 1);
        if (b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98)
            EXPECT_EQ(decoded, QString(QChar(0xFFFD))) << b;
        else
            EXPECT_EQ(ToWin1250(decoded), one) << b;
    }
}

TEST(Win1250, UnmappableBecomesQuestionMark) {
    // Each character that cannot be mapped becomes a single '?'.
    EXPECT_EQ(ToWin1250(QStringLiteral("õ ñ 中")), QByteArray("? ? ?"));
    // The emoji is one character stored as two UTF-16 units, yet it must give only one '?'. The
    // replacement character also becomes '?'.
    EXPECT_EQ(ToWin1250(QStringLiteral("a\U0001F600b")),
              QByteArray("a?b")); // one "?" per character
    EXPECT_EQ(ToWin1250(QString(QChar(0xFFFD))), QByteArray("?"));
    // A decomposed "ő" (o + combining double acute) is composed first.
    EXPECT_EQ(ToWin1250(QStringLiteral("o\u030B")), QByteArray("\xF5"));
}
