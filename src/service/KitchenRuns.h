#pragma once

#include <QString>
#include <QtGlobal>

struct AppContext;
struct KitchenRun;

// The till's side of sending to the kitchen, through the dialogs: the paper
// tickets of a send, their reprint, a storno ticket and the sends a stopped
// till left behind. The rules themselves are the flows of KitchenFlow.h.

// Sends the table's new lines to the kitchen: takes them into a run, prints
// the ticket of each printer whose stations want paper, and marks sent the
// lines whose tickets printed (and the lines that need none). When a ticket
// is not printed (its preview closed, its printer given up) the waiter is
// asked whether to discard it: yes marks its lines sent all the same, no
// leaves them unsent for the next send. Engine errors are shown.
void PrintKitchenTickets(AppContext& app, int asztal);

// The printing half of a send, for a run already taken (TakeKitchenRun):
// the tickets printed, the waiter asked about the ones that did not print,
// the run finished. Returns the number of lines left unsent for the next
// send (0: every line reached the kitchen).
int SendKitchenRun(AppContext& app, const KitchenRun& run);

// Inside the unit of work that took the run: a run that needs no paper
// (every printer it names serves screens only, or it names none) is finished
// there with every line, and run is emptied. A run with paper tickets whose
// other lines a screen shows is split: those lines are finished there, so
// they reach the screen with the commit, and run is replaced by a new run of
// the paper lines; unless a screen shows a paper line too, when the run is
// left whole, as is any other run with paper. Throws DbError when the run
// cannot be finished.
void FinishPaperlessRun(AppContext& app, KitchenRun& run);

// "Konyhai blokk újra": the tickets of the table's last sent run printed
// again (from the store, so after a restart too); nothing is marked. False
// (and the waiter is told) when there is none.
bool ReprintKitchenTickets(AppContext& app, int asztal);

// A storno of an order line the kitchen has: the "STORNÓ" ticket of the line
// on the printers that had it. The waiter is told when it does not print;
// false then.
bool PrintStornoTicket(AppContext& app, int rendelesazon, int asztal);

// At start-up: each send that was taken but never finished (the program
// stopped before its tickets printed) is offered for printing now; declined,
// its lines go back to unsent and leave with the table's next send.
void OfferUnfinishedKitchenRuns(AppContext& app);

// A program without a waiter at the till (posweb), at start-up and whenever
// it sees one: each run left unfinished longer than kAbandonedRunSeconds (its
// program stopped between taking and printing) and not printing here is
// printed now; a ticket that does not print leaves its lines unsent for the
// table's next send, and the waiter's phone shows them. Returns the number of
// runs handed on. Throws DbError.
int HandOnAbandonedKitchenRuns(AppContext& app);

// Whether this program is printing the run now (SendKitchenRun between its
// start and the run's end).
bool KitchenRunPrinting(qint64 runId);

// What a waiter is told of a run taken but not printed: "nem nyomtatott
// blokk".
QString UnfinishedRunMessage();
