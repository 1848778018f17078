#pragma once

#include <QString>
#include <QStringList>

struct AppContext;

// A small kitchen on an empty store: waiter 1 "Kati", tables 1..tables
// ("Asztal n"), items 1 "Gulyásleves", 2 "Rántott sajt", 3 "Palacsinta" on
// printer 1, and the station "Meleg konyha" showing printer 1 without paper.
// Returns the station's key.
int SeedKitchen(AppContext& app, int tables = 2);
// A station of the name showing printer 1 without paper; returns its key.
int SaveScreenStation(AppContext& app, const QString& name);

// The till orders qty of the item at the table and sends the run to the
// kitchen, through the flows. Returns the run's key.
qint64 OrderAndSend(AppContext& app, int table, int item, int qty, const QString& remark = {});

// A device token for a kitchen screen of the station, paired through the flows.
QString PairKitchenScreen(AppContext& app, int station);

// What a waiter's phone needs besides: the clock's day opened as shift 1, the
// storno reason 1 "Visszaküldte", and a waiter with the PIN (a new key when
// waiter is 0; the name as given). Returns the waiter's key.
void OpenWaiterDay(AppContext& app);
int SeedWaiterWithPin(AppContext& app, const QString& pin, const QString& name, int waiter = 0);
// A device token for a waiter's phone, paired through the flows.
QString PairWaiterPhone(AppContext& app);
// Printer 1 as a port printer "FILE" (text, 32 characters): its jobs land in
// the file "FILE" of the printing program's working folder. settingsFolder is
// that program's settings folder (Nyomtato.csv is written there).
void WriteFilePrinter(const QString& settingsFolder);
// Printers 1, 2, … as port printers on the ports (a port name or a device
// path) in that order, text, 32 characters.
void WritePortPrinters(const QString& settingsFolder, const QStringList& ports);
