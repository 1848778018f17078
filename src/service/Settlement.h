#pragma once

#include "cash/Tenders.h"
#include "print/GuestBill.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct AppContext;
class Database;
struct OrderLine;

// How a cash settlement ends for the table.
enum class CashSettlement {
    FreeTable, // "Fizet,szabad": the guests leave
    KeepTable, // "Fizet, asztal még nem szabad": they pay and stay
    AtOnce,    // a pay-at-once table right after its order: no confirmation
};

struct SettlementResult {
    bool settled = false;
    int billNo = -1;
    double total = 0;
    // The settled bill per cash-register group, then "Össz:" (for the grid).
    std::vector<std::pair<QString, double>> groupTotals;
    // With "Kapott összeg" on: the change to give back for what was handed over.
    std::optional<double> change;
    // The bill went to the printer (a table with nothing to bill prints none).
    bool printed = true;
    // Refused because the table's open lines are no longer the ones shown:
    // their total now. Nothing was booked.
    std::optional<double> changedTotal;
};

// What the waiter was shown of a table's open bill when settling it: the open
// lines on screen (rendelesazon; deleted lines are not shown) and their
// total. A settlement books exactly these: when the table's open lines
// differ (a line added, stornoed, moved or split by another till or a phone
// meanwhile) it is refused and books nothing, so that no change is given and
// no money booked from a total nobody saw.
struct ShownBill {
    QList<int> lines;
    double total = 0;
};
// The shown bill of lines as the order view reads them (LoadOrderLines).
ShownBill ShownBillOf(const std::vector<OrderLine>& lines);
// The table's open bill as the order view would show it now.
ShownBill ReadShownBill(Database& db, int asztal);
// The refusal of a settlement whose table changed: "Az asztal rendelése
// időközben megváltozott…" with the total now and the one shown.
QString BillChangedMessage(double shownTotal, double totalNow);

// The cash settlement of a table whose open bill the waiter was shown. The
// questions come first (the confirmation with vankerdes, the paying waiter's
// PIN with pincerbuksza); then one unit of work reads the table's open lines
// once, refuses when they are not the shown ones (BillChangedMessage) and,
// from exactly those lines, takes
// the sold quantities off stock, books the bill as one cash tender rounded to
// 0 or 5 forints (and the rounding as a tender of its own), posts that cash
// to the cash register for the table's waiter, gives the lines (deleted ones
// too, by their keys) the day's
// next bill number and marks them paid, and frees the table. A line another
// till adds meanwhile stays open for the next bill; an engine error leaves
// everything as it was. The bill is printed after the commit: a printing
// failure is shown and the settlement stays booked (the reprint remains).
// A table with nothing to bill is still freed: "Nincs nyomtatható tétel.".
// With "Kapott összeg" set (KapottOsszeg), after those questions the amount
// the guest handed over is asked against the shown total when there is
// something to pay; less than its cash total is refused and asked again, a
// cancel stops the settlement, and the change to give back comes back in the
// result.
SettlementResult SettleInCash(AppContext& app, int asztal, const ShownBill& shown,
                              CashSettlement how = CashSettlement::FreeTable);

// Whether SettleInCash asks the waiter anything before it books (the
// confirmation, the paying waiter's PIN, the amount handed over) on an open
// day; a window shows the table freshly read while it asks.
bool CashSettlementAsks(const AppContext& app, CashSettlement how);

// "Hitelre": the confirmation (vankerdes), the paying waiter (pincerbuksza),
// then the customer from the customers list; then, in one unit of work as for
// cash, the stock consumption, the bill total posted as the customer's debt
// with the bill's full text, the bill number, the marked lines and the freed
// table; refused as for cash when the open lines are not the shown ones. The
// bill, with "Hitelre: " and the customer's name, prints after the commit. A
// cancelled question changes nothing.
SettlementResult SettleOnCredit(AppContext& app, int asztal, const ShownBill& shown);

// "Szobára": the confirmation (vankerdes), the paying waiter (pincerbuksza),
// then a room with a guest from the rooms list; then, in one unit of work as
// for cash, the stock consumption, the table's open lines charged to the room
// (one row per item group carrying the bill number, the room's balance
// raised; refused when the guest has left meanwhile), the bill number, the
// marked lines and the freed table; refused as for cash when the open lines
// are not the shown ones. The bill, with "Szobaszám: " and the room's name,
// prints after the commit. A cancelled question changes nothing.
SettlementResult SettleToRoom(AppContext& app, int asztal, const ShownBill& shown);

// The table being settled, read once inside the settlement's unit of work.
struct SettledTable {
    QString name;
    int waiter = -1; // the table's own waiter; -1 when it has none
};

// The steps every way of settling shares. A way asks its own questions
// between BeginSettlement and SettleTable, and books the money in its post.
struct SettlementWay {
    BillMode mode = BillMode::Cash;
    QString name; // the customer's or the room's name on the bill
    // Books the bill's total where this way puts the money. Runs inside the
    // settlement's unit of work, after the stock consumption, only when the
    // bill has rows, with the bill number the lines are about to get; a
    // DbError from it undoes the whole settlement.
    std::function<void(AppContext& app, const BillLines& bill, const SettledTable& table,
                       int billNo)>
        post;
    // The way of paying stored on the lines (fizmod), asked inside the unit
    // of work after the post; none: by mode.
    std::function<QString()> lineWayOf;
    // What the bill prints under its total, asked after the commit (the
    // post has planned the payment by then); none: nothing.
    std::function<std::vector<BillPaymentLine>()> paymentLines;
    bool freeTable = true; // false: the guests stay ("Fizet, asztal még nem szabad")
    // "Részfizetés": the pieces paid per open line key (lines not in it stay
    // open). A line paid in part is split in the same unit of work: it keeps
    // the rest, and a copy with the pieces is settled. A part that takes
    // every open line whole is the whole bill (deleted lines and freeTable
    // included); otherwise the table stays as it is. None: the whole table.
    std::optional<QHash<int, int>> part;
    // Re-marks every table with open lines occupied after freeing this one.
    bool remarkOccupied = false;
    // Runs last inside the settlement's unit of work with the bill number, the
    // total and the group totals (empty: nothing was billed); a device's
    // operation id is stored here. A DbError from it undoes the whole
    // settlement.
    std::function<void(AppContext& app, const SettlementResult& result)> record;
};

// The bill the tenders of a settlement pay: the open business day and shift,
// the bill number, the table and the paying waiter (the table's own without
// one).
TenderBill TenderBillOf(const AppContext& app, const BillLines& bill, const SettledTable& table,
                        int billNo, int payer);

// The questions every way starts with: nothing when the lines are locked or
// the day is closed, the confirmation "Valóban kifizetteted?" when
// askConfirmation and vankerdes are set, the paying waiter's PIN with
// pincerbuksza. False stops the settlement; payer receives the paying waiter
// (-1 without pincerbuksza).
bool BeginSettlement(AppContext& app, bool askConfirmation, int& payer);

// One unit of work: reads the table's open lines once; when they are not the
// shown ones (the whole table's, also when a part is paid) it books nothing, shows
// BillChangedMessage and returns the total now in changedTotal. Otherwise, from exactly those
// lines, it takes the sold quantities off stock, runs the way's post, gives the lines (deleted ones
// too) the day's next bill number and marks them paid (with the paying waiter
// when there is one), and frees the table. The bill prints after the commit:
// when it does not print, the settlement stays booked, the waiter is told so
// and offered to print it again (a declined offer leaves printed false); an
// engine error is shown and leaves everything as it was. A table with nothing
// to bill is still settled and freed: "Nincs nyomtatható tétel.".
SettlementResult SettleTable(AppContext& app, int asztal, int payer, const ShownBill& shown,
                             const SettlementWay& way);

// The cash settlement after its questions: SettleTable with the cash tender
// (rounded to 0 or 5 forints) booked and posted to the cash register for the
// table's waiter; record runs inside its unit of
// work (SettlementWay::record).
SettlementResult
SettleCash(AppContext& app, int asztal, int payer, const ShownBill& shown, CashSettlement how,
           const std::function<void(AppContext& app, const SettlementResult& result)>& record = {});

// "Utolsó lista újranyomtatás": the last bill of this workstation again, by its
// number and without its deleted lines; before the first settlement (since
// the start or the day close) the table's open lines as a pro-forma bill.
// Books nothing.
void ReprintLastBill(AppContext& app, int asztal);

// One settled bill of the open day, as the reprint list names it.
struct SettledBill {
    int billNo = 0;
    QString tableName;
    double total = 0;
    BillMode mode = BillMode::Cash; // from the lines' way of paying (fizmod)
    QString name;                   // a room bill: the room's name
    QDate day;                      // the business day and shift it was settled in
    int shift = 0;
};
// The last count bills settled since the day was opened, newest first; bills
// of deleted lines only are left out.
std::vector<SettledBill> LastSettledBills(Database& db, int count);

// "Számla újranyomtatása": one of the last bills of the open day, chosen from
// a list, printed again by its number as it was settled (a credit or room bill
// marked so, the room named); books nothing. "Nincs újranyomtatható számla."
// when there is none.
void ReprintSettledBill(AppContext& app);

// "Számla előnézet": the table's open lines as a pro-forma bill marked as
// such, any time; books nothing.
void PrintProFormaBill(AppContext& app, int asztal);

// "Leülnek": the table is marked occupied.
void SeatGuests(AppContext& app, int asztal);
