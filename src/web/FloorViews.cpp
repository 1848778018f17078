/*
 * Builds the JSON the phones read for the floor and for one table, cached against the store's
 * change sequence. `follow` rereads the floor and drops every cached table's lines when the
 * sequence moves. It rebuilds the floor JSON when the sequence or the minute changes. `table`
 * reads one table's order lines on first request after a change and keeps them in `lines_` until
 * the next change.
 */
#include "web/FloorViews.h"

#include "core/AppContext.h"
#include "core/ChangeNotes.h"
#include "service/Board.h"
#include "service/KitchenFlow.h"

#include <QSet>
#include <algorithm>

namespace {

// The first flag that is set wins, e.g. a table that is both `foglalt` and `szoba` reports
// "foglalt".
QString TableState(const BoardTable& t) {
    if (t.foglalt)
        return QStringLiteral("foglalt");
    if (t.szoba)
        return QStringLiteral("szoba");
    if (t.kiszallitas)
        return QStringLiteral("elvitel");
    if (t.mostfizet)
        return QStringLiteral("mostfizet");
    return QStringLiteral("szabad");
}

QJsonObject TableJson(const FloorTable& t, int ready, const QTime& now) {
    const QRect& p = t.place;
    // "perc" is null when the table has no valid first-open time, and "kesz" is the caller's count
    // of ready lines.
    return {{QStringLiteral("id"), t.board.asztal},
            {QStringLiteral("nev"), t.board.nev.trimmed()},
            {QStringLiteral("allapot"), TableState(t.board)},
            {QStringLiteral("pincer"), t.board.pincerNev.trimmed()},
            {QStringLiteral("osszeg"), t.openTotal},
            {QStringLiteral("perc"),
             t.firstOpen.isValid() ? QJsonValue(MinutesSince(t.firstOpen, now)) : QJsonValue()},
            {QStringLiteral("kesz"), ready},
            {QStringLiteral("hely"), QJsonObject{{QStringLiteral("l"), p.left()},
                                                 {QStringLiteral("t"), p.top()},
                                                 {QStringLiteral("w"), p.width()},
                                                 {QStringLiteral("h"), p.height()}}}};
}

// Counts minutes across days, so 23:59 and the next day's 00:00 differ by 1 and a minute turning
// at midnight is still seen.
qint64 MinuteOf(const QDateTime& t) {
    return t.date().toJulianDay() * 24 * 60 + t.time().hour() * 60 + t.time().minute();
}

} // namespace

FloorViews::FloorViews(AppContext& app) : app_(app) {}

void FloorViews::follow() {
    // The sequence first: a change after it makes the next request read again.
    const qint64 seq = LastChangeSeq(app_.db);
    // A new sequence rereads the floor and drops the cached table lines. Setting `minute_` to -1
    // forces the JSON to be rebuilt below.
    if (seq != seq_) {
        WaiterFloor read = LoadWaiterFloor(app_.db);
        floor_ = std::move(read);
        lines_.clear();
        seq_ = seq;
        minute_ = -1;
    }
    const QDateTime now = app_.clock.now();
    // Same sequence and same minute: the JSON built before is still right.
    if (MinuteOf(now) == minute_)
        return;
    QJsonArray tables;
    int width = 0;
    int height = 0;
    for (const FloorTable& t : floor_.tables) {
        tables.append(TableJson(t, floor_.readyLines.value(t.board.asztal), now.time()));
        // The floor's size is the farthest right and bottom edge, e.g. a table at left 40 and 60
        // wide makes the width at least 100.
        width = std::max(width, t.place.left() + t.place.width());
        height = std::max(height, t.place.top() + t.place.height());
    }
    floorJson_ = {{QStringLiteral("seq"), seq_},
                  {QStringLiteral("terkep"),
                   QJsonObject{{QStringLiteral("szel"), width}, {QStringLiteral("mag"), height}}},
                  {QStringLiteral("asztalok"), tables}};
    minute_ = MinuteOf(now);
}

// Linear search. The pointer is valid only until `follow` rereads the floor.
const FloorTable* FloorViews::floorTable(int asztal) const {
    for (const FloorTable& t : floor_.tables)
        if (t.board.asztal == asztal)
            return &t;
    return nullptr;
}

QJsonObject FloorViews::floor() {
    follow();
    return floorJson_;
}

std::optional<QJsonObject> FloorViews::table(int asztal) {
    // `follow` runs first, so the `lines_` looked up next belong to the current sequence.
    follow();
    const FloorTable* t = floorTable(asztal);
    if (!t)
        return std::nullopt;
    auto found = lines_.find(asztal);
    if (found == lines_.end()) {
        Lines read;
        const QSet<int> sent = SentOrderLines(app_.db, asztal);
        const QList<int> ready = ReadyOrderLines(app_.db, asztal);
        for (const OrderLine& l : LoadOrderLines(app_.db, asztal)) {
            read.total += l.osszar;
            // A line counts as unsent when its id is missing from the sent set.
            read.unsent += sent.contains(l.rendelesazon) ? 0 : 1;
            read.lines.append(
                QJsonObject{{QStringLiteral("id"), l.rendelesazon},
                            {QStringLiteral("cikk"), l.cikkazon},
                            {QStringLiteral("nev"), l.cikkNev.trimmed()},
                            {QStringLiteral("db"), l.db},
                            {QStringLiteral("ar"), l.ar},
                            {QStringLiteral("osszeg"), l.osszar},
                            {QStringLiteral("megj"), l.megjegyzes.trimmed()},
                            {QStringLiteral("pincer"), l.pincerNev.trimmed()},
                            {QStringLiteral("ido"), l.rogzitve.toString(QStringLiteral("HH:mm"))},
                            {QStringLiteral("kuldve"), sent.contains(l.rendelesazon)},
                            {QStringLiteral("kesz"), ready.contains(l.rendelesazon)}});
        }
        found = lines_.insert(asztal, std::move(read));
    }
    // The table part's minutes are worked out from the clock now, not from the cached floor JSON.
    return QJsonObject{{QStringLiteral("seq"), seq_},
                       {QStringLiteral("asztal"),
                        TableJson(*t, floor_.readyLines.value(asztal), app_.clock.time())},
                       {QStringLiteral("sorok"), found->lines},
                       {QStringLiteral("osszeg"), found->total},
                       {QStringLiteral("nemnyomtatott"), found->unsent}};
}
