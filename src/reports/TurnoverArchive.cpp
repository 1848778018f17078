#include "reports/TurnoverArchive.h"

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

QString lit(const char* s) {
    return QString::fromUtf8(s);
}

int Width(const AppContext& app) {
    return app.beall.NarrowReceipt ? 24 : ReceiptWidth(app.beall);
}

QString Whole(const QVariant& v, int width) {
    return RightAlign(QString::number(qint64(std::llround(v.toDouble()))), width);
}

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

ListQuery ArchiveBillsQuery(const QDate& day, int shift) {
    // The bills are summed first; only their few rows are joined to the tables.
    // The day and shift are fixed by the condition, so they are no group keys.
    return {lit("SELECT b.rendeles, b.asztal, asztal.asztal_nev, b.ar FROM (SELECT "
                "rendeles.rendeles, rendeles.asztal, SUM(rendeles.db*rendeles.ar) AS ar FROM "
                "rendeles WHERE (rendeles.datum=?) AND (rendeles.muszak=?) AND (rendeles.torolve = "
                "'N') GROUP BY rendeles.rendeles, rendeles.asztal) b LEFT JOIN asztal ON (b.asztal "
                "= asztal.asztal) ORDER BY b.rendeles;"),
            {day, shift}};
}

ListQuery ArchiveLinesQuery(const QDate& day, int shift, int bill) {
    return {lit("SELECT rendeles.rendelesazon, rendeles.rendeles, cikkszam.cikkszam, "
                "cikkszam.cikkszam_nev, rendeles.db, rendeles.ar * rendeles.db AS ar, "
                "rendeles.torolve FROM rendeles LEFT JOIN cikkszam ON (rendeles.cikkazon = "
                "cikkszam.cikkazon) WHERE (rendeles.datum=?) AND (rendeles.muszak=?) AND "
                "(rendeles.rendeles=?) ORDER BY rendeles.rendelesazon;"),
            {day, shift, bill}};
}

namespace {

ListRows ReadCached(Database& db, const ListQuery& q) {
    CachedQuery query = db.execCached(q.sql, q.params);
    const QSqlRecord rec = query.query().record();
    ListRows out;
    for (int i = 0; i < rec.count(); ++i)
        out.fields << rec.fieldName(i).toLower();
    while (query.next()) {
        QVector<QVariant> row(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row[i] = query.value(i);
        out.rows.push_back(std::move(row));
    }
    return out;
}

} // namespace

ListRows ReadArchiveBills(Database& db, const QDate& day, int shift) {
    return ReadCached(db, ArchiveBillsQuery(day, shift));
}

ListRows ReadArchiveLines(Database& db, const QDate& day, int shift, int bill) {
    return ReadCached(db, ArchiveLinesQuery(day, shift, bill));
}

QStringList ArchiveBillText(AppContext& app, const QDate& day, int shift, int bill) {
    const ListRows rows = ReadList(
        app.db,
        {lit("SELECT rendeles.rendelesazon, rendeles.datum, rendeles.ar, cikkszam.cikkszam_nev, "
             "cikkszam.cikkazon, pincer.pincer_nev, rendeles.db AS osszdb, rendeles.db * "
             "rendeles.ar AS osszar FROM rendeles LEFT OUTER JOIN cikkszam ON (rendeles.cikkazon "
             "= cikkszam.cikkazon) LEFT OUTER JOIN pincer ON (rendeles.pincer = pincer.pincer) "
             "WHERE (rendeles.rendeles=?) AND (rendeles.torolve='N') AND (rendeles.datum=?) AND "
             "(rendeles.muszak=?) ORDER BY 1;"),
         {bill, day, shift}});
    const int w = Width(app);
    const bool narrow = app.beall.NarrowReceipt;
    QStringList out;
    AddListHeader(app, out, QString());
    double sum = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const QVariant total = rows.value(i, "osszar");
        sum += total.toDouble();
        out << PadText(rows.value(i, "cikkszam_nev"), narrow ? 19 : w - 6) + Whole(total, 5);
        out << Whole(rows.value(i, "osszdb"), narrow ? 14 : 7) + QStringLiteral(" X ") +
                   Whole(rows.value(i, "ar"), 5);
    }
    out << QString() << lit("Fizetendő") + TextAmount(sum, w - 9);
    AddListFooter(app, out);
    return out;
}

QStringList ArchiveListText(AppContext& app, const QDate& day, int shift, const ListRows& bills) {
    const int w = Width(app);
    const bool narrow = app.beall.NarrowReceipt;
    QStringList out;
    AddListHeader(app, out, QString());
    out << lit("Dátum  : ") + FormatDate(day, QStringLiteral("yyyy.mm.dd"))
        << lit("Műszak : ") + QString::number(shift) << QString();
    double sum = 0;
    for (int i = 0; i < bills.size(); ++i) {
        const QVariant v = bills.value(i, "ar");
        sum += v.toDouble();
        const QString no =
            FormatNumber(bills.value(i, "rendeles").toDouble(), QStringLiteral("0000"));
        out << (narrow ? PadText(no, 5) + PadText(bills.value(i, "asztal_nev"), 9)
                       : QStringLiteral(" ") + PadText(no, w - 32) +
                             PadText(bills.value(i, "asztal_nev"), 10)) +
                   TextAmount(v, 10);
    }
    out << QString() << lit("Összesen ") + TextAmount(sum, w - 20);
    AddListFooter(app, out);
    return out;
}

void PrintArchiveBill(AppContext& app, const QDate& day, int shift, int bill) {
    Print(app, [&] { return ArchiveBillText(app, day, shift, bill); });
}

void PrintArchiveList(AppContext& app, const QDate& day, int shift, const ListRows& bills) {
    Print(app, [&] { return ArchiveListText(app, day, shift, bills); });
}
