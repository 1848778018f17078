#pragma once

#include "core/Money.h"
#include "core/PaymentKinds.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;

// What the bills of a waiter (or of everyone) took on one payment method,
// and the tips given with it. method 0 with the kind: credit, a room, the
// cash rounding.
struct MethodSum {
    int waiter = -1;
    int method = 0;
    PaymentKind kind = PaymentKind::CashHuf;
    QString name; // the method's name; credit, room, rounding by their kind
    Forint amount;
    Forint tip;
};

// The days (and optionally the shift) whose bills are summed.
struct TenderRange {
    QDate from, to;
    std::optional<int> shift;
};

// The paid bills of the range by paying waiter and method, from the tender
// rows. Bills settled before tenders were recorded read as cash, credit or
// room from the way stored on their lines (no way: cash, on the store's
// first cash method): the days before the first tender from the day
// summaries and the open day's lines, the day of the first tender from the
// lines whose bill has none. Rows of one waiter and method are summed; in
// the order of waiter, then method (credit, room and the rounding last).
std::vector<MethodSum> TenderSumsByWaiter(Database& db, const TenderRange& range);

// The same summed over the waiters (waiter -1).
std::vector<MethodSum> TenderSumsAll(Database& db, const TenderRange& range);

// The rows of one waiter.
std::vector<MethodSum> SumsOfWaiter(const std::vector<MethodSum>& sums, int waiter);

// True when every bill of the sums was paid in forint cash with no tip (an
// old history, a cash-only bar): a list then shows no split at all.
bool OnlyCash(const std::vector<MethodSum>& sums);

// The indented text lines under a waiter (or the list's total): each method
// with what it took, "  fizetési mód nélkül" with what the lines hold more
// than the tenders when that is not 0, then the tips apart ("  Borravaló"
// and each method's tip under it). Amounts right-aligned in amountWidth of a
// line of width. Nothing when there is no row.
QStringList MethodLines(const std::vector<MethodSum>& sums, Forint revenue, int width,
                        int amountWidth);
