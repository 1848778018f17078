#pragma once

#include "core/ListSource.h"

#include <QDate>
#include <QString>

struct AppContext;
class Database;

// The booking grid's column of a room: "sz" and the room's key ("sz12").
QString BookingColumn(int szoba);

// The rooms in key order with the staying guest's name (ugyfel_nev); with
// occupiedOnly only the rooms a guest stays in.
ListQuery RoomListQuery(bool occupiedOnly);
// True when a guest stays in at least one room. Throws DbError.
bool AnyRoomOccupied(Database& db);

// A new room: the next key, free, balance 0, and its column in the booking
// grid, all in one unit of work (a failure leaves neither). Returns the key.
// Throws DbError (nothing written).
int CreateRoom(Database& db, const QString& name, const QString& remark);
// The name and remark of a room. Throws DbError.
void UpdateRoom(Database& db, int szoba, const QString& name, const QString& remark);

// "Sor törlése" of the rooms list. Refused while a guest stays in the room or
// its balance is not 0 (the money would go with it); asks, warns once more
// when the room still has bookings from today on, then drops the room's
// booking column and deletes the row in one unit of work. True when deleted.
// Engine errors reach the caller as DbError.
bool DeleteRoom(AppContext& app, int szoba);

// Days from today on that have a guest booked in the room, and the first of them.
struct FutureBookings {
    int days = 0;
    QDate first;
};
FutureBookings RoomFutureBookings(Database& db, int szoba, const QDate& today);

// "Vendég megérkezik": the room must be free; picks the guest, asks the stay
// (today to today at first), marks the room occupied and fills the stay's
// days that the booking grid has rows for, in one unit of work. Before it
// overwrites days booked for another guest it asks. True when the guest moved in.
bool GuestArrives(AppContext& app, int szoba);

// "Vendég távozik": the room must be occupied and its balance exactly 0;
// frees the room (guest and stay cleared). The booking grid stays as it is.
bool GuestLeaves(AppContext& app, int szoba);

// The customer key -> name of every customer, for showing bookings.
QHash<int, QString> CustomerNames(Database& db);

// The guest picker of arrivals and bookings: the customers list in select
// mode; -1 when closed without a choice.
int PickGuest(AppContext& app);
