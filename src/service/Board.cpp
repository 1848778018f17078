/*
 * Reads the table board, a single table's board row and a table's open order lines. From them it
 * derives the totals, texts, colours and sizes that the board and order views draw. LoadBoard and
 * LoadBoardTable share one SELECT and FROM text, so a table reloaded alone reads exactly as it
 * does in the full list. Both also read the change log's last sequence in the same statement. The
 * OfLines functions recompute, from lines LoadOrderLines has already read, what BillTotal and
 * RegisterGroupTotals ask the store for.
 */
#include "service/Board.h"
#include "service/KitchenFlow.h"
#include "service/ReadyLines.h"

#include "core/Database.h"
#include "core/Format.h"
#include "core/MainState.h"
#include "core/RowReader.h"
#include "core/SearchFold.h"
#include "core/SqlHelpers.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The board's columns and joins; the caller adds the WHERE clause.
// Soft-deleted tables stay off the board, as in every other list.
// The ready marks: the tables with a line the kitchen bumped ready that is
// still open, found once and joined.
const QString kBoardSelect = QStringLiteral(
    "SELECT asztal.asztal, asztal.asztal_nev, asztal.pincer, pincer.pincer_nev, asztal.foglalt, "
    "asztal.mostfizet, asztal.kiszallitas, asztal.szoba, kesz.asztal AS kesz, "
    "(SELECT MAX(sorszam) FROM valtozas) AS valtozas_utolso");
// Ends in a WHERE, so callers append their conditions with AND. The ready subquery uses DISTINCT,
// giving at most one row per table, so the join does not repeat board rows.
const QString kBoardFrom =
    QStringLiteral(" FROM asztal "
                   "LEFT OUTER JOIN pincer ON (asztal.pincer = pincer.pincer) "
                   "LEFT OUTER JOIN (SELECT DISTINCT r.asztal") +
    ReadyOpenLinesFrom() +
    QStringLiteral(") kesz ON (kesz.asztal = asztal.asztal) "
                   "WHERE COALESCE(asztal.torolve, 'N') <> 'I'");

// A flag is true only for exactly 'I'; NULL or any other text reads false. keszTetel is set when
// the ready join matched.
BoardTable ReadBoardTable(const RowReader& field) {
    const auto yes = [](const QVariant& v) { return v.toString() == QLatin1String("I"); };
    BoardTable t;
    t.asztal = field["asztal"].toInt();
    t.nev = field["asztal_nev"].toString();
    t.pincer = field["pincer"].toInt();
    t.pincerNev = field["pincer_nev"].toString();
    t.foglalt = yes(field["foglalt"]);
    t.mostfizet = yes(field["mostfizet"]);
    t.kiszallitas = yes(field["kiszallitas"]);
    t.szoba = yes(field["szoba"]);
    t.keszTetel = !field["kesz"].isNull();
    return t;
}

} // namespace

std::vector<BoardTable> LoadBoard(Database& db, qint64* lastChange) {
    std::vector<BoardTable> out;
    CachedQuery q = db.execCached(kBoardSelect + kBoardFrom +
                                  QStringLiteral(" ORDER BY asztal.asztal_nev, asztal.asztal;"));
    const RowReader field(q.query());
    while (q.next()) {
        // The sequence is the same on every row, so it is taken from the first.
        if (lastChange && out.empty())
            *lastChange = field["valtozas_utolso"].toLongLong();
        out.push_back(ReadBoardTable(field));
    }
    // Without a table there is no row to carry the mark.
    if (lastChange && out.empty())
        *lastChange = LastChangeSeq(db);
    return out;
}

// seen binds first because the valtozas_uj placeholder comes before the table's in the text.
// changes is written only when the row exists.
std::optional<BoardTable> LoadBoardTable(Database& db, int asztal, qint64 seen,
                                         BoardChanges& changes) {
    CachedQuery q = db.execCached(
        kBoardSelect +
            QStringLiteral(", (SELECT COUNT(*) FROM valtozas WHERE sorszam > ?) AS valtozas_uj") +
            kBoardFrom + QStringLiteral(" AND asztal.asztal = ?;"),
        {seen, asztal});
    const RowReader field(q.query());
    if (!q.next())
        return std::nullopt;
    changes.last = field["valtozas_utolso"].toLongLong();
    changes.since = field["valtozas_uj"].toInt();
    return ReadBoardTable(field);
}

void DeriveOrderLineFields(OrderLine& l) {
    // Computed in double from the int quantity; for example, 3 × 450 gives 1350.
    l.osszar = l.ar * l.db;
    l.sor2 = OrderLineText(l.db, l.ar, l.rogzitve);
}

// Ends in ".-  (18:05)" for a time of 18:05; an invalid time leaves "()".
QString OrderLineText(int db, double ar, const QTime& rogzitve) {
    // Written for every line each time a table's lines are read: the pictures
    // are read once.
    static const NumberPicture quantity(QStringLiteral("### ### ##0.00"));
    static const NumberPicture price(QStringLiteral("### ### ##0"));
    QString text = quantity.format(db);
    text += QLatin1String(" x ");
    text += price.format(ar);
    text += QLatin1String(".-  (");
    if (rogzitve.isValid()) {
        // Writes two digits by hand, so 9 gives "09"; hour and minute are both below 100.
        const auto twoDigits = [&text](int n) {
            text += QLatin1Char(char('0' + n / 10));
            text += QLatin1Char(char('0' + n % 10));
        };
        twoDigits(rogzitve.hour());
        text += QLatin1Char(':');
        twoDigits(rogzitve.minute());
    }
    text += QLatin1Char(')');
    return text;
}

std::vector<OrderLine> LoadOrderLines(Database& db, int asztal) {
    std::vector<OrderLine> out;
    CachedQuery q = db.execCached(
        QStringLiteral("SELECT rendelma.rendelesazon, rendelma.rendeles, rendelma.cikkazon, "
                       "cikkszam.cikkszam, cikkszam.cikkszam_nev, rendelma.pincer, "
                       "pincer.pincer_nev, rendelma.db, rendelma.ar, rendelma.rogzitve, "
                       "rendelma.megjegyzes, cikkszam.cikkazon AS vancikk, cikkszam.pgepgyujto, "
                       "EXISTS (SELECT 1 FROM konyhasor s WHERE s.rendelesazon = "
                       "rendelma.rendelesazon AND s.allapot = 'E') AS kesz FROM rendelma "
                       "LEFT OUTER JOIN cikkszam ON (rendelma.cikkazon = cikkszam.cikkazon) "
                       "LEFT OUTER JOIN pincer ON (rendelma.pincer = pincer.pincer) "
                       "WHERE rendelma.asztal = ? AND rendelma.fizetve = 'N' AND "
                       "rendelma.torolve = 'N' ORDER BY rendelma.rendelesazon;"),
        {asztal});
    const RowReader field(q.query());
    while (q.next()) {
        OrderLine l;
        l.rendelesazon = field["rendelesazon"].toInt();
        l.rendeles = field["rendeles"].toInt();
        l.cikkazon = field["cikkazon"].toInt();
        l.cikkszam = field["cikkszam"].toString();
        l.cikkNev = field["cikkszam_nev"].toString();
        l.pincer = field["pincer"].toInt();
        l.pincerNev = field["pincer_nev"].toString();
        l.db = field["db"].toInt();
        l.ar = field["ar"].toDouble();
        l.rogzitve = TimeFromStore(field["rogzitve"]);
        l.megjegyzes = field["megjegyzes"].toString();
        DeriveOrderLineFields(l);
        l.hasItem = !field["vancikk"].isNull();
        l.registerGroup = field["pgepgyujto"].toString();
        // The EXISTS column comes back as 0 or 1.
        l.kesz = field["kesz"].toInt() != 0;
        out.push_back(l);
    }
    return out;
}

// No matching row leaves the value invalid or null, which gives nullopt. Only deleted lines are
// left out; both paid and open lines of the bill count.
std::optional<double> BillTotal(Database& db, int rendeles, int asztal) {
    const QVariant v =
        db.value(QStringLiteral("SELECT SUM(ar * db) AS osszar FROM rendelma WHERE torolve='N' AND "
                                "rendeles = ? AND asztal = ? GROUP BY rendeles, asztal, torolve;"),
                 {rendeles, asztal});
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// Group rows need an item (inner join), while the "Össz:" row sums every open line. ORDER BY 1
// sorts all rows by their text, so "Össz:" lands among the groups.
std::vector<std::pair<QString, double>> RegisterGroupTotals(Database& db, int asztal) {
    std::vector<std::pair<QString, double>> out;
    CachedQuery q = db.execCached(
        QStringLiteral(
            "SELECT cikkszam.pgepgyujto AS csoport, SUM(rendelma.db) AS osszdb, SUM(rendelma.db * "
            "rendelma.ar) AS osszar FROM rendelma INNER JOIN cikkszam ON (rendelma.cikkazon = "
            "cikkszam.cikkazon) WHERE (rendelma.fizetve='N') AND (rendelma.asztal=?) and "
            "(rendelma.torolve='N') GROUP BY cikkszam.pgepgyujto UNION ALL SELECT 'Össz:', "
            "SUM(rendelma.db) AS osszdb, SUM(rendelma.db * rendelma.ar) AS osszar FROM rendelma "
            "WHERE (rendelma.fizetve='N') AND (rendelma.asztal=?) AND (rendelma.torolve='N') "
            "ORDER BY 1;"),
        {asztal, asztal});
    const RowReader field(q.query());
    while (q.next())
        out.emplace_back(field["csoport"].toString(), field["osszar"].toDouble());
    return out;
}

std::optional<double> OpenBillTotalOfLines(const std::vector<OrderLine>& lines) {
    // Settled lines always carry a bill number from 1 up, so bill 0 is
    // exactly the open lines read; the deleted ones are not among them.
    std::optional<double> sum;
    for (const OrderLine& l : lines)
        if (l.rendeles == 0)
            sum = sum.value_or(0) + l.ar * l.db;
    return sum;
}

std::vector<std::pair<QString, double>>
RegisterGroupTotalsOfLines(const std::vector<OrderLine>& lines) {
    // As RegisterGroupTotals: the groups of the lines whose item exists, then
    // "Össz:" over every line, in the order of the texts.
    std::map<QString, double> groups;
    double all = 0;
    for (const OrderLine& l : lines) {
        all += l.ar * l.db;
        if (l.hasItem)
            groups[l.registerGroup] += l.ar * l.db;
    }
    // The map is already in key order. upper_bound puts "Össz:" after any equal key, following the
    // text order of RegisterGroupTotals.
    std::vector<std::pair<QString, double>> out(groups.begin(), groups.end());
    const std::pair<QString, double> total(QStringLiteral("Össz:"), all);
    out.insert(std::upper_bound(out.begin(), out.end(), total,
                                [](const auto& a, const auto& b) { return a.first < b.first; }),
               total);
    return out;
}

int FindTableByPrefix(const std::vector<BoardTable>& tables, const QString& prefix) {
    // An empty prefix matches nothing rather than the first table.
    if (prefix.isEmpty())
        return -1;
    const QString wanted = FoldForSearch(prefix);
    for (size_t i = 0; i < tables.size(); ++i)
        if (FoldForSearch(tables[i].nev).startsWith(wanted))
            return int(i);
    return -1;
}

bool IsBoardSearchChar(QChar c) {
    const QChar l = c.toLower();
    if ((l >= QLatin1Char('0') && l <= QLatin1Char('9')) ||
        (l >= QLatin1Char('a') && l <= QLatin1Char('z')))
        return true;
    // The Hungarian accented lower-case letters also count, so typing one jumps to the name box.
    return QStringLiteral("áéíóőöúűü").contains(l);
}

// Pay-at-once is assigned after occupied and so wins when both are set. With neither set, the
// colour stays invalid.
QColor BoardRowColor(const BoardTable& t, bool selected) {
    if (selected)
        return kSelectedRowColor;
    QColor c;
    if (t.foglalt)
        c = kOccupiedColor;
    if (t.mostfizet)
        c = kPayAtOnceColor;
    return c;
}

int BoardColumnWidth(int boardPanelWidth) {
    // For example, a 309-wide panel gives (309 − 33) × 0.5 = 138.
    return int(std::lround((boardPanelWidth - 33) * 0.5));
}

std::pair<int, int> OrderColumnWidths(int gridWidth) {
    // For example, a 400-wide grid gives 360 × 0.67 ≈ 241 and 360 × 0.33 ≈ 119.
    return {int(std::lround((gridWidth - 40) * 0.67)), int(std::lround((gridWidth - 40) * 0.33))};
}

int FontSizeUp(int size) {
    // Grows only up to 10 and shrinks only down to 8; a size outside that range is left as it is
    // in that direction.
    return size < 10 ? size + 1 : size;
}
int FontSizeDown(int size) {
    return size > 8 ? size - 1 : size;
}

QString DayStateText(const MainState& s) {
    if (!s.HasOpenDay())
        return QStringLiteral(" Nincs nyitott nap");
    return s.DayClosed ? QStringLiteral(" Lezárva") : QStringLiteral(" Nyitott");
}

QString DayShiftText(const MainState& s) {
    if (!s.HasOpenDay())
        return QStringLiteral("Nincs nyitott nap – Új nap létrehozás (Ctrl+F7)");
    return FormatDate(s.BusinessDate, QStringLiteral("yyyy.mmmm.dd")) + QStringLiteral(" - ") +
           QString::number(s.CurrentShift) + QStringLiteral(". műszak");
}
