#pragma once

#include "print/Printer.h"

#include <QList>

class Database;

// Fills a new, empty data folder with the master data of a small café and
// restaurant, so that a newcomer can take orders at once: tables (one
// take-away, one bar counter that pays at once), waiters with the PINs 1111,
// 2222, 3333, 4444 and 5555, units, categories, storno reasons, the price
// list with VAT rates and printer slots, stock collectors with stock, and the
// recipes that join them. One unit of work; throws DbError.
void FillDemoData(Database& db);

// The demo workstation's printer list: printer 1, the receipt and bar printer,
// and printer 2, the kitchen's, both plain text on the FILE port (a file named
// FILE in the folder pos runs in), so that a demo prints without any printer.
QList<TNyomtato> DemoPrinters();

// The demo's own login, "admin" with the password "admin": made only with
// the demo data, never a built-in one.
inline constexpr const char* kDemoAdmin = "admin";
