/*
 * Pads and cuts text to fixed widths for plain-text printouts, reads typed numbers leniently, and
 * offers small text helpers. The width helpers and ReplaceChar read QVariant values through
 * VarStr, so a null value acts as empty text. ListFiles is the only one that touches the file
 * system.
 */
#include "core/TextUtil.h"

#include "core/Values.h"

#include <QDir>
#include <QLocale>

#include <cmath>
#include <limits>

QString PadText(const QVariant& v, int width) {
    if (width <= 0)
        return {};
    const QString s = VarStr(v);
    // From here on, every result is exactly width characters long: "abcdef", 4 gives "abcd", and
    // "abc", 5 gives "abc  ".
    if (s.size() >= width)
        return s.left(width);
    return s + QString(width - s.size(), QLatin1Char(' '));
}

QString RightAlign(const QVariant& v, int width) {
    const QString s = VarStr(v);
    if (s.size() >= width)
        return s;
    return QString(width - s.size(), QLatin1Char(' ')) + s;
}

QString CenterText(const QString& text, int width) {
    if (width <= 0)
        return {};
    if (text.size() > width)
        return text.left(width);
    // The halves are integer halves: width 10 and "abc" give 5 - 1 = 4 blanks in front, so the
    // text sits at the middle or just left of it.
    const qsizetype lead = width / 2 - text.size() / 2;
    return QString(lead, QLatin1Char(' ')) + text;
}

QString PadNumber(qint64 number, int width, QChar fill) {
    const bool negative = number < 0;
    QString digits = QString::number(number);
    if (digits.size() >= width)
        return digits;
    const qsizetype missing = width - digits.size();
    // Only zeros go between the sign and the digits; any other fill goes in front of the sign, so
    // -5, 4, ' ' gives "  -5".
    if (negative && fill == QLatin1Char('0'))
        return QLatin1Char('-') + QString(missing, fill) + digits.mid(1);
    return QString(missing, fill) + digits;
}

QString ReplaceChar(const QVariant& v, QChar from, QChar to) {
    QString s = VarStr(v);
    s.replace(from, to);
    return s;
}

QString RemoveBlanks(const QString& text) {
    QString s = text;
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    return s;
}

double ParseNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    QString kept;
    for (QChar c : trimmed) {
        // Only ASCII digits are kept, so digits of other scripts, blanks and units drop out: "1
        // 234,5 kg" keeps "1234,5".
        if (c.isDigit() && c.unicode() < 128)
            kept += c;
        else if (c == QLatin1Char('-') || c == QLatin1Char(',') || c == QLatin1Char('.'))
            kept += c;
    }
    // Both separators are read as the workstation's decimal separator, so that a
    // number typed with either key is accepted; more than one separator is not a number.
    const QString dec = QLocale().decimalPoint();
    if (dec == QLatin1String("."))
        kept.replace(QLatin1Char(','), QLatin1Char('.'));
    else
        kept.replace(QLatin1Char('.'), dec);
    if (dec != QLatin1String("."))
        kept.replace(dec, QLatin1String("."));
    bool ok = false;
    const double d = kept.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

int ParseWhole(const QString& text) {
    QString kept;
    for (QChar c : text) {
        if ((c.isDigit() && c.unicode() < 128) || c == QLatin1Char(',') || c == QLatin1Char('.'))
            kept += c;
    }
    bool ok = false;
    const int i = kept.trimmed().toInt(&ok);
    return ok ? i : 0;
}

QString FieldOf(const QString& separators, const QString& text, int n) {
    if (n < 1)
        return {};
    int field = 1;
    qsizetype start = 0;
    // The loop runs one step past the end so the last field is closed there: with separators ";",
    // text "a;;b" and n 3, the loop closes "a" at 1, the empty field at 2 and "b" at the end.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || separators.contains(text.at(i))) {
            if (field == n)
                return text.mid(start, i - start);
            ++field;
            start = i + 1;
        }
    }
    return {};
}

QString JoinLines(const QString& text, const QString& separator) {
    QString t = text;
    // Windows and old Mac line ends both become "\n", so "a\r\nb\n" becomes "a" and "b" joined,
    // with no empty last line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1); // a closing line break makes no empty last line
    if (t.isEmpty())
        return {};
    return t.split(QLatin1Char('\n')).join(separator);
}

int CountChar(QChar c, const QString& text) {
    return static_cast<int>(text.count(c));
}

double SafeDiv(double divisor, double dividend) {
    return divisor == 0.0 ? 0.0 : dividend / divisor;
}

void ListFiles(const QString& pattern, QStringList& list) {
    QString p = pattern;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // Backslashes count as slashes. A pattern with no folder searches the working folder, and a
    // pattern ending in a slash has no mask and adds nothing. For example, "C:\x\*.txt" splits
    // into "C:/x/" and "*.txt".
    const QString folder = slash < 0 ? QStringLiteral(".") : p.left(slash + 1);
    const QString mask = slash < 0 ? p : p.mid(slash + 1);
    if (mask.isEmpty())
        return;
    QDir dir(folder);
    const QStringList names =
        dir.entryList(QStringList{mask}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDir::Name | QDir::IgnoreCase);
    list += names;
}
