#include "core/DaySummary.h"

#include "core/Database.h"
#include "core/SqlHelpers.h"

#include <tuple>
#include <utility>
#include <vector>

namespace {

struct AspectDef {
    SummaryAspect aspect;
    const char* code;
    const char* column; // the key's column of the order lines
    bool byPaymentWay;  // the way of paying is kept apart
};

const AspectDef kAspects[] = {
    {SummaryAspect::Item, "C", "cikkazon", false},
    {SummaryAspect::Waiter, "P", "pincer", true},
    {SummaryAspect::Table, "A", "asztal", true},
};

const AspectDef& Def(SummaryAspect aspect) {
    for (const AspectDef& d : kAspects)
        if (d.aspect == aspect)
            return d;
    return kAspects[0];
}

// How the lines are grouped: a closing day's lines all share the date and
// mostly the shift, so there the key leads (sorting by the date first only
// makes every comparison longer); the whole history is read in the order of
// its date index.
enum class Grouping { KeyFirst, DateFirst };

// Sums the dated lines of an order-line table into the summaries. The rows go
// in in date order, so a period's rows of one aspect lie together in the table
// (a server's grouping hands them back in hash order otherwise, and a month's
// list then reads pages scattered over the whole history).
void Summarize(Database& db, const QString& lines, Grouping grouping) {
    for (const AspectDef& d : kAspects) {
        const QString column = QLatin1String(d.column);
        const QString key = column + (d.byPaymentWay ? QStringLiteral(", fizmod") : QString());
        const QString byDay = QStringLiteral("datum, muszak");
        const QString groups = grouping == Grouping::KeyFirst ? key + QStringLiteral(", ") + byDay
                                                              : byDay + QStringLiteral(", ") + key;
        db.exec(QStringLiteral("INSERT INTO napforgalom (datum, muszak, szempont, kulcs, fizmod, "
                               "fizetve, torolve, db, osszeg) SELECT datum, muszak, '%1', %2, %3, "
                               "fizetve, torolve, SUM(db), SUM(db*ar) FROM %4 WHERE datum IS NOT "
                               "NULL GROUP BY %5, fizetve, torolve ORDER BY datum, muszak, %2;")
                    .arg(QLatin1String(d.code), column,
                         d.byPaymentWay ? QStringLiteral("fizmod") : QStringLiteral("NULL"), lines,
                         groups));
    }
}

// The open days of a period (nap from and to bound): the lists' open day,
// the guard of its lines and the lookup of a list without rows all read it.
const QString kOpenDaysOfPeriod =
    QStringLiteral("FROM naplezar WHERE lezarva='N' AND nap>=? AND nap<=?");

QDate MonthOf(const QDate& day) {
    return QDate(day.year(), day.month(), 1);
}

// Sums the day rows of the months from first to last (each given by its first
// day) into their month rows, one aspect at a time (each reads the day rows'
// index). With replace the months' rows made before go first.
void SumMonths(Database& db, const QDate& first, const QDate& last, bool replace) {
    for (QDate month = first; month <= last; month = month.addMonths(1)) {
        const QDate end = month.addMonths(1).addDays(-1);
        if (replace)
            db.run(QStringLiteral("DELETE FROM haviforgalom WHERE datum = ?;"), {month});
        for (const AspectDef& d : kAspects)
            db.run(QStringLiteral("INSERT INTO haviforgalom (datum, szempont, kulcs, fizmod, "
                                  "fizetve, torolve, db, osszeg) SELECT ?, szempont, kulcs, "
                                  "fizmod, fizetve, torolve, SUM(db), SUM(osszeg) FROM "
                                  "napforgalom WHERE szempont = ? AND datum >= ? AND datum <= ? "
                                  "GROUP BY szempont, kulcs, fizmod, fizetve, torolve ORDER BY "
                                  "kulcs;"),
                   {month, QLatin1String(d.code), month, end});
    }
}

// The first and the last date of a table's dated rows; invalid when none.
std::pair<QDate, QDate> DatesOf(Database& db, const QString& table) {
    CachedQuery q = db.execCached(
        QStringLiteral("SELECT MIN(datum) AS elso, MAX(datum) AS utolso FROM %1 WHERE datum IS "
                       "NOT NULL;")
            .arg(table));
    if (!q.next() || q.value(0).isNull())
        return {};
    return {DateFromStore(q.value(0)), DateFromStore(q.value(1))};
}

// The turnover of the rows by the way of paying, as keszpenz, hitel, szoba.
QString WaySums(const QString& amount) {
    const QString sum = QStringLiteral("SUM(CASE WHEN fizmod = '%1' THEN %2 ELSE 0 END) AS %3");
    return sum.arg(QStringLiteral("K"), amount, QStringLiteral("keszpenz")) + QStringLiteral(", ") +
           sum.arg(QStringLiteral("H"), amount, QStringLiteral("hitel")) + QStringLiteral(", ") +
           sum.arg(QStringLiteral("S"), amount, QStringLiteral("szoba"));
}

} // namespace

QString SummaryAspectCode(SummaryAspect aspect) {
    return QLatin1String(Def(aspect).code);
}

void SummarizeClosingLines(Database& db) {
    const auto [first, last] = DatesOf(db, QStringLiteral("rendelma"));
    if (!first.isValid())
        return;
    Summarize(db, QStringLiteral("rendelma"), Grouping::KeyFirst);
    RefreshMonthSummaries(db, first, last);
}

void RebuildDaySummaries(Database& db) {
    db.exec(QStringLiteral("DELETE FROM napforgalom;"));
    Summarize(db, QStringLiteral("rendeles"), Grouping::DateFirst);
    // A repair of a store from before the month rows: its version change
    // makes them.
    if (!db.hasTable(QString::fromLatin1(kMonthSummaryTable)))
        return;
    db.exec(QStringLiteral("DELETE FROM haviforgalom;"));
    const auto [first, last] = DatesOf(db, QStringLiteral("napforgalom"));
    if (first.isValid())
        SumMonths(db, MonthOf(first), MonthOf(last), false);
}

void RefreshMonthSummaries(Database& db, const QDate& from, const QDate& to) {
    SumMonths(db, MonthOf(from), MonthOf(to), true);
}

QString DaySummaryRevision() {
    // 2: the rows in date order; 3: the month rows.
    return QStringLiteral("3");
}

QString PeriodTurnoverSums(SummaryAspect aspect, const QDate& from, const QDate& to,
                           QVariantList& params, const TurnoverSumsOptions& options) {
    const AspectDef& d = Def(aspect);
    const QString paid = QStringLiteral("AND fizetve='I' ");
    const QString column = QLatin1String(d.column);
    // Every column summed costs each of the period's rows: a list of
    // quantities sums no amounts.
    const bool amounts = !options.quantitiesOnly;
    // The sums of the order lines of a table (%1 the closed history or the
    // open lines) by the aspect's key.
    QString lineSums = QStringLiteral("SELECT %1 AS kulcs, SUM(db) AS osszdb").arg(column);
    if (amounts)
        lineSums +=
            QStringLiteral(", SUM(db*ar) AS osszar") +
            (d.byPaymentWay ? QStringLiteral(", ") + WaySums(QStringLiteral("db*ar")) : QString());
    lineSums +=
        QStringLiteral(" FROM %1 WHERE datum>=? AND datum<=? AND torolve='N' %2GROUP BY ") + column;
    QString closed;
    if (options.source == TurnoverSource::History) {
        closed = lineSums.arg(QStringLiteral("rendeles"), options.unpaidToo ? QString() : paid);
        params << from << to;
    } else {
        // The whole months of the period from their month rows, the days
        // before the first and after the last whole month from their day
        // rows; a range the period does not need is left out.
        const SummaryRanges r = PeriodSummaryRanges(from, to);
        const auto used = [](const QDate& a, const QDate& b) { return a.isValid() && a <= b; };
        QString columns = QStringLiteral("kulcs, db");
        QString sums = QStringLiteral("SELECT kulcs, SUM(db) AS osszdb");
        if (amounts) {
            columns += QStringLiteral(", osszeg");
            sums += QStringLiteral(", SUM(osszeg) AS osszar");
            if (d.byPaymentWay) {
                columns += QStringLiteral(", fizmod");
                sums += QStringLiteral(", ") + WaySums(QStringLiteral("osszeg"));
            }
        }
        const QString rowsOf =
            QStringLiteral("FROM %1 WHERE szempont='%2' AND %3 AND torolve='N' %4")
                .arg(QStringLiteral("%1"), QLatin1String(d.code), QStringLiteral("%2"),
                     options.unpaidToo ? QString() : paid);
        // A single month or day is asked for as itself: the server plans a
        // prepared statement once for all the periods it will be run for, and
        // it knows how many rows one date has, where for a range it guesses.
        // Days in two ranges stay two ranges: SQLite reads an OR of ranges
        // through the index, not an OR of a range and a date.
        const auto dates = [&params](const QDate& a, const QDate& b, bool single) {
            params << a;
            if (single && a == b)
                return QStringLiteral("datum=?");
            params << b;
            return QStringLiteral("datum>=? AND datum<=?");
        };
        QStringList branches;
        if (used(r.monthsFrom, r.monthsTo))
            branches << rowsOf.arg(QStringLiteral("haviforgalom"),
                                   dates(r.monthsFrom, r.monthsTo, true));
        std::vector<std::pair<QDate, QDate>> dayRanges;
        for (const auto& [a, b] :
             {std::pair{r.headFrom, r.headTo}, std::pair{r.tailFrom, r.tailTo}})
            if (used(a, b))
                dayRanges.emplace_back(a, b);
        if (!dayRanges.empty() || branches.isEmpty()) {
            if (dayRanges.empty()) // nothing to read: the period as it was given
                dayRanges.emplace_back(from, to);
            QStringList days;
            for (const auto& [a, b] : dayRanges)
                days << dates(a, b, dayRanges.size() == 1);
            const QString condition =
                days.size() == 1
                    ? days[0]
                    : QStringLiteral("(") + days.join(QStringLiteral(" OR ")) + QStringLiteral(")");
            branches << rowsOf.arg(QStringLiteral("napforgalom"), condition);
        }
        if (branches.size() == 1) {
            closed = sums + QLatin1Char(' ') + branches[0] + QStringLiteral("GROUP BY kulcs");
        } else {
            QStringList selects;
            for (const QString& b : branches)
                selects << QStringLiteral("SELECT ") + columns + QLatin1Char(' ') + b;
            closed = sums + QStringLiteral(" FROM (") + selects.join(QStringLiteral("UNION ALL ")) +
                     QStringLiteral(") h GROUP BY kulcs");
        }
    }
    if (!options.withOpenDay)
        return QStringLiteral("(") + closed + QStringLiteral(") s ");
    // The open day's row (one at most) leads the join: a period without an
    // open day reads no order line at all. (rendelma has no index by date, so
    // a filter on its dates alone would read every line of the day to find
    // none.)
    const QString open = lineSums.arg(QStringLiteral("(SELECT nap ") + kOpenDaysOfPeriod +
                                          QStringLiteral(" LIMIT 1) nyitott CROSS JOIN rendelma"),
                                      paid);
    params << from << to << from << to;
    if (options.keysMayRepeat)
        return QStringLiteral("(") + closed + QStringLiteral(" UNION ALL ") + open +
               QStringLiteral(") s ");
    QString outer = QStringLiteral("(SELECT kulcs, SUM(osszdb) AS osszdb");
    if (amounts) {
        outer += QStringLiteral(", SUM(osszar) AS osszar");
        if (d.byPaymentWay)
            outer += QStringLiteral(", SUM(keszpenz) AS keszpenz, SUM(hitel) AS hitel, "
                                    "SUM(szoba) AS szoba");
    }
    return outer + QStringLiteral(" FROM (") + closed + QStringLiteral(" UNION ALL ") + open +
           QStringLiteral(") u GROUP BY kulcs) s ");
}

SummaryRanges PeriodSummaryRanges(const QDate& from, const QDate& to) {
    SummaryRanges r;
    // An empty range: a first day after the last.
    const auto none = [](const QDate& d) { return std::pair{d, d.addDays(-1)}; };
    const QDate firstWhole = from.day() == 1 ? from : MonthOf(from).addMonths(1);
    const QDate lastWholeEnd = to.addDays(1).day() == 1 ? to : MonthOf(to).addDays(-1);
    if (from.isValid() && to.isValid() && firstWhole <= lastWholeEnd) {
        r.monthsFrom = firstWhole;
        r.monthsTo = MonthOf(lastWholeEnd);
        std::tie(r.headFrom, r.headTo) =
            firstWhole == from ? none(from) : std::pair{from, firstWhole.addDays(-1)};
        std::tie(r.tailFrom, r.tailTo) =
            lastWholeEnd == to ? none(to) : std::pair{lastWholeEnd.addDays(1), to};
    } else {
        std::tie(r.monthsFrom, r.monthsTo) = none(from);
        r.headFrom = from;
        r.headTo = to;
        std::tie(r.tailFrom, r.tailTo) = none(from);
    }
    return r;
}

QString OpenDayColumn() {
    return QStringLiteral("(SELECT MIN(nap) ") + kOpenDaysOfPeriod +
           QStringLiteral(") AS nyitott_nap");
}

QDate OpenDayOfList(Database& db, const std::optional<QVariant>& column, const QDate& from,
                    const QDate& to) {
    if (!column)
        return OpenDayInPeriod(db, from, to);
    return column->isNull() ? QDate() : DateFromStore(*column);
}

QDate OpenDayInPeriod(Database& db, const QDate& from, const QDate& to) {
    const QVariant v = db.value(
        QStringLiteral("SELECT MIN(nap) ") + kOpenDaysOfPeriod + QLatin1Char(';'), {from, to});
    return v.isValid() && !v.isNull() ? DateFromStore(v) : QDate();
}
