#pragma once

#include "cash/TenderPlan.h"
#include "core/PaymentInput.h"

#include <QDate>
#include <QString>
#include <optional>

struct AppContext;

// The owner's corrections of a settled bill of the open day, each logged in
// fizetesjavitas with the login code, the time and the reason; nothing is
// deleted: the tenders it takes back get counter-rows, the cash book a
// counter-posting. Bills paid on credit or to a room are not corrected here.

// A settled bill of the open day: its business day, shift and number.
struct SettledBillRef {
    QDate day;
    int shift = 0;
    int billNo = 0;
};

struct BillCorrectionResult {
    bool ok = false;
    QString message;      // Hungarian, when not ok
    int correction = 0;   // the fizetesjavitas row written
    PaymentPlan plan;     // a payment correction: the tenders booked now
    bool printed = false; // a cancel: the storno bill went to the printer
};

// "Fizetés javítása": the methods of the bill as they should have been.
struct PaymentCorrectionRequest {
    SettledBillRef bill;
    PaymentInput payment;
    QString reason;
    // The bill total the owner was shown; a bill changed meanwhile books nothing.
    std::optional<Forint> expectedTotal;
};

// One unit of work: the bill's settled lines and standing tenders read, the
// payment planned against its total (PlanPayment with the active methods and
// the day's rate), a "J" row logged, a counter-row for every standing
// tender and a row for every new one (both with the log row's key), the
// cash book's counter-posting "F" of what the drawer methods had taken and
// the posting of what they take now (none when both are the same), and the
// lines' way of paying set anew; the bill's HELYESBITO summary for NTAK
// (service/NtakOutbox.h). Refused, with nothing booked (message): no
// right, no open day, no reason, no such settled bill of the open day, a
// bill on credit or to a room, a changed total, a refused payment, an
// engine error.
BillCorrectionResult CorrectBillPayment(AppContext& app, const PaymentCorrectionRequest& request);

// "Számla sztornó": what becomes of the bill's lines.
enum class CancelledLines {
    BackOnTable, // open again on their table, to be paid again
    Voided,      // only deleted (stornoed) on the bill
};

struct BillCancelRequest {
    SettledBillRef bill;
    CancelledLines lines = CancelledLines::BackOnTable;
    QString reason;
    std::optional<Forint> expectedTotal;
};

// One unit of work: the bill's settled lines and standing tenders read, an
// "S" row logged with the bill's lines as they were, a counter-row for every
// standing tender, the cash book's counter-posting "F" of what the drawer
// methods had taken, the bill's SZTORNO summary for NTAK
// (service/NtakOutbox.h), the stock the lines took given back, and the bill's
// lines voided (so the bill keeps its lines and its number); lines that go
// back to the table are open copies of them (marked sent to the kitchen,
// the table marked occupied). After the commit
// the "SZTORNÓ" bill prints: the lines and the total negated, the original
// bill's number, the reason and the tenders taken back; a printing failure
// is shown and the cancel stays booked. Refused as CorrectBillPayment.
BillCorrectionResult CancelSettledBill(AppContext& app, const BillCancelRequest& request);

// The menu entries: the right, the open day, a bill of the open day chosen
// from the last ones settled (not on credit or to a room), then
// "Fizetés javítása": the payment window with the bill's total and the
// reason; "Számla sztornó": what becomes of the lines, the reason and a
// confirmation whose default is "Nem". A refusal is shown; a cancel anywhere
// changes nothing.
void AskCorrectBillPayment(AppContext& app);
void AskCancelSettledBill(AppContext& app);
