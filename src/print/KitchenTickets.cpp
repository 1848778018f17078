/*
 * Reads order lines together with their item's four port columns and decides which lines belong to
 * each of the four printer slots. It prints one ticket per slot, either as text through the
 * preview or as a report ticket. In both paths, a failed print loops through AskRetryPrinter,
 * which offers the printers defined in the printer list. PrintKitchenRun returns the slots whose
 * ticket had lines but did not print. Nothing here writes nyomtatva or knyom back to the database.
 */
#include "print/KitchenTickets.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/RowReader.h"
#include "core/TextUtil.h"
#include "core/Values.h"
#include "print/KitchenReport.h"
#include "print/Printer.h"
#include "print/TextOutput.h"

#include <QSqlQuery>

namespace {

// The four slots match the columns port1..port4 and KitchenLine::ports.
constexpr int kPrinterCount = 4;
constexpr int kMinTicketWidth = 24;

// The inner join drops any line whose item row is missing.
const QString kLineColumns = QStringLiteral(
    "SELECT r.rendelesazon, c.cikkszam, c.cikkszam_nev, r.db, r.megjegyzes, r.knyom, c.port1, "
    "c.port2, c.port3, c.port4 FROM rendelma r INNER JOIN cikkszam c ON (r.cikkazon = "
    "c.cikkazon) ");

std::vector<KitchenLine> ReadLines(QSqlQuery& q) {
    std::vector<KitchenLine> out;
    const RowReader field(q);
    while (q.next()) {
        KitchenLine l;
        l.rendelesazon = field["rendelesazon"].toInt();
        l.cikkszam = VarStr(field["cikkszam"]);
        l.cikkNev = VarStr(field["cikkszam_nev"]);
        l.db = VarInt(field["db"]);
        l.megjegyzes = VarStr(field["megjegyzes"]);
        l.knyom = VarStr(field["knyom"]) == QLatin1String("I");
        for (int i = 0; i < kPrinterCount; ++i)
            l.ports[i] = VarStr(field[QStringLiteral("port%1").arg(i + 1)]).trimmed();
        out.push_back(l);
    }
    return out;
}

QString TableName(Database& db, int asztal) {
    return VarStr(
        db.value(QStringLiteral("SELECT asztal_nev FROM asztal WHERE asztal = ?;"), {asztal}));
}

} // namespace

// Only printers that LoadPrinter finds are offered. The failed printer is preselected; when it is
// not in the list, indexOf gives -1 and the first entry is preselected. The chosen index is mapped
// back to a printer number, and any index outside the list gives -1.
int AskRetryPrinter(AppContext& app, int failed) {
    QStringList items;
    QList<int> numbers;
    for (int n = 1; n <= kPrinterCount; ++n) {
        TNyomtato p;
        if (LoadPrinter(app, n, p)) {
            items << QStringLiteral("%1. nyomtató (%2)").arg(n).arg(p.nyomtato_nev);
            numbers << n;
        }
    }
    if (items.isEmpty())
        return -1;
    const int idx = app.ui.ChooseFromList(std::max<qsizetype>(0, numbers.indexOf(failed)), items,
                                          QStringLiteral("Konyhai blokk újra: melyik nyomtatóra?"));
    return idx >= 0 && idx < numbers.size() ? numbers[idx] : -1;
}

namespace {

// One text ticket through the preview; a failed printer may be retried at
// once, directly, on the same or another printer.
PrintResult PrintTextTicket(AppContext& app, const QStringList& ticket, int n) {
    // Only the first attempt goes through the preview; retries print directly on the chosen
    // printer.
    PrintResult r = PrintText(app, ticket, n, true);
    while (r == PrintResult::Failed) {
        const int again = AskRetryPrinter(app, n);
        if (again < 0)
            return r;
        n = again;
        r = PrintText(app, ticket, n, false);
    }
    return r;
}

} // namespace

QList<int> PrintKitchenRun(AppContext& app, int asztal, const std::vector<KitchenLine>& lines,
                           const QList<int>& skip, const QString& heading,
                           const QString& knownName) {
    // The table name is only read from the database when the caller passed none.
    const QString tableName = knownName.isEmpty() ? TableName(app.db, asztal) : knownName;
    QList<int> notPrinted;
    for (int n = 1; n <= kPrinterCount; ++n) {
        if (skip.contains(n))
            continue;
        // The report branch does not need a printer list entry. Slots with no rows are skipped
        // first, because the Cancelled result they would get would otherwise count as not printed.
        if (app.beall.csiliviliblokk) {
            if (KitchenReportRows(lines, n, tableName).empty())
                continue;
            const QString title =
                heading.isEmpty() ? tableName : heading + QStringLiteral(" - ") + tableName;
            if (PrintKitchenReport(app, n, asztal, lines, title) != PrintResult::Printed)
                notPrinted << n;
            continue;
        }
        TNyomtato p;
        // A text ticket needs the printer's width. A slot missing from the printer list is skipped
        // and not reported, even when it has lines.
        if (!LoadPrinter(app, n, p))
            continue;
        const QStringList ticket = KitchenTicketText(app, lines, n, p.szeles, tableName, heading);
        // An empty ticket means no line was due for this printer, so it is not counted as a
        // failure.
        if (!ticket.isEmpty() && PrintTextTicket(app, ticket, n) != PrintResult::Printed)
            notPrinted << n;
    }
    return notPrinted;
}

// Exact text match against the slot number. Slots are 1..4, so "0" or an empty port never matches.
bool KitchenLine::isForPrinter(int n) const {
    const QString slot = QString::number(n);
    for (const QString& p : ports)
        if (p == slot)
            return true;
    return false;
}

std::vector<KitchenLine> LoadDueKitchenLines(Database& db, int asztal) {
    QSqlQuery q =
        db.exec(kLineColumns + QStringLiteral("WHERE (r.nyomtatva = 'N') AND (r.torolve = 'N') AND "
                                              "(r.fizetve = 'N') AND (r.asztal = ?) "
                                              "ORDER BY r.rendelesazon;"),
                {asztal});
    return ReadLines(q);
}

std::vector<KitchenLine> LoadKitchenLinesByKey(Database& db, const QList<int>& keys) {
    // Returning early keeps an empty "IN ()" list out of the statement.
    if (keys.isEmpty())
        return {};
    QStringList marks;
    QVariantList params;
    // One ? mark and one bound value per key, in the same order.
    for (int k : keys) {
        marks << QStringLiteral("?");
        params << k;
    }
    QSqlQuery q = db.exec(kLineColumns + QStringLiteral("WHERE r.rendelesazon IN (%1) "
                                                        "ORDER BY r.rendelesazon;")
                                             .arg(marks.join(QLatin1Char(','))),
                          params);
    return ReadLines(q);
}

QStringList KitchenTicketText(const AppContext& app, const std::vector<KitchenLine>& lines, int n,
                              int width, const QString& tableName, const QString& heading) {
    // A configured width below 24 is raised to 24.
    const int w = std::max(width, kMinTicketWidth);
    QStringList out;
    out << QString() << CenterText(app.beall.Tulajdonos, w) << QString();
    if (!heading.isEmpty())
        out << CenterText(QStringLiteral("*** ") + heading + QStringLiteral(" ***"), w)
            << QString();
    out << CenterText(QStringLiteral("Asztal: ") + tableName, w) << QString();
    int added = 0;
    for (const KitchenLine& l : lines) {
        // Lines already through a text run are left out here, while report tickets still include
        // them.
        if (l.knyom || !l.isForPrinter(n))
            continue;
        // One leading space, the name in w-6 and the quantity in 5 make w characters. The note
        // line below is printed even when the note is empty.
        out << QLatin1Char(' ') + PadText(l.cikkNev, w - 6) + RightAlign(FormatGeneral(l.db), 5);
        out << QLatin1Char(' ') + PadText(l.megjegyzes, w - 1);
        ++added;
    }
    // With no line for this printer, the header already built is discarded.
    if (added == 0)
        return {};
    out << QString() << FormatDate(app.clock.now(), QStringLiteral("yyyy.mmmm.dd hh:nn:ss"));
    return out;
}
