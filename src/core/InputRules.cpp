#include "core/InputRules.h"

#include "core/LocalNumber.h"
#include "core/TextTmp.h"

#include <QLocale>

QString CleanPin(const QString& text) {
    const QString upper = text.toUpper();
    const QByteArray bytes = texttmp::ToWin1250(upper);
    QString out;
    out.reserve(upper.size());
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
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
            if (b > 0x80)
                out += QLatin1Char('#');
            else
                out += texttmp::FromWin1250(QByteArray(1, char(b)));
        }
    }
    return out;
}

namespace {
QString withoutBlanks(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    return t;
}
} // namespace

QString CheckNumberText(const QString& text, double maxValue) {
    const auto v = StrictLocalNumber(withoutBlanks(text));
    if (!v)
        return QStringLiteral("Nem megfelelő érték.");
    if (maxValue >= 0 && *v > maxValue)
        return QStringLiteral("Túl nagy érték. Maximum %1 lehet.")
            .arg(QString::number(static_cast<qlonglong>(maxValue)));
    return {};
}

double TolerantNumber(const QString& text) {
    QString kept;
    for (QChar c : withoutBlanks(text).trimmed())
        if (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.'))
            kept += c;
    const QString sep = QLocale().decimalPoint();
    if (sep == QLatin1String("."))
        kept.replace(QLatin1Char(','), QLatin1Char('.'));
    else
        kept.replace(QLatin1Char('.'), sep);
    const auto v = StrictLocalNumber(kept);
    return v ? *v : 0.0;
}

int QuantityButtonValue(const QString& text) {
    QString kept;
    for (QChar c : text)
        if (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.'))
            kept += c;
    bool ok = false;
    const int n = kept.trimmed().toInt(&ok);
    return ok ? n : 0;
}

DatePeriod ThisWeek(const QDate& today) {
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    return {monday, monday.addDays(6)};
}

DatePeriod ThisMonth(const QDate& today) {
    const QDate first(today.year(), today.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

DatePeriod LastMonth(const QDate& today) {
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    return {first, first.addMonths(1).addDays(-1)};
}

DatePeriod ThisYear(const QDate& today) {
    return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
}

QString CapitalizedMonthName(int month) {
    static const char* names[] = {"Január",     "Február", "Március",  "Április",
                                  "Május",      "Június",  "Július",   "Augusztus",
                                  "Szeptember", "Október", "November", "December"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf8(names[month - 1]);
}
