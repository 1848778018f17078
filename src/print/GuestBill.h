#pragma once

#include "core/Money.h"
#include "print/PrinterOutput.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class Database;
struct AppContext;

// One row of a guest bill: the lines of one item at one price, taken by one
// waiter on one day, summed.
struct BillRow {
    QDate datum;
    double ar = 0;
    QString cikkNev;
    int cikkazon = 0;
    QString pincerNev;
    QString csoport; // cash-register group (pgepgyujto)
    double afakulcs = 0;
    QString mertNev;
    double osszdb = 0;
    double osszar = 0;
};

// The lines a bill is made of: the keys of every line read (deleted ones
// included, they are settled too) and the rows of the lines that count.
struct BillLines {
    int asztal = 0;
    // The table's name and own waiter (-1: none), read with the lines.
    QString tableName;
    int tableWaiter = -1;
    QList<int> keys;
    QList<int> liveKeys;       // the keys of the lines that are not deleted
    std::vector<BillRow> rows; // by item key
    double total = 0;
    bool hasRows() const { return !rows.empty(); }
};

// Per cash-register group, the gross amount of the rows, then "Össz:" and the
// total: what the waiter rings up on the cash register.
std::vector<std::pair<QString, double>> BillGroupTotals(const BillLines& bill);

// The table's open lines (fizetve 'N'), read once.
BillLines LoadOpenBillLines(Database& db, int asztal);
// The table's open lines with these keys (at most BoundKeys::kMaxBoundKeys),
// read once: part of a table's bill.
BillLines LoadOpenBillLinesOf(Database& db, int asztal, const QList<int>& keys);
// The settled, not deleted lines of one bill number of the current day.
BillLines LoadBillLinesByNumber(Database& db, int rendeles);
// The same bill with its quantities and amounts turned negative: what a
// storno bill prints.
BillLines NegatedBill(BillLines bill);

// How the bill is paid; credit and room bills name the customer or the room.
// A pro-forma is no bill: it shows what the table has consumed so far. A
// storno bill takes a settled bill back; its name says which and why.
enum class BillMode { Cash = 0, Credit = 1, Room = 2, ProForma = 3, Storno = 4 };

// One line of what the guest paid with, printed under the total:
// "Bankkártya 5 000", "Borravaló 500", "Visszajár 500".
struct BillPaymentLine {
    QString label;
    Forint amount;
};

// The text of the guest bill for the receipt printer: header, title, the
// rows (normal layout, or two short lines on a narrow receipt), the total,
// the euro line, the payment lines, the warning lines, the date, the waiter,
// the greetings and the footer.
QStringList GuestBillText(const AppContext& app, const BillLines& bill, const QString& tableName,
                          BillMode mode = BillMode::Cash, const QString& name = {},
                          const std::vector<BillPaymentLine>& payment = {});

// Prints the bill of these lines on printer 1 without preview: as text, or
// with csiliviliblokk as the bill report (80 mm, or 60 mm with keskenyblokk)
// titled by the bill number. Printing failures are shown to the user; the
// result says whether it printed.
PrintResult PrintGuestBill(AppContext& app, const BillLines& bill, int billNo,
                           BillMode mode = BillMode::Cash, const QString& name = {});
// The same with the table's name already read (the settlement has it) and
// what the guest paid with.
PrintResult PrintGuestBill(AppContext& app, const BillLines& bill, const QString& tableName,
                           int billNo, BillMode mode, const QString& name,
                           const std::vector<BillPaymentLine>& payment = {});
