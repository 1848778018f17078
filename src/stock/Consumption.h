#pragma once

struct AppContext;

// Takes a sold quantity of an item off the stock of the collectors in its
// recipe: each tracked, live collector loses recipe quantity x quantity sold.
// Missing, deleted and untracked collectors are skipped; stock may go
// negative. All collectors of the item change in one unit of work.
void ConsumeStock(AppContext& app, int cikkazon, double quantity);
