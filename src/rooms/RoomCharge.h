#pragma once

class Database;

// Charges a table's open, not deleted order lines to a room, inside the
// caller's unit of work (the settlement's): one szobarendel row per table,
// date, shift, waiter and item with the summed quantity and value, unpaid,
// carrying the settlement's bill number; keys numbered on from the highest
// one, read inside the unit. The room's balance grows by the sum, which is
// returned. Throws DbError when no guest stays in the room any more (another
// till may have let the guest leave since the room was chosen).
double ChargeTableToRoom(Database& db, int szoba, int asztal, int billNo);
