/*
 * Counts the till at the end of a shift. ReadDrawerState starts where the last stored count
 * stopped, using its cassaig and fizetesig keys, and sums the cash book movements and the non-cash
 * tips since then into an expected amount. CloseDrawer shows those figures and asks for the
 * denomination count until it is confirmed. BookDrawerCount then rereads the state inside one unit
 * of work, refuses the count if the expected amount changed, and posts the tip payouts and the
 * difference. It also stores a kasszazaras row, whose end keys become the next count's start and
 * whose slip DrawerCountSlip prints.
 */
#include "cash/DrawerCount.h"

#include "cash/CashLedger.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/Rights.h"
#include "core/RowReader.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/UnitOfWork.h"
#include "core/Values.h"
#include "print/ListFrame.h"
#include "print/TextOutput.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// Where the last count left off: its last cash book and tender rows. Before
// the first count: the rows of the days before this one.
struct CountStart {
    int cassa = 0;
    int tender = 0;
};

// A stored count always wins, even one from an earlier day. Only when no count exists do the last
// cassa and fizetes keys dated before the day mark the start.
CountStart StartOfCount(Database& db, const QDate& day) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT cassaig, fizetesig FROM kasszazaras WHERE kasszazaras = (SELECT "
                       "MAX(kasszazaras) FROM kasszazaras);"));
    if (q.next())
        return {VarInt(q.value(0)), VarInt(q.value(1))};
    // Releases the finished query before the two fallback queries run on the same connection.
    q.finish();
    return {
        SqlInt(db, QStringLiteral("SELECT MAX(cassa) FROM cassa WHERE datum < ?;"), 0, {day}),
        SqlInt(db, QStringLiteral("SELECT MAX(fizetes) FROM fizetes WHERE datum < ?;"), 0, {day})};
}

QString Money(Forint amount) {
    return amount.text() + QStringLiteral(" Ft");
}

// "+1 500 Ft (többlet)", "-200 Ft (hiány)", "0 Ft".
QString DifferenceText(Forint difference) {
    if (difference.isZero())
        return Money(difference);
    // A positive difference gets an explicit "+". A negative one relies on the amount's own minus
    // sign.
    return (difference.isNegative() ? QString() : QStringLiteral("+")) + Money(difference) +
           (difference.isNegative() ? QStringLiteral(" (hiány)") : QStringLiteral(" (többlet)"));
}

QString DayShiftTitle(const QDate& day, int shift) {
    return FormatDate(day, QStringLiteral("yyyy.mm.dd")) + QStringLiteral(" %1. műszak").arg(shift);
}

} // namespace

Forint DrawerState::cardTipTotal() const {
    Forint sum;
    for (const WaiterTip& t : cardTips)
        sum += t.amount;
    return sum;
}

Forint DrawerState::expected() const {
    // The withdrawals are already negative, so they are added, while the card tips are paid out
    // and subtracted. For example, 10000 + 50000 + 5000 + (-3000) + 0 - 2000 = 60000.
    return opening + cashSales + deposits + withdrawals + other - cardTipTotal();
}

DrawerState ReadDrawerState(Database& db, const QDate& day) {
    DrawerState s;
    const CountStart start = StartOfCount(db, day);
    // The newest row, but never below the count's start, so the range (start, last] is never
    // reversed.
    s.lastCassa =
        std::max(start.cassa, SqlInt(db, QStringLiteral("SELECT MAX(cassa) FROM cassa;"), 0));
    s.lastTender =
        std::max(start.tender, SqlInt(db, QStringLiteral("SELECT MAX(fizetes) FROM fizetes;"), 0));
    // The balance before the first movement since; with none, the last one.
    QSqlQuery q = db.exec(QStringLiteral("SELECT nyito FROM cassa WHERE cassa = (SELECT MIN(cassa) "
                                         "FROM cassa WHERE cassa > ?);"),
                          {start.cassa});
    // The first row after the start holds the balance the period began with. With no new row, the
    // newest row's closing balance is the current one.
    if (q.next())
        s.opening = Forint::OfVariant(q.value(0));
    else
        s.opening = Forint::OfVariant(db.value(QStringLiteral(
            "SELECT zaro FROM cassa WHERE cassa = (SELECT MAX(cassa) FROM cassa);")));
    // The upper bound keeps rows written after the max was read out of the sums, so the figures
    // match lastCassa.
    q = db.exec(QStringLiteral("SELECT cassatip, SUM(osszeg) AS osszeg FROM cassa WHERE cassa > ? "
                               "AND cassa <= ? GROUP BY cassatip;"),
                {start.cassa, s.lastCassa});
    while (q.next()) {
        // Trimmed so a padded type code still matches.
        const QString type = VarStr(q.value(0)).trimmed();
        const Forint amount = Forint::OfVariant(q.value(1));
        if (type == QLatin1String("F"))
            s.cashSales += amount;
        else if (type == QLatin1String("B"))
            s.deposits += amount;
        else if (type == QLatin1String("K"))
            s.withdrawals += amount;
        else
            s.other += amount;
    }
    // Tips given on a method whose money is not in the drawer: the waiter
    // gets them in cash from the drawer.
    q = db.exec(QStringLiteral("SELECT f.pincer, SUM(f.borravalo) AS borravalo FROM fizetes f LEFT "
                               "OUTER JOIN fizetesimod m ON (m.fizetesimod = f.fizetesimod) WHERE "
                               "f.fizetes > ? AND f.fizetes <= ? AND COALESCE(m.kasszaba, 'N') <> "
                               "'I' AND f.fajta NOT IN ('KESZPENZHUF', 'KESZPENZEUR') GROUP BY "
                               "f.pincer ORDER BY f.pincer;"),
                {start.tender, s.lastTender});
    // Cash tenders and methods marked kasszaba = 'I' are excluded, because those tips are already
    // in the drawer. A method missing from fizetesimod counts as not in the drawer. A waiter whose
    // tips sum to zero is skipped, and a NULL waiter becomes -1.
    while (q.next()) {
        const Forint tip = Forint::OfVariant(q.value(1));
        if (!tip.isZero())
            s.cardTips.push_back({q.value(0).isNull() ? -1 : VarInt(q.value(0)), tip});
    }
    return s;
}

std::vector<DrawerFigure> DrawerFigures(const DrawerState& s) {
    std::vector<DrawerFigure> out = {{QStringLiteral("Nyitó egyenleg"), s.opening},
                                     {QStringLiteral("Készpénzes bevétel"), s.cashSales},
                                     {QStringLiteral("Kp berakás"), s.deposits},
                                     {QStringLiteral("Kp kivétel"), s.withdrawals}};
    // "Other" is listed only when non-zero. The tips are always listed, negated, so that every
    // figure above the last reads as an addend of the expected cash.
    if (!s.other.isZero())
        out.push_back({QStringLiteral("Egyéb pénzmozgás"), s.other});
    out.push_back({QStringLiteral("Kártyás borravaló kifizetés"), -s.cardTipTotal()});
    out.push_back({QStringLiteral("Várt készpénz"), s.expected()});
    return out;
}

QString DenominationText(const DrawerCountInput& count) {
    QStringList parts;
    for (int pieces : count.pieces)
        parts << QString::number(pieces);
    return parts.join(QLatin1Char(';'));
}

// Pieces past the end of the text keep their default, extra parts are ignored, and a non-numeric
// part reads as 0.
DrawerCountInput DenominationsOf(const QString& text) {
    DrawerCountInput out;
    const QStringList parts = text.split(QLatin1Char(';'));
    for (size_t i = 0; i < out.pieces.size() && i < size_t(parts.size()); ++i)
        out.pieces[i] = parts[qsizetype(i)].toInt();
    return out;
}

DrawerCountResult BookDrawerCount(AppContext& app, const DrawerCountInput& count,
                                  Forint confirmedExpected, bool blind) {
    DrawerCountResult out;
    // Each piece count is checked before any database work, and a bad one returns with booked
    // still false.
    for (int pieces : count.pieces)
        if (pieces < 0 || pieces > 100000) {
            app.ui.ErrorBox(QStringLiteral("A darabszám 0 és 100 000 között lehet."));
            return out;
        }
    out.counted = count.counted();
    try {
        UnitOfWork uow(app.db);
        const DrawerState state = ReadDrawerState(app.db, app.state.BusinessDate);
        out.expected = state.expected();
        // Another till may have posted since the counter confirmed the figures. Throwing DbError
        // routes the refusal to the same catch, so it is shown and nothing is committed.
        if (out.expected != confirmedExpected)
            throw DbError(QStringLiteral("A kasszában közben pénzmozgás történt (most %1 a várt "
                                         "készpénz). Számolja meg újra a kasszát.")
                              .arg(Money(out.expected)));
        // One negative "T" movement per waiter. The expected amount already excluded these tips.
        for (const WaiterTip& tip : state.cardTips)
            PostCash(app, QStringLiteral("T"), QStringLiteral("Kártyás borravaló"), tip.waiter,
                     -tip.amount.toDouble());
        // The difference is counted minus expected. For example, an expected 60000 and a counted
        // 59800 post a "Z" movement of -200, and a zero difference posts nothing.
        if (!out.difference().isZero())
            PostCash(app, QStringLiteral("Z"), QStringLiteral("Kasszazárás eltérés"), -1,
                     out.difference().toDouble());
        // Read after the "T" and "Z" postings so that cassaig covers this count's own movements
        // and the next count starts after them.
        const int lastCassa = SqlInt(app.db, QStringLiteral("SELECT MAX(cassa) FROM cassa;"), 0);
        const QDateTime now = app.clock.now();
        app.db.run(
            QStringLiteral("INSERT INTO kasszazaras (datum, muszak, ido, felhasznalo, nyito, "
                           "bevetel, berakas, kivet, egyeb, borravalo, vart, szamolt, elteres, "
                           "cimletek, vak, cassaig, fizetesig) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?);"),
            {app.state.BusinessDate, app.state.CurrentShift, now.time(),
             app.jog.felhasznalo.left(20), state.opening.toDouble(), state.cashSales.toDouble(),
             state.deposits.toDouble(), state.withdrawals.toDouble(), state.other.toDouble(),
             state.cardTipTotal().toDouble(), out.expected.toDouble(), out.counted.toDouble(),
             out.difference().toDouble(), DenominationText(count),
             blind ? QStringLiteral("I") : QStringLiteral("N"),
             std::max(lastCassa, state.lastCassa), state.lastTender});
        // Read inside the same unit of work, right after the insert, to find the new row for the
        // slip.
        out.key = SqlInt(app.db, QStringLiteral("SELECT MAX(kasszazaras) FROM kasszazaras;"), 0);
        uow.commit();
        // Set only after the commit succeeded.
        out.booked = true;
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
    return out;
}

DrawerCountResult CloseDrawer(AppContext& app) {
    if (!CheckRight(app, Right::DayClose))
        return {};
    if (!app.state.DayActionsEnabled()) {
        app.ui.ErrorBox(QStringLiteral("Nincs nyitott nap és műszak: a kasszazárás egy nyitott "
                                       "műszak végén végezhető."));
        return {};
    }
    DrawerState state;
    try {
        state = ReadDrawerState(app.db, app.state.BusinessDate);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return {};
    }
    // In blind mode the figures are hidden in the count window, but the confirmation below still
    // shows the expected amount and the difference.
    const bool blind = app.beall.VakSzamolas;
    DrawerCountQuestion question;
    question.title = DayShiftTitle(app.state.BusinessDate, app.state.CurrentShift);
    question.blind = blind;
    if (!blind) {
        question.figures = DrawerFigures(state);
        question.expected = state.expected();
    }
    DrawerCountInput count;
    // Cancelling ends without booking. Answering "Nem" reopens the window with the same count
    // object, so the entered pieces stay.
    for (;;) {
        if (!app.ui.AskDrawerCount(question, count))
            return {};
        const Forint counted = count.counted();
        if (app.ui.ConfirmBox(QStringLiteral("Várt készpénz: %1\r\nSzámolt készpénz: %2\r\n"
                                             "Eltérés: %3\r\n\r\nKönyveli a kasszazárást?")
                                  .arg(Money(state.expected()), Money(counted),
                                       DifferenceText(counted - state.expected())),
                              QStringLiteral("Kasszazárás")))
            break;
    }
    // The expected amount read before the dialogs goes in as the confirmed one, and
    // BookDrawerCount refuses the count if it no longer matches.
    const DrawerCountResult result = BookDrawerCount(app, count, state.expected(), blind);
    if (!result.booked)
        return result;
    // A failure here only shows an error: the count is already committed and the result is still
    // returned as booked.
    try {
        PrintText(app, DrawerCountSlip(app, result.key), 1, true);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
    return result;
}

QStringList DrawerCountSlip(AppContext& app, int key) {
    QSqlQuery q =
        app.db.exec(QStringLiteral("SELECT * FROM kasszazaras WHERE kasszazaras = ?;"), {key});
    QStringList list;
    // An unknown key gives an empty list, with no header either.
    if (!q.next())
        return list;
    const RowReader field(q);
    // Narrow slips use 24 columns. Each line gives the label width - 12 columns and right-aligns
    // the amount in the last 12.
    const int width = app.beall.NarrowReceipt ? 24 : ReceiptWidth(app.beall);
    const auto line = [width](const QString& label, const QString& amount) {
        return PadText(label, std::max(0, width - 12)) + RightAlign(amount, 12);
    };
    const auto amount = [&field](const char* column) { return Forint::OfVariant(field[column]); };
    AddListHeader(app, list, QStringLiteral("Kasszazárás"));
    list << CenterText(DayShiftTitle(DateFromStore(field["datum"]), VarInt(field["muszak"])), width)
         << CenterText(FormatDate(TimeFromStore(field["ido"]), QStringLiteral("hh:nn")) +
                           QLatin1Char(' ') + VarStr(field["felhasznalo"]).trimmed(),
                       width)
         << QString();
    // The labels are UTF-8 literals, converted with fromUtf8 in the loop below.
    const std::pair<const char*, const char*> figures[] = {{"Nyitó egyenleg", "nyito"},
                                                           {"Készpénzes bevétel", "bevetel"},
                                                           {"Kp berakás", "berakas"},
                                                           {"Kp kivétel", "kivet"},
                                                           {"Egyéb pénzmozgás", "egyeb"}};
    for (const auto& [label, column] : figures)
        list << line(QString::fromUtf8(label), amount(column).text());
    // The tip total is stored positive and printed negated, as a payout.
    list << line(QStringLiteral("Kártyás borravaló kif."), (-amount("borravalo")).text())
         << line(QStringLiteral("Várt készpénz"), amount("vart").text()) << QString();
    const DrawerCountInput count = DenominationsOf(VarStr(field["cimletek"]));
    // Only denominations with pieces are listed. The line value is computed in 64 bits, since the
    // piece count can reach 100000.
    for (size_t i = 0; i < kDenominations.size(); ++i) {
        if (count.pieces[i] == 0)
            continue;
        list << line(
            QStringLiteral("%1 x %2").arg(Forint(kDenominations[i]).text()).arg(count.pieces[i]),
            Forint(std::int64_t(kDenominations[i]) * count.pieces[i]).text());
    }
    list << line(QStringLiteral("Számolt készpénz"), amount("szamolt").text())
         << line(QStringLiteral("Eltérés"), amount("elteres").text());
    const Forint difference = amount("elteres");
    // "Hiány" or "Többlet" follows only when the difference is non-zero.
    if (!difference.isZero())
        list << (difference.isNegative() ? QStringLiteral("Hiány") : QStringLiteral("Többlet"));
    AddListFooter(app, list);
    return list;
}
