/*
 * Builds the turnover archive of one day and shift: the queries for its bills and for the lines of
 * one bill, the reading of their rows, and the printed text of a bill and of the bill list. The
 * caller decides openDay, normally through ArchiveShiftIsOpen. Lines then fills in the table name
 * and, for an open shift, the settled-only condition into every statement. The reads go through
 * the gateway's cached statements. Print builds a list inside a handler for DbError and sends it
 * to PrintText only when building succeeded.
 */
#include "reports/TurnoverArchive.h"

#include "cash/Tenders.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/TextUtil.h"
#include "print/ListFrame.h"
#include "print/TextOutput.h"
#include "reports/ReportData.h"

#include <QSqlRecord>
#include <cmath>

namespace {

// Turns UTF-8 literals into QString so the accented Hungarian texts keep their letters.
QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// The narrow layout is a fixed 24 characters wide; otherwise the receipt width from the settings.
int Width(const AppContext& app) {
    return app.beall.NarrowReceipt ? 24 : ReceiptWidth(app.beall);
}

// Rounds to the nearest whole number (half away from zero: 2.5 gives 3) and right-aligns it in
// width characters.
QString Whole(const QVariant& v, int width) {
    return RightAlign(QString::number(qint64(std::llround(v.toDouble()))), width);
}

// A DbError while building shows its message in a box and prints nothing.
void Print(AppContext& app, const std::function<QStringList()>& build) {
    QStringList list;
    try {
        list = build();
    } catch (const DbError& e) {
        app.ui.ErrorBox(lit("A lista nem készíthető el:\r\n") + e.message());
        return;
    }
    PrintText(app, list, 1, true);
}

} // namespace

namespace {

// The statement over the order lines of the day and shift (%1 the table,
// %2 a further condition): the history, or the open lines of an open
// shift, of which only the settled ones belong to a bill.
QString Lines(const char* sql, bool openDay) {
    // %2 carries its own trailing AND, since it stands before the first condition. E.g. for an
    // open shift the WHERE reads "(rendelma.fizetve='I') AND (rendelma.datum=?)"; for the history
    // it is empty.
    return lit(sql).arg(openDay ? QStringLiteral("rendelma") : QStringLiteral("rendeles"),
                        openDay ? QStringLiteral("(rendelma.fizetve='I') AND ") : QString());
}

} // namespace

bool ArchiveShiftIsOpen(Database& db, const QDate& day, int shift) {
    // Only a lezarva of exactly "N" counts as open.
    return db.value(QStringLiteral("SELECT lezarva FROM naplezar WHERE nap = ? AND muszak = ?;"),
                    {day, shift})
               .toString() == QLatin1String("N");
}

ListQuery ArchiveBillsQuery(const QDate& day, int shift, bool openDay) {
    // The bills are summed first; only their few rows are joined to the tables.
    // The day and shift are fixed by the condition, so they are no group keys.
    return {Lines("SELECT b.rendeles, b.asztal, asztal.asztal_nev, b.ar FROM (SELECT "
                  "%1.rendeles, %1.asztal, SUM(%1.db*%1.ar) AS ar FROM %1 WHERE %2(%1.datum=?) "
                  "AND (%1.muszak=?) AND (%1.torolve = 'N') GROUP BY %1.rendeles, %1.asztal) b "
                  "LEFT JOIN asztal ON (b.asztal = asztal.asztal) ORDER BY b.rendeles;",
                  openDay),
            {day, shift}};
}

ListQuery ArchiveLinesQuery(const QDate& day, int shift, int bill, bool openDay) {
    // Unlike the bills query, this one has no torolve condition; the parameters are day, shift and
    // bill in placeholder order.
    return {Lines("SELECT %1.rendelesazon, %1.rendeles, cikkszam.cikkszam, "
                  "cikkszam.cikkszam_nev, %1.db, %1.ar * %1.db AS ar, %1.torolve FROM %1 LEFT "
                  "JOIN cikkszam ON (%1.cikkazon = cikkszam.cikkazon) WHERE %2(%1.datum=?) AND "
                  "(%1.muszak=?) AND (%1.rendeles=?) ORDER BY %1.rendelesazon;",
                  openDay),
            {day, shift, bill}};
}

namespace {

ListRows ReadCached(Database& db, const ListQuery& q) {
    // A prepared statement kept by the gateway, so repeated reads with new parameters are not
    // prepared again.
    CachedQuery query = db.execCached(q.sql, q.params);
    const QSqlRecord rec = query.query().record();
    ListRows out;
    // Lower-cased so that lookups by the lowercase column names work whatever case the driver
    // reports.
    for (int i = 0; i < rec.count(); ++i)
        out.fields << rec.fieldName(i).toLower();
    while (query.next()) {
        // Each row is sized to the column count of the record read before the loop.
        QVector<QVariant> row(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row[i] = query.value(i);
        out.rows.push_back(std::move(row));
    }
    return out;
}

} // namespace

ListRows ReadArchiveBills(Database& db, const QDate& day, int shift, bool openDay) {
    return ReadCached(db, ArchiveBillsQuery(day, shift, openDay));
}

ListRows ReadArchiveLines(Database& db, const QDate& day, int shift, int bill, bool openDay) {
    return ReadCached(db, ArchiveLinesQuery(day, shift, bill, openDay));
}

QString ArchiveOpenShiftNote() {
    return lit("Kifizetett számlák eddig");
}

QStringList ArchiveBillText(AppContext& app, const QDate& day, int shift, int bill, bool openDay) {
    // The bill comes first here because its condition stands first in the WHERE, before the day
    // and shift.
    const ListRows rows = ReadList(
        app.db,
        {Lines("SELECT %1.rendelesazon, %1.datum, %1.ar, cikkszam.cikkszam_nev, "
               "cikkszam.cikkazon, pincer.pincer_nev, %1.db AS osszdb, %1.db * %1.ar AS osszar "
               "FROM %1 LEFT OUTER JOIN cikkszam ON (%1.cikkazon = cikkszam.cikkazon) LEFT OUTER "
               "JOIN pincer ON (%1.pincer = pincer.pincer) WHERE %2(%1.rendeles=?) AND "
               "(%1.torolve='N') AND (%1.datum=?) AND (%1.muszak=?) ORDER BY 1;",
               openDay),
         {bill, day, shift}});
    const int w = Width(app);
    const bool narrow = app.beall.NarrowReceipt;
    QStringList out;
    AddListHeader(app, out, QString());
    double sum = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const QVariant total = rows.value(i, "osszar");
        sum += total.toDouble();
        // Narrow: a 19-character name and a 5-character total make the 24 characters; wide: w - 6
        // plus 5.
        out << PadText(rows.value(i, "cikkszam_nev"), narrow ? 19 : w - 6) + Whole(total, 5);
        // A second line: the quantity, " X " and the unit price.
        out << Whole(rows.value(i, "osszdb"), narrow ? 14 : 7) + QStringLiteral(" X ") +
                   Whole(rows.value(i, "ar"), 5);
    }
    // "Fizetendő" takes 9 characters, so the amount gets w - 9 to end at the line's edge.
    out << QString() << lit("Fizetendő") + TextAmount(sum, w - 9);
    // How the bill was paid: its tenders, rounding and tips (a bill paid
    // whole in cash shows none).
    for (const BillPaymentLine& p : PaymentLinesOf(LoadBillTenders(app.db, day, shift, bill)))
        out << PadText(p.label, w - 10) + TextAmount(p.amount.toDouble(), 10);
    AddListFooter(app, out);
    return out;
}

QStringList ArchiveListText(AppContext& app, const QDate& day, int shift, const ListRows& bills,
                            bool openDay) {
    const int w = Width(app);
    const bool narrow = app.beall.NarrowReceipt;
    QStringList out;
    AddListHeader(app, out, QString());
    out << lit("Dátum  : ") + FormatDate(day, QStringLiteral("yyyy.mm.dd"))
        << lit("Műszak : ") + QString::number(shift) + (openDay ? lit(" (nyitott)") : QString());
    if (openDay)
        out << ArchiveOpenShiftNote();
    out << QString();
    double sum = 0;
    for (int i = 0; i < bills.size(); ++i) {
        const QVariant v = bills.value(i, "ar");
        sum += v.toDouble();
        // The bill number is shown with four digits, e.g. 7 as "0007".
        const QString no =
            FormatNumber(bills.value(i, "rendeles").toDouble(), QStringLiteral("0000"));
        // Narrow: 5 + 9 + 10 characters make the 24 of the layout.
        out << (narrow ? PadText(no, 5) + PadText(bills.value(i, "asztal_nev"), 9)
                       : QStringLiteral(" ") + PadText(no, w - 32) +
                             PadText(bills.value(i, "asztal_nev"), 10)) +
                   TextAmount(v, 10);
    }
    out << QString() << lit("Összesen ") + TextAmount(sum, w - 20);
    AddListFooter(app, out);
    return out;
}

void PrintArchiveBill(AppContext& app, const QDate& day, int shift, int bill, bool openDay) {
    // The lambda captures by reference; this is safe because Print calls it before returning.
    Print(app, [&] { return ArchiveBillText(app, day, shift, bill, openDay); });
}

void PrintArchiveList(AppContext& app, const QDate& day, int shift, const ListRows& bills,
                      bool openDay) {
    Print(app, [&] { return ArchiveListText(app, day, shift, bills, openDay); });
}
