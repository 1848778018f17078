/*
 * Supplies the starting field values for a new stock collector, partly taken from the settings,
 * and marks a collector deleted by setting torolve to 'I' while keeping its row.
 */
#include "stock/Collectors.h"

#include "core/Database.h"
#include "core/Settings.h"
#include "core/SqlHelpers.h"

QVariantMap NewCollectorValues(const TBeall& beall) {
    return {{QStringLiteral("mert"), beall.mert},
            {QStringLiteral("db"), 0.0},
            {QStringLiteral("afakulcs"), beall.defafakulcs},
            {QStringLiteral("torolve"), QStringLiteral("N")},
            {QStringLiteral("kelldb"), QStringLiteral("I")},
            {QStringLiteral("minkeszlet"), 1.0}};
}

void SoftDeleteCollector(Database& db, int gyujto) {
    ExecSql(db, QStringLiteral("UPDATE gyujto SET torolve = 'I' WHERE gyujto = ?;"), {gyujto});
}
