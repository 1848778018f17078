#include "TestDataFolder.h"
#include "cash/CashLedger.h"
#include "cash/DrawerCount.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/Win1250.h"
#include "print/PrinterCsv.h"
#include "print/ReceiptWidth.h"
#include "reports/Catalogue.h"
#include "reports/DayClosing.h"
#include "reports/RevenueShare.h"
#include "reports/TenderSums.h"
#include "reports/TurnoverArchive.h"
#include "reports/TurnoverLists.h"
#include "service/DayCycle.h"
#include "service/Settlement.h"
#include "service/TenderSettlement.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <map>

namespace {

// Waiters Anna 1 (table 3) and Béla 2 (table 4), goulash 1200 and beer 650
// at 27 %, coffee 433 at 5 %, a discount item 20 without a rate (the default
// 27 % counts) and a service item 21, the default payment methods (K 1, B 2,
// S 3, U 4, E 5, A 6), a euro at 400 forints and a 40-character printer.
class DayClosing : public ::testing::Test {
protected:
    void SetUp() override {
        t.app.state.BusinessDate = QDate(2011, 1, 5);
        t.app.state.CurrentShift = 2;
        t.app.beall.Szorzo = 400;
        t.app.beall.kedvsor = 20;
        t.app.beall.szervsor = 21;
        t.app.jog.napzar = true;
        t.app.jog.nyomtathat = true;
        ExecSql(t.db, QStringLiteral("INSERT INTO pincer (pincer, pincer_nev) VALUES (1, 'Anna'), "
                                     "(2, 'Béla');"));
        ExecSql(t.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                                     "kiszallitas, szoba, mostfizet, torolve) VALUES "
                                     "(3, 'Terasz', 1, 'I', 'N', 'N', 'N', 'N'), "
                                     "(4, 'Pult', 2, 'I', 'N', 'N', 'N', 'N');"));
        ExecSql(t.db, QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                                     "torolve, kellar, kategoria, afakulcs) VALUES "
                                     "(10, 'GUL', 'Gulyásleves', 1200, 'N', 'N', 'ETEL', 27), "
                                     "(11, 'SOR', 'Sör', 650, 'N', 'N', 'ITAL', 27), "
                                     "(12, 'KAV', 'Kávé', 433, 'N', 'N', 'ITAL', 5), "
                                     "(20, 'KEDV', 'Kedvezmény', 0, 'N', 'I', 'EGYEB', NULL), "
                                     "(21, 'SZERV', 'Szervizdíj', 0, 'N', 'I', 'EGYEB', 27);"));
        ExecSql(t.db, QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES "
                                     "('2011-01-05', 2, 'N');"));
        TNyomtato p;
        p.nyomtato = 1;
        p.nyomtato_nev = QStringLiteral("blokk");
        p.nyomtipus = KindRawQueue;
        p.szeles = 40;
        p.kodlapkonv = CodePageWin1250;
        p.marka = BrandOther;
        p.hasBetumeret = false;
        SetDisplayNames(p);
        WritePrinterFile(PrinterListFile(t.app), {p});
        ApplyReceiptWidth(t.app);
    }
    // An open line of the table's waiter; price 0 takes the item's.
    void line(int asztal, int cikkazon, int db, double price = 0, const char* deleted = "N") {
        ExecSql(t.db,
                QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                               "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, knyom) "
                               "SELECT ?, ?, a.asztal, a.pincer, 0, c.cikkazon, ?, ?, 'N', 'I', "
                               "?, -1, 'I' FROM cikkszam c, asztal a WHERE c.cikkazon = ? AND "
                               "a.asztal = ?;"),
                {t.app.state.BusinessDate, t.app.state.CurrentShift, db,
                 price != 0 ? QVariant(price) : QVariant(), QString::fromLatin1(deleted), cikkazon,
                 asztal});
        if (price == 0)
            ExecSql(t.db,
                    QStringLiteral("UPDATE rendelma SET ar = (SELECT ar FROM cikkszam WHERE "
                                   "cikkszam.cikkazon = rendelma.cikkazon) WHERE ar IS NULL;"));
    }
    bool payTenders(int asztal, const std::vector<TenderPart>& parts, Forint tip, int tipMethod) {
        TenderSettleRequest r;
        r.table = asztal;
        r.payment.parts = parts;
        r.payment.tip = tip;
        r.payment.tipMethod = tipMethod;
        return SettleTableWithTenders(t.app, r).settlement.settled;
    }
    static DrawerCountInput Pieces(Forint amount) {
        DrawerCountInput c;
        std::int64_t left = amount.whole();
        for (size_t i = 0; i < kDenominations.size(); ++i) {
            c.pieces[i] = int(left / kDenominations[i]);
            left -= std::int64_t(c.pieces[i]) * kDenominations[i];
        }
        return c;
    }
    void countDrawer(Forint counted) {
        t.ui.drawerCount(Pieces(counted));
        t.ui.confirm(true);
        t.ui.preview(false);
        ASSERT_TRUE(CloseDrawer(t.app).booked);
    }
    void closeDay() {
        t.ui.confirm(true);
        t.ui.preview(false);
        ASSERT_TRUE(CloseDay(t.app));
    }
    static QStringList Text(const std::vector<DaySummaryLine>& lines) {
        QStringList out;
        for (const DaySummaryLine& l : lines)
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(l.section, l.label,
                            l.count ? QString::number(*l.count) : QStringLiteral("-"),
                            l.amount.text());
        return out;
    }

    TestDataFolder t;
};

TEST_F(DayClosing, DaySummaryHoldsTheDaysFiguresAndIsKeptForAReprint) {
    // Anna's table: 2 goulash, a coffee, a 200 discount: 2 633, of it 1 000
    // on SZÉP card and the rest by bank card with a 500 tip on the card.
    line(3, 10, 2);
    line(3, 12, 1);
    line(3, 20, 1, -200);
    ASSERT_TRUE(payTenders(3, {{3, Forint(1000), std::nullopt}, {2, std::nullopt, std::nullopt}},
                           Forint(500), 2));
    // Béla's: 3 beers and a coffee, 2 383 in cash (2 385, rounding -2), and
    // a beer voided.
    line(4, 11, 3);
    line(4, 12, 1);
    line(4, 11, 1, 0, "I");
    ASSERT_TRUE(SettleInCash(t.app, 4, ReadShownBill(t.db, 4)).settled);
    // A bill settled on credit before tenders were recorded: its way is on its line.
    ExecSql(t.db, QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                                 "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, fizmod) "
                                 "VALUES ('2011-01-05', 2, 3, 1, 9, 12, 1, 433, 'I', 'I', 'N', -1, "
                                 "'H');"));
    // The drawer: 2 385 in, Anna's 500 card tip out: 1 885 expected, 2 000 counted.
    countDrawer(Forint(2000));
    closeDay();

    const QStringList expected = {
        "Forgalom ÁFA kulcsonként|5 %|-|1 299",
        "Forgalom ÁFA kulcsonként|27 %|-|4 150",
        "Forgalom ÁFA kulcsonként|Összes forgalom|-|5 449",
        "Fizetési módok|Készpénz|-|2 385",
        "Fizetési módok|Bankkártya|-|1 633",
        "Fizetési módok|SZÉP kártya|-|1 000",
        "Fizetési módok|hitel|-|433",
        "Fizetési módok|kerekítés|-|-2",
        "Fizetési módok|Összesen|-|5 449",
        "Borravaló|Bankkártya|-|500",
        "Borravaló|pincér: Anna|-|500",
        "Borravaló|Összes borravaló|-|500",
        "Kedvezmény, szervizdíj|Kedvezmény|1|-200",
        "Kedvezmény, szervizdíj|Szervizdíj|0|0",
        "Sztornó|Sztornózott tételek|1|650",
        "Számlák|Számlák száma|3|5 449",
        "Számlák|Első számla|1|0",
        "Számlák|Utolsó számla|9|0",
        "Kasszazárás|2. műszak várt|-|1 885",
        "Kasszazárás|2. műszak számolt|-|2 000",
        "Kasszazárás|2. műszak eltérés|-|115",
    };
    EXPECT_EQ(Text(LoadDaySummary(t.db, QDate(2011, 1, 5))), expected);

    // The day's list by waiter: the methods under each waiter, the tips apart.
    const QStringList byWaiter =
        CatalogueReportText(t.app, "qrForgPincer", ReportParams::dayShift(QDate(2011, 1, 5), 2));
    const auto row = [](const char* label, const char* amount) {
        return PadText(QString::fromUtf8(label), 28) + RightAlign(QString::fromLatin1(amount), 7);
    };
    const int anna = int(byWaiter.indexOf(row("Anna", "3066")));
    ASSERT_GE(anna, 0) << byWaiter.join('\n').toStdString();
    EXPECT_EQ(byWaiter.mid(anna, 6),
              QStringList({row("Anna", "3066"), row("  Bankkártya", "1633"),
                           row("  SZÉP kártya", "1000"), row("  hitel", "433"),
                           row("  Borravaló", "500"), row("    Bankkártya", "500")}));

    // The archive's copy of Anna's bill shows how it was paid.
    const QStringList archived = ArchiveBillText(t.app, QDate(2011, 1, 5), 2, 1);
    for (const QString& paid : {PadText(QStringLiteral("SZÉP kártya"), 30) + "      1000",
                                PadText(QStringLiteral("Bankkártya"), 30) + "      2133",
                                PadText(QStringLiteral("Borravaló"), 30) + "       500"})
        EXPECT_TRUE(archived.contains(paid)) << archived.join('\n').toStdString();

    // The day close printed it through the preview; the menu prints the kept one.
    const QString printed = t.ui.previews().back().lines.join('\n');
    EXPECT_TRUE(printed.contains(QStringLiteral("Napi összesítő")));
    EXPECT_TRUE(printed.contains(QStringLiteral("*** Fizetési módok")));
    t.ui.clear();
    t.ui.date(QDate(2011, 1, 5));
    t.ui.preview(false);
    ReprintDaySummary(t.app);
    EXPECT_EQ(t.ui.previews().at(0).lines.join('\n').section('\n', 0, -8),
              printed.section('\n', 0, -8)); // all but the footer's time
    t.ui.clear();
    t.ui.date(QDate(2011, 1, 4));
    ReprintDaySummary(t.app);
    EXPECT_EQ(t.ui.texts(ScriptedDialogs::Kind::Error).size(), 1u);
}

// The amount on the last line that starts with label in a text list.
std::optional<std::int64_t> AmountAfter(const QStringList& list, const QString& label) {
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->startsWith(label)) {
            QString digits = it->mid(label.size());
            digits.remove(QRegularExpression(QStringLiteral("[^0-9-]")));
            return digits.toLongLong();
        }
    return std::nullopt;
}

// Three generated days of random tables paid in cash, by card, SZÉP card and
// euros, split, with tips and cash rounding, a voided line now and then, the
// drawer counted with a random difference and the day closed: bills, tenders,
// cash book, waiter lists, day summaries and period lists agree to the forint.
TEST_F(DayClosing, GeneratedDaysAgreeToTheForintEverywhere) {
    QRandomGenerator random(4711);
    const QDate first(2011, 1, 3);
    ExecSql(t.db, QStringLiteral("DELETE FROM naplezar;"));
    Forint lastCounted;
    for (int d = 0; d < 3; ++d) {
        const QDate day = first.addDays(d);
        t.app.state.BusinessDate = day;
        t.app.state.CurrentShift = 1;
        t.app.state.DayClosed = false;
        t.app.clock.setFixed(QDateTime(day, QTime(20, 0)));
        ExecSql(t.db,
                QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES (?, 1, "
                               "'N');"),
                {day});
        for (int bill = 0; bill < 8; ++bill) {
            const int table = 3 + bill % 2;
            const int lines = 1 + int(random.bounded(4));
            for (int i = 0; i < lines; ++i)
                line(table, 10 + int(random.bounded(3)), 1 + int(random.bounded(3)));
            if (random.bounded(4) == 0)
                line(table, 11, 1, 0, "I");
            const Forint due = Forint::Of(ReadShownBill(t.db, table).total);
            Forint tip(std::int64_t(random.bounded(5)) * 100);
            switch (random.bounded(5)) {
            case 0:
                ASSERT_TRUE(SettleInCash(t.app, table, ReadShownBill(t.db, table)).settled);
                break;
            case 1: // up to 500 by card, the rest in cash, the tip on the card
                ASSERT_TRUE(payTenders(table,
                                       {{2, Min(Forint(500), due - Forint(100)), std::nullopt},
                                        {1, std::nullopt, std::nullopt}},
                                       tip, 2));
                break;
            case 2: // SZÉP card and the rest by card with the tip
                tip = Min(tip, due - Forint(300));
                ASSERT_TRUE(payTenders(
                    table, {{3, Forint(300), std::nullopt}, {2, std::nullopt, std::nullopt}}, tip,
                    2));
                break;
            case 3: // a euro part, the rest in forint cash with the tip
                ASSERT_TRUE(payTenders(
                    table, {{5, std::nullopt, 1.0}, {1, std::nullopt, std::nullopt}}, tip, 1));
                break;
            default: // the whole by card
                ASSERT_TRUE(payTenders(table, {{2, std::nullopt, std::nullopt}}, tip, 2));
                break;
            }
        }
        ExecSql(t.db, QStringLiteral("UPDATE asztal SET foglalt = 'I';"));
        const Forint expected = ReadDrawerState(t.db, day).expected();
        lastCounted = expected + Forint(std::int64_t(random.bounded(3)) * 50 - 50);
        countDrawer(lastCounted);
        closeDay();
    }
    const QDate last = first.addDays(2);

    // Every bill: its lines add up to its tenders.
    std::map<QString, std::int64_t> bills;
    QSqlQuery q = t.db.exec(QStringLiteral(
        "SELECT datum, rendeles, SUM(db * ar) FROM rendeles WHERE fizetve = 'I' AND torolve = "
        "'N' GROUP BY datum, rendeles;"));
    while (q.next())
        bills[q.value(0).toString() + '/' + q.value(1).toString()] +=
            Forint::OfVariant(q.value(2)).whole();
    q = t.db.exec(QStringLiteral(
        "SELECT datum, rendeles, SUM(osszeg) FROM fizetes GROUP BY datum, rendeles;"));
    while (q.next())
        bills[q.value(0).toString() + '/' + q.value(1).toString()] -=
            Forint::OfVariant(q.value(2)).whole();
    EXPECT_EQ(bills.size(), 24u);
    for (const auto& [bill, difference] : bills)
        EXPECT_EQ(difference, 0) << bill.toStdString();

    Forint revenue, tips;
    for (int d = 0; d < 3; ++d) {
        const QDate day = first.addDays(d);
        const Forint dayRevenue = Forint::OfVariant(t.db.value(
            QStringLiteral("SELECT SUM(db * ar) FROM rendeles WHERE datum = ? AND fizetve = 'I' "
                           "AND torolve = 'N';"),
            {day}));
        const Forint dayTips = Forint::OfVariant(t.db.value(
            QStringLiteral("SELECT SUM(borravalo) FROM fizetes WHERE datum = ?;"), {day}));
        revenue += dayRevenue;
        tips += dayTips;
        // The cash book took the drawer methods' part of the bills.
        EXPECT_EQ(Forint::OfVariant(t.db.value(
                      QStringLiteral("SELECT SUM(osszeg) FROM cassa WHERE cassatip = 'F' AND datum "
                                     "= ?;"),
                      {day})),
                  Forint::OfVariant(t.db.value(
                      QStringLiteral("SELECT SUM(f.osszeg) FROM fizetes f INNER JOIN fizetesimod "
                                     "m ON (m.fizetesimod = f.fizetesimod) WHERE m.kasszaba = 'I' "
                                     "AND f.datum = ?;"),
                      {day})));
        // The kept day summary.
        std::map<QString, Forint> summary;
        bool unpaid = false;
        for (const DaySummaryLine& l : LoadDaySummary(t.db, day)) {
            summary[l.section + '|' + l.label] = l.amount;
            unpaid = unpaid || l.label == QStringLiteral("fizetési mód nélkül");
        }
        EXPECT_FALSE(unpaid);
        EXPECT_EQ(summary[QStringLiteral("Forgalom ÁFA kulcsonként|Összes forgalom")], dayRevenue);
        EXPECT_EQ(summary[QStringLiteral("Fizetési módok|Összesen")], dayRevenue);
        EXPECT_EQ(summary[QStringLiteral("Borravaló|Összes borravaló")], dayTips);
        EXPECT_EQ(summary[QStringLiteral("Kasszazárás|1. műszak eltérés")],
                  Forint::OfVariant(t.db.value(
                      QStringLiteral("SELECT SUM(osszeg) FROM cassa WHERE cassatip = 'Z' AND datum "
                                     "= ?;"),
                      {day})));
    }
    // The drawer holds what was last counted.
    EXPECT_EQ(Forint::Of(LastCashBalance(t.app)), lastCounted);

    // The waiters' methods add up to their turnover, and the tips to the tenders'.
    const std::vector<MethodSum> byWaiter = TenderSumsByWaiter(t.db, {first, last, std::nullopt});
    for (int waiter : {1, 2}) {
        Forint paid;
        for (const MethodSum& m : SumsOfWaiter(byWaiter, waiter))
            paid += m.amount;
        EXPECT_EQ(paid, Forint::OfVariant(t.db.value(
                            QStringLiteral("SELECT SUM(db * ar) FROM rendeles WHERE pincer = ? AND "
                                           "fizetve = 'I' AND torolve = 'N';"),
                            {waiter})))
            << waiter;
    }
    Forint tipSum;
    for (const MethodSum& m : TenderSumsAll(t.db, {first, last, std::nullopt}))
        tipSum += m.tip;
    EXPECT_EQ(tipSum, tips);

    // The period lists: from the summaries as from every line, all to the same total.
    const QStringList waiters = PeriodListText(t.app, PeriodList::ByWaiter, first, last);
    EXPECT_EQ(waiters,
              PeriodListText(t.app, PeriodList::ByWaiter, first, last, TurnoverSource::History));
    EXPECT_FALSE(waiters.join('\n').contains(QStringLiteral("fizetési mód nélkül")));
    EXPECT_EQ(AmountAfter(waiters, QStringLiteral("Össz bevétel")), revenue.whole());
    EXPECT_EQ(AmountAfter(waiters, QStringLiteral("  Borravaló")), tips.whole());
    // The chart by method: every method's part, the rounding left out.
    double charted = 0;
    for (const RevenueSlice& slice : RevenueByMethod(t.db, first, last))
        charted += slice.amount;
    EXPECT_EQ(Forint::Of(charted), revenue - Forint::OfVariant(t.db.value(QStringLiteral(
                                                 "SELECT SUM(osszeg) FROM fizetes WHERE fajta = "
                                                 "'KEREKITES';"))));
    for (PeriodList list : {PeriodList::ByItem, PeriodList::ByCategory})
        EXPECT_EQ(
            AmountAfter(PeriodListText(t.app, list, first, last), QStringLiteral("Össz bevétel")),
            revenue.whole());
}

} // namespace
