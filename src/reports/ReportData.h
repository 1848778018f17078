#pragma once

#include "core/BandReport.h"
#include "core/DaySummary.h"
#include "core/ListSource.h"
#include "core/RowReader.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class Database;
struct AppContext;

// What a report or list was asked for: nothing, a period, or a day and shift.
struct ReportParams {
    enum Kind { None, Period, DayShift };
    Kind kind = None;
    QDate from;
    QDate to;
    QDate day;
    int shift = 1;
    // Where the closed days' turnover of the period lists comes from.
    TurnoverSource source = TurnoverSource::Summaries;

    static ReportParams period(const QDate& from, const QDate& to) {
        return {Period, from, to, {}, 1};
    }
    static ReportParams dayShift(const QDate& day, int shift) {
        return {DayShift, {}, {}, day, shift};
    }
};

// The open business day; today while no day is open.
QDate OpenDay(const AppContext& app);

// Asks the parameters of a report with the period dialog (preset from one
// month before the open day to the open day) or the day-and-shift dialog
// (preset to the open day and shift 1). False when cancelled.
bool AskReportParams(AppContext& app, ReportParams& params);

// Runs the list's statement and hands every row to f as it is read, keeping
// none: a list over a long period never holds its rows twice (read and text).
void ForEachRow(Database& db, const ListQuery& query,
                const std::function<void(const RowReader&)>& f);

// The rows of a list for a band report: dates read back from the store.
ReportRows ToReportRows(const ListRows& rows, const QStringList& dateFields = {});

// A waiter's name in the turnover lists: lines of waiter 0 and of waiters
// deleted since have no name in pincer and still count.
QString WaiterName(const QVariant& waiter, const QVariant& name);

// The text lines of the parameters: a period as "yyyy.mm.dd - yyyy.mm.dd", a
// day as "yyyy.mmmm.dd" with its shift ("1. műszak").
QString PeriodText(const ReportParams& p,
                   const QString& datePattern = QStringLiteral("yyyy.mm.dd"));
QString DayText(const QDate& day);
QString ShiftText(int shift);

// The header lines of a list that adds the open day's settled lines (the
// day is not closed, so they are not in the day summaries yet):
// "+ nyitott nap yyyy.mm.dd" and "kifizetett tételei"; none for an invalid day.
QStringList OpenDayLines(const QDate& day);

// The header lines of a list that reads only the closed days' lines while
// the open day lies in its period: "Nincs benne a nyitott" and
// "nap (yyyy.mm.dd)"; none for an invalid day.
QStringList OpenDayLeftOutLines(const QDate& day);

// Amounts of the text lists: "######0" right-aligned to width.
QString TextAmount(const QVariant& v, int width,
                   const QString& pattern = QStringLiteral("######0"));
