/*
 * Shared helpers of the reports: the open day, the parameter dialogs, streaming of query rows,
 * conversion of list rows to band report rows, and the text pieces used in headers and amounts.
 */
#include "reports/ReportData.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"

#include <QSqlQuery>
#include <cmath>
#include <utility>

QDate OpenDay(const AppContext& app) {
    // BusinessDate is used only while a day is open.
    return app.state.HasOpenDay() ? app.state.BusinessDate : app.clock.today();
}

bool AskReportParams(AppContext& app, ReportParams& params) {
    switch (params.kind) {
    case ReportParams::None:
        return true;
    case ReportParams::Period:
        // Only fields left invalid are preset, so dates the caller already set are kept; otherwise
        // to becomes the open day and from one month earlier.
        if (!params.to.isValid())
            params.to = OpenDay(app);
        if (!params.from.isValid())
            params.from = params.to.addMonths(-1);
        return app.ui.AskPeriod(params.from, params.to);
    case ReportParams::DayShift:
        if (!params.day.isValid())
            params.day = OpenDay(app);
        return app.ui.AskDayAndShift(params.day, params.shift);
    }
    // Reached only for a kind value outside the enum, which counts as cancelled.
    return false;
}

void ForEachRow(Database& db, const ListQuery& query,
                const std::function<void(const RowReader&)>& f) {
    // The lists run the same statements again and again with other periods:
    // prepared once per connection, on the server that saves two round trips.
    CachedQuery q = db.execCached(query.sql, query.params);
    // One reader over the cached query serves every row; f sees each row while it is current.
    const RowReader row(q.query());
    while (q.next())
        f(row);
}

ReportRows ToReportRows(const ListRows& rows, const QStringList& dateFields) {
    ReportRows out;
    out.reserve(size_t(rows.size()));
    for (const auto& row : rows.rows) {
        QVariantMap m;
        for (int c = 0; c < rows.fields.size(); ++c) {
            const QString& f = rows.fields[c];
            // Listed date fields are converted with DateFromStore; every other value is copied as
            // read.
            m[f] = dateFields.contains(f) ? QVariant(DateFromStore(row[c])) : row[c];
        }
        out.push_back(std::move(m));
    }
    return out;
}

QString WaiterName(const QVariant& waiter, const QVariant& name) {
    // A null or empty name falls back to the waiter's number.
    if (!name.isNull() && !name.toString().isEmpty())
        return name.toString();
    const int n = waiter.toInt();
    // Waiter 0 gives "Nincs pincér"; waiter 5 with no name gives "5. pincér (törölt)".
    return n == 0 ? QStringLiteral("Nincs pincér") : QStringLiteral("%1. pincér (törölt)").arg(n);
}

QString PeriodText(const ReportParams& p, const QString& datePattern) {
    return FormatDate(p.from, datePattern) + QStringLiteral(" - ") + FormatDate(p.to, datePattern);
}

QString DayText(const QDate& day) {
    return FormatDate(day, QStringLiteral("yyyy.mmmm.dd"));
}

QString ShiftText(int shift) {
    return QString::number(shift) + QStringLiteral(". műszak");
}

QString TextAmount(const QVariant& v, int width, const QString& pattern) {
    // The value is converted to a double before formatting, then padded on the left to the width.
    return RightAlign(FormatNumber(v.toDouble(), pattern), width);
}

QStringList OpenDayLines(const QDate& day) {
    // An invalid day yields no lines, so a caller can pass one when the open day is not in its
    // period.
    if (!day.isValid())
        return {};
    return {QStringLiteral("+ nyitott nap ") + FormatDate(day, QStringLiteral("yyyy.mm.dd")),
            QStringLiteral("kifizetett tételei")};
}

QStringList OpenDayLeftOutLines(const QDate& day) {
    if (!day.isValid())
        return {};
    return {QStringLiteral("Nincs benne a nyitott"),
            QStringLiteral("nap (") + FormatDate(day, QStringLiteral("yyyy.mm.dd")) + ')'};
}
