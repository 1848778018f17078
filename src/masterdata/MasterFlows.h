#pragma once

#include <QString>
#include <QVariantMap>
#include <vector>

struct AppContext;
class Database;

// The rows a new guest table starts with (key excluded: it is assigned when
// the row is posted).
QVariantMap NewGuestTableValues();

// True while the current day's order table has lines (paid or not) on the table.
bool TableHasCurrentDayLines(Database& db, int asztal);

// "Sor törlése" of the tables list: refused while the table has lines of the
// current day; otherwise, when confirmed, the row is marked deleted and kept.
// True when the row was deleted.
bool DeleteGuestTable(AppContext& app, int asztal);

// "Sor törlése" of the units, categories, waiters and storno reasons lists:
// when confirmed, the row is deleted. Nothing checks rows that refer to it.
// A row still used elsewhere (a unit of items or stock collectors) is deleted
// only after a warning that says by what.
bool DeleteRowPhysically(AppContext& app, const QString& table, const QString& keyColumn, int key);
// "12 cikk és 3 raktári gyűjtő": what uses the row; empty when nothing does.
QString RowUsageText(Database& db, const QString& table, int key);

// A waiter's row as the edit window posts it: name as typed, the PIN cleaned
// like order entry cleans it (CleanPin, so that it can be typed there) and
// stored only as its keyed digest (see WaiterPins.h; an older slow hash is
// dropped). An empty PIN keeps the stored one of an existing waiter (it is
// never shown, so an untouched field is empty).
QVariantMap WaiterValues(Database& db, const QString& name, const QString& typedPin, bool isNew);
// Before a waiter is written: false, after "Ezt a PIN kódot már egy másik
// pincér használja.", when another waiter has the typed PIN (waiter: the
// edited waiter's key, -1 for a new one). An empty PIN is always free.
bool WaiterPinFree(AppContext& app, const QString& typedPin, int waiter);

// The place of a table's box on the floor layout.
struct TablePlace {
    int asztal = 0;
    int l = 20;
    int t = 20;
    int w = 200;
    int h = 200;
    QString name;
};

// Every table, deleted ones included, ordered by key.
std::vector<TablePlace> LoadTablePlaces(Database& db);
// Writes l, t, w, h of every given table in one unit of work.
void SaveTablePlaces(Database& db, const std::vector<TablePlace>& places);
