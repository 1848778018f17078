#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

class Database;

// The day summaries (table napforgalom): the lines of every closed day and
// shift summed three ways, one row per day, shift, aspect and key, with the
// paid and deleted flags kept apart (so every list can apply the condition it
// applies to the lines) and the quantity and the amount (db * ar):
//   'C' per item (kulcs = cikkazon),
//   'P' per waiter (kulcs = pincer) and way of paying (fizmod),
//   'A' per table (kulcs = asztal) and way of paying.
// The aspects are summed apart on purpose: one row per day, item, waiter and
// table together would hold nearly one row per line on a busy day, and a
// year's list by item would read as many rows as from the history.
// A key may have several rows for one day and shift (a day closed in
// parts); readers always sum.
// The month summaries (table haviforgalom) hold the same sums per calendar
// month (datum the month's first day, no shift), made from the day rows
// whenever a month's day rows change.
inline constexpr const char* kDaySummaryTable = "napforgalom";
inline constexpr const char* kMonthSummaryTable = "haviforgalom";
enum class SummaryAspect { Item, Waiter, Table };
QString SummaryAspectCode(SummaryAspect aspect);

// The day close: sums the open lines (rendelma, those with a date) into the
// summaries. Run it in the day close's unit of work, before the lines go.
void SummarizeClosingLines(Database& db);

// Sums the whole history (rendeles) into the summaries again, dropping what
// they held: for a history written by other means than the day close (the
// version change of an older store, an import, a repair). Run it inside the
// caller's unit of work.
void RebuildDaySummaries(Database& db);

// Makes the month rows of every month from the one of `from` to the one of
// `to` again from their day rows: after day rows of those months came or
// went. Run it inside the caller's unit of work.
void RefreshMonthSummaries(Database& db, const QDate& from, const QDate& to);

// How a period is read from the summaries: its whole months from the month
// rows (monthsFrom..monthsTo, the months' first days), the days before the
// first whole month (head) and after the last (tail) from the day rows. A
// range that is not needed is empty (its first day after its last).
struct SummaryRanges {
    QDate monthsFrom, monthsTo;
    QDate headFrom, headTo;
    QDate tailFrom, tailTo;
};
SummaryRanges PeriodSummaryRanges(const QDate& from, const QDate& to);

// The store value that says which definition of the summaries the store's
// rows were made by; the version change rebuilds them when it differs.
inline constexpr const char* kDaySummaryRevisionName = "napforgalom";
QString DaySummaryRevision();

// The derived table "s" of a period's paid, not deleted turnover per key of
// the aspect, with the columns kulcs, osszdb, osszar (and keszpenz, hitel,
// szoba for the waiter and table aspects): the closed days from the
// summaries and, when withOpenDay, the settled lines of the open day (still
// in rendelma) when one lies in the period (the statement finds that out
// itself). The parameters are appended to params.
// With unpaidToo the closed days' lines not deleted count whether paid or
// not (the consumption of stock); the open day's count only once settled.
// The closed days' turnover is read from the summaries; the history source
// reads the same sums from every line (the reference the summaries are
// checked against).
// With quantitiesOnly "s" has kulcs and osszdb alone: the amounts are not
// summed at all.
// With keysMayRepeat a key may have two rows in "s", the closed days' and the
// open day's, for a caller that adds its rows up anyway (a GROUP BY over "s",
// or rows of one key read one after the other): they are not summed twice.
enum class TurnoverSource { Summaries, History };
struct TurnoverSumsOptions {
    bool withOpenDay = false;
    bool unpaidToo = false;
    TurnoverSource source = TurnoverSource::Summaries;
    bool quantitiesOnly = false;
    bool keysMayRepeat = false;
};
QString PeriodTurnoverSums(SummaryAspect aspect, const QDate& from, const QDate& to,
                           QVariantList& params, const TurnoverSumsOptions& options = {});

// The open day when one lies in the period (from <= day <= to): its settled
// lines are still in rendelma, and the lists add them. Invalid otherwise.
QDate OpenDayInPeriod(Database& db, const QDate& from, const QDate& to);

// A column "nyitott_nap" for a list's select list: the open day of the period
// as OpenDayInPeriod finds it (null when none), read with the list's rows
// instead of by a statement of its own. It takes the parameters from and to,
// ahead of the rest of the statement's. OpenDayOfList gives the day from the
// first row's value (column), or asks the store when the list had no rows.
QString OpenDayColumn();
QDate OpenDayOfList(Database& db, const std::optional<QVariant>& column, const QDate& from,
                    const QDate& to);
