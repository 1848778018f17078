#pragma once

#include "core/DaySummary.h"
#include "core/ListSource.h"

#include <QDate>
#include <QString>
#include <vector>

class Database;

// "Bevételek megoszlása": the turnover of a period by item category.
struct RevenueSlice {
    QString category;
    double amount = 0;
};
// The closed days from the day summaries (or the history), the open day's
// settled lines when it lies in the period; openDay, when given, gets that
// day (invalid when none).
std::vector<RevenueSlice> RevenueByCategory(Database& db, const QDate& from, const QDate& to,
                                            TurnoverSource source = TurnoverSource::Summaries,
                                            QDate* openDay = nullptr);

// "Bevételek megoszlása fizetési módok szerint": the paid bills of a period
// by the method they were paid with (bills settled before tenders were
// recorded as cash, credit or room from their lines), the cash rounding
// left out.
std::vector<RevenueSlice> RevenueByMethod(Database& db, const QDate& from, const QDate& to);

// The line above the chart: the period "yyyy.mm.dd - yyyy.mm.dd" and, when
// the open day (valid) lies in it, that its settled lines are included.
QString RevenuePeriodNote(const QDate& from, const QDate& to, const QDate& openDay);

// The legend text of a slice: its share of the whole in percent and its
// label ("42% ITAL"); 0% when the whole is not above 0.
QString RevenueLegendText(const RevenueSlice& slice, double whole);
