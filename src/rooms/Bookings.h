#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

struct AppContext;
class Database;

// The booking grid keeps the rows of the last days before today (older ones
// are deleted when it opens) and always has a row for today and the days ahead.
inline constexpr int kBookingDaysBack = 3;
inline constexpr int kBookingDaysAhead = 60;

// Opening the booking grid, in one unit of work: the rows dated before
// today - 3 are deleted for good, and every day from today to today + 60
// that has no row gets one.
void PrepareBookingGrid(Database& db, const QDate& today);

// What the booking grid shows: the days later than today - 3 in date order,
// a column per room in key order titled with the room's name, and per cell
// the booked customer's key (0 when free).
struct BookingGrid {
    QVector<QDate> days;
    QVector<int> rooms;
    QStringList roomNames;
    QVector<QVector<int>> guests; // [day][room]
    QHash<int, QString> customerNames;

    QString guestName(int day, int room) const;
};
BookingGrid ReadBookingGrid(Database& db, const QDate& today);

// The guest (from the customers list) and the period of a booking or an
// arrival, the period starting at `start`. False when either is cancelled or
// the period runs backwards ("Helytelen intervallum.").
bool AskGuestAndPeriod(AppContext& app, const QDate& start, int& guest, QDate& from, QDate& to);

// How many days from..to the room is booked for another guest than this one.
int DaysBookedForOthers(Database& db, int szoba, int guest, const QDate& from, const QDate& to);
// Asks before a booking overwrites days booked for another guest; true when
// there are none or the user wants them overwritten.
bool ConfirmOverwrite(AppContext& app, int szoba, int guest, const QDate& from, const QDate& to);
// Books the room for the guest on every day from..to that has a row; days
// without one are skipped. Runs in the caller's unit of work.
void WriteBooking(Database& db, int szoba, int guest, const QDate& from, const QDate& to);

// "Foglal" on a cell of the grid: szoba is the cell's room (0 or less when the
// cell is no room's: "Nincs kiválasztva szoba"); picks the customer, asks the
// period (the cell's day at first) and books it. True when written.
bool BookRoom(AppContext& app, int szoba, const QDate& day);
// "Foglalás törlése": empties one cell, without a question.
bool ClearBooking(AppContext& app, int szoba, const QDate& day);
