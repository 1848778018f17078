#pragma once

#include <QDate>
#include <QStringList>

struct AppContext;

// "Belépési napló": every login attempt of a period, as a text list shown in
// the print preview on printer 1. Needs the administrator right; the period
// is asked, starting from one month before today.
void LoginLogReport(AppContext& app);

// The text list of the report for the period.
QStringList LoginLogLines(AppContext& app, const QDate& from, const QDate& to);
