/*
 * Gathers the data and texts for a revenue-share chart of a period. Category slices come from the
 * period's item turnover sums joined to the items. Method slices come from the all-waiter tender
 * sums. RevenueByCategory takes the open day from the first row it reads and passes it to
 * OpenDayOfList. Its result is what RevenuePeriodNote expects as openDay, and RevenueLegendText
 * turns each slice into a percentage label against the chart's whole.
 */
#include "reports/RevenueShare.h"

#include "core/Database.h"
#include "core/DaySummary.h"
#include "core/Format.h"
#include "core/RowReader.h"
#include "reports/TenderSums.h"

#include <QSqlQuery>
#include <cmath>

std::vector<RevenueSlice> RevenueByCategory(Database& db, const QDate& from, const QDate& to,
                                            TurnoverSource source, QDate* openDay) {
    // The day summaries per item (and the open day's settled lines); only
    // the sums meet the items. The open day comes with the rows. The chart is
    // asked for again with other periods: prepared once per connection.
    QVariantList params{from, to};
    const QString sums = PeriodTurnoverSums(SummaryAspect::Item, from, to, params,
                                            {true, false, source, false, true});
    CachedQuery q = db.execCached(
        QStringLiteral("SELECT ") + OpenDayColumn() +
            QStringLiteral(", cikkszam.kategoria, SUM(s.osszar) AS osszar FROM ") + sums +
            QStringLiteral("INNER JOIN cikkszam ON (s.kulcs = cikkszam.cikkazon) "
                           "GROUP BY cikkszam.kategoria ORDER BY 2;"),
        params);
    const RowReader field(q.query());
    std::vector<RevenueSlice> out;
    // Holds the first row's nyitott_nap; it stays empty when the query returns no rows, and
    // OpenDayOfList then gets nullopt.
    std::optional<QVariant> open;
    while (q.next()) {
        if (!open)
            open = field["nyitott_nap"];
        out.push_back({field["kategoria"].toString(), field["osszar"].toDouble()});
    }
    // The open day is only worked out when the caller passes a pointer, so a chart without a note
    // skips that lookup.
    if (openDay)
        *openDay = OpenDayOfList(db, open, from, to);
    return out;
}

std::vector<RevenueSlice> RevenueByMethod(Database& db, const QDate& from, const QDate& to) {
    std::vector<RevenueSlice> out;
    // No shift is given, so every shift of the days counts; rounding rows are dropped, so the
    // chart has no slice for them.
    for (const MethodSum& m : TenderSumsAll(db, {from, to, std::nullopt}))
        if (m.kind != PaymentKind::Rounding)
            out.push_back({m.name, m.amount.toDouble()});
    return out;
}

QString RevenueLegendText(const RevenueSlice& slice, double whole) {
    // The amount's share in percent, e.g. 420 of a whole of 1000 gives 42; a whole of 0 or less
    // gives 0 instead of dividing by it.
    const double percent = whole > 0 ? slice.amount * 100 / whole : 0;
    return FormatNumber(percent, QStringLiteral("#0%")) + QLatin1Char(' ') + slice.category;
}

QString RevenuePeriodNote(const QDate& from, const QDate& to, const QDate& openDay) {
    const QString pattern = QStringLiteral("yyyy.mm.dd");
    QString out = FormatDate(from, pattern) + QStringLiteral(" - ") + FormatDate(to, pattern);
    // A default, invalid QDate means no open day lies in the period, and the note is only the date
    // range.
    if (openDay.isValid())
        out += QStringLiteral(", a nyitott nap (%1) eddig kifizetett tételeivel együtt")
                   .arg(FormatDate(openDay, pattern));
    return out;
}
