/*
 * Finds and filters rows by typed text, ignoring case and accents through FoldForSearch. In
 * memory, LocatePrefix scans a column's values for the first that begins with the text. In SQL,
 * ContainsPattern turns the text into a LIKE pattern, and LikeContains or FoldedContains give the
 * condition it is bound to.
 */
#include "core/ListSearch.h"

#include "core/SearchFold.h"

namespace {

bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QString numberText(const QVariant& v) {
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace

// Lower-casing first lets one range check and one accented list cover both cases.
bool IsTypeToSearchKey(QChar c) {
    const QChar l = c.toLower();
    if ((l >= QLatin1Char('0') && l <= QLatin1Char('9')) ||
        (l >= QLatin1Char('a') && l <= QLatin1Char('z')))
        return true;
    static const QString accented = QStringLiteral("áéíóöőúüű");
    return accented.contains(l);
}

int LocatePrefix(const QVector<QVariant>& values, const QString& text) {
    // An empty text matches the first row, even a null one; only an empty list gives -1.
    if (text.isEmpty())
        return values.isEmpty() ? -1 : 0;
    const QString wanted = FoldForSearch(text);
    bool numberOk = false;
    // The text is read as a number with a comma taken as a decimal point: "12,5" parses, so
    // numberWanted is "12.5" and a Double 12.55 ("12.55") matches.
    QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&numberOk);
    const QString numberWanted = QString(text).replace(QLatin1Char(','), QLatin1Char('.'));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        if (v.isNull())
            continue;
        // Numeric values are only ever compared as numbers, so "ab" can never match 125.
        if (isNumeric(v)) {
            if (numberOk && numberText(v).startsWith(numberWanted))
                return i;
            continue;
        }
        if (FoldForSearch(v.toString()).startsWith(wanted))
            return i;
    }
    return -1;
}

QString ContainsPattern(const QString& text) {
    QString escaped;
    for (const QChar c : FoldForSearch(text)) {
        // The folded text "a_b" becomes the pattern "%a\_b%", so "_" matches only itself.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString LikeContains(const QString& expr) {
    return expr + QStringLiteral(" LIKE ? ESCAPE '\\'");
}

QString FoldedContains(const QString& column) {
    return LikeContains(FoldedSql(column));
}
