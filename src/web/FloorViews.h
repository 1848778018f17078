#pragma once

#include "service/WaiterViews.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <optional>

struct AppContext;

// The floor and the tables' views the waiters' phones show, read from the
// store once per change and served to every device from there: however many
// phones ask after a change, the store is read once; until the next change a
// request costs only the read of the change sequence. The views carry the
// sequence they were read at (read before them, so a view is never older than
// its sequence) and the minutes since each table opened, which are worked out
// again when the minute turns, without reading the store.
//
// Per device parts (the logged-in waiter) are the caller's to add.
class FloorViews {
public:
    explicit FloorViews(AppContext& app);

    // "seq", "terkep" (the floor's width and height) and "asztalok".
    QJsonObject floor();
    // "seq", "asztal", "sorok", "osszeg" and "nemnyomtatott"; nullopt when
    // there is no such live table.
    std::optional<QJsonObject> table(int asztal);

private:
    // A table's open lines as the phone lists them.
    struct Lines {
        QJsonArray lines;
        double total = 0;
        int unsent = 0; // lines the kitchen has not had
    };
    // Brings the views to the store's present change sequence and minute.
    void follow();
    const FloorTable* floorTable(int asztal) const;

    AppContext& app_;
    qint64 seq_ = -1; // the sequence the read parts belong to; -1 before the first read
    WaiterFloor floor_;
    QHash<int, Lines> lines_; // the tables read since the change
    qint64 minute_ = -1;      // the minute floorJson_ was built in
    QJsonObject floorJson_;
};
