// The floor and the tables' views of the waiters' phones: read from the store
// once per change, whichever connection wrote it, and served to every phone
// from there; the minutes since a table opened move with the clock.
#include "KitchenSeed.h"
#include "TestDataFolder.h"
#include "core/ChangeNotes.h"
#include "core/DataFolder.h"
#include "web/FloorViews.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// A store with tables 1..4 and the day open; posweb's views on a connection
// of their own, the till writing on the test's.
class PhoneViews : public ::testing::Test {
protected:
    PhoneViews() {
        SeedKitchen(f.app, 4);
        OpenWaiterDay(f.app);
        OpenDataFolder(webDb, f.store());
        web.clock.setFixed(f.app.clock.now());
    }

    // The statements one request of a phone sends to the store.
    template <typename Request> QStringList statementsOf(Request&& request) {
        QStringList sent;
        webDb.setTrace([&sent](const QString& sql) { sent << sql; });
        request();
        webDb.setTrace({});
        return sent;
    }

    QJsonObject tableOnFloor(int asztal) {
        for (const QJsonValue t : views.floor().value(QStringLiteral("asztalok")).toArray())
            if (t[QStringLiteral("id")].toInt() == asztal)
                return t.toObject();
        return {};
    }

    TestDataFolder f;
    Database webDb;
    AppContext web{webDb, f.ui};
    FloorViews views{web};
};

TEST_F(PhoneViews, ManyPhonesAfterAChangeCostOneReadAndTheNextChangeIsSeen) {
    OrderAndSend(f.app, 3, 1, 2);
    QJsonObject first;
    const QStringList read = statementsOf([&] { first = views.floor(); });
    EXPECT_GT(read.size(), 1);
    EXPECT_EQ(first.value(QStringLiteral("seq")).toInteger(), LastChangeSeq(f.db));

    // Twenty phones ask for the floor and table 3: the table's lines are read
    // once, and after that every request reads only the change sequence.
    EXPECT_GT(statementsOf([&] { views.table(3); }).size(), 1);
    for (int phone = 0; phone < 20; ++phone) {
        EXPECT_EQ(statementsOf([&] { EXPECT_EQ(views.floor(), first); }).size(), 1);
        const QStringList table = statementsOf([&] {
            const std::optional<QJsonObject> t = views.table(3);
            ASSERT_TRUE(t);
            EXPECT_EQ(t->value(QStringLiteral("sorok")).toArray().size(), 1);
            EXPECT_EQ(t->value(QStringLiteral("nemnyomtatott")).toInt(), 0);
        });
        EXPECT_EQ(table.size(), 1) << table.join(QLatin1Char('\n')).toStdString();
    }
    // No such table: known from the floor already.
    EXPECT_EQ(statementsOf([&] { EXPECT_FALSE(views.table(99)); }).size(), 1);
    EXPECT_GT(tableOnFloor(3).value(QStringLiteral("osszeg")).toDouble(), 0);
    EXPECT_EQ(tableOnFloor(2).value(QStringLiteral("osszeg")).toDouble(), 0);

    // The till orders on table 2 on its own connection: the next request
    // sees it, and table 3's lines are read again with the rest.
    OrderAndSend(f.app, 2, 2, 1);
    EXPECT_GT(tableOnFloor(2).value(QStringLiteral("osszeg")).toDouble(), 0);
    EXPECT_EQ(views.floor().value(QStringLiteral("seq")).toInteger(), LastChangeSeq(f.db));
    const std::optional<QJsonObject> two = views.table(2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->value(QStringLiteral("seq")).toInteger(), LastChangeSeq(f.db));
    EXPECT_EQ(two->value(QStringLiteral("sorok")).toArray().size(), 1);
    OrderAndSend(f.app, 3, 3, 1);
    EXPECT_EQ(views.table(3)->value(QStringLiteral("sorok")).toArray().size(), 2);
}

TEST_F(PhoneViews, TheMinutesSinceATableOpenedMoveWithTheClockWithoutARead) {
    OrderAndSend(f.app, 3, 1, 2);
    EXPECT_EQ(tableOnFloor(3).value(QStringLiteral("perc")).toInt(), 0);
    web.clock.setFixed(web.clock.now().addSecs(90));
    QJsonObject later;
    EXPECT_EQ(statementsOf([&] { later = views.floor(); }).size(), 1);
    EXPECT_EQ(tableOnFloor(3).value(QStringLiteral("perc")).toInt(), 1);
    EXPECT_EQ(views.table(3)->value(QStringLiteral("asztal"))[QStringLiteral("perc")].toInt(), 1);
    web.clock.setFixed(web.clock.now().addSecs(60 * 60));
    EXPECT_EQ(views.table(3)->value(QStringLiteral("asztal"))[QStringLiteral("perc")].toInt(), 61);
    EXPECT_EQ(tableOnFloor(3).value(QStringLiteral("perc")).toInt(), 61);
}

} // namespace
