#include "stock/Consumption.h"

#include "core/AppContext.h"
#include "core/BoundKeys.h"
#include "core/Database.h"
#include "core/RowReader.h"
#include "core/UnitOfWork.h"

#include <QStringList>
#include <utility>
#include <vector>

void ConsumeStock(AppContext& app, int cikkazon, double quantity) {
    Database& db = app.db;
    UnitOfWork uow(db);
    std::vector<std::pair<int, double>> recipe;
    {
        CachedQuery q = db.execCached(
            QStringLiteral("SELECT gyujto, db FROM cikkgyujto WHERE cikkazon = ? ORDER BY gyujto;"),
            {cikkazon});
        const RowReader field(q.query());
        while (q.next())
            recipe.emplace_back(field["gyujto"].toInt(), field["db"].toDouble());
    }
    for (const auto& [gyujto, perUnit] : recipe)
        db.run(QStringLiteral("UPDATE gyujto SET db = COALESCE(db, 0) - ? "
                              "WHERE gyujto = ? AND torolve = 'N' AND kelldb = 'I';"),
               {perUnit * quantity, gyujto});
    uow.commit();
}

namespace {

// Each collector in the recipes of the lines loses (sign 1) or gets back
// (sign -1) the sum of recipe quantity x quantity over the lines that are not
// deleted.
void ChangeBillStock(Database& db, const QList<int>& lineKeys, int sign) {
    // A very long bill goes in slices so that no statement grows without
    // bound; the keys are bound, so the statement is prepared once for bills
    // of similar length.
    constexpr int kSlice = 500;
    for (int from = 0; from < lineKeys.size(); from += kSlice) {
        const BoundKeys slice(lineKeys.mid(from, kSlice));
        // What each collector loses is summed once, then applied by key.
        db.run(QStringLiteral("UPDATE gyujto SET db = COALESCE(gyujto.db, 0) %2 s.used FROM "
                              "(SELECT cg.gyujto AS gyujto, SUM(cg.db * r.db) AS used "
                              "FROM rendelma r JOIN cikkgyujto cg ON (cg.cikkazon = r.cikkazon) "
                              "WHERE r.rendelesazon IN (%1) AND r.torolve = 'N' "
                              "GROUP BY cg.gyujto) s "
                              "WHERE gyujto.gyujto = s.gyujto AND gyujto.torolve = 'N' "
                              "AND gyujto.kelldb = 'I';")
                   .arg(slice.placeholders)
                   .arg(sign > 0 ? QLatin1Char('-') : QLatin1Char('+')),
               slice.values);
    }
}

} // namespace

void ConsumeBillStock(Database& db, const QList<int>& lineKeys) {
    ChangeBillStock(db, lineKeys, 1);
}

void ReturnBillStock(Database& db, const QList<int>& lineKeys) {
    ChangeBillStock(db, lineKeys, -1);
}
