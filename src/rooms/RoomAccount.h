#pragma once

#include "core/ListSource.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

struct AppContext;
class Database;

// One unpaid charge of a room account: an item group settled to the room.
struct RoomCharge {
    int key = 0; // szobarendel
    QDate datum;
    int muszak = 0;
    QString item; // the item's name
    int db = 0;
    double ar = 0; // the group's value, not a unit price
};

// The unpaid, not deleted charges of a room in key order, with the item's
// name (cikk_nev): what "Szoba egyenleg" shows.
ListQuery RoomAccountQuery(int szoba);
std::vector<RoomCharge> ReadRoomCharges(Database& db, int szoba);

// The name and balance of a room (empty name and 0 when there is no such room).
struct RoomHeader {
    QString name;
    double balance = 0;
};
RoomHeader ReadRoomHeader(Database& db, int szoba);

// The consumption list of a room for the receipt printer: the owner's lines,
// the title, the charges under a line per day, the total, the date and the
// version line. A group whose quantity sums to 0 shows unit price 0.
QStringList ConsumptionListText(const AppContext& app, const QString& roomName,
                                const std::vector<RoomCharge>& charges);

// "Nyomtat": the room's unpaid charges as the consumption list on printer 1.
void PrintConsumptionList(AppContext& app, int szoba);

// "Kifizet": after the question, one unit of work reads the room's unpaid
// charges (those of the moment, not the ones on screen), marks exactly those
// paid, posts their sum to the cash register as sales revenue ("F", no
// waiter) and takes it off the room's balance. A balance the charges do not
// cover is offered too, with its amount; when the user agrees it is booked
// the same way and the balance becomes 0. With nothing to pay the user is
// told so. The list of the paid charges is printed after the commit. The
// guest stays in the room. True when paid.
bool PayRoomAccount(AppContext& app, int szoba);
