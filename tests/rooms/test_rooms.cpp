/*
 * Tests the room records and the booking grid without windows: creating and deleting rooms with
 * their booking columns, the day rows the grid keeps, booking and clearing days, and a guest's
 * arrival and departure. szobafoglal holds one row per day and one column per room, named by
 * BookingColumn, and a cell holds the booked customer's key. The fixture seeds two customers and
 * room 11 without a column. room() and booked() turn a room's row and its booked days into strings
 * to compare. Bookings land only on days that have rows, so the tests that book call
 * PrepareBookingGrid for 5 January first.
 */
#include "TestDataFolder.h"
#include "core/Schema.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "rooms/Bookings.h"
#include "rooms/RoomAccount.h"
#include "rooms/Rooms.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// Today is 2011-01-05. Customers 1 "Kiss Anna" and 2 "Nagy Béla"; room 11
// "Tölgy" exists without a booking column of its own (an older room).
class Rooms : public ::testing::Test {
protected:
    // Room 11 has no column in szobafoglal, so each test also covers rooms of older data, and new
    // rooms get keys from 12 on.
    void SetUp() override {
        ExecSql(t.db, "INSERT INTO ugyfel (ugyfel, ugyfel_nev, osszeg, torolve, kedv) VALUES "
                      "(1, 'Kiss Anna', 0, 'N', 0), (2, 'Nagy Béla', 0, 'N', 0);");
        ExecSql(t.db, "INSERT INTO szoba (szoba, szoba_nev, foglalt, osszeg) "
                      "VALUES (11, 'Tölgy', 'N', 0);");
    }
    QString column(int room) { return BookingColumn(room); }
    bool hasColumn(int room) { return t.db.hasColumn("szobafoglal", column(room)); }
    int roomCount() { return SqlInt(t.db, "SELECT COUNT(*) FROM szoba;", -1); }
    // "foglalt|ugyfel|tol|ig|osszeg" of a room.
    QString room(int key) {
        // A missing room reads as "-" and NULL fields as empty, so a free room with no dates comes
        // out as "N||||0".
        QSqlQuery q = t.db.exec("SELECT foglalt, ugyfel, tol, ig, osszeg FROM szoba "
                                "WHERE szoba = ?;",
                                {key});
        if (!q.next())
            return "-";
        QStringList f;
        for (int i = 0; i < 5; ++i)
            f << (q.value(i).isNull() ? QString() : q.value(i).toString());
        return f.join('|');
    }
    // "mm-dd:guest" of every booked day of the room, in date order.
    QStringList booked(int key) {
        QStringList out;
        // The room's column name is placed into the SQL text, since a column name cannot be bound
        // as a parameter.
        QSqlQuery q = t.db.exec(QStringLiteral("SELECT datum, %1 FROM szobafoglal WHERE %1 IS "
                                               "NOT NULL ORDER BY datum;")
                                    .arg(column(key)));
        while (q.next())
            out << DateFromStore(q.value(0)).toString("MM-dd") + ":" + q.value(1).toString();
        return out;
    }
    int newRoom(const QString& name) { return CreateRoom(t.db, name, {}); }
    TestDataFolder t;
};

TEST_F(Rooms, ANewRoomGetsTheNextKeyAndItsBookingColumnAndDeletingDropsBoth) {
    // The key is one above the highest existing one, 11, and the column is created together with
    // the row.
    EXPECT_EQ(newRoom("Bükk"), 12);
    EXPECT_TRUE(hasColumn(12));
    EXPECT_EQ(room(12), "N||||0");
    EXPECT_EQ(newRoom("Cser"), 13);
    t.ui.confirm(true);
    // Deleting asks one question; on yes the row and the column both go, while room 13's column
    // stays.
    EXPECT_TRUE(DeleteRoom(t.app, 12));
    EXPECT_FALSE(hasColumn(12));
    EXPECT_TRUE(hasColumn(13));
    EXPECT_EQ(room(12), "-");
    // A room without a booking column of its own is deleted all the same.
    t.ui.confirm(true);
    // Room 11 has no column to drop and is deleted anyway, which leaves room 13 alone.
    EXPECT_TRUE(DeleteRoom(t.app, 11));
    EXPECT_EQ(roomCount(), 1);
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST_F(Rooms, AFailedColumnLeavesNoRoomRowAndAFailedRowNoColumn) {
    // The column of room 12 is there already: adding it fails, and the row goes with it.
    ExecSql(t.db, "ALTER TABLE szobafoglal ADD sz12 INT;");
    EXPECT_THROW(newRoom("Bükk"), DbError);
    EXPECT_EQ(roomCount(), 1);
    // A name is required; nothing is written without one.
    ExecSql(t.db, "ALTER TABLE szobafoglal DROP COLUMN sz12;");
    // A name of only spaces throws before anything is written: no column and no row appear.
    EXPECT_THROW(newRoom("  "), DbError);
    EXPECT_FALSE(hasColumn(12));
    EXPECT_EQ(roomCount(), 1);
}

TEST_F(Rooms, DeletingIsRefusedWithAGuestOrABalanceAndWarnsOfFutureBookings) {
    const int r = newRoom("Bükk");
    struct Case {
        const char* foglalt;
        double osszeg;
        const char* error;
    };
    // Any nonzero balance blocks deletion, a negative one as well, and amounts are shown with a
    // space between thousands.
    const Case cases[] = {
        {"I", 0, "A szobában vendég lakik, ezért nem törölhető."},
        {"N", 12400, "A szobának kifizetetlen egyenlege van (12 400 Ft), ezért nem törölhető."},
        {"N", -50, "A szobának kifizetetlen egyenlege van (-50 Ft), ezért nem törölhető."},
    };
    for (const Case& c : cases) {
        t.ui.clear();
        ExecSql(t.db, "UPDATE szoba SET foglalt = ?, osszeg = ? WHERE szoba = ?;",
                {c.foglalt, c.osszeg, r});
        EXPECT_FALSE(DeleteRoom(t.app, r)) << c.error;
        EXPECT_EQ(t.ui.texts(K::Error), QStringList{c.error});
        EXPECT_TRUE(hasColumn(r));
    }
    ExecSql(t.db, "UPDATE szoba SET foglalt = 'N', osszeg = 0 WHERE szoba = ?;", {r});
    PrepareBookingGrid(t.db, QDate(2011, 1, 5));
    {
        UnitOfWork uow(t.db);
        // Both bookings are written inside a committed UnitOfWork, as every WriteBooking call here
        // is; 3 January lies before today and is not counted as a future booking.
        WriteBooking(t.db, r, 2, QDate(2011, 1, 3), QDate(2011, 1, 3)); // past: no warning
        WriteBooking(t.db, r, 1, QDate(2011, 1, 20), QDate(2011, 1, 22));
        uow.commit();
    }
    t.ui.clear();
    t.ui.confirm(true);
    t.ui.confirm(false);
    // Two questions are asked: the first is answered yes and the second, the warning about 20 to
    // 22 January (3 days), is answered no, so the room stays.
    EXPECT_FALSE(DeleteRoom(t.app, r));
    ASSERT_EQ(t.ui.asked().size(), 2u);
    EXPECT_EQ(t.ui.asked()[1].prompt, "A szobára még 3 napra van foglalás (az első: "
                                      "2011.01.20).\r\nA foglalások is törlődnek. Valóban "
                                      "törli a szobát?");
    EXPECT_TRUE(hasColumn(r));
    t.ui.confirm(true);
    t.ui.confirm(true);
    // Two yes answers delete the room and its column, with the future bookings inside it.
    EXPECT_TRUE(DeleteRoom(t.app, r));
    EXPECT_FALSE(hasColumn(r));
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST_F(Rooms, OpeningTheGridPurgesOldDaysAndKeeps61DaysAhead) {
    for (const char* d : {"2010-12-29", "2011-01-01", "2011-01-02", "2011-01-04", "2011-01-20"})
        ExecSql(t.db, "INSERT INTO szobafoglal (datum) VALUES (?);",
                {QDate::fromString(d, Qt::ISODate)});
    // On 5 January the cutoff is 2 January, so 29 December and 1 January go. Rows are added for
    // today to today + 60 (6 March) but not for the missing 3 January, which leaves 2 + 61 = 63
    // rows.
    PrepareBookingGrid(t.db, QDate(2011, 1, 5));
    // Older than three days before today: gone; exactly three days before: kept, not shown.
    EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(*) FROM szobafoglal;", 0), 63);
    EXPECT_EQ(SqlStr(t.db, "SELECT MIN(datum) FROM szobafoglal;", {}), "2011-01-02");
    EXPECT_EQ(SqlStr(t.db, "SELECT MAX(datum) FROM szobafoglal;", {}), "2011-03-06");
    // The grid read starts one day before today, on 4 January, so the kept 2 January row is not
    // shown: 1 + 61 = 62 days.
    const BookingGrid g = ReadBookingGrid(t.db, QDate(2011, 1, 5));
    ASSERT_EQ(g.days.size(), 62);
    EXPECT_EQ(g.days.first(), QDate(2011, 1, 4));
    EXPECT_EQ(g.days[1], QDate(2011, 1, 5));
    EXPECT_EQ(g.days.last(), QDate(2011, 3, 6));
    // Opening again the next day adds one day and changes nothing else.
    PrepareBookingGrid(t.db, QDate(2011, 1, 6));
    EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(*) FROM szobafoglal;", 0), 63);
}

TEST_F(Rooms, TheGridShowsRoomsInKeyOrderByNameWithTheBookedGuests) {
    const int a = newRoom("Bükk");
    const int b = newRoom("Akác");
    PrepareBookingGrid(t.db, QDate(2011, 1, 5));
    {
        UnitOfWork uow(t.db);
        WriteBooking(t.db, b, 2, QDate(2011, 1, 5), QDate(2011, 1, 6));
        uow.commit();
    }
    const BookingGrid g = ReadBookingGrid(t.db, QDate(2011, 1, 5));
    // Rooms come in key order, not name order, and room 11, which has no column, is not among
    // them.
    EXPECT_EQ(g.rooms, QVector<int>({a, b}));
    EXPECT_EQ(g.roomNames, QStringList({"Bükk", "Akác"}));
    // guestName's first index counts days from today (0 is 5 January) and the second indexes
    // rooms, so Akác's booking fills days 0 and 1 while day 2 is empty.
    EXPECT_EQ(g.guestName(0, 1), "Nagy Béla");
    EXPECT_EQ(g.guestName(1, 1), "Nagy Béla");
    EXPECT_EQ(g.guestName(2, 1), "");
    EXPECT_EQ(g.guestName(0, 0), "");
}

TEST_F(Rooms, ABookingFillsTheDaysThatHaveRowsAndAsksBeforeOverwritingAnotherGuest) {
    const int r = newRoom("Bükk");
    PrepareBookingGrid(t.db, QDate(2011, 1, 5));
    // Beyond today + 60 there are no rows: those days are skipped.
    t.ui.pick(PickList::Customer, 1);
    t.ui.period(QDate(2011, 3, 5), QDate(2011, 3, 9));
    // Rows end at 6 March, so of 5 to 9 March only the 5th and 6th are booked; the second question
    // asked is the period, after the customer pick.
    EXPECT_TRUE(BookRoom(t.app, r, QDate(2011, 3, 5)));
    EXPECT_EQ(booked(r), QStringList({"03-05:1", "03-06:1"}));
    EXPECT_EQ(t.ui.asked()[1].kind, K::Period);

    // Over another guest: asked, and "Nem" changes nothing.
    t.ui.pick(PickList::Customer, 2);
    t.ui.period(QDate(2011, 3, 4), QDate(2011, 3, 6));
    t.ui.confirm(false);
    // Days held by customer 1 trigger a question first, and "Nem" leaves every day as it was.
    EXPECT_FALSE(BookRoom(t.app, r, QDate(2011, 3, 4)));
    EXPECT_EQ(booked(r), QStringList({"03-05:1", "03-06:1"}));
    t.ui.pick(PickList::Customer, 2);
    t.ui.period(QDate(2011, 3, 4), QDate(2011, 3, 5));
    t.ui.confirm(true);
    // On yes, 4 and 5 March go to customer 2 while 6 March stays with customer 1.
    EXPECT_TRUE(BookRoom(t.app, r, QDate(2011, 3, 4)));
    EXPECT_EQ(booked(r), QStringList({"03-04:2", "03-05:2", "03-06:1"}));
    // The same guest again is no question.
    t.ui.clear();
    t.ui.pick(PickList::Customer, 2);
    t.ui.period(QDate(2011, 3, 3), QDate(2011, 3, 5));
    // Overwriting days that already belong to the same customer asks nothing, which is why no
    // confirm is queued after clear().
    EXPECT_TRUE(BookRoom(t.app, r, QDate(2011, 3, 3)));
    EXPECT_EQ(booked(r), QStringList({"03-03:2", "03-04:2", "03-05:2", "03-06:1"}));

    // ClearBooking empties only the given day and leaves its neighbours booked.
    EXPECT_TRUE(ClearBooking(t.app, r, QDate(2011, 3, 4)));
    EXPECT_EQ(booked(r), QStringList({"03-03:2", "03-05:2", "03-06:1"}));
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST_F(Rooms, BookingRefusalsChangeNothing) {
    const int r = newRoom("Bükk");
    PrepareBookingGrid(t.db, QDate(2011, 1, 5));
    // On the date column.
    EXPECT_FALSE(BookRoom(t.app, 0, QDate(2011, 1, 5)));
    EXPECT_FALSE(ClearBooking(t.app, 0, QDate(2011, 1, 5)));
    // A period that ends before it starts.
    t.ui.pick(PickList::Customer, 1);
    t.ui.period(QDate(2011, 1, 9), QDate(2011, 1, 7));
    // An end date before the start gives "Helytelen intervallum.".
    EXPECT_FALSE(BookRoom(t.app, r, QDate(2011, 1, 9)));
    // The customer list closed without a choice.
    t.ui.pick(PickList::Customer, -1);
    // A pick of -1 returns false without any further error, so the error list holds exactly three
    // texts.
    EXPECT_FALSE(BookRoom(t.app, r, QDate(2011, 1, 9)));
    EXPECT_EQ(t.ui.texts(K::Error),
              QStringList({"Nincs kiválasztva szoba", "Nincs kiválasztva szoba",
                           "Helytelen intervallum."}));
    EXPECT_TRUE(booked(r).isEmpty());
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST_F(Rooms, AnArrivalOccupiesTheRoomAndMarksTheStayWhereTheGridHasRows) {
    const int r = newRoom("Bükk");
    // The grid was never opened: the room is occupied, nothing is marked.
    t.ui.pick(PickList::Customer, 1);
    t.ui.period(QDate(2011, 1, 5), QDate(2011, 1, 5));
    // Arrival sets foglalt, ugyfel, tol and ig even with no grid rows, and no day is marked.
    EXPECT_TRUE(GuestArrives(t.app, r));
    EXPECT_EQ(room(r), "I|1|2011-01-05|2011-01-05|0");
    EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(*) FROM szobafoglal;", -1), 0);
    // An occupied room takes nobody else.
    EXPECT_FALSE(GuestArrives(t.app, r));
    EXPECT_EQ(t.ui.texts(K::Error), QStringList({"Ez a szoba nem szabad"}));

    const int s = newRoom("Cser");
    PrepareBookingGrid(t.db, QDate(2011, 1, 5));
    t.ui.pick(PickList::Customer, 2);
    t.ui.period(QDate(2011, 1, 5), QDate(2011, 1, 7));
    // With rows prepared, the stay from 5 to 7 January is marked in the room's column, three days.
    EXPECT_TRUE(GuestArrives(t.app, s));
    EXPECT_EQ(booked(s), QStringList({"01-05:2", "01-06:2", "01-07:2"}));
    // A room of older data without its own grid column is occupied all the same.
    t.ui.pick(PickList::Customer, 2);
    t.ui.period(QDate(2011, 1, 5), QDate(2011, 1, 6));
    // Room 11 has no column, yet the arrival still fills its row.
    EXPECT_TRUE(GuestArrives(t.app, 11));
    EXPECT_EQ(room(11), "I|2|2011-01-05|2011-01-06|0");
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST_F(Rooms, ADepartureNeedsAGuestAndABalanceOfExactlyZero) {
    // Room 11 is free at first, so departure is refused for that reason before any balance is
    // checked.
    EXPECT_FALSE(GuestLeaves(t.app, 11));
    EXPECT_EQ(t.ui.texts(K::Error), QStringList({"Ez a szoba nem foglalt"}));
    // Any balance other than exactly zero blocks departure, 0.01 just as 12400, and the guest
    // stays in the room.
    for (double balance : {0.01, -100.0, 12400.0}) {
        t.ui.clear();
        ExecSql(t.db,
                "UPDATE szoba SET foglalt = 'I', ugyfel = 1, tol = '2011-01-04', "
                "ig = '2011-01-06', osszeg = ? WHERE szoba = 11;",
                {balance});
        EXPECT_FALSE(GuestLeaves(t.app, 11)) << balance;
        EXPECT_EQ(t.ui.texts(K::Error), QStringList({"Még van kifizetetlen tartozás"}));
        EXPECT_TRUE(room(11).startsWith("I|1|")) << balance;
    }
    ExecSql(t.db, "UPDATE szoba SET osszeg = 0.0 WHERE szoba = 11;");
    PrepareBookingGrid(t.db, QDate(2011, 1, 5));
    const int r = newRoom("Bükk");
    {
        UnitOfWork uow(t.db);
        WriteBooking(t.db, r, 1, QDate(2011, 1, 5), QDate(2011, 1, 6));
        uow.commit();
    }
    // Departure clears foglalt, the customer and both dates, keeps the balance of 0, and leaves
    // room r's booking for customer 1 untouched.
    EXPECT_TRUE(GuestLeaves(t.app, 11));
    EXPECT_EQ(room(11), "N||||0");
    EXPECT_EQ(booked(r), QStringList({"01-05:1", "01-06:1"}));
}

} // namespace
