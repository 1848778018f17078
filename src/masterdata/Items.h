#pragma once

#include "core/ListSource.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

struct AppContext;
struct TBeall;
class Database;

// The price-list query: live items whose code or name contains the search
// text anywhere, in any letter case, ordered by one of the list's columns.
// The text is bound as a parameter, never spliced into the statement.
ListQuery PriceListQuery(const QString& searchText, const QString& sortField);
// The recipe rows of an item with the collectors' codes and names, by code.
ListQuery RecipeQuery(int cikkazon);
// The distinct non-empty values of a text column of the items ("kategoria",
// "pgepgyujto"), for the edit window's combo boxes.
QStringList ItemColumnValues(Database& db, const QString& column);
// The item row with the key, when it is not deleted; empty otherwise.
QVariantMap ReadItemRow(Database& db, int cikkazon);
// The columns the price list can be sorted by (the grid's columns).
const QStringList& ItemSortFields();

// The values a new item starts with (key excluded).
QVariantMap NewItemValues(const TBeall& beall);

// Rounds to the nearest whole number, halves to the even neighbour. Noise
// of the binary product (450 x 0.7 = 314.99999999999994) does not count.
double RoundHalfEven(double v);

// The text with the suffix, the text cut so that both fit the column width.
QString SmallPortionText(const QString& text, const QString& suffix, int width);

// "Jelenlegiből": the small portion of an item with its recipe copied
// unchanged, in one unit of work. Code + "K", name + " kis adag", each cut to
// fit its column; price x the small-portion ratio rounded halves to even;
// unit, VAT and printers copied; the flags, category and cash-register group
// left empty. A code another item already has is refused (DbError). Returns
// the new key.
int MakeSmallPortion(AppContext& app, int cikkazon);

// Recipe rows. Adding a collector already in the recipe fails with the
// engine's message (DbError).
// A collector is in an item's recipe at most once: a second line is refused
// (DbError with RecipeDuplicateText) before it reaches the database.
bool RecipeHasCollector(Database& db, int cikkazon, int gyujto);
QString RecipeDuplicateText();
void AddRecipeRow(Database& db, int cikkazon, int gyujto, double quantity);
void RemoveRecipeRow(Database& db, int cikkazon, int gyujto);
// "Új sor" of the recipe: the user picks a collector and types its quantity;
// a collector already in the recipe is refused. Returns the added gyujto, or
// -1 when nothing was added.
int AskAndAddRecipeRow(AppContext& app, int cikkazon);

// "tételek száma" and "számított bekerülés" of an item; cost is null for an
// empty recipe.
struct RecipeTotals {
    int count = 0;
    QVariant cost;
};
RecipeTotals ItemRecipeTotals(Database& db, int cikkazon);

// Soft delete: the item leaves the lists, its row and recipe stay.
void SoftDeleteItem(Database& db, int cikkazon);

// Layout of the text lists on printer 1: characters per line, the narrow
// receipt flag and the column gap.
struct TextListLayout {
    int width = 40;
    bool narrow = false;
    QString gap = QStringLiteral(" ");
};

struct PriceListRow {
    QString code;
    QString name;
    double price = 0;
};
// The body of "Árlista" (between the list header and footer).
QStringList PriceListBody(const std::vector<PriceListRow>& rows, const TextListLayout& layout);
// The body of "Bekerülés": every item, deleted ones included, with the cost of
// its recipe at the collectors' current prices.
QStringList CostListBody(Database& db, const TextListLayout& layout);
