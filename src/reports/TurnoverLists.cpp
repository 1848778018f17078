#include "reports/TurnoverLists.h"

#include "core/AppContext.h"
#include "core/ColumnLine.h"
#include "core/Database.h"
#include "core/DaySummary.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/ListSource.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/Values.h"
#include "print/ListFrame.h"
#include "print/TextOutput.h"
#include "reports/ReportData.h"
#include "reports/TenderSums.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// The list's width in characters and whether it is the narrow layout.
struct Width {
    int w;
    bool narrow;
};
Width ListWidth(const AppContext& app) {
    return {app.beall.NarrowReceipt ? 24 : ReceiptWidth(app.beall), app.beall.NarrowReceipt};
}

QString Total(const QString& label, double sum, int width,
              const QString& pattern = QStringLiteral("######0")) {
    return label + TextAmount(sum, width, pattern);
}

// Reads the rows with the waiters' placeholder names, in Hungarian order of
// the names and, for equal names, in the order the query gave.
ListRows ReadByWaiter(Database& db, const ListQuery& q) {
    ListRows rows = ReadList(db, q);
    const int name = int(rows.fields.indexOf(QStringLiteral("pincer_nev")));
    const int key = int(rows.fields.indexOf(QStringLiteral("pincer")));
    for (auto& row : rows.rows)
        row[name] = WaiterName(row[key], row[name]);
    SortRowsHungarian(rows, QStringLiteral("pincer_nev"));
    return rows;
}

// Whether two values read the same: texts, the usual case, compared as they
// lie, without the type system.
bool SameText(const QVariant& a, const QVariant& b) {
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(a.constData()) ==
               *static_cast<const QString*>(b.constData());
    return a == b;
}

// Whether two values of a column fall in one group as GROUP BY puts them:
// equal values, and null with null only. Values of one type compare as they
// are (no text is made of a number for every row); mixed ones by their text.
bool SameGroup(const QVariant& a, const QVariant& b) {
    if (a.isNull() != b.isNull())
        return false;
    if (a.typeId() != b.typeId())
        return a.toString() == b.toString();
    return SameText(a, b);
}

QStringList Frame(AppContext& app, const QString& title, const QStringList& params,
                  QStringList body) {
    const Width w = ListWidth(app);
    QStringList out;
    AddListHeader(app, out, title);
    for (const QString& p : params)
        out << CenterText(p, w.w);
    out << QString();
    out.append(std::move(body)); // the lines move, none is copied
    AddListFooter(app, out);
    return out;
}

QStringList PeriodParams(const QDate& from, const QDate& to,
                         const QString& pattern = QStringLiteral("yyyy.mm.dd")) {
    return {PeriodText(ReportParams::period(from, to), pattern)};
}

QStringList DayParams(const QDate& day, int shift) {
    return {DayText(day), ShiftText(shift)};
}

QString PeriodTitle(PeriodList list) {
    switch (list) {
    case PeriodList::ByWaiter:
        return lit("Forgalom pincérek szerint időszakra");
    case PeriodList::ByItem:
        return lit("Forgalom cikkenként időszakra");
    case PeriodList::ByCategory:
        break;
    }
    return lit("Forgalom cikk kategóriánként időszakra");
}

// The period's paid turnover is read from the day summaries (a few rows per
// day and item or waiter), and from the open day's settled lines when the
// open day lies in the period; only the sums meet the items and waiters. The
// same statement tells the open day (openDay) for the list's header.
QStringList PeriodBody(AppContext& app, PeriodList list, const QDate& from, const QDate& to,
                       TurnoverSource source, QDate& openDay) {
    const Width w = ListWidth(app);
    QStringList out;
    double sum = 0;
    QVariantList params{from, to};
    std::optional<QVariant> open; // the first row's nyitott_nap
    TurnoverSumsOptions options{true, false, source};
    const QString select = QStringLiteral("SELECT ") + OpenDayColumn() + QStringLiteral(", ");
    if (list == PeriodList::ByWaiter) {
        // One row per waiter: read at once to be put in the order of the names.
        const QString sums = PeriodTurnoverSums(SummaryAspect::Waiter, from, to, params, options);
        const ListRows rows = ReadByWaiter(
            app.db, {select +
                         lit("s.kulcs AS pincer, pincer.pincer_nev, s.osszar, s.keszpenz, "
                             "s.hitel, s.szoba FROM ") +
                         sums + lit("LEFT OUTER JOIN pincer ON (s.kulcs = pincer.pincer);"),
                     params});
        if (rows.size() > 0)
            open = rows.value(0, "nyitott_nap");
        openDay = OpenDayOfList(app.db, open, from, to);
        // Under each waiter the methods the bills were paid with and the
        // tips apart, so the drawer can be counted against the cash and the
        // tips handed to their waiters.
        const std::vector<MethodSum> methods = TenderSumsByWaiter(app.db, {from, to, std::nullopt});
        const bool split = !OnlyCash(methods);
        const int amountWidth = w.narrow ? 10 : 12;
        const int width = (w.narrow ? 14 : w.w - 12) + amountWidth;
        for (int i = 0; i < rows.size(); ++i) {
            const QVariant v = rows.value(i, "osszar");
            sum += v.toDouble();
            out << PadText(rows.value(i, "pincer_nev"), w.narrow ? 14 : w.w - 12) +
                       TextAmount(v, amountWidth);
            const QVariant waiter = rows.value(i, "pincer");
            if (split)
                out << MethodLines(SumsOfWaiter(methods, waiter.isNull() ? -1 : waiter.toInt()),
                                   Forint::Of(v.toDouble()), width, amountWidth);
        }
        out << QString() << Total(lit("Össz bevétel"), sum, w.w - 12);
        if (split)
            out << MethodLines(TenderSumsAll(app.db, {from, to, std::nullopt}), Forint::Of(sum),
                               width, amountWidth);
        return out;
    } else if (list == PeriodList::ByItem) {
        // Items that share code, name and category make one line. The server
        // only sorts them (grouping them again after the join would cost it a
        // second sort of the whole list): the rows of one line come one after
        // the other and are added up here; a line is written when the next
        // row starts another.
        //
        // The open day comes with the rows on the server (no round trip of its
        // own); the embedded store's driver would read that column in each of
        // the hundreds of rows, which costs more than a statement of its own.
        const bool openWithRows = app.db.isServer();
        if (!openWithRows)
            params.clear();
        options.keysMayRepeat = true;
        const QString sums = PeriodTurnoverSums(SummaryAspect::Item, from, to, params, options);
        struct ItemLine {
            QVariant code, name, category;
            double quantity = 0, amount = 0;
        };
        // Only the line being added up is held: the texts of the rows read
        // before it are gone by then, and their room serves the next rows.
        ItemLine item;
        bool started = false;
        QVariant category; // of the last line written
        bool anyLine = false;
        const NumberPicture whole(QStringLiteral("######0"));
        const auto write = [&] {
            if (!anyLine || !SameText(category, item.category)) {
                out << QStringLiteral("*** ") + item.category.toString();
                category = item.category;
            }
            anyLine = true;
            sum += item.amount;
            ColumnLine line(w.w);
            if (w.narrow)
                line.text(item.name, 17);
            else
                line.text(item.code, 5).text(item.name, w.w - 22).number(whole, item.quantity, 7);
            out << line.number(whole, item.amount, w.narrow ? 7 : 10).take();
        };
        out.reserve(512);
        ForEachRow(app.db,
                   {(openWithRows ? select : QStringLiteral("SELECT ")) +
                        lit("cikkszam.cikkszam, cikkszam.cikkszam_nev, cikkszam.kategoria, "
                            "s.osszdb, s.osszar FROM ") +
                        sums +
                        lit("INNER JOIN cikkszam ON (s.kulcs = cikkszam.cikkazon) ORDER BY "
                            "cikkszam.kategoria, cikkszam.cikkszam, cikkszam.cikkszam_nev;"),
                    params},
                   [&](const RowReader& r) {
                       if (openWithRows && !open)
                           open = r["nyitott_nap"];
                       QVariant code = r["cikkszam"];
                       QVariant name = r["cikkszam_nev"];
                       QVariant cat = r["kategoria"];
                       if (!started || !SameGroup(item.code, code) || !SameGroup(item.name, name) ||
                           !SameGroup(item.category, cat)) {
                           if (started)
                               write();
                           item = {std::move(code), std::move(name), std::move(cat)};
                           started = true;
                       }
                       item.quantity += VarFloat(r["osszdb"]);
                       item.amount += VarFloat(r["osszar"]);
                   });
        if (started)
            write();
    } else {
        options.keysMayRepeat = true;
        const QString sums = PeriodTurnoverSums(SummaryAspect::Item, from, to, params, options);
        ForEachRow(app.db,
                   {select + lit("cikkszam.kategoria, SUM(s.osszar) AS osszar FROM ") + sums +
                        lit("INNER JOIN cikkszam ON (s.kulcs = cikkszam.cikkazon) GROUP BY "
                            "cikkszam.kategoria ORDER BY 2;"),
                    params},
                   [&](const RowReader& r) {
                       if (!open)
                           open = r["nyitott_nap"];
                       const QVariant v = r["osszar"];
                       sum += v.toDouble();
                       out << PadText(r["kategoria"], 5) +
                                  (w.narrow
                                       ? TextAmount(v, 19)
                                       : QString(w.w - 15, QLatin1Char(' ')) + TextAmount(v, 10));
                   });
    }
    openDay = OpenDayOfList(app.db, open, from, to);
    out << QString() << Total(lit("Össz bevétel"), sum, w.w - 12);
    return out;
}

QString ChargeTotalLabel(ChargeKind kind) {
    return kind == ChargeKind::Discount ? lit("Össz kedvezmény") : lit("Össz szervízdíj");
}

// Discount or service lines grouped by waiter: the name at each new waiter,
// then " " + the line's text + its amount; the total at the end.
QStringList ChargeBody(const AppContext& app, const ListRows& rows, ChargeKind kind, int textWidth,
                       int amountWidth) {
    const Width w = ListWidth(app);
    QStringList out;
    double sum = 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (i == 0 || rows.value(i - 1, "pincer") != rows.value(i, "pincer"))
            out << rows.value(i, "pincer_nev").toString();
        const QVariant v = rows.value(i, "ar");
        sum += v.toDouble();
        out << QStringLiteral(" ") + PadText(rows.value(i, "megjegyzes"), textWidth) +
                   TextAmount(v, amountWidth, QStringLiteral("########0"));
    }
    out << QString() << Total(ChargeTotalLabel(kind), sum, w.w - 20, QStringLiteral("#########0"));
    return out;
}

// The closed-shift test of the day cycle: the naplezar row of the day and
// shift exists and is closed.
bool ShiftClosed(Database& db, const QDate& day, int shift) {
    return SqlStr(db, QStringLiteral("SELECT lezarva FROM naplezar WHERE nap = ? AND muszak = ?;"),
                  {}, {day, shift}) == QLatin1String("I");
}

struct ListAction {
    const char* action;
    ReportParams::Kind params;
    bool closedOnly;
    std::function<QStringList(AppContext&, const ReportParams&)> build;
};

const std::vector<ListAction>& Actions() {
    static const std::vector<ListAction> actions = {
        {"aNyomForgPincerIdo", ReportParams::Period, false,
         [](AppContext& a, const ReportParams& p) {
             return PeriodListText(a, PeriodList::ByWaiter, p.from, p.to);
         }},
        {"aNyomForgCikkIdo", ReportParams::Period, false,
         [](AppContext& a, const ReportParams& p) {
             return PeriodListText(a, PeriodList::ByItem, p.from, p.to);
         }},
        {"aNyomKatIdoszak", ReportParams::Period, false,
         [](AppContext& a, const ReportParams& p) {
             return PeriodListText(a, PeriodList::ByCategory, p.from, p.to);
         }},
        {"aNyomForgCikk", ReportParams::DayShift, true,
         [](AppContext& a, const ReportParams& p) { return ItemDayListText(a, p.day, p.shift); }},
        {"aNyomForgPincerReszl", ReportParams::DayShift, true,
         [](AppContext& a, const ReportParams& p) {
             return WaiterDetailListText(a, p.day, p.shift);
         }},
        {"aNyomStorno", ReportParams::Period, false,
         [](AppContext& a, const ReportParams& p) { return StornoListText(a, p.from, p.to); }},
        {"aKedvOssz1", ReportParams::None, false,
         [](AppContext& a, const ReportParams&) {
             return ChargesNowText(a, ChargeKind::Discount);
         }},
        {"aKedvOssz2", ReportParams::DayShift, true,
         [](AppContext& a, const ReportParams& p) { return DiscountsDayText(a, p.day, p.shift); }},
        {"aSzervizdijMost", ReportParams::None, false,
         [](AppContext& a, const ReportParams&) { return ChargesNowText(a, ChargeKind::Service); }},
        {"aSzervizdijIdoszak", ReportParams::Period, false,
         [](AppContext& a, const ReportParams& p) { return ServicePeriodText(a, p.from, p.to); }},
    };
    return actions;
}

// Lines of a list that belong to one waiter, put in the Hungarian order of
// the waiters' names when the rows were read in the order of their keys.
struct WaiterBlock {
    QString name;
    QStringList lines;
    double sum = 0;
};

void SortByName(std::vector<WaiterBlock>& blocks) {
    QCollator collator(QLocale(QLocale::Hungarian, QLocale::Hungary));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(blocks.begin(), blocks.end(), [&](const WaiterBlock& a, const WaiterBlock& b) {
        return collator.compare(a.name, b.name) < 0;
    });
}

// The block of the row's waiter: a new one whenever the waiter's key changes.
WaiterBlock& BlockOf(std::vector<WaiterBlock>& blocks, QVariant& key, const RowReader& r) {
    const QVariant waiter = r["pincer"];
    if (blocks.empty() || key != waiter) {
        key = waiter;
        blocks.push_back({WaiterName(waiter, r["pincer_nev"]), {}, 0});
    }
    return blocks.back();
}

void PrintBuilt(AppContext& app, const std::function<QStringList()>& build) {
    QStringList list;
    try {
        list = build();
    } catch (const DbError& e) {
        app.ui.ErrorBox(QStringLiteral("A lista nem készíthető el:\r\n") + e.message());
        return;
    }
    PrintText(app, list, 1, true);
}

} // namespace

QStringList PeriodListText(AppContext& app, PeriodList list, const QDate& from, const QDate& to,
                           TurnoverSource source) {
    // The open day's settled lines count too, and the header says so.
    QDate open;
    QStringList body = PeriodBody(app, list, from, to, source, open);
    return Frame(app, PeriodTitle(list), PeriodParams(from, to) + OpenDayLines(open),
                 std::move(body));
}

QStringList ItemDayListText(AppContext& app, const QDate& day, int shift) {
    const Width w = ListWidth(app);
    QStringList body;
    double sum = 0;
    ForEachRow(
        app.db,
        {lit("SELECT rendeles.datum, rendeles.muszak, cikkszam.cikkszam, cikkszam.cikkszam_nev, "
             "SUM(rendeles.db*rendeles.ar) AS osszar FROM rendeles INNER JOIN cikkszam ON "
             "(rendeles.cikkazon=cikkszam.cikkazon) WHERE (rendeles.datum=?) AND "
             "(rendeles.fizetve='I') AND (rendeles.muszak=?) AND (rendeles.torolve='N') GROUP BY "
             "rendeles.datum, rendeles.muszak, cikkszam.cikkszam, cikkszam.cikkszam_nev ORDER BY "
             "cikkszam.cikkszam;"),
         {day, shift}},
        [&](const RowReader& r) {
            const QVariant v = r["osszar"];
            sum += v.toDouble();
            if (w.narrow)
                body << PadText(r["cikkszam"], 5) + PadText(r["cikkszam_nev"], 19)
                     << TextAmount(v, 24);
            else
                body << PadText(r["cikkszam"], 5) + PadText(r["cikkszam_nev"], w.w - 15) +
                            TextAmount(v, 10);
        });
    body << QString() << Total(lit("Össz bevétel"), sum, w.w - 12);
    return Frame(app, lit("Forgalom cikkenként"), DayParams(day, shift), std::move(body));
}

QStringList WaiterDetailListText(AppContext& app, const QDate& day, int shift) {
    const Width w = ListWidth(app);
    const QString whole = QStringLiteral("#####0");
    std::vector<WaiterBlock> blocks;
    QVariant key;
    double sum = 0;
    ForEachRow(
        app.db,
        {lit("SELECT rendeles.rendelesazon, rendeles.pincer, asztal.asztal_nev, "
             "pincer.pincer_nev, cikkszam.cikkszam_nev, rendeles.db, rendeles.ar * rendeles.db AS "
             "osszar FROM rendeles LEFT OUTER JOIN asztal ON (rendeles.asztal = asztal.asztal) "
             "LEFT OUTER JOIN pincer ON (rendeles.pincer = pincer.pincer) LEFT OUTER JOIN "
             "cikkszam ON (rendeles.cikkazon = cikkszam.cikkazon) WHERE (rendeles.datum = ?) AND "
             "(rendeles.fizetve='I') AND (rendeles.torolve='N') AND (rendeles.muszak=?) ORDER BY "
             "rendeles.pincer, rendeles.rendelesazon;"),
         {day, shift}},
        [&](const RowReader& r) {
            WaiterBlock& b = BlockOf(blocks, key, r);
            if (b.lines.isEmpty())
                b.lines << QStringLiteral(" *** ") + b.name;
            const QVariant v = r["osszar"];
            sum += v.toDouble();
            if (w.narrow)
                b.lines << PadText(r["asztal_nev"], 4) + PadText(r["cikkszam_nev"], 20)
                        << TextAmount(r["db"], 16, whole) + TextAmount(v, 8);
            else
                b.lines << PadText(r["asztal_nev"], 4) + PadText(r["cikkszam_nev"], w.w - 20) +
                               TextAmount(r["db"], 3, whole) + TextAmount(v, 8);
        });
    SortByName(blocks);
    QStringList body;
    for (const WaiterBlock& b : blocks)
        body += b.lines;
    body << QString() << Total(lit("Össz bevétel"), sum, w.w - 14);
    return Frame(app, lit("Forgalom pincérek szerint, részletes"), DayParams(day, shift),
                 std::move(body));
}

QStringList StornoListText(AppContext& app, const QDate& from, const QDate& to) {
    const Width w = ListWidth(app);
    // By date, then by the waiter's name: the rows come by date, and only the
    // rows of one day wait to be put in the order of the names.
    std::vector<WaiterBlock> day;
    QVariant dayKey;
    QStringList body;
    const auto flush = [&] {
        SortByName(day);
        for (const WaiterBlock& b : day)
            body += b.lines;
        day.clear();
    };
    ForEachRow(
        app.db,
        {lit("SELECT rendeles.datum, rendeles.muszak, rendeles.pincer, pincer.pincer_nev, "
             "rendeles.cikkazon, cikkszam.cikkszam_nev, rendeles.db FROM rendeles LEFT OUTER JOIN "
             "pincer ON (rendeles.pincer = pincer.pincer) LEFT OUTER JOIN cikkszam ON "
             "(rendeles.cikkazon = cikkszam.cikkazon) WHERE (rendeles.datum>=?) AND "
             "(rendeles.datum<=?) AND (rendeles.torolve='I') ORDER BY rendeles.datum, "
             "rendeles.rendelesazon;"),
         {from, to}},
        [&](const RowReader& r) {
            const QDate date = DateFromStore(r["datum"]);
            if (date != dayKey.toDate())
                flush();
            dayKey = date;
            const QString name = WaiterName(r["pincer"], r["pincer_nev"]);
            const QString head = FormatDate(date, QStringLiteral("mm.dd")) + QLatin1Char(' ') +
                                 r["muszak"].toString() + QLatin1Char(' ') + PadText(name, 15);
            WaiterBlock line{name, {}, 0};
            if (w.narrow)
                line.lines << head << PadText(r["cikkszam_nev"], 19) + RightAlign(r["db"], 5);
            else
                line.lines << head + QLatin1Char(' ') + PadText(r["cikkszam_nev"], w.w - 28) +
                                  RightAlign(r["db"], 4);
            day.push_back(std::move(line));
        });
    flush();
    // The open day's deleted lines join the history at the day close.
    return Frame(app, lit("Stornózott sorok"),
                 PeriodParams(from, to) + OpenDayLeftOutLines(OpenDayInPeriod(app.db, from, to)),
                 std::move(body));
}

QStringList ChargesNowText(AppContext& app, ChargeKind kind) {
    const int item = kind == ChargeKind::Discount ? app.beall.kedvsor : app.beall.szervsor;
    const ListRows rows = ReadByWaiter(
        app.db, {lit("SELECT rendelma.pincer, pincer.pincer_nev, rendelma.megjegyzes, rendelma.ar "
                     "FROM rendelma LEFT OUTER JOIN pincer ON (rendelma.pincer = pincer.pincer) "
                     "WHERE (rendelma.fizetve='I') AND (rendelma.torolve='N') AND "
                     "(rendelma.cikkazon=?) ORDER BY rendelma.pincer, rendelma.rendelesazon;"),
                 {item}});
    const Width w = ListWidth(app);
    return Frame(app,
                 kind == ChargeKind::Discount ? lit("Kedvezmények összesítése most")
                                              : lit("Szervízdíjak összesítése most"),
                 DayParams(OpenDay(app), app.state.CurrentShift),
                 ChargeBody(app, rows, kind, w.w - 11, 5));
}

QStringList DiscountsDayText(AppContext& app, const QDate& day, int shift) {
    const ListRows rows = ReadByWaiter(
        app.db, {lit("SELECT rendeles.pincer, pincer.pincer_nev, rendeles.megjegyzes, rendeles.ar "
                     "FROM rendeles LEFT OUTER JOIN pincer ON (rendeles.pincer = pincer.pincer) "
                     "WHERE (rendeles.fizetve='I') AND (rendeles.torolve='N') AND "
                     "(rendeles.cikkazon=?) AND (rendeles.datum=?) AND (rendeles.muszak=?) "
                     "ORDER BY rendeles.pincer, rendeles.rendelesazon;"),
                 {app.beall.kedvsor, day, shift}});
    const Width w = ListWidth(app);
    return Frame(app, lit("Kedvezmények összesítése dátumra"), DayParams(day, shift),
                 ChargeBody(app, rows, ChargeKind::Discount, w.w - 12, 6));
}

QStringList ServicePeriodText(AppContext& app, const QDate& from, const QDate& to) {
    const Width w = ListWidth(app);
    std::vector<WaiterBlock> blocks;
    QVariant key;
    double total = 0;
    ForEachRow(
        app.db,
        {lit("SELECT rendeles.pincer, rendeles.datum, pincer.pincer_nev, rendeles.megjegyzes, "
             "rendeles.ar FROM rendeles LEFT OUTER JOIN pincer ON (rendeles.pincer = "
             "pincer.pincer) WHERE (rendeles.torolve='N') AND (rendeles.cikkazon=?) AND "
             "(rendeles.datum BETWEEN ? AND ?) ORDER BY rendeles.pincer, rendeles.datum, "
             "rendeles.rendelesazon;"),
         {app.beall.szervsor, from, to}},
        [&](const RowReader& r) {
            WaiterBlock& b = BlockOf(blocks, key, r);
            if (b.lines.isEmpty())
                b.lines << b.name;
            const QVariant v = r["ar"];
            b.sum += v.toDouble();
            total += v.toDouble();
            b.lines << FormatDate(DateFromStore(r["datum"]), QStringLiteral("yyyy.mm.dd")) +
                           QLatin1Char(' ') + PadText(r["megjegyzes"], w.w - 22) +
                           TextAmount(v, 6, QStringLiteral("########0"));
        });
    SortByName(blocks);
    QStringList body;
    for (const WaiterBlock& b : blocks) {
        body += b.lines;
        // A waiter whose charges come to nothing (or less) gets no subtotal.
        if (b.sum > 0)
            body << lit(" *** Összesen") + TextAmount(b.sum, 20, QStringLiteral("#######0"))
                 << QString();
    }
    body << QString()
         << Total(ChargeTotalLabel(ChargeKind::Service), total, w.w - 20,
                  QStringLiteral("#########0"));
    return Frame(app, lit("Szervízdíjak összesítése időszakra"),
                 PeriodParams(from, to, QStringLiteral("yyyy.mmmm.dd")) +
                     OpenDayLeftOutLines(OpenDayInPeriod(app.db, from, to)),
                 std::move(body));
}

bool RunTurnoverList(AppContext& app, const QString& action) {
    for (const ListAction& a : Actions()) {
        if (action != QLatin1String(a.action))
            continue;
        ReportParams p;
        p.kind = a.params;
        if (!AskReportParams(app, p))
            return true;
        try {
            if (a.closedOnly && !ShiftClosed(app.db, p.day, p.shift)) {
                app.ui.ErrorBox(lit("Ez a nap még nincs lezárva"));
                return true;
            }
        } catch (const DbError& e) {
            app.ui.ErrorBox(e.message());
            return true;
        }
        PrintBuilt(app, [&] { return a.build(app, p); });
        return true;
    }
    return false;
}

QStringList TurnoverListActions() {
    QStringList out;
    for (const ListAction& a : Actions())
        out << QLatin1String(a.action);
    return out;
}

void PrintOpenDayPeriodList(AppContext& app, PeriodList list) {
    const QDate day = OpenDay(app);
    PrintBuilt(app, [&] { return PeriodListText(app, list, day, day); });
}
