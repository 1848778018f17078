/*
 * Computes the next bill number as one above the largest in rendelma.
 */
#include "service/BillNumber.h"

#include "core/Database.h"

int NextBillNumber(Database& db) {
    CachedQuery q = db.execCached(QStringLiteral("SELECT MAX(rendeles) FROM rendelma;"));
    return (q.next() && !q.value(0).isNull() ? q.value(0).toInt() : 0) + 1;
}
