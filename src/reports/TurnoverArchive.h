#pragma once

#include "core/ListSource.h"

#include <QDate>
#include <QStringList>

class Database;
struct AppContext;

// "Forgalom archívum": the bills of a closed day and shift with their lines.

// The bills: number, table and the sum of their lines not deleted.
ListQuery ArchiveBillsQuery(const QDate& day, int shift);
// The lines of one bill, deleted ones too.
ListQuery ArchiveLinesQuery(const QDate& day, int shift, int bill);

// The rows of both, read through the gateway's prepared statements: the
// window reads the lines again at every move to another bill.
ListRows ReadArchiveBills(Database& db, const QDate& day, int shift);
ListRows ReadArchiveLines(Database& db, const QDate& day, int shift, int bill);

// "Adott rendelés nyomtatása": the bill's lines not deleted as a text list
// with an empty title and "Fizetendő"; nothing is booked.
QStringList ArchiveBillText(AppContext& app, const QDate& day, int shift, int bill);
// "Lista nyomtatás": the date, the shift and one line per bill with its sum.
QStringList ArchiveListText(AppContext& app, const QDate& day, int shift, const ListRows& bills);

// Both print on printer 1 through the preview; engine errors are shown.
void PrintArchiveBill(AppContext& app, const QDate& day, int shift, int bill);
void PrintArchiveList(AppContext& app, const QDate& day, int shift, const ListRows& bills);
