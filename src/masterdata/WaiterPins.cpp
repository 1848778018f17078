#include "masterdata/WaiterPins.h"

#include "core/Database.h"
#include "core/RowReader.h"
#include "core/Secrets.h"
#include "core/StoreValues.h"

#include <QSqlQuery>
#include <algorithm>
#include <vector>

namespace {

struct PinRow {
    int waiter;
    QString slowHash; // empty once the waiter has the digest
    QString digest;
};

// The waiters that may have the PIN: the one holding its digest and those
// still without a digest (their slow hash is tried), in key order. Both
// halves read the digest's index (as one condition joined by OR, PostgreSQL
// may scan the whole table instead, e.g. before it has the table's statistics).
std::vector<PinRow> Candidates(Database& db, const QString& digest) {
    std::vector<PinRow> rows;
    CachedQuery q = db.execCached(
        QStringLiteral("SELECT pincer, pin, pinlenyomat FROM pincer WHERE pinlenyomat = ? "
                       "UNION ALL SELECT pincer, pin, pinlenyomat FROM pincer "
                       "WHERE pinlenyomat IS NULL AND pin IS NOT NULL;"),
        {digest});
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    std::sort(rows.begin(), rows.end(),
              [](const PinRow& a, const PinRow& b) { return a.waiter < b.waiter; });
    return rows;
}

// The matching row: the digest first, then the first slow hash that matches.
const PinRow* Match(const std::vector<PinRow>& rows, const QString& digest, const QString& pin,
                    int except) {
    for (const PinRow& r : rows)
        if (r.waiter != except && r.digest == digest)
            return &r;
    for (const PinRow& r : rows)
        if (r.waiter != except && r.digest.isEmpty() && VerifySecret(r.slowHash, pin))
            return &r;
    return nullptr;
}

} // namespace

int FindWaiterByCleanPin(Database& db, const QString& pin) {
    if (pin.isEmpty())
        return -1;
    const QString digest = PinDigest(StorePinKey(db), pin);
    const std::vector<PinRow> rows = Candidates(db, digest);
    const PinRow* found = Match(rows, digest, pin, -1);
    if (!found)
        return -1;
    if (found->digest.isEmpty())
        db.run(QStringLiteral("UPDATE pincer SET pinlenyomat = ?, pin = NULL "
                              "WHERE pincer = ? AND pinlenyomat IS NULL;"),
               {digest, found->waiter});
    return found->waiter;
}

int OtherWaiterWithPin(Database& db, const QString& pin, int except) {
    if (pin.isEmpty())
        return -1;
    const QString digest = PinDigest(StorePinKey(db), pin);
    const std::vector<PinRow> rows = Candidates(db, digest);
    const PinRow* found = Match(rows, digest, pin, except);
    return found ? found->waiter : -1;
}
