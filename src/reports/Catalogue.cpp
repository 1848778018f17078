/*
 * A table of named list reports, each producible as a rendered column report for the 80 or 60 mm
 * receipt (RenderCatalogueReport) or as plain text lines (CatalogueReportText). Each Entry holds
 * the parameter kind, the SQL or code that reads the rows, the column layout and the text body.
 * Find looks an entry up by name, and Read fetches its rows and then fills in the open day, the
 * tender columns and the waiter names as the entry asks. RunCatalogueReport checks the name, sends
 * the current-day waiter and category reports to period lists once the day is closed, asks for
 * parameters and hands the three forms to PrintReportForm as lambdas, so a form is built only when
 * called. A Ctx carries the context, the parameters and the kind of waiter sums through all of
 * these, and caches the open day.
 */
#include "reports/Catalogue.h"

#include "core/AppContext.h"
#include "core/ColumnLine.h"
#include "core/Database.h"
#include "core/DaySummary.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/Values.h"
#include "print/ListFrame.h"
#include "print/ReportOutput.h"
#include "reports/ColumnReport.h"
#include "reports/PrepTimes.h"
#include "reports/TenderSums.h"
#include "reports/TurnoverLists.h"

#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// The literals are UTF-8, since the titles and column names hold Hungarian letters.
QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// Number pictures: money whole with groups of three, quantities and prices with two decimals,
// minutes with one.
const QString kMoney = QStringLiteral("### ### ##0");
const QString kQuantity = QStringLiteral("### ### ##0.00");
const QString kPrice = QStringLiteral("#######0.00");
const QString kMinutes = QStringLiteral("######0.0");

// What every step of one report shares: the application, the parameters asked and which waiter
// sums are wanted; it is passed const, so the open-day cache is mutable.
struct Ctx {
    AppContext& app;
    ReportParams p;
    WaiterSums sums;
    bool narrow() const { return app.beall.NarrowReceipt; }
    // The open day inside the period, read once for the header (a list that
    // reads it with its rows sets it from them).
    QDate openDay() const {
        // Read may already have set the cache from the rows; only otherwise is the database asked.
        if (!openDay_)
            openDay_ = OpenDayInPeriod(app.db, p.from, p.to);
        return *openDay_;
    }
    // Empty until the first openDay call, or until Read finds a nyitott_nap column among the rows.
    mutable std::optional<QDate> openDay_ = std::nullopt;
};

// A text body: the column line, the rows and the total line, between the
// common header (with the parameter lines) and footer.
using TextBody = std::function<void(const Ctx&, const ListRows&, QStringList&)>;

// One report of the catalogue; Entries gives the fields by position, so their order here is the
// order there.
struct Entry {
    // The report's name, the key for Find and the text CatalogueReportNames lists.
    const char* name;
    ReportParams::Kind params;
    QString textTitle;
    std::function<ListQuery(const Ctx&)> query;
    std::function<ListQuery(const Ctx&)> query60; // empty: the same query
    // The layout of the rendered form; narrow is true for the 60 form.
    std::function<ColumnReportDef(const Ctx&, bool narrow)> layout;
    TextBody text;
    // The fields ToReportRows treats as dates for the rendered rows.
    QStringList dateFields = {};
    // The rows name waiters: missing names get a placeholder and the rows are
    // put in Hungarian order of the names.
    bool byWaiter = false;
    // Rows computed in code instead of the query (the query is then unused).
    std::function<ListRows(const Ctx&)> compute = {};
    // The turnover by waiter: the bills whose tenders fill the columns of the
    // methods (keszpenz, egyeb, hitel, szoba).
    std::function<TenderRange(const Ctx&)> tenderRange = {};
};

// The total line of a text list: the label and the amount right-aligned to
// width, on a narrow receipt to what is left of its 24 characters.
QString TotalLine(const Ctx& c, const QString& label, double sum, int width) {
    // Example: "Össz bevétel" is 12 characters, so on a narrow receipt the amount gets 12 and the
    // line is 24 wide, whatever width was passed.
    if (c.narrow())
        width = 24 - int(label.size());
    return label + TextAmount(sum, width);
}

// A day or shift line of a text list, centred in 40 characters; on a
// receipt so narrow that the line would run past its edge, in its width.
QString DayLine(const QString& text, int width) {
    // The line centred in 40 is kept when it is no longer than width; otherwise the text is
    // centred in width itself.
    const QString line = CenterText(text, 40);
    return line.size() <= width ? line : CenterText(text, width);
}

// A row whose field is null or not numeric adds 0.
double Sum(const ListRows& rows, const QString& field) {
    double s = 0;
    for (int i = 0; i < rows.size(); ++i)
        s += rows.value(i, field).toDouble();
    return s;
}

// Rows of a name column and an amount: the name fitted to nameWidth (narrow
// narrowWidth), the amount right 7; then "Össz bevétel" and the sum.
TextBody NameAmountBody(const QString& nameField, int nameWidth, int narrowWidth,
                        const QString& totalLabel, int totalWidth) {
    // Captures by value, because the body lives on in the static entries table after this call.
    return [=](const Ctx& c, const ListRows& rows, QStringList& out) {
        for (int i = 0; i < rows.size(); ++i)
            out << PadText(rows.value(i, nameField), c.narrow() ? narrowWidth : nameWidth) +
                       TextAmount(rows.value(i, QStringLiteral("osszar")), 7);
        out << QString()
            << TotalLine(c, totalLabel, Sum(rows, QStringLiteral("osszar")), totalWidth);
    };
}

// The turnover by waiter: each waiter's row, under it the methods the bills
// were paid with and the tips apart (MethodLines), then "Össz bevétel" with
// the same split of the total. The range names the bills: a day and shift,
// or the open day. Discount and service-charge sums by waiter have no split.
// The bills of a day list by waiter: the day and shift asked, or the open day.
TenderRange DayShiftBills(const Ctx& c) {
    // The day asked is both ends of the range, limited to the shift asked.
    return {c.p.day, c.p.day, c.p.shift};
}
TenderRange OpenDayBills(const Ctx& c) {
    const QDate day = OpenDay(c.app);
    // No shift: every bill of the open day.
    return {day, day, std::nullopt};
}

TextBody WaiterWaysBody(const QString& totalLabel, int totalWidth,
                        std::function<TenderRange(const Ctx&)> range) {
    return [=](const Ctx& c, const ListRows& rows, QStringList& out) {
        // As wide as the rows: name 28 (narrow 17) and amount 7.
        const int width = c.narrow() ? 24 : 35;
        // Tender sums are read only for the turnover; the discount and service-charge lists get an
        // empty list and no method lines.
        const std::vector<MethodSum> methods = c.sums == WaiterSums::Turnover
                                                   ? TenderSumsByWaiter(c.app.db, range(c))
                                                   : std::vector<MethodSum>{};
        // No method lines when OnlyCash holds for the sums, so a cash-only day prints just the
        // waiter rows.
        const bool ways = c.sums == WaiterSums::Turnover && !OnlyCash(methods);
        // A waiter may have several rows (days, shifts): the methods go under
        // the last of them, with the waiter's whole turnover.
        const int key = int(rows.fields.indexOf(QStringLiteral("pincer")));
        // Each row is the waiter's name in 28 characters (17 narrow) and the amount in 7: 35 wide,
        // or 24 on a narrow receipt.
        for (int i = 0; i < rows.size(); ++i) {
            out << PadText(rows.value(i, QStringLiteral("pincer_nev")), c.narrow() ? 17 : 28) +
                       TextAmount(rows.value(i, QStringLiteral("osszar")), 7);
            // Only the next row is compared, so a waiter's rows form one group only while they are
            // adjacent; the method lines follow the last of them.
            if (!ways || (i + 1 < rows.size() && rows.rows[i + 1][key] == rows.rows[i][key]))
                continue;
            Forint revenue;
            // Walks back over the waiter's adjacent rows to add up the whole turnover: rows of 5
            // 000 and 7 000 for one waiter give 12 000 under the second.
            for (int j = i; j >= 0 && rows.rows[j][key] == rows.rows[i][key]; --j)
                revenue += Forint::OfVariant(rows.value(j, QStringLiteral("osszar")));
            const QVariant waiter = rows.rows[i][key];
            // A null waiter key is looked up as -1.
            out << MethodLines(SumsOfWaiter(methods, waiter.isNull() ? -1 : waiter.toInt()),
                               revenue, width, 7);
        }
        const double total = Sum(rows, QStringLiteral("osszar"));
        out << QString() << TotalLine(c, totalLabel, total, totalWidth);
        // The split of the total comes from all tenders of the range, not from adding up the
        // waiters' splits.
        if (ways)
            out << MethodLines(TenderSumsAll(c.app.db, range(c)), Forint::Of(total), width, 7);
    };
}

// Start and end are shares of the line width: with methods the name takes 0 to 0.28 and each of
// the five amounts 0.14.
std::vector<ReportColumn> WaiterColumns(bool ways) {
    if (!ways)
        return {{lit("pincér"), "pincer_nev", 0, 0.6},
                {lit("összesen"), "osszar", 0.6, 1, Qt::AlignRight, kMoney}};
    return {{lit("pincér"), "pincer_nev", 0, 0.28},
            {lit("kp."), "keszpenz", 0.28, 0.42, Qt::AlignRight, kMoney},
            {lit("kártya"), "egyeb", 0.42, 0.56, Qt::AlignRight, kMoney},
            {lit("hitel"), "hitel", 0.56, 0.70, Qt::AlignRight, kMoney},
            {lit("szoba"), "szoba", 0.70, 0.84, Qt::AlignRight, kMoney},
            {lit("össz."), "osszar", 0.84, 1, Qt::AlignRight, kMoney}};
}

// The columns of the methods from the bills' tenders: cash (forints and
// euros, the rounding with them), the other methods (cards, SZÉP cards,
// vouchers ...), credit and room. A waiter's sums go on the first of the
// waiter's rows.
void FillMethodColumns(Database& db, const TenderRange& range, ListRows& rows) {
    const std::vector<MethodSum> sums = TenderSumsByWaiter(db, range);
    // Adds the four method columns when the query lacks them, so a layout from WaiterColumns(true)
    // finds its fields.
    for (const char* column : {"keszpenz", "egyeb", "hitel", "szoba"})
        if (!rows.fields.contains(QLatin1String(column)))
            rows.fields << QLatin1String(column);
    const auto index = [&rows](const char* column) {
        return int(rows.fields.indexOf(QLatin1String(column)));
    };
    const int key = index("pincer");
    const int cash = index("keszpenz"), other = index("egyeb"), credit = index("hitel"),
              room = index("szoba");
    // Keys of waiters already given their sums: only the first row of each waiter gets them.
    QList<QVariant> seen;
    for (auto& row : rows.rows) {
        // Rows read before the columns were added are widened to the new field count.
        row.resize(rows.fields.size());
        Forint c, o, h, r;
        if (!seen.contains(row[key])) {
            seen << row[key];
            for (const MethodSum& m :
                 SumsOfWaiter(sums, row[key].isNull() ? -1 : row[key].toInt())) {
                // Forint cash, euro cash and rounding go to keszpenz, credit to hitel, room to
                // szoba, and every other kind to egyeb.
                switch (m.kind) {
                case PaymentKind::CashHuf:
                case PaymentKind::CashEur:
                case PaymentKind::Rounding:
                    c += m.amount;
                    break;
                case PaymentKind::Credit:
                    h += m.amount;
                    break;
                case PaymentKind::Room:
                    r += m.amount;
                    break;
                default:
                    o += m.amount;
                }
            }
        }
        row[cash] = c.toDouble();
        row[other] = o.toDouble();
        row[credit] = h.toDouble();
        row[room] = r.toDouble();
    }
}

QString WaiterCondition(const Ctx& c, const QString& table, QVariantList& params) {
    // The turnover takes every line; the other two keep only the lines of the item set in kedvsor
    // or szervsor.
    if (c.sums == WaiterSums::Turnover)
        return {};
    params << (c.sums == WaiterSums::Discounts ? c.app.beall.kedvsor : c.app.beall.szervsor);
    // The alias is put into the condition so it fits the caller's table; its one value is appended
    // to params, so it must be the last placeholder in the query.
    return QStringLiteral(" AND (%1.cikkazon=?)").arg(table);
}

QString WaiterTitle(WaiterSums sums) {
    switch (sums) {
    case WaiterSums::Discounts:
        return lit("Kedvezmények pincérenként");
    case WaiterSums::ServiceCharges:
        return lit("Szervizdíjak pincérenként");
    case WaiterSums::Turnover:
        break;
    }
    // Reached for the turnover.
    return lit("Forgalom pincérenként");
}

QString DayShiftHeader(const ReportParams& p) {
    return FormatDate(p.day, QStringLiteral("yyyy.mm.dd")) + QStringLiteral(" / ") +
           QString::number(p.shift);
}

// Built once, on the first call. Each entry gives name, parameter kind, text title, query, 60 mm
// query, layout and text body, then optionally date fields, byWaiter, compute and tenderRange, in
// that order.
const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = {
        {"qrNyomKlt", ReportParams::None, lit("Pillanatnyi készletek"),
         [](const Ctx&) {
             return ListQuery{lit("SELECT gy.gyujto_kod, gy.gyujto_nev, gy.kategoria, "
                                  "k.kategoria_nev, gy.db, gy.ar, gy.db * gy.ar AS osszar "
                                  "FROM gyujto gy LEFT JOIN kategoria k ON (gy.kategoria = "
                                  "k.kategoria) WHERE (gy.kelldb='I') AND (gy.torolve='N') "
                                  "ORDER BY k.kategoria_nev, gy.gyujto_nev;"),
                              {}};
         },
         [](const Ctx&) {
             // The narrow form needs no category join, as its layout has no groups.
             return ListQuery{lit("SELECT gyujto_kod, gyujto_nev, db, ar, db*ar AS osszar FROM "
                                  "gyujto WHERE (kelldb='I') AND (torolve='N') ORDER BY 1;"),
                              {}};
         },
         [](const Ctx&, bool narrow) {
             ColumnReportDef d;
             d.title = lit("Pillanatnyi készletek");
             if (narrow) {
                 d.columns = {{lit("kód"), "gyujto_kod", 0, 0.22},
                              {lit("megnevezés"), "gyujto_nev", 0.23, 0.6},
                              {lit("mennyiség"), "db", 0.6, 0.8, Qt::AlignRight, kQuantity},
                              {lit("besz.ár"), "ar", 0.8, 1, Qt::AlignRight, kMoney}};
             } else {
                 // The wide form groups by category, labelled with the category name the query
                 // orders by.
                 d.groupField = "kategoria";
                 d.groupLabel = "kategoria_nev";
                 d.columns = {{lit("megnevezés"), "gyujto_nev", 0, 0.5},
                              {lit("besz.ár"), "ar", 0.5, 0.72, Qt::AlignRight, kMoney},
                              {lit("mennyiség"), "db", 0.72, 1, Qt::AlignRight, kQuantity}};
             }
             // A count line and the sum at purchase price.
             d.summary = {CountLine(), SumLine(lit("besz.áron: "), "osszar")};
             return d;
         },
         [](const Ctx& c, const ListRows& rows, QStringList& out) {
             for (int i = 0; i < rows.size(); ++i)
                 out << PadText(rows.value(i, "gyujto_nev"), c.narrow() ? 17 : 22) +
                            TextAmount(rows.value(i, "db"), 7, QStringLiteral("######0.00"));
         }},

        {"qrMinKlt",
         ReportParams::None,
         lit("Minimum alatti készletek"),
         [](const Ctx&) {
             return ListQuery{lit("SELECT gyujto_kod, gyujto_nev, db, ar, gyujto.minkeszlet FROM "
                                  "gyujto WHERE (kelldb='I') AND (torolve='N') AND "
                                  "(gyujto.db<=gyujto.minkeszlet) AND (gyujto.minkeszlet>0) "
                                  "ORDER BY 1;"),
                              {}};
         },
         {},
         [](const Ctx&, bool narrow) {
             ColumnReportDef d;
             d.title = lit("Minimum alatti készletek");
             // The "kód / megnevezés" title covers the name column too, which has none of its own.
             d.columns = {{lit("kód / megnevezés"), "gyujto_kod", 0, 0.2},
                          {{}, "gyujto_nev", 0.21, narrow ? 0.6 : 0.5},
                          {lit("min.klt."), "minkeszlet", narrow ? 0.6 : 0.5, narrow ? 0.8 : 0.66,
                           Qt::AlignRight, kQuantity},
                          {lit("klt."), "db", narrow ? 0.8 : 0.66, narrow ? 1 : 0.83,
                           Qt::AlignRight, kQuantity}};
             // The price column is only on the wide form.
             if (!narrow)
                 d.columns.push_back({lit("ár"), "ar", 0.83, 1, Qt::AlignRight, kMoney});
             d.summary = {CountLine()};
             return d;
         },
         [](const Ctx& c, const ListRows& rows, QStringList& out) {
             const QString q = QStringLiteral("######0.00");
             for (int i = 0; i < rows.size(); ++i) {
                 if (c.narrow()) {
                     // Narrow: two lines per item, code and name (5 + 1 + 18 = 24), then the
                     // minimum and the stock (15 + 9 = 24).
                     out << PadText(rows.value(i, "gyujto_kod"), 5) + QLatin1Char(' ') +
                                PadText(rows.value(i, "gyujto_nev"), 18);
                     out << TextAmount(rows.value(i, "minkeszlet"), 15, q) +
                                TextAmount(rows.value(i, "db"), 9, q);
                 } else {
                     // Wide: one line of 8 + 1 + 19 + 6 + 6 = 40 characters.
                     out << PadText(rows.value(i, "gyujto_kod"), 8) + QLatin1Char(' ') +
                                PadText(rows.value(i, "gyujto_nev"), 19) +
                                TextAmount(rows.value(i, "minkeszlet"), 6, q) +
                                TextAmount(rows.value(i, "db"), 6, q);
                 }
             }
         }},

        {"qrAlapanyagFogy",
         ReportParams::Period,
         lit("Számított alapanyag fogyás"),
         [](const Ctx& c) {
             // The quantities per item from the day summaries (lines not
             // deleted, and the open day's settled ones), multiplied by the
             // recipes and summed per collector before its name is joined: the
             // server's plan for any period then joins sixty sums, not every
             // recipe line with its collector's name.
             QVariantList params{c.p.from, c.p.to};
             // params is passed on, so the subquery PeriodTurnoverSums returns can add its values;
             // the text it returns is joined below under the alias s.
             const QString sums = PeriodTurnoverSums(SummaryAspect::Item, c.p.from, c.p.to, params,
                                                     {true, true, c.p.source, true, true});
             // Two rounds of grouping: inside, per collector; outside, per code and name, with the
             // open-day column in front.
             return ListQuery{
                 lit("SELECT ") + OpenDayColumn() +
                     lit(", gyujto.gyujto_kod, gyujto.gyujto_nev, SUM(t.mennyiseg) AS mennyiseg "
                         "FROM (SELECT cikkgyujto.gyujto, SUM(cikkgyujto.db*s.osszdb) AS "
                         "mennyiseg FROM ") +
                     sums +
                     lit("INNER JOIN cikkgyujto ON (s.kulcs=cikkgyujto.cikkazon) GROUP BY "
                         "cikkgyujto.gyujto) t INNER JOIN gyujto ON (t.gyujto=gyujto.gyujto) "
                         "GROUP BY gyujto.gyujto_kod, gyujto.gyujto_nev ORDER BY 2,3;"),
                 params};
         },
         {},
         [](const Ctx& c, bool) {
             ColumnReportDef d;
             d.title = lit("Számított alapanyag fogyás");
             // The open-day lines come from the Ctx, which Read may have filled from the rows'
             // nyitott_nap column.
             d.headerLines = QStringList{PeriodText(c.p)} + OpenDayLines(c.openDay());
             d.columns = {{lit("kód"), "gyujto_kod", 0, 0.25},
                          {lit("gyűjtő"), "gyujto_nev", 0.26, 0.7},
                          {lit("mennyiség"), "mennyiseg", 0.7, 1, Qt::AlignRight, kQuantity}};
             d.summary = {CountLine()};
             return d;
         },
         [](const Ctx&, const ListRows& rows, QStringList& out) {
             out << lit("Kód        Gyűjtő            Mennyiség");
             static const NumberPicture quantity(kQuantity);
             const int code = rows.column(QStringLiteral("gyujto_kod"));
             const int name = rows.column(QStringLiteral("gyujto_nev"));
             const int amount = rows.column(QStringLiteral("mennyiseg"));
             // Code 10, space, name 20, space, quantity 6: 38 characters a row.
             for (const auto& row : rows.rows)
                 out << ColumnLine()
                            .text(row[code], 10)
                            .put(u" ")
                            .text(row[name], 20)
                            .put(u" ")
                            .number(quantity, row[amount].toDouble(), 6)
                            .take();
         }},

        {"qrBekerules",
         ReportParams::None,
         lit("Bekerülés számítás"),
         [](const Ctx&) {
             // Items whose recipe has no live collector drop out through the
             // condition on gyujto.torolve.
             return ListQuery{
                 lit("SELECT cikkszam.cikkszam, cikkszam.cikkszam_nev, cikkszam.kategoria AS "
                     "kategoria, cikkszam.ar, SUM(gyujto.ar*cikkgyujto.db) AS bekerules FROM "
                     "cikkszam LEFT OUTER JOIN cikkgyujto ON "
                     "(cikkszam.cikkazon=cikkgyujto.cikkazon) LEFT OUTER JOIN gyujto ON "
                     "(cikkgyujto.gyujto=gyujto.gyujto) WHERE (cikkszam.torolve='N') AND "
                     "(gyujto.torolve='N') GROUP BY cikkszam.cikkszam, cikkszam.cikkszam_nev, "
                     "cikkszam.kategoria, cikkszam.ar ORDER BY 3,1;"),
                 {}};
         },
         {},
         [](const Ctx&, bool) {
             ColumnReportDef d;
             d.title = lit("Bekerülés számítás");
             d.groupField = "kategoria";
             d.columns = {{lit("tétel"), "cikkszam_nev", 0, 0.56},
                          {lit("ár"), "ar", 0.56, 0.78, Qt::AlignRight, kPrice},
                          {lit("bekerülés"), "bekerules", 0.78, 1, Qt::AlignRight, kPrice}};
             d.summary = {CountLine()};
             return d;
         },
         [](const Ctx& c, const ListRows& rows, QStringList& out) {
             const bool n = c.narrow();
             out << (n ? lit("termék            ár bek.")
                       : lit("termék                      ár bekerülés"));
             for (int i = 0; i < rows.size(); ++i) {
                 const QVariant cat = rows.value(i, "kategoria");
                 // A category heading before the first row and whenever the category changes; the
                 // query orders by category first.
                 if (i == 0 || rows.value(i - 1, "kategoria") != cat)
                     out << QString() << cat.toString() + QStringLiteral(" ***");
                 // Narrow 10 + 7 + 7 = 24 characters, wide 20 + 10 + 10 = 40.
                 out << PadText(rows.value(i, "cikkszam_nev"), n ? 10 : 20) +
                            TextAmount(rows.value(i, "ar"), n ? 7 : 10, kPrice) +
                            TextAmount(rows.value(i, "bekerules"), n ? 7 : 10, kPrice);
             }
         }},

        {"qrEgyAsztal",
         ReportParams::None,
         lit("Forgalom asztalonként"),
         [](const Ctx&) {
             // No parameters: every paid, not deleted line of rendelma, grouped by day, shift,
             // waiter and table, so one table may have several rows.
             return ListQuery{
                 lit("SELECT rendelma.datum, rendelma.muszak, rendelma.pincer, asztal.asztal_nev, "
                     "SUM(rendelma.db*rendelma.ar) AS osszar FROM rendelma INNER JOIN asztal ON "
                     "(rendelma.asztal=asztal.asztal) WHERE (rendelma.fizetve='I') AND "
                     "(rendelma.torolve='N') GROUP BY rendelma.datum, rendelma.muszak, "
                     "rendelma.pincer, asztal.asztal_nev ORDER BY asztal.asztal_nev;"),
                 {}};
         },
         {},
         [](const Ctx&, bool) {
             ColumnReportDef d;
             d.title = lit("Asztalok forgalma");
             d.columns = {{lit("asztal"), "asztal_nev", 0, 0.6},
                          {lit("összesen"), "osszar", 0.6, 1, Qt::AlignRight, kMoney}};
             d.summary = {SumLine(lit("Összesen: "), "osszar")};
             return d;
         },
         NameAmountBody("asztal_nev", 28, 17, lit("Össz bevétel"), 23)},

        {"qrEgyAsztal2",
         ReportParams::DayShift,
         lit("Forgalom asztalonként"),
         [](const Ctx& c) {
             // The values bind in the order of the placeholders: shift, then day.
             return ListQuery{
                 lit("SELECT rendeles.datum, rendeles.muszak, rendeles.asztal, rendeles.torolve, "
                     "asztal.asztal_nev, SUM(rendeles.db*rendeles.ar) AS osszar FROM rendeles "
                     "INNER JOIN asztal ON (rendeles.asztal=asztal.asztal) WHERE "
                     "(rendeles.fizetve='I') AND (rendeles.torolve='N') AND (rendeles.muszak=?) "
                     "AND (rendeles.datum=?) GROUP BY rendeles.datum, rendeles.muszak, "
                     "rendeles.asztal, rendeles.torolve, asztal.asztal_nev ORDER BY "
                     "asztal.asztal_nev;"),
                 {c.p.shift, c.p.day}};
         },
         {},
         [](const Ctx& c, bool narrow) {
             ColumnReportDef d;
             d.title = lit("Forgalom asztalonként");
             // Only the narrow form puts a label before the date and shift.
             d.headerLines = {(narrow ? lit("dátum / műszak: ") : QString()) + DayShiftHeader(c.p)};
             d.columns = {{lit("asztal"), "asztal_nev", 0, 0.6},
                          {lit("összesen"), "osszar", 0.6, 1, Qt::AlignRight, kMoney}};
             d.summary = {SumLine(lit("Összesen: "), "osszar")};
             return d;
         },
         NameAmountBody("asztal_nev", 28, 17, lit("Össz bevétel"), 23)},

        {"qrForgPincer",
         ReportParams::DayShift,
         lit("Forgalom pincérenként"),
         [](const Ctx& c) {
             // Here the placeholders are day, then shift, the reverse of the table report above.
             return ListQuery{
                 lit("SELECT rendeles.datum, rendeles.muszak, rendeles.pincer, pincer.pincer_nev, "
                     "SUM(rendeles.db*rendeles.ar) AS osszar FROM rendeles LEFT OUTER JOIN "
                     "pincer "
                     "ON (rendeles.pincer=pincer.pincer) WHERE (rendeles.datum=?) AND "
                     "(rendeles.fizetve='I') AND (rendeles.muszak=?) AND "
                     "(rendeles.torolve='N') "
                     "GROUP BY rendeles.datum, rendeles.muszak, rendeles.pincer, "
                     "pincer.pincer_nev;"),
                 {c.p.day, c.p.shift}};
         },
         {},
         [](const Ctx& c, bool narrow) {
             ColumnReportDef d;
             d.title = lit("Forgalom pincérenként");
             d.headerLines = {(narrow ? lit("dátum / műszak: ") : QString()) + DayShiftHeader(c.p)};
             d.columns = WaiterColumns(true);
             d.summary = {SumLine(lit("Összesen: "), "osszar")};
             return d;
         },
         WaiterWaysBody(lit("Össz bevétel"), 23, DayShiftBills),
         {},
         true,
         {},
         DayShiftBills},

        {"qrForgPincerMost",
         ReportParams::None,
         lit("Forgalom pincérenként"),
         [](const Ctx& c) {
             ListQuery q;
             // WaiterCondition fills q.params before the SQL is built; for the turnover it adds no
             // condition and no value.
             const QString extra = WaiterCondition(c, QStringLiteral("rendelma"), q.params);
             q.sql = lit("SELECT rendelma.datum, rendelma.muszak, rendelma.pincer, "
                         "rendelma.torolve, pincer.pincer_nev, SUM(rendelma.db*rendelma.ar) AS "
                         "osszar FROM rendelma LEFT OUTER JOIN pincer ON "
                         "(rendelma.pincer=pincer.pincer) WHERE (rendelma.fizetve='I') AND "
                         "(rendelma.torolve='N')%1 GROUP BY rendelma.datum, rendelma.muszak, "
                         "rendelma.pincer, rendelma.torolve, pincer.pincer_nev;")
                         .arg(extra);
             return q;
         },
         {},
         [](const Ctx& c, bool) {
             ColumnReportDef d;
             // The title and the columns follow which sums are asked.
             d.title = WaiterTitle(c.sums);
             d.headerLines = {FormatDate(OpenDay(c.app), QStringLiteral("yyyy.mm.dd"))};
             d.columns = WaiterColumns(c.sums == WaiterSums::Turnover);
             d.summary = {SumLine(lit("Összesen: "), "osszar")};
             return d;
         },
         WaiterWaysBody(lit("Össz bevétel:"), 22, OpenDayBills),
         {},
         true,
         {},
         OpenDayBills},

        {"qrForgKatMost",
         ReportParams::None,
         lit("Forgalom kategóriánként"),
         [](const Ctx&) {
             return ListQuery{
                 lit("SELECT cikkszam.kategoria AS kategoria, SUM(rendelma.db*rendelma.ar) AS "
                     "osszar FROM rendelma INNER JOIN cikkszam ON "
                     "(rendelma.cikkazon=cikkszam.cikkazon) WHERE (rendelma.fizetve='I') AND "
                     "(rendelma.torolve='N') GROUP BY cikkszam.kategoria ORDER BY 1;"),
                 {}};
         },
         {},
         [](const Ctx& c, bool) {
             ColumnReportDef d;
             d.title = lit("Forgalom kategóriánként");
             d.headerLines = {FormatDate(OpenDay(c.app), QStringLiteral("yyyy.mm.dd"))};
             d.columns = {{lit("kategória"), "kategoria", 0, 0.6},
                          {lit("összesen"), "osszar", 0.6, 1, Qt::AlignRight, kMoney}};
             d.summary = {SumLine(lit("Összesen: "), "osszar")};
             return d;
         },
         [](const Ctx& c, const ListRows& rows, QStringList& out) {
             // Category in 5, then the amount: in 19 on a narrow receipt (24), else after 25
             // spaces in 10 (40).
             for (int i = 0; i < rows.size(); ++i)
                 out << PadText(rows.value(i, "kategoria"), 5) +
                            (c.narrow() ? TextAmount(rows.value(i, "osszar"), 19)
                                        : QString(25, QLatin1Char(' ')) +
                                              TextAmount(rows.value(i, "osszar"), 10));
             out << QString() << TotalLine(c, lit("Össz bevétel"), Sum(rows, "osszar"), 28);
         }},

        {"qrForgKatMost2",
         ReportParams::None,
         lit("Forgalom kategóriánként"),
         [](const Ctx&) {
             return ListQuery{
                 lit("SELECT cikkszam.kategoria AS kategoria, cikkszam.cikkszam, "
                     "cikkszam.cikkszam_nev, SUM(rendelma.db) AS db, SUM(rendelma.ar * "
                     "rendelma.db) AS osszar FROM rendelma LEFT OUTER JOIN cikkszam ON "
                     "(rendelma.cikkazon = cikkszam.cikkazon) WHERE (rendelma.torolve='N') AND "
                     "(rendelma.fizetve='I') GROUP BY cikkszam.kategoria, cikkszam.cikkszam, "
                     "cikkszam.cikkszam_nev ORDER BY 1,2;"),
                 {}};
         },
         {},
         [](const Ctx& c, bool) {
             ColumnReportDef d;
             d.title = lit("Forgalom kategóriánként");
             // The open day and the current shift, as in the text header.
             d.headerLines = {DayText(OpenDay(c.app)) + QStringLiteral(", ") +
                              ShiftText(c.app.state.CurrentShift)};
             d.groupField = "kategoria";
             // Each category group gets its own sum of osszar.
             d.groupSumField = "osszar";
             d.columns = {{lit("termék"), "cikkszam_nev", 0, 0.55},
                          {lit("mennyiség"), "db", 0.55, 0.75, Qt::AlignRight, kMoney},
                          {lit("összesen"), "osszar", 0.75, 1, Qt::AlignRight, kMoney}};
             d.summary = {SumLine(lit("Összesen: "), "osszar")};
             return d;
         },
         [](const Ctx& c, const ListRows& rows, QStringList& out) {
             const QString whole = QStringLiteral("#####0");
             for (int i = 0; i < rows.size(); ++i) {
                 const QVariant cat = rows.value(i, "kategoria");
                 if (i == 0 || rows.value(i - 1, "kategoria") != cat)
                     out << QStringLiteral(" *** ") + cat.toString();
                 if (c.narrow()) {
                     // Narrow: the name alone on a line, then the quantity in 12 and the amount in
                     // 8 under it.
                     out << PadText(rows.value(i, "cikkszam_nev"), 24);
                     out << TextAmount(rows.value(i, "db"), 12, whole) +
                                TextAmount(rows.value(i, "osszar"), 8);
                 } else {
                     // Wide: 5 + 22 + 3 + 8 = 38 characters.
                     out << PadText(rows.value(i, "cikkszam"), 5) +
                                PadText(rows.value(i, "cikkszam_nev"), 22) +
                                TextAmount(rows.value(i, "db"), 3, whole) +
                                TextAmount(rows.value(i, "osszar"), 8);
                 }
             }
             out << QString() << TotalLine(c, lit("Össz bevétel"), Sum(rows, "osszar"), 26);
         }},

        {"qrAdosFizet",
         ReportParams::Period,
         lit("Hitel törlesztések"),
         [](const Ctx& c) {
             // The amount and the date come from the ugyfel_ados.* columns; rows are ordered by
             // that table's first column.
             return ListQuery{lit("SELECT ugyfel_ados.*, ugyfel.ugyfel_nev FROM ugyfel_ados INNER "
                                  "JOIN ugyfel ON (ugyfel_ados.ugyfel=ugyfel.ugyfel) WHERE "
                                  "(ugyfel_ados.hiteltip='M') AND (ugyfel_ados.datum BETWEEN ? "
                                  "AND ?) ORDER BY 1;"),
                              {c.p.from, c.p.to}};
         },
         {},
         [](const Ctx& c, bool narrow) {
             ColumnReportDef d;
             d.title = lit("Adósság törlesztések");
             d.headerLines = {PeriodText(c.p)};
             if (narrow)
                 d.columns = {{lit("dátum / ügyfél"), "datum", 0, 0.6},
                              {{}, "ugyfel_nev", 0, 0.7, Qt::AlignLeft, {}, 1},
                              {lit("összeg"), "osszeg", 0.6, 1, Qt::AlignRight, kMoney}};
             else
                 d.columns = {{lit("dátum"), "datum", 0, 0.25},
                              {lit("ügyfél"), "ugyfel_nev", 0.26, 0.72},
                              {lit("összeg"), "osszeg", 0.72, 1, Qt::AlignRight, kMoney}};
             d.summary = {SumLine(lit("Összesen: "), "osszeg")};
             return d;
         },
         [](const Ctx& c, const ListRows& rows, QStringList& out) {
             out << lit("dátum      ügyfél               összeg");
             for (int i = 0; i < rows.size(); ++i) {
                 // The stored value is turned into a date before formatting, since the text body
                 // reads the raw rows.
                 const QString day = FormatDate(DateFromStore(rows.value(i, "datum")),
                                                QStringLiteral("yyyy.mm.dd"));
                 // Narrow: date, space and 13 of the name (10 + 1 + 13 = 24), then the amount
                 // alone in 24 on the next line.
                 if (c.narrow())
                     out << day + QLatin1Char(' ') + PadText(rows.value(i, "ugyfel_nev"), 13)
                         << TextAmount(rows.value(i, "osszeg"), 24);
                 else
                     out << PadText(day, 10) + QLatin1Char(' ') +
                                PadText(rows.value(i, "ugyfel_nev"), 20) + QLatin1Char(' ') +
                                TextAmount(rows.value(i, "osszeg"), 6);
             }
         },
         {QStringLiteral("datum")}},

        {"qrElkeszitesiIdok",
         ReportParams::Period,
         lit("Elkészítési idők"),
         [](const Ctx&) { return ListQuery{}; },
         {},
         [](const Ctx& c, bool narrow) {
             ColumnReportDef d;
             d.title = lit("Elkészítési idők");
             d.headerLines = {PeriodText(c.p), lit("Percben, a küldéstől a készre jelentésig")};
             d.groupField = "allomas_nev";
             d.groupLabel = "allomas_nev";
             d.columns = {{lit("tétel"), "cikkszam_nev", 0, narrow ? 0.46 : 0.52},
                          {lit("db"), "darab", narrow ? 0.46 : 0.52, narrow ? 0.6 : 0.64,
                           Qt::AlignRight, kMoney},
                          {lit("átlag"), "atlag", narrow ? 0.6 : 0.64, narrow ? 0.8 : 0.82,
                           Qt::AlignRight, kMinutes},
                          {lit("90%"), "p90", narrow ? 0.8 : 0.82, 1, Qt::AlignRight, kMinutes}};
             d.summary = {CountLine()};
             return d;
         },
         [](const Ctx& c, const ListRows& rows, QStringList& out) {
             const int name = c.narrow() ? 9 : 18;
             out << PadText(lit("tétel"), name) + lit("   db  átlag    90%");
             QString station;
             for (int i = 0; i < rows.size(); ++i) {
                 // The station heading is repeated only when the station differs from the row
                 // before.
                 const QString s = rows.value(i, "allomas_nev").toString();
                 if (i == 0 || s != station)
                     out << QString() << s;
                 station = s;
                 out << PadText(rows.value(i, "cikkszam_nev"), name) +
                            TextAmount(rows.value(i, "darab"), 5) +
                            TextAmount(rows.value(i, "atlag"), 7, kMinutes) +
                            TextAmount(rows.value(i, "p90"), 7, kMinutes);
             }
         },
         {},
         false,
         [](const Ctx& c) { return PrepTimeList(c.app.db, c.p.from, c.p.to); }},
    };
    return entries;
}

// An unknown name throws invalid_argument; RunCatalogueReport checks the name before calling, but
// the render and text functions do not.
const Entry& Find(const QString& name) {
    for (const Entry& e : Entries())
        if (name == QLatin1String(e.name))
            return e;
    throw std::invalid_argument("unknown report");
}

ListRows Read(const Ctx& c, const Entry& e, bool report60) {
    // compute wins over the queries, so qrElkeszitesiIdok's empty query is never run; the narrow
    // form uses query60 only when the entry has one.
    ListRows rows = e.compute
                        ? e.compute(c)
                        : ReadList(c.app.db, report60 && e.query60 ? e.query60(c) : e.query(c));
    // A list that reads the open day with its rows (OpenDayColumn).
    if (!c.openDay_ && rows.fields.contains(QStringLiteral("nyitott_nap")))
        c.openDay_ = OpenDayOfList(
            c.app.db,
            rows.size() > 0 ? std::optional<QVariant>(rows.value(0, "nyitott_nap")) : std::nullopt,
            c.p.from, c.p.to);
    // Only for the turnover; the discount and service-charge lists keep their rows without method
    // columns.
    if (e.tenderRange && c.sums == WaiterSums::Turnover)
        FillMethodColumns(c.app.db, e.tenderRange(c), rows);
    // The names are replaced before sorting, so a waiter with no name is sorted by WaiterName's
    // replacement.
    if (e.byWaiter) {
        const int name = int(rows.fields.indexOf(QStringLiteral("pincer_nev")));
        const int key = int(rows.fields.indexOf(QStringLiteral("pincer")));
        for (auto& row : rows.rows)
            row[name] = WaiterName(row[key], row[name]);
        SortRowsHungarian(rows, QStringLiteral("pincer_nev"));
    }
    return rows;
}

} // namespace

// In the order of the table.
QStringList CatalogueReportNames() {
    QStringList out;
    for (const Entry& e : Entries())
        out << QLatin1String(e.name);
    return out;
}

ReportParams::Kind CatalogueParamKind(const QString& name) {
    return Find(name).params;
}

RenderedReport RenderCatalogueReport(AppContext& app, const QString& name, const ReportParams& p,
                                     bool narrow, WaiterSums sums) {
    const Entry& e = Find(name);
    // A fresh Ctx for each render, so the open day is read again for each form.
    const Ctx c{app, p, sums};
    const ListRows rows = Read(c, e, narrow);
    ColumnReportDef def = e.layout(c, narrow);
    // The 60 form's name gets the suffix "60", as in qrNyomKlt60.
    def.name = name + (narrow ? QStringLiteral("60") : QString());
    def.narrow = narrow;
    return RenderReport(BuildColumnReport(app, def), ToReportRows(rows, e.dateFields),
                        app.clock.now());
}

QStringList CatalogueReportText(AppContext& app, const QString& name, const ReportParams& p,
                                WaiterSums sums) {
    const Entry& e = Find(name);
    const Ctx c{app, p, sums};
    const ListRows rows = Read(c, e, false);
    // Text width: 24 on a narrow receipt, else the configured receipt width.
    const int width = c.narrow() ? 24 : ReceiptWidth(app.beall);
    QStringList out;
    QString title = e.textTitle;
    // Only qrForgPincerMost has a title that depends on the sums.
    if (QLatin1String(e.name) == QLatin1String("qrForgPincerMost"))
        title = WaiterTitle(sums);
    AddListHeader(app, out, title);
    // The header lines depend on the kind of parameters; of the reports without parameters only
    // the two current category reports add a date line.
    if (p.kind == ReportParams::Period) {
        out << QStringLiteral("    ") + PeriodText(p);
        // The consumption counts the open day's settled lines too.
        if (QLatin1String(e.name) == QLatin1String("qrAlapanyagFogy"))
            for (const QString& line : OpenDayLines(c.openDay()))
                out << CenterText(line, width);
        out << QString();
    } else if (p.kind == ReportParams::DayShift)
        out << DayLine(DayText(p.day), width) << DayLine(ShiftText(p.shift), width);
    else if (QLatin1String(e.name) == QLatin1String("qrForgKatMost"))
        out << DayLine(FormatDate(OpenDay(app), QStringLiteral("yyyy.mm.dd")), width);
    else if (QLatin1String(e.name) == QLatin1String("qrForgKatMost2"))
        out << DayLine(DayText(OpenDay(app)), width)
            << DayLine(ShiftText(app.state.CurrentShift), width);
    // The body goes between the common header and footer.
    e.text(c, rows, out);
    AddListFooter(app, out);
    return out;
}

void RunCatalogueReport(AppContext& app, const QString& name, WaiterSums sums) {
    // The name is checked here because Find would throw on an unknown one.
    if (!CatalogueReportNames().contains(name)) {
        app.ui.ErrorBox(QStringLiteral("Ismeretlen kimutatás: %1").arg(name));
        return;
    }
    // Once the open shift is closed its lines are in the history: the current
    // reports print the period list of the open day instead.
    if (app.state.DayClosed && sums == WaiterSums::Turnover) {
        // Only the turnover is redirected; the discount and service-charge lists of
        // qrForgPincerMost run as usual.
        const std::pair<const char*, PeriodList> closed[] = {
            {"qrForgPincerMost", PeriodList::ByWaiter},
            {"qrForgKatMost", PeriodList::ByCategory},
            {"qrForgKatMost2", PeriodList::ByItem}};
        for (const auto& [report, list] : closed)
            if (name == QLatin1String(report)) {
                PrintOpenDayPeriodList(app, list);
                return;
            }
    }
    ReportParams p;
    p.kind = CatalogueParamKind(name);
    // A cancelled parameter question ends without output.
    if (!AskReportParams(app, p))
        return;
    try {
        ReportForms forms;
        // The lambdas capture by reference and are valid only while PrintReportForm runs; no form
        // is built until one is called.
        forms.receipt80 = [&] { return RenderCatalogueReport(app, name, p, false, sums); };
        forms.receipt60 = [&] { return RenderCatalogueReport(app, name, p, true, sums); };
        forms.text = [&] { return CatalogueReportText(app, name, p, sums); };
        PrintReportForm(app, forms);
    } catch (const DbError& e) {
        app.ui.ErrorBox(QStringLiteral("A kimutatás nem készíthető el:\r\n") + e.message());
    }
}
