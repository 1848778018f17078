/*
 * Builds and prints the login log list for a chosen period. LoginLogReport checks the admin right,
 * asks for a period that defaults to the last month, and prints the lines that LoginLogLines
 * builds. Each naplo row of the period becomes one fixed-width line, in az order, with the user's
 * name joined from felhasznalo.
 */
#include "app/LoginLogReport.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "print/ListFrame.h"
#include "print/TextOutput.h"

#include <QSqlQuery>

namespace {

// The LEFT OUTER JOIN keeps log rows whose code names no user, such as the unknown-login marker,
// with a null name.
const QString kLoginLogSql =
    QStringLiteral("SELECT\n"
                   "naplo.*,\n"
                   "felhasznalo.felhasznalo_nev\n"
                   "FROM naplo\n"
                   "LEFT OUTER JOIN felhasznalo ON (naplo.felhasznalo=felhasznalo.felhasznalo)\n"
                   "WHERE (datum BETWEEN :d1 AND :d2)\n"
                   "ORDER BY naplo.az;");

} // namespace

QStringList LoginLogLines(AppContext& app, const QDate& from, const QDate& to) {
    QStringList list;
    AddListHeader(app, list, QStringLiteral("Belépési napló"));
    list << QStringLiteral("Dátum       Idő      Kód   Felhaszn  OK");
    // BETWEEN includes both the first and the last day of the period.
    QSqlQuery q = app.db.exec(kLoginLogSql, {from, to});
    while (q.next()) {
        const QString date = FormatDate(DateFromStore(q.value(QStringLiteral("datum"))),
                                        QStringLiteral("yyyy.mm.dd"));
        const QString time =
            FormatDate(TimeFromStore(q.value(QStringLiteral("ido"))), QStringLiteral("hh:nn:ss"));
        // The widths 11, 8, 5, 9 and 1 place the fields under the columns of the heading line
        // above.
        list << PadText(date, 11) + QLatin1Char(' ') + PadText(time, 8) + QLatin1Char(' ') +
                    PadText(q.value(QStringLiteral("felhasznalo")), 5) + QLatin1Char(' ') +
                    PadText(q.value(QStringLiteral("felhasznalo_nev")), 9) + QStringLiteral("  ") +
                    PadText(q.value(QStringLiteral("sikeres")), 1);
    }
    AddListFooter(app, list);
    return list;
}

void LoginLogReport(AppContext& app) {
    if (!CheckRight(app, Right::Admin))
        return;
    QDate to = app.clock.today();
    // QDate::addMonths moves to the month's last day when the same day does not exist in the
    // earlier month.
    QDate from = to.addMonths(-1);
    if (!app.ui.AskPeriod(from, to))
        return;
    PrintText(app, LoginLogLines(app, from, to), 1, true);
}
