#pragma once

#include "core/ListSource.h"
#include <QDate>

#include <QSqlQuery>
#include <QString>
#include <QStringList>

struct AppContext;
class Database;

// Goods receipts ("B") and write-offs ("S"): a header in mozgas with numbered
// lines in mozgas_sorok, prepared freely, posted to the collectors' stock once
// and cancelled at most once after that. Every action below is one unit of
// work that checks the movement's state inside it, so two workstations
// showing the same movement cannot both post or cancel it.

inline const QString kReceiptType = QStringLiteral("B");
inline const QString kWriteOffType = QStringLiteral("S");

struct MovementHeader {
    int key = -1;
    QString type;
    int number = 0; // per type; shown as "00000"
    QDate date;
    QString supplier;
    bool posted = false;
    bool cancelled = false;
    double total = 0;
};

// The rows of the movements grid (mozgas.*, oldest first) and of one
// movement's lines (mozgas_sorok.* with gyujto_nev and osszar, by sor).
ListRows ReadMovements(Database& db);
ListRows ReadMovementLines(Database& db, int key);
// The movement with the key; key -1 when there is none.
MovementHeader ReadMovement(Database& db, int key);
// Every supplier text used so far, sorted, for the header window's list.
QStringList SupplierNames(Database& db);

// The document number the next movement of the type would get now. Only a
// proposal: the number is taken when the movement is written.
int NextDocumentNumber(Database& db, const QString& type);
// "00042"
QString DocumentNumberText(int number);

// A new receipt with its date and supplier, key and number taken in the
// writing unit of work; the new key, or -1 after an error shown to the user.
int CreateReceipt(AppContext& app, const QDate& date, const QString& supplier);
// A new write-off dated today, without supplier; the new key or -1.
int CreateWriteOff(AppContext& app);
// The header stays editable in every state; false after an error shown.
bool UpdateMovementHeader(AppContext& app, int key, const QDate& date, const QString& supplier);

// One new line: picks a collector (its purchase price is the proposed unit
// price), asks the quantity and the unit price, appends the line with the
// next line number and recomputes the movement's total. The new line's
// number, or -1 when a question was cancelled or the line was refused.
int AddMovementLine(AppContext& app, int key);
// "Van még új sor?"
bool AskAnotherLine(AppContext& app);
// Changes the line's collector, quantity and unit price; false when
// cancelled or refused.
bool EditMovementLine(AppContext& app, int key, int sor);
// Deletes the line, numbers the remaining ones 1, 2, ... in their order and
// recomputes the total; false when refused.
bool DeleteMovementLine(AppContext& app, int key, int sor);

// "Könyvelés": with the stock right, and after a question when a collector's
// stock would fall below zero, marks the movement posted and moves its lines
// into the stock of the live collectors (a receipt adds and sets the purchase
// price, the last line of a collector winning; a write-off subtracts). True
// when done.
bool PostMovement(AppContext& app, int key);
// "Sztornó": with the stock right, after confirmation (and the same question
// about negative stock), marks a posted movement cancelled and undoes its
// stock change; purchase prices stay. True when done.
bool CancelMovement(AppContext& app, int key);

// The printout of a movement as text lines for the receipt width.
QStringList MovementPrintLines(AppContext& app, int key);
// "Nyomtat": a posted movement through the preview to printer 1.
void PrintMovement(AppContext& app, int key);
