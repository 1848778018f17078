#pragma once

#include "core/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct AppContext;
class Database;

// One line of the day summary ("Napi összesítő"): its section, its name, a
// count where it has one (bills, lines) and the amount.
struct DaySummaryLine {
    QString section;
    QString label;
    std::optional<int> count;
    Forint amount;
};

// The summary of a day from its lines in the history (rendeles: the day
// close builds it once the day's lines are there), its tenders and its
// drawer counts:
//   "Forgalom ÁFA kulcsonként": the paid lines by their item's VAT rate (the
//     default rate where the item has none), then "Összes forgalom";
//   "Fizetési módok": the bills by method (bills before tenders read from
//     their lines' way), the rounding included: they add up to the revenue;
//   "Borravaló": the tips by method, then by waiter, and their sum;
//   "Kedvezmény, szervizdíj": the paid discount and service-charge lines
//     (kedvsor, szervsor) with their count;
//   "Sztornó": the deleted lines, count and sum;
//   "Számlák": the number of bills, the first and the last bill number;
//   "Kasszazárás": per count of the day its shift's expected, counted cash
//     and the difference;
//   "Javítások, sztornózott számlák": the corrections of payment methods and
//     the cancelled bills of the day, from DayCorrectionLines.
std::vector<DaySummaryLine> BuildDaySummary(AppContext& app, const QDate& day);

// The lines the corrections and cancellations of settled bills add to the
// day summary. The settled bills cannot be corrected or cancelled yet, so
// there are none; those flows fill this section from their log.
std::vector<DaySummaryLine> DayCorrectionLines(Database& db, const QDate& day);

// Keeps the summary of the day (napiosszesito), replacing one kept before:
// a day closed again in a further shift gets the summary of the whole day.
void StoreDaySummary(Database& db, const QDate& day, const std::vector<DaySummaryLine>& lines);
// The kept summary of a day; empty when none was kept.
std::vector<DaySummaryLine> LoadDaySummary(Database& db, const QDate& day);

// The summary as a text list for printer 1: header "Napi összesítő", the
// day, each section with its lines, footer.
QStringList DaySummaryText(AppContext& app, const QDate& day,
                           const std::vector<DaySummaryLine>& lines);

// "Napi összesítő" from the menu: asks a day (the last kept one first) and
// prints its kept summary through the preview; a day with none kept says so.
void ReprintDaySummary(AppContext& app);
