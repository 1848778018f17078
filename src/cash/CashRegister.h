#pragma once

#include "core/BandReport.h"
#include "core/ListSource.h"

#include <QDate>
#include <QStringList>

struct AppContext;

// The movements of the cash register ledger from one date to another, in
// posting order, with the movement's name and multiplier and the waiter's name.
ListQuery CashListQuery(const QDate& from, const QDate& to);

// The title line of the "Kassza" window: "Időszak szűrés: " and the period.
QString CashPeriodTitle(const QDate& from, const QDate& to);

// "Kp berakás" and "Kp kivétel": need the administrator right; ask the amount
// and a remark, then post it (a withdrawal negated). True when a row was
// written; engine errors are shown.
bool DepositCash(AppContext& app);
bool WithdrawCash(AppContext& app);

// The movements of the period as a text list for the receipt printer, ordered
// by date and then by the order column (a column name of cassa).
QStringList CashReportText(AppContext& app, const QString& orderColumn, const QDate& from,
                           const QDate& to);
// The movements of the period as the "qrCassa" report on the 80 mm page: a
// group per date, two lines per movement, the count at the end.
RenderedReport CashReport(AppContext& app, const QString& orderColumn, const QDate& from,
                          const QDate& to);
// Prints the movements: with csiliviliblokk the report (printer 1's printer,
// or the preview), otherwise the text list on printer 1 (through the preview
// when elobbnyomkep is set).
void PrintCashReport(AppContext& app, const QString& orderColumn, const QDate& from,
                     const QDate& to);
