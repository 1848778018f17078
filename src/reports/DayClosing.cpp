/*
 * Builds, keeps, reads back and prints the day summary. BuildDaySummary collects its lines section
 * by section from the day's order lines, the tender sums and the drawer counts. StoreDaySummary
 * writes them to napiosszesito, replacing the day's earlier rows, and LoadDaySummary reads them
 * back in the stored order. DaySummaryText lays them out as a text list, and ReprintDaySummary
 * ties loading and printing to a menu action. The section names are constants here so that the
 * text layout can recognise the bills section.
 */
#include "reports/DayClosing.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/Values.h"
#include "print/ListFrame.h"
#include "print/TextOutput.h"
#include "reports/ReportData.h"
#include "reports/TenderSums.h"

#include <QSqlQuery>
#include <map>

namespace {

const QString kVat = QStringLiteral("Forgalom ÁFA kulcsonként");
const QString kMethods = QStringLiteral("Fizetési módok");
const QString kTips = QStringLiteral("Borravaló");
const QString kCharges = QStringLiteral("Kedvezmény, szervizdíj");
const QString kStorno = QStringLiteral("Sztornó");
const QString kBills = QStringLiteral("Számlák");
const QString kDrawer = QStringLiteral("Kasszazárás");

// Six significant digits with no trailing zeros: 27 gives "27 %", 5.5 gives "5.5 %".
QString RateText(double rate) {
    return QString::number(rate, 'g', 6) + QStringLiteral(" %");
}

// The count and the sum of the day's lines that meet the condition.
std::pair<int, Forint> CountAndSum(Database& db, const QString& condition,
                                   const QVariantList& params) {
    // The condition follows "datum = ? AND", so params must start with the day and then supply the
    // condition's own placeholders. An aggregate with no GROUP BY returns one row.
    QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*), SUM(db * ar) FROM rendeles WHERE "
                                         "datum = ? AND ") +
                              condition + QStringLiteral(";"),
                          params);
    if (!q.next())
        return {0, Forint()};
    return {VarInt(q.value(0)), Forint::OfVariant(q.value(1))};
}

} // namespace

std::vector<DaySummaryLine> BuildDaySummary(AppContext& app, const QDate& day) {
    Database& db = app.db;
    std::vector<DaySummaryLine> out;

    // Revenue by VAT rate: items without a rate count at the default one.
    std::map<double, Forint> byRate;
    // The outer join keeps lines whose item row is missing; their rate is NULL like that of items
    // with no rate, and only paid, undeleted lines count.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT c.afakulcs, SUM(r.db * r.ar) AS osszar FROM rendeles r LEFT OUTER "
                       "JOIN cikkszam c ON (c.cikkazon = r.cikkazon) WHERE r.datum = ? AND "
                       "r.fizetve = 'I' AND r.torolve = 'N' GROUP BY c.afakulcs;"),
        {day});
    // The NULL group merges into the default rate's entry, so items at 27 % and items with no rate
    // under a default of 27 print as one line. The map keeps the rates in ascending order.
    while (q.next())
        byRate[IsNullValue(q.value(0)) ? app.beall.defafakulcs : q.value(0).toDouble()] +=
            Forint::OfVariant(q.value(1));
    // Releases the result set before the next statements run on the same connection.
    q.finish();
    Forint revenue;
    for (const auto& [rate, amount] : byRate) {
        out.push_back({kVat, RateText(rate), std::nullopt, amount});
        revenue += amount;
    }
    out.push_back({kVat, QStringLiteral("Összes forgalom"), std::nullopt, revenue});

    // By method, and the tips.
    const TenderRange range{day, day, std::nullopt};
    const std::vector<MethodSum> methods = TenderSumsAll(db, range);
    Forint paid, tips;
    for (const MethodSum& m : methods) {
        paid += m.amount;
        tips += m.tip;
        // Methods with a zero amount are left out here, but their tips are still listed below.
        if (!m.amount.isZero())
            out.push_back({kMethods, m.name, std::nullopt, m.amount});
    }
    // Any gap between the revenue and the tender sums becomes its own line, so the section's total
    // equals the revenue: revenue 10000 against tenders of 9500 adds 500, and overpaid tenders
    // give a negative line.
    if (paid != revenue)
        out.push_back(
            {kMethods, QStringLiteral("fizetési mód nélkül"), std::nullopt, revenue - paid});
    out.push_back({kMethods, QStringLiteral("Összesen"), std::nullopt, revenue});
    for (const MethodSum& m : methods)
        if (!m.tip.isZero())
            out.push_back({kTips, m.name, std::nullopt, m.tip});
    // Merges one waiter's tips across methods, ordered by waiter number.
    std::map<int, Forint> byWaiter;
    for (const MethodSum& m : TenderSumsByWaiter(db, range))
        if (!m.tip.isZero())
            byWaiter[m.waiter] += m.tip;
    for (const auto& [waiter, tip] : byWaiter) {
        // A waiter with no row in pincer falls back in WaiterName to "Nincs pincér" for 0 or "N.
        // pincér (törölt)".
        const QVariant name =
            db.value(QStringLiteral("SELECT pincer_nev FROM pincer WHERE pincer = ?;"), {waiter});
        out.push_back({kTips, QStringLiteral("pincér: ") + WaiterName(waiter, name).trimmed(),
                       std::nullopt, tip});
    }
    out.push_back({kTips, QStringLiteral("Összes borravaló"), std::nullopt, tips});

    // Discounts and service charges, stornos.
    const QString paidLines = QStringLiteral("cikkazon = ? AND fizetve = 'I' AND torolve = 'N'");
    // Discounts and service charges are order lines of the kedvsor and szervsor items; the count
    // is their number of lines and the amount is their db * ar.
    const auto [discounts, discountSum] = CountAndSum(db, paidLines, {day, app.beall.kedvsor});
    out.push_back({kCharges, QStringLiteral("Kedvezmény"), discounts, discountSum});
    const auto [services, serviceSum] = CountAndSum(db, paidLines, {day, app.beall.szervsor});
    out.push_back({kCharges, QStringLiteral("Szervizdíj"), services, serviceSum});
    // Stornos count every deleted line of the day, paid or not.
    const auto [stornos, stornoSum] = CountAndSum(db, QStringLiteral("torolve = 'I'"), {day});
    out.push_back({kStorno, QStringLiteral("Sztornózott tételek"), stornos, stornoSum});

    // The bills.
    q = db.exec(QStringLiteral("SELECT COUNT(DISTINCT rendeles), MIN(rendeles), MAX(rendeles) FROM "
                               "rendeles WHERE datum = ? AND fizetve = 'I' AND torolve = 'N' AND "
                               "rendeles > 0;"),
                {day});
    // Only bill numbers above 0 count. The count line carries the revenue as its amount, while the
    // first and last bill carry zero, which DaySummaryText prints as a blank amount.
    if (q.next()) {
        out.push_back({kBills, QStringLiteral("Számlák száma"), VarInt(q.value(0)), revenue});
        out.push_back({kBills, QStringLiteral("Első számla"), VarInt(q.value(1)), Forint()});
        out.push_back({kBills, QStringLiteral("Utolsó számla"), VarInt(q.value(2)), Forint()});
    }
    q.finish();

    // The drawer counts of the day.
    q = db.exec(QStringLiteral("SELECT muszak, vart, szamolt, elteres FROM kasszazaras WHERE datum "
                               "= ? ORDER BY kasszazaras;"),
                {day});
    // With no drawer count for the day, a single placeholder line is added.
    bool counted = false;
    while (q.next()) {
        counted = true;
        // Each count gives three lines, such as "2. műszak várt", "számolt" and "eltérés".
        const QString shift = QStringLiteral("%1. műszak ").arg(VarInt(q.value(0)));
        out.push_back(
            {kDrawer, shift + QStringLiteral("várt"), std::nullopt, Forint::OfVariant(q.value(1))});
        out.push_back({kDrawer, shift + QStringLiteral("számolt"), std::nullopt,
                       Forint::OfVariant(q.value(2))});
        out.push_back({kDrawer, shift + QStringLiteral("eltérés"), std::nullopt,
                       Forint::OfVariant(q.value(3))});
    }
    if (!counted)
        out.push_back({kDrawer, QStringLiteral("nem volt kasszazárás"), std::nullopt, Forint()});

    // Correction lines come last, after the drawer counts.
    for (DaySummaryLine& l : DayCorrectionLines(db, day))
        out.push_back(std::move(l));
    return out;
}

std::vector<DaySummaryLine> DayCorrectionLines(Database& db, const QDate& day) {
    (void)db;
    (void)day;
    return {};
}

void StoreDaySummary(Database& db, const QDate& day, const std::vector<DaySummaryLine>& lines) {
    // Deleting the day's rows first lets a second close of the same day replace its summary
    // instead of adding to it.
    db.run(QStringLiteral("DELETE FROM napiosszesito WHERE datum = ?;"), {day});
    // Sequence numbers start at 1 in the list's order; LoadDaySummary sorts by them, so the order
    // survives the round trip.
    int no = 0;
    for (const DaySummaryLine& l : lines)
        db.run(QStringLiteral("INSERT INTO napiosszesito (datum, sorszam, szakasz, megnevezes, "
                              "darab, osszeg) VALUES (?, ?, ?, ?, ?, ?);"),
               {day, ++no, l.section.left(40), l.label.left(60),
                l.count ? QVariant(*l.count) : QVariant(QMetaType(QMetaType::Int)),
                l.amount.toDouble()});
}

std::vector<DaySummaryLine> LoadDaySummary(Database& db, const QDate& day) {
    std::vector<DaySummaryLine> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT szakasz, megnevezes, darab, osszeg FROM "
                                         "napiosszesito WHERE datum = ? ORDER BY sorszam;"),
                          {day});
    // Trimmed so that stored text with trailing spaces still equals kBills and the section names
    // compared in DaySummaryText.
    while (q.next())
        out.push_back(
            {VarStr(q.value(0)).trimmed(), VarStr(q.value(1)).trimmed(),
             IsNullValue(q.value(2)) ? std::nullopt : std::optional<int>(VarInt(q.value(2))),
             Forint::OfVariant(q.value(3))});
    return out;
}

QStringList DaySummaryText(AppContext& app, const QDate& day,
                           const std::vector<DaySummaryLine>& lines) {
    // The label column takes what the count (5) and amount (10) columns leave: a width of 40 gives
    // 25, and the narrow receipt's 24 leaves 9.
    const int width = app.beall.NarrowReceipt ? 24 : ReceiptWidth(app.beall);
    const int amountWidth = 10;
    const int countWidth = 5;
    QStringList list;
    AddListHeader(app, list, QStringLiteral("Napi összesítő"));
    list << CenterText(DayText(day), width);
    QString section;
    for (const DaySummaryLine& l : lines) {
        // A heading with a blank line before it is printed whenever the section changes, so one
        // section's lines must be adjacent.
        if (l.section != section) {
            section = l.section;
            list << QString() << QStringLiteral("*** ") + section;
        }
        // A bill number is a count with no amount.
        const bool numberOnly = l.section == kBills && l.amount.isZero() && l.count;
        const QString count = l.count ? RightAlign(QString::number(*l.count), countWidth)
                                      : QString(countWidth, QLatin1Char(' '));
        const QString amount = numberOnly ? QString(amountWidth, QLatin1Char(' '))
                                          : RightAlign(l.amount.text(), amountWidth);
        // The max keeps the pad width non-negative when the receipt is narrower than 15
        // characters.
        list << PadText(l.label, std::max(0, width - countWidth - amountWidth)) + count + amount;
    }
    AddListFooter(app, list);
    return list;
}

void ReprintDaySummary(AppContext& app) {
    if (!CheckRight(app, Right::Print))
        return;
    try {
        // Preset to the latest stored day; an empty table gives an invalid date and falls back to
        // today.
        QDate day =
            DateFromStore(app.db.value(QStringLiteral("SELECT MAX(datum) FROM napiosszesito;")));
        if (!day.isValid())
            day = app.clock.today();
        if (!app.ui.AskDate(day, QStringLiteral("Napi összesítő")))
            return;
        const std::vector<DaySummaryLine> lines = LoadDaySummary(app.db, day);
        // No stored rows means the day was never closed.
        if (lines.empty()) {
            app.ui.ErrorBox(QStringLiteral("A(z) %1 napról nincs napi összesítő: a nap még nincs "
                                           "lezárva.")
                                .arg(FormatDate(day, QStringLiteral("yyyy.mm.dd"))));
            return;
        }
        PrintText(app, DaySummaryText(app, day, lines), 1, true);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
}
