#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

struct AppContext;
class Database;

// What an item is for the NTAK data supply: main and sub category, the unit
// and the amount in that unit per piece sold (0.04 litre for a shot). The
// names and values are those of core/NtakCodes.h.
struct NtakMapping {
    QString mainCategory; // ntakfokat
    QString subCategory;  // ntakalkat
    QString unit;         // ntakegyseg
    QVariant amount;      // ntakmennyiseg; null when not set

    bool hasPair() const { return !mainCategory.isEmpty() || !subCategory.isEmpty(); }
    bool operator==(const NtakMapping&) const = default;
};

// The mapping of an item as it is reported. The pair is the item's own when
// it has one, otherwise that of its category (the "Kategóriák" row whose name
// is the item's category code, ignoring case and spaces around it); unit and
// amount likewise, and one piece (DARAB, 1) when neither sets a unit. An
// amount not set with a unit counts as 1.
NtakMapping EffectiveNtakMapping(const NtakMapping& own, const NtakMapping& category);

// Why an item cannot be reported, in Hungarian; empty when it can: a missing
// or invalid pair, an unknown unit, an amount that is not positive, a VAT
// rate that has no NTAK code.
QString NtakMappingProblem(const NtakMapping& effective, double vatRate);
// The same without the VAT rate.
QString NtakMappingProblem(const NtakMapping& effective);

// Why an edit window cannot write a mapping of an item or a category, in
// Hungarian; empty when it can. All four may be empty (the item inherits);
// a pair is given whole and valid, a unit is known, an amount positive.
// values: the row with the columns ntakfokat, ntakalkat, ntakegyseg,
// ntakmennyiseg.
QString NtakMappingRefusal(const QVariantMap& values);

// A live item with its own, its category's and its reported mapping.
struct ItemNtak {
    int cikkazon = 0;
    QString code;
    QString name;
    QString category;
    double vatRate = 0;
    NtakMapping own;
    NtakMapping effective;
    QString problem; // empty when the item can be reported
};

// The live items by code; with onlyProblems those that cannot be reported.
std::vector<ItemNtak> LoadItemNtak(Database& db, bool onlyProblems);
// The reported mapping of one item (deleted ones too: old bills name them);
// the item need not exist (an empty own mapping then).
NtakMapping ItemNtakMapping(Database& db, int cikkazon);
// The reported mappings of several items at once, by key (an unknown key
// is left out).
QHash<int, NtakMapping> ItemNtakMappings(Database& db, const QList<int>& items);

// "NTAK besorolás": writes the pair to every item given, and the unit with
// its amount when a unit is given (otherwise they keep theirs), in one unit
// of work. The mapping must pass NtakMappingRefusal and have a pair (throws
// DbError with the reason otherwise).
void SetItemsNtakMapping(Database& db, const std::vector<int>& items, const NtakMapping& mapping);

// "tétel: hiba" lines of the items that cannot be reported, at most `limit`
// of them, and "... és még N tétel" after them.
QStringList NtakProblemLines(const std::vector<ItemNtak>& items, int limit);

// The first start after the upgrade that added the mapping lists the items
// without a valid one in an information box and points to "NTAK besorolás";
// later starts say nothing. True when the list was shown.
bool ListUnmappedItemsOnce(AppContext& app);
// The same list at any time (the data supply switched on); true when shown.
bool ListUnmappedItems(AppContext& app);
