#include "stock/Consumption.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/UnitOfWork.h"

#include <utility>
#include <vector>

void ConsumeStock(AppContext& app, int cikkazon, double quantity) {
    Database& db = app.db;
    UnitOfWork uow(db);
    std::vector<std::pair<int, double>> recipe;
    {
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT gyujto, db FROM cikkgyujto WHERE cikkazon = ? ORDER BY gyujto;"),
            {cikkazon});
        while (q.next())
            recipe.emplace_back(q.value(0).toInt(), q.value(1).toDouble());
    }
    for (const auto& [gyujto, perUnit] : recipe)
        db.exec(QStringLiteral("UPDATE gyujto SET db = COALESCE(db, 0) - ? "
                               "WHERE gyujto = ? AND torolve = 'N' AND kelldb = 'I';"),
                {perUnit * quantity, gyujto});
    uow.commit();
}
