#pragma once

#include "core/DrawerCount.h"
#include "core/Money.h"

#include <QDate>
#include <QStringList>
#include <vector>

struct AppContext;
class Database;

// The card tips one waiter is owed in cash from the drawer.
struct WaiterTip {
    int waiter = -1;
    Forint amount;
};

// What the drawer should hold now, from the cash book and the tenders since
// the last count: the balance the last count left (with none, the balance
// before the cash book's first movement of the day), the movements since by
// kind (the withdrawals negative), and the tips given on methods whose money
// is not in the drawer (cards, SZÉP cards ...), which the drawer pays out to
// the waiters at the count.
struct DrawerState {
    Forint opening;
    Forint cashSales;   // "F": cash tenders, room accounts paid off
    Forint deposits;    // "B"
    Forint withdrawals; // "K", negative
    Forint other;       // every other movement (debt repayments ...)
    std::vector<WaiterTip> cardTips;
    int lastCassa = 0;  // the last cash book row covered
    int lastTender = 0; // the last tender row covered

    Forint cardTipTotal() const;
    // opening + the movements - the card tips owed.
    Forint expected() const;
};

DrawerState ReadDrawerState(Database& db, const QDate& day);

// The lines the count window and the slip show: the opening balance, the
// movements, the card tips, then "Várt készpénz".
std::vector<DrawerFigure> DrawerFigures(const DrawerState& state);

struct DrawerCountResult {
    bool booked = false;
    int key = 0; // the kasszazaras row
    Forint expected;
    Forint counted;
    Forint difference() const { return counted - expected; }
};

// The data-in path of the count: in one unit of work the state is read
// again (it must still expect what the counter confirmed: a sale meanwhile
// refuses the count), the card tips are paid out ("T", one movement per
// waiter, negative), the difference is booked ("Z", counted - expected) and
// the count is stored with its denominations. A refusal or an engine error
// is shown and books nothing.
DrawerCountResult BookDrawerCount(AppContext& app, const DrawerCountInput& count,
                                  Forint confirmedExpected, bool blind);

// "Kasszazárás" at the end of a shift (the day close right, an open day):
// the count window with what the drawer should hold (with VakSzamolas only
// the count), then the expected, counted and the difference to confirm
// ("Nem" goes back to the count, which it keeps), the booking, and the slip
// through the preview on printer 1.
DrawerCountResult CloseDrawer(AppContext& app);

// The printed slip of a stored count.
QStringList DrawerCountSlip(AppContext& app, int key);

// The denominations of a stored count ("3;0;1;...") and back.
QString DenominationText(const DrawerCountInput& count);
DrawerCountInput DenominationsOf(const QString& text);
