#pragma once

#include <QList>

struct AppContext;
class Database;

// Takes a sold quantity of an item off the stock of the collectors in its
// recipe: each tracked, live collector loses recipe quantity x quantity sold.
// Missing, deleted and untracked collectors are skipped; stock may go
// negative. All collectors of the item change in one unit of work.
void ConsumeStock(AppContext& app, int cikkazon, double quantity);

// The same for a whole bill at once: the open order lines (rendelma keys) are
// taken off stock by one statement, each collector losing the sum of recipe
// quantity x quantity over the lines that are not deleted. Call it inside the
// settlement's unit of work.
void ConsumeBillStock(Database& db, const QList<int>& lineKeys);

// The reverse for a cancelled bill: what the lines that are not deleted took
// off stock goes back, inside the caller's unit of work.
void ReturnBillStock(Database& db, const QList<int>& lineKeys);
