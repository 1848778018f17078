/*
 * Exercises the value converters and text helpers with literal inputs, comparing each result to an
 * expected string or number. The null constants at the top are shared by several tests, so each
 * helper is checked on an untyped null and on nulls that carry a type. The column-line test also
 * depends on take() emptying the line between rounds.
 */
#include "core/ColumnLine.h"
#include "core/TextUtil.h"
#include "core/Values.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QVariant kNull;
// A QVariant built from a metatype alone is null but keeps that type, as a NULL column of that
// type reads back.
const QVariant kSqlNullText{QMetaType(QMetaType::QString)};
const QVariant kSqlNullInt{QMetaType(QMetaType::Int)};
const QVariant kSqlNullSum{QMetaType(QMetaType::LongLong)};
const QVariant kSqlNullAmount{QMetaType(QMetaType::Double)};
} // namespace

TEST(Values, NullGivesDefaultOtherwiseTheValue) {
    // Untyped and typed nulls must behave alike: the readers return the given default, the integer
    // text is "0", and the quoted form is an empty SQL literal.
    for (const QVariant& null : {kNull, kSqlNullText, kSqlNullInt, kSqlNullSum, kSqlNullAmount}) {
        EXPECT_EQ(VarStr(null, QStringLiteral("x")), QStringLiteral("x"));
        EXPECT_EQ(VarInt(null, 7), 7);
        EXPECT_EQ(VarFloat(null, 2.5), 2.5);
        EXPECT_EQ(VarIntText(null), QStringLiteral("0"));
        EXPECT_EQ(VarQuoted(null), QStringLiteral("''"));
    }
    // An empty text is a value, not null.
    EXPECT_EQ(VarStr(QVariant(QStringLiteral("")), QStringLiteral("x")), QString());
    EXPECT_EQ(VarStr(QVariant(12), {}), QStringLiteral("12"));
    EXPECT_EQ(VarInt(QVariant(QStringLiteral("42")), 0), 42);
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, not the even neighbour.
    EXPECT_EQ(VarInt(QVariant(2.5), 0), 3); // half away from zero
    EXPECT_EQ(VarInt(QVariant(-2.5), 0), -3);
    EXPECT_EQ(VarInt(QVariant(QStringLiteral("abc")), 9), 9);
    // 1e12 lies outside the int range, so the default 9 comes back rather than a cut-down value.
    EXPECT_EQ(VarInt(QVariant(1e12), 9), 9); // does not fit
    EXPECT_DOUBLE_EQ(VarFloat(QVariant(QStringLiteral("12.25")), 0), 12.25);
    // The 64-bit, double, int and unsigned storage types must all give the same double; typeName
    // names a failing case.
    for (const auto& [v, want] :
         {std::pair{QVariant(qlonglong(-7)), -7.0}, std::pair{QVariant(2.5), 2.5},
          std::pair{QVariant(3), 3.0}, std::pair{QVariant(uint(4)), 4.0}})
        EXPECT_EQ(VarFloat(v, 9), want) << v.typeName();
    EXPECT_EQ(VarIntText(QVariant(-15)), QStringLiteral("-15"));
    // An inner single quote is doubled, so Kati's bar becomes 'Kati''s bar'.
    EXPECT_EQ(VarQuoted(QVariant(QStringLiteral("Kati's bar"))), QStringLiteral("'Kati''s bar'"));
    // Either branch comes back with its own type, int 1 or the text "b".
    EXPECT_EQ(IfThenVar(true, 1, QStringLiteral("b")), QVariant(1));
    EXPECT_EQ(IfThenVar(false, 1, QStringLiteral("b")), QVariant(QStringLiteral("b")));
}

TEST(TextUtil, FixedWidth) {
    struct Row {
        QString got, want;
    };
    // Cutting counts characters rather than UTF-8 bytes ("árvíztűrő" at 4 keeps "árví"), and a
    // width of zero or below gives an empty string. The centred rows fit width/2 minus length/2
    // leading blanks and none trailing: 7/2−2/2=2 for "ab", 8/2−3/2=3 for "abc". PadNumber keeps
    // the sign before a zero fill ("-005") and keeps numbers longer than the width whole.
    const Row rows[] = {
        {PadText(kNull, 5), QStringLiteral("     ")},
        {PadText(kSqlNullText, 3), QStringLiteral("   ")},
        {PadText(QStringLiteral("abcdefg"), 5), QStringLiteral("abcde")},
        {PadText(QStringLiteral("ab"), 5), QStringLiteral("ab   ")},
        {PadText(QStringLiteral("ab"), 0), QString()},
        {PadText(QStringLiteral("ab"), -3), QString()},
        {PadText(QStringLiteral("árvíztűrő"), 4), QStringLiteral("árví")},
        {RightAlign(QStringLiteral("123"), 6), QStringLiteral("   123")},
        {RightAlign(QStringLiteral("1234567"), 6), QStringLiteral("1234567")},
        {RightAlign(kNull, 2), QStringLiteral("  ")},
        {RightAlign(QVariant(15), 4), QStringLiteral("  15")},
        {CenterText(QStringLiteral("ab"), 7), QStringLiteral("  ab")},
        {CenterText(QStringLiteral("abc"), 8), QStringLiteral("   abc")},
        {CenterText(QStringLiteral("abcdefgh"), 5), QStringLiteral("abcde")},
        {CenterText(QString(), 4), QStringLiteral("  ")},
        {PadNumber(7, 3, QLatin1Char('0')), QStringLiteral("007")},
        {PadNumber(12345, 3, QLatin1Char('0')), QStringLiteral("12345")},
        {PadNumber(42, 5, QLatin1Char(' ')), QStringLiteral("   42")},
        {PadNumber(-5, 4, QLatin1Char('0')), QStringLiteral("-005")},
        {PadNumber(-5, 4, QLatin1Char(' ')), QStringLiteral("  -5")},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.got, r.want);
}

// A line of columns writes what PadText gives for each column, whether the
// text comes as text, as a null or as another value, and grows past the room
// it was given; taken, it starts again empty.
TEST(TextUtil, ColumnLineMatchesTheFixedWidthTexts) {
    // Untyped and typed nulls, short, exact and long non-ASCII text and an int, so every path of
    // text() is held to PadText.
    const QVariant values[] = {QVariant(),
                               QVariant(QMetaType::fromType<QString>()),
                               QVariant(QMetaType::fromType<int>()),
                               QStringLiteral("ab"),
                               QStringLiteral("abcde"),
                               QStringLiteral("árvíztűrő"),
                               42};
    // The room of 3 is smaller than most lines built below, so the line must grow past it.
    ColumnLine line(3);
    for (const QVariant& v : values)
        for (int width : {-3, 0, 2, 5, 7}) {
            // take() hands back the line and empties it; otherwise each round would carry the text
            // of the one before.
            EXPECT_EQ(line.put(u"x|").text(v, width).put(u"|").take(),
                      QStringLiteral("x|") + PadText(v, width) + QStringLiteral("|"))
                << v.toString().toStdString() << " " << width;
        }
}

// The test program runs with a Hungarian default locale: decimal comma.
TEST(TextUtil, ParseNumberOnACommaWorkstation) {
    // Blanks and no-break blanks are dropped as group separators and a trailing unit is ignored. A
    // text with two kinds of separator, or an inner minus, gives 0 rather than part of a number.
    struct Row {
        const char* text;
        double want;
    } rows[] = {
        {" 1 234,5 Ft", 1234.5},
        {"12.5", 12.5}, // the point key is read as the decimal separator
        {"-3,25", -3.25},
        {"1\u00a0000", 1000}, // the locale's no-break group blank
        {"", 0},
        {"   ", 0},
        {"Ft", 0},
        {"1.234,5", 0}, // two separators: not a number
        {"12-3", 0},
        {"-", 0},
    };
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(ParseNumber(QString::fromUtf8(r.text)), r.want) << r.text;
}

// Leading zeros read as decimal ("007" is 7), the minus is dropped ("-5" gives 5), and a decimal
// comma or an int overflow gives 0.
TEST(TextUtil, ParseWhole) {
    struct Row {
        const char* text;
        int want;
    } rows[] = {
        {" 42 db", 42}, {"007", 7}, {"-5", 5}, {"12,5", 0}, {"", 0}, {"abc", 0}, {"99999999999", 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ParseWhole(QString::fromUtf8(r.text)), r.want) << r.text;
}

TEST(TextUtil, TextHelpers) {
    EXPECT_EQ(ReplaceChar(QStringLiteral("a,b,c"), QLatin1Char(','), QLatin1Char('.')),
              QStringLiteral("a.b.c"));
    EXPECT_EQ(ReplaceChar(kNull, QLatin1Char(','), QLatin1Char('.')), QString());
    EXPECT_EQ(RemoveBlanks(QStringLiteral(" 1 234\u00a0567 ")), QStringLiteral("1234567"));

    // Any character of sep splits, here ';' and ','. Fields count from 1 and an empty field still
    // counts: 1 Konyha, 2 EPSON, 3 42, 4 empty, 5 vége. Index 0 or past the end gives empty.
    const QString sep = QStringLiteral(";,");
    const QString csv = QStringLiteral("Konyha;EPSON,42;;vége");
    EXPECT_EQ(FieldOf(sep, csv, 1), QStringLiteral("Konyha"));
    EXPECT_EQ(FieldOf(sep, csv, 3), QStringLiteral("42"));
    EXPECT_EQ(FieldOf(sep, csv, 4), QString()); // empty fields count
    EXPECT_EQ(FieldOf(sep, csv, 5), QStringLiteral("vége"));
    EXPECT_EQ(FieldOf(sep, csv, 6), QString());
    EXPECT_EQ(FieldOf(sep, csv, 0), QString());

    // Both \n and \r\n end a line, a trailing newline adds no item, and an inner empty line stays
    // an empty item.
    EXPECT_EQ(JoinLines(QStringLiteral("a\nb\r\nc\n"), QStringLiteral(",")),
              QStringLiteral("a,b,c"));
    EXPECT_EQ(JoinLines(QStringLiteral("a\n\nb"), QStringLiteral("; ")), QStringLiteral("a; ; b"));
    EXPECT_EQ(JoinLines(QStringLiteral("abc"), QString()), QStringLiteral("abc"));
    EXPECT_EQ(JoinLines(QString(), QStringLiteral(",")), QString());

    EXPECT_EQ(CountChar(QLatin1Char(';'), QStringLiteral("a;b;;c")), 3);
    EXPECT_EQ(CountChar(QLatin1Char(';'), QString()), 0);
    // The expected values are the second argument over the first, 10/4 = 2.5, with a zero first
    // argument giving 0 instead of infinity.
    EXPECT_DOUBLE_EQ(SafeDiv(4, 10), 2.5);
    EXPECT_DOUBLE_EQ(SafeDiv(0, 10), 0);
}

TEST(TextUtil, ListFilesMatchesOrdinaryFilesOnly) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QDir dir(tmp.path());
    // A directory named sub.ini matches the pattern but must be left out, since only ordinary
    // files count.
    ASSERT_TRUE(dir.mkpath(QStringLiteral("Lang/sub.ini")));
    for (const char* name : {"magyar.ini", "English.INI", "notes.txt", "deutsch.ini.bak"}) {
        QFile f(dir.filePath(QStringLiteral("Lang/") + QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList list{QStringLiteral("kept")};
    // The match ignores case (English.INI) and the name must end at .ini (deutsch.ini.bak is out);
    // matches are appended after what the list already holds.
    ListFiles(tmp.path() + QStringLiteral("/Lang/*.ini"), list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("kept"), QStringLiteral("English.INI"),
                                 QStringLiteral("magyar.ini")}));

    QStringList none;
    ListFiles(tmp.path() + QStringLiteral("/Missing/*.ini"), none);
    // A missing folder and a single-character '?' pattern that matches no name both leave the list
    // untouched without an error.
    ListFiles(tmp.path() + QStringLiteral("/Lang/?.ini"), none);
    EXPECT_TRUE(none.isEmpty());
}
