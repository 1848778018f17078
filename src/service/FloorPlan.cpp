/*
 * Reads every live table with its open-order figures in one statement, then supplies the geometry
 * the floor map needs: default boxes for tables without a usable place, minutes since a table's
 * first open line, and the arrow-key move between table boxes. The functions share no state and
 * each works only on what it is given; ArrangeUnplaced changes the places in the vector in place
 * and keeps the table order.
 */
#include "service/FloorPlan.h"

#include "core/Database.h"
#include "core/RowReader.h"
#include "core/SqlHelpers.h"
#include "core/Values.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>

namespace {

// Spacing and default box size, in the same units as the stored l, t, w, h.
constexpr int kGap = 10;
constexpr int kDefaultWidth = 75;
constexpr int kDefaultHeight = 50;

} // namespace

std::vector<FloorTable> LoadFloorPlan(Database& db) {
    std::vector<FloorTable> out;
    // The open lines are summed per table first (the index on fizetve,
    // asztal), then the first of them is looked up by its key: keys grow
    // with the time of entry, even across midnight.
    CachedQuery q = db.execCached(QStringLiteral(
        "SELECT asztal.asztal, asztal.asztal_nev, pincer.pincer_nev, asztal.foglalt, "
        "asztal.mostfizet, asztal.kiszallitas, asztal.szoba, asztal.l, asztal.t, asztal.w, "
        "asztal.h, nyitott.osszar, nyitott.sorok, elso.rogzitve FROM asztal "
        "LEFT OUTER JOIN pincer ON (asztal.pincer = pincer.pincer) "
        "LEFT OUTER JOIN (SELECT asztal, SUM(ar * db) AS osszar, COUNT(*) AS sorok, "
        "MIN(rendelesazon) AS elso FROM rendelma WHERE fizetve = 'N' AND torolve = 'N' "
        "GROUP BY asztal) nyitott ON (nyitott.asztal = asztal.asztal) "
        "LEFT OUTER JOIN rendelma elso ON (elso.rendelesazon = nyitott.elso) "
        "WHERE COALESCE(asztal.torolve, 'N') <> 'I' "
        "ORDER BY asztal.asztal_nev, asztal.asztal;"));
    // Flags are stored as "I" for yes; anything else, NULL included, reads as no.
    const auto yes = [](const QVariant& v) { return v.toString() == QLatin1String("I"); };
    const RowReader field(q.query());
    while (q.next()) {
        FloorTable t;
        t.board.asztal = field["asztal"].toInt();
        t.board.nev = field["asztal_nev"].toString();
        t.board.pincerNev = field["pincer_nev"].toString();
        t.board.foglalt = yes(field["foglalt"]);
        t.board.mostfizet = yes(field["mostfizet"]);
        t.board.kiszallitas = yes(field["kiszallitas"]);
        t.board.szoba = yes(field["szoba"]);
        t.place =
            QRect(VarInt(field["l"]), VarInt(field["t"]), VarInt(field["w"]), VarInt(field["h"]));
        // A table without open lines gets NULLs from the outer joins, which read as a total of 0
        // and 0 lines.
        t.openTotal = field["osszar"].toDouble();
        t.openLines = field["sorok"].toInt();
        t.firstOpen = TimeFromStore(field["rogzitve"]);
        out.push_back(t);
    }
    return out;
}

void ArrangeUnplaced(std::vector<FloorTable>& tables) {
    std::set<std::tuple<int, int, int, int>> seen;
    std::vector<size_t> unplaced;
    int bottom = 0;
    for (size_t i = 0; i < tables.size(); ++i) {
        const QRect& r = tables[i].place;
        const auto box = std::make_tuple(r.x(), r.y(), r.width(), r.height());
        // A box counts as unplaced when it has no positive size, or when it repeats an earlier
        // table's x, y, width and height exactly; the first table holding a repeated box keeps it.
        if (r.width() <= 0 || r.height() <= 0 || !seen.insert(box).second) {
            unplaced.push_back(i);
            continue;
        }
        // QRect::bottom is y + height - 1, so bottom ends one past the lowest placed table.
        bottom = std::max(bottom, r.bottom() + 1);
    }
    // Rows as wide as the placed tables reach, at least six boxes.
    int right = kGap + 6 * (kDefaultWidth + kGap);
    for (const FloorTable& t : tables)
        if (t.place.width() > 0)
            right = std::max(right, t.place.right() + 1);
    int x = kGap;
    // New rows start 20 below the placed tables, or 10 from the top when no table is placed.
    int y = bottom + (bottom > 0 ? 2 * kGap : kGap);
    for (size_t i : unplaced) {
        // A row wraps only after its first box, so every row takes at least one. With right at 520
        // the boxes land at x = 10, 95, 180, 265, 350 and 435; the next one would end at 595, so
        // it starts a new row 60 lower.
        if (x > kGap && x + kDefaultWidth > right) {
            x = kGap;
            y += kDefaultHeight + kGap;
        }
        tables[i].place = QRect(x, y, kDefaultWidth, kDefaultHeight);
        x += kDefaultWidth + kGap;
    }
}

int MinutesSince(const QTime& since, const QTime& now) {
    // An invalid time on either side gives 0.
    if (!since.isValid() || !now.isValid())
        return 0;
    int secs = since.secsTo(now);
    // A negative span means since fell on the day before. For example, 23:50 to 00:10 is -85200 s;
    // adding 86400 gives 1200 s, which is 20 minutes. Leftover seconds are dropped.
    if (secs < 0)
        secs += 24 * 60 * 60;
    return secs / 60;
}

int NeighbourTable(const std::vector<QRect>& places, int from, FloorDirection direction) {
    // An index out of range starts the move at the first table, or gives -1 when there are no
    // tables.
    if (from < 0 || from >= int(places.size()))
        return places.empty() ? -1 : 0;
    const QPointF a = QRectF(places[size_t(from)]).center();
    int best = from;
    double bestScore = std::numeric_limits<double>::max();
    for (int i = 0; i < int(places.size()); ++i) {
        if (i == from)
            continue;
        const QPointF d = QRectF(places[size_t(i)]).center() - a;
        // along is the distance in the chosen direction and across is the sideways offset.
        double along = 0;
        double across = 0;
        switch (direction) {
        case FloorDirection::Left:
            along = -d.x();
            across = d.y();
            break;
        case FloorDirection::Right:
            along = d.x();
            across = d.y();
            break;
        case FloorDirection::Up:
            along = -d.y();
            across = d.x();
            break;
        case FloorDirection::Down:
            along = d.y();
            across = d.x();
            break;
        }
        // Tables behind, or exactly level with, the current one are never chosen.
        if (along <= 0)
            continue;
        // Tables straight ahead come before those off to the side.
        const bool inCone = std::abs(across) <= along;
        // The 1e9 penalty ranks every in-cone table ahead of any other, and the sideways offset
        // counts double. Going right from (0,0), a centre at (100,0) scores 100 and one at (50,40)
        // scores 130, so the farther table straight ahead wins.
        const double score = (inCone ? 0 : 1e9) + along + 2 * std::abs(across);
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}
