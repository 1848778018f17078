#pragma once

#include "core/ListSource.h"

#include <QDate>
#include <QStringList>

class Database;
struct AppContext;

// "Forgalom archívum": the bills of a day and shift with their lines. The
// bills need their lines, so they are read from the history (rendeles) of a
// closed day and shift, and from the open lines (rendelma) of a shift still
// open: there only the bills settled so far (openDay true).

// True when the day and shift is open (its naplezar row says not closed):
// its bills are still in rendelma.
bool ArchiveShiftIsOpen(Database& db, const QDate& day, int shift);

// The bills: number, table and the sum of their lines not deleted.
ListQuery ArchiveBillsQuery(const QDate& day, int shift, bool openDay = false);
// The lines of one bill, deleted ones too.
ListQuery ArchiveLinesQuery(const QDate& day, int shift, int bill, bool openDay = false);

// The rows of both, read through the gateway's prepared statements: the
// window reads the lines again at every move to another bill.
ListRows ReadArchiveBills(Database& db, const QDate& day, int shift, bool openDay = false);
ListRows ReadArchiveLines(Database& db, const QDate& day, int shift, int bill,
                          bool openDay = false);

// "Adott rendelés nyomtatása": the bill's lines not deleted as a text list
// with an empty title and "Fizetendő", then the methods it was paid with, its
// rounding and tips (none for a bill paid whole in cash); nothing is booked.
QStringList ArchiveBillText(AppContext& app, const QDate& day, int shift, int bill,
                            bool openDay = false);
// "Lista nyomtatás": the date, the shift (and for an open shift that only
// its settled bills are listed) and one line per bill with its sum.
QStringList ArchiveListText(AppContext& app, const QDate& day, int shift, const ListRows& bills,
                            bool openDay = false);
// The line that says an open shift shows only the bills settled so far.
QString ArchiveOpenShiftNote();

// Both print on printer 1 through the preview; engine errors are shown.
void PrintArchiveBill(AppContext& app, const QDate& day, int shift, int bill, bool openDay);
void PrintArchiveList(AppContext& app, const QDate& day, int shift, const ListRows& bills,
                      bool openDay);
