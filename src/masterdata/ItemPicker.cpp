/*
 * Builds the item picker's list query: the undeleted rows of cikkszam, optionally narrowed by a
 * case- and accent-folded contains match on code and name, with the search pattern bound as a
 * parameter.
 */
#include "masterdata/ItemPicker.h"

#include "core/Database.h"
#include "core/ListSearch.h"

const QStringList& ItemPickerSortColumns() {
    static const QStringList columns = {QStringLiteral("cikkszam"), QStringLiteral("cikkszam_nev"),
                                        QStringLiteral("kategoria"), QStringLiteral("ar")};
    return columns;
}

ListQuery ItemPickerQuery(const QString& search, const QString& sortColumn) {
    // The ORDER BY column comes from our own list, never from typed text.
    const QString sort =
        ItemPickerSortColumns().contains(sortColumn) ? sortColumn : ItemPickerSortColumns()[0];
    QStringList sql = {
        QStringLiteral(
            "SELECT cikkazon, cikkszam, cikkszam_nev, kategoria, ar, kellar FROM cikkszam"),
        QStringLiteral("WHERE (torolve = 'N')")};
    QVariantList params;
    // An empty search adds no filter and binds no parameters. Otherwise the two placeholders each
    // get the same pattern.
    if (!search.isEmpty()) {
        sql << QStringLiteral(" AND ((%1) OR (%2))")
                   .arg(FoldedContains(QStringLiteral("cikkszam")),
                        FoldedContains(QStringLiteral("cikkszam_nev")));
        const QString pattern = ContainsPattern(search);
        params << pattern << pattern;
    }
    // cikkazon breaks ties, so rows with equal sort values keep a stable order.
    sql << QStringLiteral("ORDER BY %1 NULLS FIRST, cikkazon;").arg(sort);
    return {sql.join(QLatin1Char('\n')), params};
}
