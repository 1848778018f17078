/*
 * Runs single-value queries through Database, returning the caller's default when the result is
 * NULL. It also builds SQL literals, rewrites query text kept as one clause per line, and converts
 * dates and times between Qt types and the store's ISO text. The query helpers differ only in how
 * they convert db.value's result. The clause helpers edit the caller's line list in place and
 * return it joined with newlines.
 */
#include "core/SqlHelpers.h"

#include "core/Database.h"

#include <QSqlQuery>
#include <algorithm>
#include <iterator>

int NextId(Database& db, const QString& column, const QString& table) {
    // An empty table argument reuses the column name as the table name.
    const QString t = table.isEmpty() ? column : table;
    // Both names are spliced into the statement text, because identifiers cannot be bound as
    // parameters, so they are checked first.
    RequireIdentifier(column);
    RequireIdentifier(t);
    const QVariant v = db.value(QStringLiteral("SELECT MAX(%1) AS maxid FROM %2;").arg(column, t));
    // MAX over an empty table is NULL, giving 0 + 1 = 1; a highest id of 41 gives 42.
    return (v.isNull() ? 0 : v.toInt()) + 1;
}

void ExecSql(Database& db, const QString& sql, const QVariantList& params) {
    db.run(sql, params);
}

int SqlInt(Database& db, const QString& sql, int def, const QVariantList& params) {
    const QVariant v = db.value(sql, params);
    return v.isNull() ? def : v.toInt();
}

double SqlFloat(Database& db, const QString& sql, double def, const QVariantList& params) {
    const QVariant v = db.value(sql, params);
    return v.isNull() ? def : v.toDouble();
}

QDateTime SqlDateTime(Database& db, const QString& sql, const QDateTime& def,
                      const QVariantList& params) {
    const QVariant v = db.value(sql, params);
    if (v.isNull())
        return def;
    const QString s = v.toString();
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    // When the full date-time parse fails, the first ten characters are tried as a date at
    // midnight.
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    // Text that neither parse accepts yields def, never an invalid QDateTime.
    return dt.isValid() ? dt : def;
}

QString SqlStr(Database& db, const QString& sql, const QString& def, const QVariantList& params) {
    const QVariant v = db.value(sql, params);
    return v.isNull() ? def : v.toString();
}

QString RecPosText(int recordCount, int currentRecord) {
    return QStringLiteral("%1: %2").arg(recordCount).arg(currentRecord);
}

QString SqlDateLit(const QDate& d) {
    return QLatin1Char('\'') + DateToStore(d) + QLatin1Char('\'');
}

QString DateToStore(const QDate& d) {
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    // The hand-built text below has room for exactly four year digits, so invalid dates and years
    // outside 1..9999 go through Qt's formatting instead.
    if (!d.isValid() || year < 1 || year > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    // Each digit is computed arithmetically and zero-padded: year 2010, month 7, day 5 gives
    // "2010-07-05".
    const char16_t text[] = {char16_t(u'0' + year / 1000),
                             char16_t(u'0' + year / 100 % 10),
                             char16_t(u'0' + year / 10 % 10),
                             char16_t(u'0' + year % 10),
                             u'-',
                             char16_t(u'0' + month / 10),
                             char16_t(u'0' + month % 10),
                             u'-',
                             char16_t(u'0' + day / 10),
                             char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar*>(text), std::size(text));
}

QString SqlFloatLit(double v) {
    // With 15 significant digits in 'g' form, 0.1 gives "0.1" rather than a long binary expansion.
    return QString::number(v, 'g', 15);
}

namespace {

QString replaceFirstStarting(QStringList& lines, const QString& keyword, const QString& newLine,
                             bool append) {
    for (QString& line : lines) {
        // Leading spaces and keyword case are ignored. Only the first matching line changes, and
        // with no match the text comes back unchanged.
        if (line.trimmed().toUpper().startsWith(keyword)) {
            // Append adds the text with no separator, so AppendWhere callers supply their own
            // leading space, e.g. " AND b = 2".
            line = append ? line + newLine : newLine;
            break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString SetOrderBy(QStringList& lines, const QString& column) {
    return replaceFirstStarting(lines, QStringLiteral("ORDER"),
                                QStringLiteral("ORDER BY ") + column + QLatin1Char(';'), false);
}

QString SetWhere(QStringList& lines, const QString& condition) {
    return replaceFirstStarting(lines, QStringLiteral("WHERE"),
                                QStringLiteral("WHERE ") + condition, false);
}

QString AppendWhere(QStringList& lines, const QString& text) {
    return replaceFirstStarting(lines, QStringLiteral("WHERE"), text, true);
}

QDate DateFromStore(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    // Text values are cut to ten characters, so "2010-12-31 08:15:00" reads as 31 December 2010.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QTime TimeFromStore(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    const QString s = v.toString();
    // Stored times are "HH:mm:ss" text: read digit by digit (the lists and
    // the order view read one per line; the pattern parser is slow). Anything
    // else goes through the parser below.
    const auto digit = [&s](int i) {
        const char16_t c = s.at(i).unicode();
        return c >= u'0' && c <= u'9' ? int(c - u'0') : -1;
    };
    // The fast path needs colons at indices 2 and 5 and digits elsewhere: "08:15:30" gives 8, 15,
    // 30.
    if (s.size() >= 8 && s.at(2) == QLatin1Char(':') && s.at(5) == QLatin1Char(':')) {
        const int d[6] = {digit(0), digit(1), digit(3), digit(4), digit(6), digit(7)};
        if (std::all_of(std::begin(d), std::end(d), [](int x) { return x >= 0; })) {
            const QTime quick(d[0] * 10 + d[1], d[2] * 10 + d[3], d[4] * 10 + d[5]);
            // An out-of-range time such as "25:00:00" is invalid here and falls through to the
            // parsers below.
            if (quick.isValid())
                return quick;
        }
    }
    QTime t = QTime::fromString(s.left(8), QStringLiteral("HH:mm:ss"));
    // Texts holding only hours and minutes, like "08:15", are read from their first five
    // characters.
    if (!t.isValid())
        t = QTime::fromString(s.left(5), QStringLiteral("HH:mm"));
    return t;
}
