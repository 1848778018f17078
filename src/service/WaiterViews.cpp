/*
 * Reads what the waiter's phone shows, straight from the store with plain queries. LoadWaiterTable
 * loads the whole floor and picks one table from it, so a single table gets the same placement and
 * ready count as the floor. FindItems and ItemsOfCategory share ReadItems, which turns rows into
 * ItemChoice values and caps their number.
 */
#include "service/WaiterViews.h"

#include "core/Database.h"
#include "core/ListSearch.h"
#include "core/RowReader.h"
#include "core/Values.h"
#include "masterdata/ItemPicker.h"
#include "service/ReadyLines.h"

#include <QSqlQuery>

namespace {

// Counts, per table, the rows ReadyOpenLinesFrom selects. A table with none gets no entry, so
// value() gives 0 for it.
QHash<int, int> ReadyLineCounts(Database& db) {
    QHash<int, int> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT r.asztal, COUNT(*)") + ReadyOpenLinesFrom() +
                          QStringLiteral(" GROUP BY r.asztal;"));
    while (q.next())
        out.insert(q.value(0).toInt(), q.value(1).toInt());
    return out;
}

std::vector<ItemChoice> ReadItems(Database& db, const QString& sql, const QVariantList& params) {
    std::vector<ItemChoice> out;
    QSqlQuery q = db.exec(sql, params);
    const RowReader field(q);
    // Reading stops at kMaxItemChoices rows, even when more match.
    while (q.next() && out.size() < size_t(kMaxItemChoices)) {
        ItemChoice c;
        c.id = VarInt(field["cikkazon"]);
        c.code = VarStr(field["cikkszam"]).trimmed();
        c.name = VarStr(field["cikkszam_nev"]).trimmed();
        c.price = VarFloat(field["ar"]);
        // Only the exact value "I" marks an item whose price is typed at each order.
        c.askPrice = VarStr(field["kellar"]) == QLatin1String("I");
        out.push_back(c);
    }
    return out;
}

} // namespace

WaiterFloor LoadWaiterFloor(Database& db) {
    WaiterFloor f;
    f.tables = LoadFloorPlan(db);
    ArrangeUnplaced(f.tables);
    f.readyLines = ReadyLineCounts(db);
    return f;
}

// Builds the whole floor to find one table; false when asztal is not among the floor's tables.
bool LoadWaiterTable(Database& db, int asztal, FloorTable& table, int& readyLines) {
    const WaiterFloor f = LoadWaiterFloor(db);
    for (const FloorTable& t : f.tables)
        if (t.board.asztal == asztal) {
            table = t;
            readyLines = f.readyLines.value(asztal);
            return true;
        }
    return false;
}

QSet<int> SentOrderLines(Database& db, int asztal) {
    QSet<int> out;
    // Sent means printed ('I') among the table's unpaid, undeleted lines.
    QSqlQuery q = db.exec(QStringLiteral("SELECT rendelesazon FROM rendelma WHERE asztal = ? AND "
                                         "fizetve = 'N' AND torolve = 'N' AND nyomtatva = 'I';"),
                          {asztal});
    while (q.next())
        out.insert(q.value(0).toInt());
    return out;
}

std::vector<ItemChoice> FindItems(Database& db, const QString& search) {
    const ListQuery q = ItemPickerQuery(search, QStringLiteral("cikkszam"));
    return ReadItems(db, q.sql, q.params);
}

std::vector<ItemChoice> ItemsOfCategory(Database& db, const QString& category) {
    return ReadItems(db,
                     QStringLiteral("SELECT cikkazon, cikkszam, cikkszam_nev, ar, kellar FROM "
                                    "cikkszam WHERE torolve = 'N' AND kategoria = ? ORDER BY "
                                    "cikkszam, cikkazon;"),
                     {category});
}

std::vector<ItemCategory> ItemCategories(Database& db) {
    // Category names are read first, so a code with no kategoria row, or with a blank name, falls
    // back to the code itself.
    QHash<QString, QString> names;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT kategoria, kategoria_nev FROM kategoria;"));
        while (q.next())
            names.insert(q.value(0).toString(), VarStr(q.value(1)).trimmed());
    }
    std::vector<ItemCategory> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT kategoria FROM cikkszam WHERE torolve = "
                                         "'N' AND kategoria IS NOT NULL ORDER BY kategoria;"));
    while (q.next()) {
        const QString code = VarStr(q.value(0)).trimmed();
        // A blank category code after trimming is skipped.
        if (code.isEmpty())
            continue;
        const QString name = names.value(code);
        out.push_back({code, name.isEmpty() ? code : name});
    }
    return out;
}

std::vector<StornoReason> StornoReasons(Database& db) {
    std::vector<StornoReason> out;
    // The reasons come ordered by name, not by key.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT storno, storno_nev FROM storno ORDER BY storno_nev;"));
    while (q.next())
        out.push_back({q.value(0).toInt(), VarStr(q.value(1)).trimmed()});
    return out;
}

QString WaiterName(Database& db, int pincer) {
    return VarStr(db.value(QStringLiteral("SELECT pincer_nev FROM pincer WHERE pincer = ?;"),
                           {pincer}))
        .trimmed();
}
