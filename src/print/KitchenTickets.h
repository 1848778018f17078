#pragma once

#include "print/PrinterOutput.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class Database;
struct AppContext;

// One order line on its way to the kitchen, with its item's printer slots.
struct KitchenLine {
    int rendelesazon = 0;
    QString cikkszam;
    QString cikkNev;
    int db = 0;
    QString megjegyzes;
    bool knyom = false; // already through a text ticket run
    QString ports[4];   // port1..port4: "1".."4", "0" for no printer
    bool isForPrinter(int n) const;
};

// The table's lines that no ticket run has handled yet: open, not deleted,
// nyomtatva 'N', in the order they were taken.
std::vector<KitchenLine> LoadDueKitchenLines(Database& db, int asztal);
// The lines with these keys, in the order they were taken (a reprint).
std::vector<KitchenLine> LoadKitchenLinesByKey(Database& db, const QList<int>& keys);

// The text ticket of printer n: the lines for that printer that have not been
// through a text run (knyom 'N'), laid out for width characters (24 at least).
// A heading ("STORNÓ") stands large above the table. Empty when no line is for
// printer n.
QStringList KitchenTicketText(const AppContext& app, const std::vector<KitchenLine>& lines, int n,
                              int width, const QString& tableName, const QString& heading = {});

// The tickets of one send of a table: for each of printers 1..4 not in skip,
// a ticket with the lines whose item names that printer (as text tickets
// through the preview, or as report tickets with csiliviliblokk). When a
// printer fails, the waiter may at once try again on the same or another
// printer. Returns the printers whose ticket had lines but was not printed
// (the preview closed, or the printer failed and was given up). tableName:
// the table's name as the caller read it; read here when empty.
QList<int> PrintKitchenRun(AppContext& app, int asztal, const std::vector<KitchenLine>& lines,
                           const QList<int>& skip, const QString& heading = {},
                           const QString& tableName = {});

// After a failed print: the waiter chooses among the defined printers (the
// failed one first) to try again. The printer number, or -1 to give up.
int AskRetryPrinter(AppContext& app, int failed);
