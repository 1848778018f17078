#pragma once

#include "cash/TenderPlan.h"
#include "print/GuestBill.h"

#include <QDate>
#include <vector>

struct AppContext;
class Database;

// The bill the tenders pay: the business day and shift, the bill number,
// the table and the paying waiter (the tips are theirs).
struct TenderBill {
    QDate day;
    int shift = 0;
    int billNo = 0;
    int table = 0;
    int waiter = -1;
};

// Books a planned payment inside the caller's unit of work: a fizetes row
// per tender (the rounding one too), stamped now, and one cash book posting
// "F" of what the drawer methods took, for cashWaiter (the table's waiter;
// -1: none), when that is not 0.
void BookTenders(AppContext& app, const PaymentPlan& plan, const TenderBill& bill, int cashWaiter);

// The tender rows of a planned payment alone, inside the caller's unit of
// work, stamped now; correction: the fizetesjavitas row that writes them
// (0: the settlement).
void InsertTenderRows(AppContext& app, const PaymentPlan& plan, const TenderBill& bill,
                      int correction);

// One tender row of a settled bill that stands: written by its settlement or
// a correction and taken back by no counter-row.
struct StandingTender {
    int key = 0; // fizetes
    int method = 0;
    PaymentKind kind = PaymentKind::CashHuf;
    Forint amount;
    Forint tip;
    std::optional<double> euros;
    int waiter = -1;
    int table = 0;
    bool drawer = false; // its money is in the drawer (its method's kasszaba; cash without one)
};
// The standing tenders of a bill of a day and shift, in booking order.
std::vector<StandingTender> LoadStandingTenders(Database& db, const QDate& day, int shift,
                                                int billNo);
// Takes the tenders back inside the caller's unit of work: a counter-row
// per tender (amount, tip and euros negated, ellen its key) for the
// correction, stamped now. Returns what the drawer methods among them had
// taken (the cash book's counter-posting is the caller's).
Forint CounterTenders(AppContext& app, const std::vector<StandingTender>& tenders,
                      const TenderBill& bill, int correction);

// What the bill prints under its total: each method with what was handed
// over on it ("Euró (40.00 €)" for euros), the rounding ("Kerekítés"), the
// tip ("Borravaló") and the change ("Visszajár"). A bill paid whole in cash
// with nothing to round, tip or give back prints none.
std::vector<BillPaymentLine> PaymentLinesOf(const PaymentPlan& plan);

// One tender of a settled bill as it is read back.
struct BillTender {
    int method = 0;
    PaymentKind kind = PaymentKind::CashHuf;
    QString name;
    Forint amount;
    Forint tip;
    std::optional<double> euros;
};

// The tenders of a settled bill of a day and shift, in booking order: those
// that stand after any correction (no counter-row, none taken back). A bill
// settled before tenders were recorded reads as cash, credit or room from
// the way stored on its lines (open day or history), one tender per way;
// lines with no way stored read as cash.
std::vector<BillTender> LoadBillTenders(Database& db, const QDate& day, int shift, int billNo);

// What a copy of a settled bill prints under its total from its stored
// tenders: each method with its amount and tip, the rounding and the tips.
// What was handed over and given back is not kept: a copy prints no change.
// A bill paid whole in cash prints none.
std::vector<BillPaymentLine> PaymentLinesOf(const std::vector<BillTender>& tenders);
