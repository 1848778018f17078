#include "reports/RevenueShare.h"

#include "core/Database.h"
#include "core/Format.h"
#include "core/RowReader.h"

#include <QSqlQuery>
#include <cmath>

std::vector<RevenueSlice> RevenueByCategory(Database& db, const QDate& from, const QDate& to) {
    QSqlQuery q = db.exec(
        // The lines summed per item first; only the sums meet the items.
        QStringLiteral("SELECT cikkszam.kategoria, SUM(s.osszar) AS osszar FROM (SELECT "
                       "rendeles.cikkazon, SUM(rendeles.db*rendeles.ar) AS osszar FROM rendeles "
                       "WHERE (rendeles.datum BETWEEN ? AND ?) AND (rendeles.fizetve='I') AND "
                       "(rendeles.torolve='N') GROUP BY rendeles.cikkazon) s INNER JOIN cikkszam "
                       "ON (s.cikkazon = cikkszam.cikkazon) GROUP BY cikkszam.kategoria ORDER BY "
                       "1;"),
        {from, to});
    const RowReader field(q);
    std::vector<RevenueSlice> out;
    while (q.next())
        out.push_back({field["kategoria"].toString(), field["osszar"].toDouble()});
    return out;
}

QString RevenueLegendText(const RevenueSlice& slice, double whole) {
    const double percent = whole > 0 ? slice.amount * 100 / whole : 0;
    return FormatNumber(percent, QStringLiteral("#0%")) + QLatin1Char(' ') + slice.category;
}
