#pragma once

#include <QHash>

struct AppContext;
class Database;

// Guests change tables, part of a party moves on with some of the items, or
// another waiter takes a table over. Lines keep their identity, day, shift,
// waiter, price, remark and kitchen marks when they move.

// "Vendég átül": the target is chosen from the table list (positioned on the
// table); every line of the table with the bill number rendeles (0: the open
// bill), deleted ones included, moves there; the table is freed and the target
// marked occupied, in one unit of work; then "Kész.". Returns the target, or
// -1 when nothing moved (cancelled, refused while the lines are locked or no
// day is open, or an engine error, which is shown).
int MoveGuests(AppContext& app, int asztal, int rendeles);

// "Tobrin": the waiter chosen from the waiter list becomes the table's
// waiter; lines already entered keep theirs. True when one was chosen.
bool SetTableWaiter(AppContext& app, int asztal);

// "Megbont": the target is chosen from the table list, then the split window
// shows the table's open lines for the pieces that go. The whole transfer is
// one unit of work (TransferSplit); when the table's open lines are no longer
// the ones shown (another till or a phone added, stornoed, moved or split one
// meanwhile) nothing moves and the waiter is told that the order changed; an
// error is shown and leaves both tables exactly as they were. The lines stay locked while it runs.
// Returns the target, or -1 when nothing was done.
int SplitBill(AppContext& app, int asztal);

// The transfer of a split, inside the caller's unit of work, over the table's
// open live lines as they are now; atvisz gives the pieces typed per line key
// (a line not in it: 0). A line moves when the pieces equal its quantity (a
// line of 0 with nothing typed too); it is split when they lie between 0 and
// the quantity with its sign: it keeps the rest and a copy with the pieces
// goes to the target; otherwise it stays. The target is marked occupied; the
// source keeps its mark. Throws DbError.
void TransferSplit(AppContext& app, int from, int to, const QHash<int, int>& atvisz);

// Splits pieces off an open line inside the caller's unit of work: the line
// keeps the rest, and a copy of it with the pieces (same day, shift, waiter,
// price, remark and kitchen marks) goes to the table to (which may be its
// own); the kitchen's row is split the same way. The pieces must lie
// strictly between 0 and the line's quantity, with its sign. Returns the
// copy's key. Throws DbError.
int SplitOffLine(AppContext& app, int key, int pieces, int to);
