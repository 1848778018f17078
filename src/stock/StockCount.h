#pragma once

#include "core/Rights.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

struct AppContext;

// The right the stock count needs: it overwrites the whole book stock.
inline constexpr Right kStockRight = Right::Admin;
// The right the stock movements (receipts, write-offs) need: whoever keeps
// the stock collectors books a delivery.
inline constexpr Right kStockMovementRight = Right::Stock;

class Database;

// The stock count: the counted quantities of the live collectors are typed
// next to their book stock (the ujdb column), printed with the differences and
// then written over the book stock.

struct CountRow {
    int gyujto = -1;
    QString code;
    QString name;
    QString unit;
    double book = 0;               // db
    std::optional<double> counted; // ujdb; empty when cleared
};

// The columns the count can be sorted by (not the unit: a looked-up name).
enum class CountOrder { Code, Name, Book, Counted };

// Opening the count: every live collector's count starts from its book stock
// (one unit of work). False after an error shown to the user.
bool StartStockCount(AppContext& app);
// The live collectors in the order. Throws DbError.
std::vector<CountRow> ReadStockCount(Database& db, CountOrder order);
// Reads a typed count: blanks ignored, "," or "." as the decimal separator;
// empty text is a cleared count. False when the text is not a number.
bool ReadCountText(const QString& text, std::optional<double>& counted);
// Keeps a typed count (empty: cleared) in ujdb. A count below 0 or above the
// largest stock quantity is refused. False after an error shown.
bool StoreCountedStock(AppContext& app, int gyujto, std::optional<double> counted);

// Closing the window while counts typed in it are not applied: asks whether
// to discard them (default "Nem"). True when the window may close; no
// question without typed counts.
bool ConfirmDiscardCount(AppContext& app, int typedCount);

// "Frissítés végrehajtása": after confirmation, the book stock of each counted
// collector becomes its count, in one unit of work. Only the collectors given
// are written: those whose count was typed in this window. A collector not
// counted keeps its book stock, with the sales booked since the count began.
// True when applied.
bool ApplyStockCount(AppContext& app, const std::vector<std::pair<int, double>>& counts);

// The printout of the rows with their differences (book - counted).
QStringList StockCountPrintLines(AppContext& app, const std::vector<CountRow>& rows);
// "Nyomtat": through the preview to printer 1.
void PrintStockCount(AppContext& app, const std::vector<CountRow>& rows);
