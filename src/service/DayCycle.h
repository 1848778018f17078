#pragma once

#include <QDate>
#include <QStringList>

struct AppContext;
class Database;

// Days and shifts: naplezar holds one row per opened day and shift, at most
// one of them open (lezarva 'N').

// True when some day and shift is still open; date and shift then name it.
// Only the first open row counts.
bool FindOpenShift(Database& db, QDate& date, int& shift);
// True when the naplezar row of that day and shift exists and is closed.
bool IsShiftClosed(Database& db, int shift, const QDate& date);

// Opens (or shows) a day and shift. A date after today is refused and nothing
// changes; another still-open shift is shown instead of the chosen one.
// Returns true when the shown day and shift may have changed.
bool OpenDayShift(AppContext& app, int shift, const QDate& date);
// Re-reads whether the shown day and shift is closed.
void RefreshDayState(AppContext& app);

// "Új nap létrehozás": asks a day and shift (today, shift 1) and opens it.
// Every refusal says why. A closed shift of the last day worked offers a
// further shift of that day (a day closed by mistake goes on); a closed shift
// of an earlier day is shown read-only, with a word that it is closed.
bool NewDay(AppContext& app);
// The shift number after the highest one of the day (1 for a day not opened).
int NextShiftOfDay(Database& db, const QDate& date);
// No later day was ever opened.
bool IsLatestDay(Database& db, const QDate& date);
// "Nap zárása": closes every shift, moves the day's lines to the history
// and keeps the day summary ("Napi összesítő") in one unit of work, then
// prints the summary through the preview. Returns true when the day was
// closed.
bool CloseDay(AppContext& app);

// "Le nem zárt műszakok": the body lines of the list (without header/footer).
QStringList OpenShiftLines(Database& db);
void PrintOpenShifts(AppContext& app);

// "Régi adatok törlése": asks a limit date and deletes the history up to it.
// A limit on or after the first day still in use (the open day, the shown
// business day, today) is refused; the confirmation defaults to "Nem"; the
// user is told how many rows of each kind went. Room charges still unpaid are
// kept whatever their date.
QDate OldDataProposal(const QDate& today);
QDate OldDataFirstKeptDay(AppContext& app);
bool DeleteOldData(AppContext& app);
