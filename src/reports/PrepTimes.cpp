/*
 * Measures how long the kitchen took per station and item over a period. PrepTimes reads the made
 * lines from both the kitchen history and the live kitchen table and turns each pair of sent and
 * ready stamps into minutes. It groups these by station and item and yields the count, the mean
 * and the 90th percentile of each group in Hungarian collation order. PrepTimeList reshapes those
 * rows into a list with named fields.
 */
#include "reports/PrepTimes.h"

#include "core/Database.h"
#include "core/RowReader.h"
#include "core/Values.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

QDateTime FromStamp(const QVariant& v) {
    // An empty or unparsable stamp gives an invalid QDateTime, which PrepTimes skips.
    return QDateTime::fromString(VarStr(v).trimmed(), Qt::ISODate);
}

} // namespace

double Percentile90(QList<double> values) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank: 10 values give rank 9 and index 8, while 5 values give ceil(4.5) = 5, the
    // largest value; the clamp keeps the index inside the list.
    const auto rank = qsizetype(std::ceil(0.9 * double(values.size())));
    return values[std::clamp<qsizetype>(rank - 1, 0, values.size() - 1)];
}

std::vector<PrepTimeRow> PrepTimes(Database& db, const QDate& from, const QDate& to) {
    // Stamps are ISO text: the period is every stamp from the first day up
    // to (not including) the day after the last. The made lines are in the
    // history once their day is closed, the rest still with the kitchen.
    const QString made = QStringLiteral("SELECT kuldve, kesz, allomas, cikkazon FROM %1 WHERE "
                                        "allapot = 'E' AND kuldve >= ? AND kuldve < ?");
    const QString first = from.toString(Qt::ISODate);
    // The bound is the ISO date of the day after the last, and a stamp on the last day compares
    // below it as text.
    const QString after = to.addDays(1).toString(Qt::ISODate);
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT s.kuldve, s.kesz, a.allomas_nev, c.cikkszam_nev FROM (") +
            made.arg(QStringLiteral("konyhatortenet")) + QStringLiteral(" UNION ALL ") +
            made.arg(QStringLiteral("konyhasor")) +
            QStringLiteral(") s INNER JOIN cikkszam c ON (c.cikkazon = s.cikkazon) LEFT JOIN "
                           "konyhaallomas a ON (a.allomas = s.allomas);"),
        {first, after, first, after});
    // Fields are read by column name through the reader for each row.
    const RowReader field(q);
    std::map<std::pair<QString, QString>, QList<double>> minutes;
    while (q.next()) {
        const QDateTime sent = FromStamp(field["kuldve"]);
        const QDateTime ready = FromStamp(field["kesz"]);
        // A line missing either stamp is dropped and counts in no group.
        if (!sent.isValid() || !ready.isValid())
            continue;
        QString station = VarStr(field["allomas_nev"]).trimmed();
        if (station.isEmpty())
            station = QStringLiteral("(törölt kijelző)");
        // A ready stamp before the sent one counts as 0. Seconds become fractional minutes, so 150
        // s gives 2.5.
        minutes[{station, VarStr(field["cikkszam_nev"]).trimmed()}]
            << std::max<qint64>(0, sent.secsTo(ready)) / 60.0;
    }
    std::vector<PrepTimeRow> out;
    for (auto& [key, values] : minutes) {
        PrepTimeRow r;
        r.stationName = key.first;
        r.itemName = key.second;
        r.count = int(values.size());
        // Summed in one order, whichever table each line came from.
        std::sort(values.begin(), values.end());
        double sum = 0;
        for (double v : values)
            sum += v;
        r.averageMinutes = sum / double(values.size());
        r.p90Minutes = Percentile90(values);
        out.push_back(r);
    }
    const QCollator order(QLocale(QLocale::Hungarian, QLocale::Hungary));
    // Orders by station, then by item within a station, using Hungarian collation.
    std::stable_sort(out.begin(), out.end(), [&order](const PrepTimeRow& a, const PrepTimeRow& b) {
        const int s = order.compare(a.stationName, b.stationName);
        return s != 0 ? s < 0 : order.compare(a.itemName, b.itemName) < 0;
    });
    return out;
}

ListRows PrepTimeList(Database& db, const QDate& from, const QDate& to) {
    ListRows rows;
    rows.fields = {QStringLiteral("allomas_nev"), QStringLiteral("cikkszam_nev"),
                   QStringLiteral("darab"), QStringLiteral("atlag"), QStringLiteral("p90")};
    for (const PrepTimeRow& r : PrepTimes(db, from, to))
        rows.rows.push_back({r.stationName, r.itemName, r.count, r.averageMinutes, r.p90Minutes});
    return rows;
}
