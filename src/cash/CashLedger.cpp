#include "cash/CashLedger.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/UnitOfWork.h"
#include "core/Values.h"

#include <optional>

namespace {

constexpr int kRemarkWidth = 50;

} // namespace

double LastCashBalance(AppContext& app) {
    CachedQuery q = app.db.execCached(
        QStringLiteral("SELECT zaro FROM cassa WHERE cassa = (SELECT MAX(cassa) FROM cassa);"));
    return q.next() && !q.value(0).isNull() ? q.value(0).toDouble() : 0.0;
}

void PostCash(AppContext& app, const QString& type, const QString& remark, int waiter,
              double amount) {
    // Inside the caller's unit the posting is a part of it (a failure undoes
    // the whole unit), so it needs no savepoint of its own.
    std::optional<UnitOfWork> own;
    if (app.db.unitDepth() == 0)
        own.emplace(app.db);
    // The opening balance is the last movement's closing one (LastCashBalance),
    // read by the insert itself.
    const QDateTime now = app.clock.now();
    app.db.run(
        QStringLiteral("INSERT INTO cassa (cassatip, datum, ido, pincer, osszeg, nyito, "
                       "zaro, szoveg) SELECT ?, ?, ?, ?, ?, b.zaro, b.zaro + ?, ? FROM "
                       "(SELECT COALESCE((SELECT zaro FROM cassa WHERE cassa = (SELECT "
                       "MAX(cassa) FROM cassa)), 0) AS zaro) b;"),
        {type.left(1), now.date(), now.time(), waiter, amount, amount, remark.left(kRemarkWidth)});
    if (own)
        own->commit();
}
