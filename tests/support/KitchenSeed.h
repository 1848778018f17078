#pragma once

#include <QString>

struct AppContext;

// A small kitchen on an empty store: waiter 1 "Kati", tables 1..tables
// ("Asztal n"), items 1 "Gulyásleves", 2 "Rántott sajt", 3 "Palacsinta" on
// printer 1, and the station "Meleg konyha" showing printer 1 without paper.
// Returns the station's key.
int SeedKitchen(AppContext& app, int tables = 2);

// The till orders qty of the item at the table and sends the run to the
// kitchen, through the flows. Returns the run's key.
qint64 OrderAndSend(AppContext& app, int table, int item, int qty, const QString& remark = {});

// A device token for a kitchen screen of the station, paired through the flows.
QString PairKitchenScreen(AppContext& app, int station);
