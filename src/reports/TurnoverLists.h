#pragma once

#include "core/DaySummary.h"

#include <QDate>
#include <QString>
#include <QStringList>

struct AppContext;

// The turnover lists built as text for the receipt printer: each starts with
// the common list header (the title), the parameter lines centred and an
// empty line, then the rows, an empty line and the total line, and ends with
// the common footer. They count paid, not deleted lines (the storno list only
// deleted ones); waiter 0 and deleted waiters keep their lines under a
// placeholder name.
// The period lists read the day summaries of the closed days and add the
// open day's settled lines when the open day lies in the period (the header
// then says so); the history source gives the same text from every line.
enum class PeriodList { ByWaiter, ByItem, ByCategory };
QStringList PeriodListText(AppContext& app, PeriodList list, const QDate& from, const QDate& to,
                           TurnoverSource source = TurnoverSource::Summaries);
QStringList ItemDayListText(AppContext& app, const QDate& day, int shift);
QStringList WaiterDetailListText(AppContext& app, const QDate& day, int shift);
QStringList StornoListText(AppContext& app, const QDate& from, const QDate& to);
// Discounts (kedvsor) or service charges (szervsor) of the open day from
// rendelma, or of a closed day and shift from rendeles.
enum class ChargeKind { Discount, Service };
QStringList ChargesNowText(AppContext& app, ChargeKind kind);
QStringList DiscountsDayText(AppContext& app, const QDate& day, int shift);
// Service charges of a period, paid and unpaid, with a subtotal per waiter
// whose sum is above 0.
QStringList ServicePeriodText(AppContext& app, const QDate& from, const QDate& to);

// The main window's list actions by name (aNyomForgPincerIdo, aNyomForgCikkIdo,
// aNyomKatIdoszak, aNyomForgCikk, aNyomForgPincerReszl, aNyomStorno,
// aKedvOssz1, aKedvOssz2, aSzervizdijMost, aSzervizdijIdoszak): asks the
// parameters (a cancel ends silently), refuses a day and shift not yet
// closed with "Ez a nap még nincs lezárva", and prints the list on printer 1
// through the preview. False for an unknown name. The rights check belongs to
// the caller.
bool RunTurnoverList(AppContext& app, const QString& action);
QStringList TurnoverListActions();

// The period list of the open day, which the "current" reports print once
// the open shift is closed.
void PrintOpenDayPeriodList(AppContext& app, PeriodList list);
