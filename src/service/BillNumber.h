#pragma once

class Database;

// The number of the next bill: one more than the largest number of the open
// day's lines (1 on an empty day), read from the end of the index of
// rendelma.rendeles, so it costs the same on a quiet and on a busy day. Call
// it inside the settlement's unit of work: the unit's write lock keeps two
// tills from taking the same number.
int NextBillNumber(Database& db);
