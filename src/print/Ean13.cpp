/*
 * Forms the EAN-13 digits of a cash-register barcode for a bill group. It also turns 13 digits
 * into either a 95-module bar string or text for a barcode font. The first digit selects, through
 * the parity table, whether each left-half digit uses its L code or its G code; the right half
 * always uses R codes. Both outputs are empty unless given exactly 13 ASCII digits.
 */
#include "print/Ean13.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Parity of digits 2-7 by the first digit: A (odd, L code) or B (even, G code).
const char* const kParity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                 "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// L codes (set A); the G code is the R code reversed, the R code the L code inverted.
const char* const kLCode[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                "0110001", "0101111", "0111011", "0110111", "0001011"};

// Inverts each module of the digit's L code.
QString RCode(int d) {
    QString r = QString::fromLatin1(kLCode[d]);
    for (QChar& c : r)
        c = c == QLatin1Char('1') ? QLatin1Char('0') : QLatin1Char('1');
    return r;
}

QString GCode(int d) {
    QString r = RCode(d);
    std::reverse(r.begin(), r.end());
    return r;
}

// isDigit alone would accept digits of other scripts; the unicode check keeps only 0–9.
bool AllDigits(const QString& s, int count) {
    if (s.size() != count)
        return false;
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    return true;
}

} // namespace

std::optional<QString> BillBarcodeDigits(const QString& prefix, const QString& group,
                                         double amount) {
    const QString p = prefix.trimmed();
    if (!AllDigits(p, 2))
        return std::nullopt;
    QString g = group;
    // Everything except digits, commas and dots is dropped. If the rest does not parse as an
    // integer (for example empty or "1,5"), group 0 is used.
    g.remove(QRegularExpression(QStringLiteral("[^0-9,.]")));
    bool ok = false;
    int groupNo = g.trimmed().toInt(&ok);
    if (!ok)
        groupNo = 0;
    const double whole = std::nearbyint(amount);
    if (groupNo < 0 || groupNo > 9999 || whole < 0 || whole > 99999)
        return std::nullopt;
    // The twelve digits are 2 of prefix, 4 of group, a 0 and 5 of whole amount, e.g. "21" + "0003"
    // + "0" + "01234".
    const QString twelve = p + QStringLiteral("%1").arg(groupNo, 4, 10, QLatin1Char('0')) +
                           QLatin1Char('0') +
                           QStringLiteral("%1").arg(qint64(whole), 5, 10, QLatin1Char('0'));
    return twelve + QString::number(Ean13CheckDigit(twelve));
}

int Ean13CheckDigit(const QString& twelveDigits) {
    int sum = 0;
    int weight = 3;
    // Weights 3 and 1 alternate from the rightmost digit. For 210003001234 the sum is 36, so the
    // check digit is 4.
    for (qsizetype i = twelveDigits.size() - 1; i >= 0; --i) {
        sum += twelveDigits.at(i).digitValue() * weight;
        weight = weight == 3 ? 1 : 3;
    }
    return (10 - sum % 10) % 10;
}

QString Ean13Modules(const QString& digits) {
    if (!AllDigits(digits, 13))
        return {};
    const int first = digits.at(0).digitValue();
    // Start guard, six left digits of 7 modules, centre guard, six right digits, end guard: 3 + 42
    // + 5 + 42 + 3 = 95 modules.
    QString m = QStringLiteral("101");
    for (int i = 1; i <= 6; ++i) {
        const int d = digits.at(i).digitValue();
        m += kParity[first][i - 1] == 'A' ? QString::fromLatin1(kLCode[d]) : GCode(d);
    }
    m += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i)
        m += RCode(digits.at(i).digitValue());
    m += QStringLiteral("101");
    return m;
}

QString Ean13FontText(const QString& digits) {
    if (!AllDigits(digits, 13))
        return {};
    const int first = digits.at(0).digitValue();
    QString t = digits.left(1);
    for (int i = 1; i <= 6; ++i) {
        const int d = digits.at(i).digitValue();
        // Left digits become letters offset from 'A' or 'K' by parity, and right digits letters
        // from 'a'. A '*' goes between the halves and a '+' at the end.
        t += QChar((kParity[first][i - 1] == 'A' ? 'A' : 'K') + d);
    }
    t += QLatin1Char('*');
    for (int i = 7; i <= 12; ++i)
        t += QChar('a' + digits.at(i).digitValue());
    t += QLatin1Char('+');
    return t;
}
