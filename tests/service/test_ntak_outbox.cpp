/*
 * Tests the NTAK outbox messages written by settlement and by day close. The fixture sets the
 * business day and shift, marks items 90 and 91 as the discount and service items, and adds a
 * seated table, a take-away table and a 40-column receipt printer. Of the five items, one is
 * mapped on the item itself, one only through its category, and one not at all. switchOn turns
 * reporting on from a given day, line inserts an unpaid order line, settle pays a table by tender
 * parts plus a tip, and payments and lines flatten summary JSON for comparison.
 */
#include "TestDataFolder.h"
#include "core/DbError.h"
#include "core/NtakSettings.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "core/Win1250.h"
#include "print/PrinterCsv.h"
#include "print/ReceiptWidth.h"
#include "service/DayCycle.h"
#include "service/NtakOutbox.h"
#include "service/Settlement.h"
#include "service/TenderSettlement.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// Tables 3 "Terasz" and 4 "Elvitel" (take-away), goulash 1205 (5%, mapped),
// beer 650 (27%, its category "ITAL" mapped), coffee 433 (not mapped), the
// discount item 90 and the service item 91; a 40-character receipt printer.
class NtakOutbox : public ::testing::Test {
protected:
    void SetUp() override {
        t.app.state.BusinessDate = QDate(2011, 1, 5);
        t.app.state.CurrentShift = 1;
        // These two settings make items 90 and 91 the discount and service items. Their summary
        // lines are classed as EGYEB/KEDVEZMENY and EGYEB/SZERVIZDIJ.
        t.app.beall.kedvsor = 90;
        t.app.beall.szervsor = 91;
        // Table 4 is set for delivery, which gives helybenFogyasztott false. Table 3 gives true.
        ExecSql(t.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                                     "kiszallitas, szoba, mostfizet, torolve) VALUES "
                                     "(3, 'Terasz', 1, 'I', 'N', 'N', 'N', 'N'), "
                                     "(4, 'Elvitel', 1, 'I', 'I', 'N', 'N', 'N');"));
        // The beer has no mapping of its own and takes it from its category "ITAL". The coffee has
        // neither kind of mapping, so a bill containing it is held back as HIBAS.
        ExecSql(t.db,
                QStringLiteral(
                    "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, afakulcs, "
                    "torolve, vankedv, kategoria, ntakfokat, ntakalkat, ntakegyseg, "
                    "ntakmennyiseg) VALUES "
                    "(10, 'GUL', 'Gulyásleves', 1205, 5, 'N', 'I', '', 'ETEL', 'LEVES', NULL, "
                    "NULL), "
                    "(11, 'SOR', 'Sör', 650, 27, 'N', 'I', 'ITAL', NULL, NULL, NULL, NULL), "
                    "(12, 'KAV', 'Kávé', 433, 27, 'N', 'I', '', NULL, NULL, NULL, NULL), "
                    "(90, 'KEDV', 'Kedvezmény', 0, 27, 'N', 'N', '', NULL, NULL, NULL, NULL), "
                    "(91, 'SZERV', 'Szervizdíj', 0, 27, 'N', 'N', '', NULL, NULL, NULL, "
                    "NULL);"));
        ExecSql(t.db, QStringLiteral("INSERT INTO kategoria (kategoria, kategoria_nev, ntakfokat, "
                                     "ntakalkat, ntakegyseg, ntakmennyiseg) VALUES (1, 'ITAL', "
                                     "'ALKOHOLOSITAL', 'SOR', 'LITER', 0.5);"));
        // A 40-column raw-queue printer with the Win1250 code page is written to the printer list,
        // and its width is applied before any settlement runs.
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
    void switchOn(const QDate& since = QDate(2011, 1, 5)) {
        NtakSettings s;
        s.enabled = true;
        s.since = since;
        UnitOfWork uow(t.db);
        WriteNtakSettings(t.db, s, t.app.clock.today());
        uow.commit();
    }
    // The time is stored as the line's recorded time. The earliest recorded time becomes the
    // order's start, and on day close the day's opening time. Passing "I" for deleted inserts a
    // voided line.
    void line(int asztal, int cikkazon, int db, double ar, const char* time = "17:30:00",
              const char* deleted = "N") {
        ExecSql(
            t.db,
            QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                           "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, knyom, "
                           "rogzitve) VALUES ('2011-01-05', 1, ?, 1, 0, ?, ?, ?, 'N', 'I', ?, "
                           "-1, 'I', ?);"),
            {asztal, cikkazon, db, ar, QString::fromLatin1(deleted), QString::fromLatin1(time)});
    }
    // Each part is a method code with two optional fields, and the tip is passed separately in
    // forints.
    TenderSettlement settle(int asztal, std::vector<TenderPart> parts, qint64 tip = 0) {
        TenderSettleRequest r;
        r.table = asztal;
        r.payment.parts = std::move(parts);
        r.payment.tip = Forint(tip);
        return SettleTableWithTenders(t.app, r);
    }
    // Gives -1 when the query yields no number.
    int count(const char* table) {
        return SqlInt(t.db, QStringLiteral("SELECT COUNT(*) FROM %1;").arg(table), -1);
    }
    static QStringList payments(const QJsonObject& s) {
        QStringList out;
        for (const QJsonValue& v : s["fizetesiInformaciok"].toObject()["fizetesiModok"].toArray())
            out << v.toObject()["fizetesiMod"].toString() + " " +
                       QString::number(v.toObject()["fizetettOsszegHUF"].toInteger());
        return out;
    }
    static QStringList lines(const QJsonObject& s) {
        QStringList out;
        for (const QJsonValue& v : s["rendelesTetelek"].toArray()) {
            const QJsonObject l = v.toObject();
            // Each item becomes a line such as "Sör ALKOHOLOSITAL/SOR C_27 2x650": name,
            // categories, VAT class, then quantity x unit price.
            out << QStringLiteral("%1 %2/%3 %4 %5x%6")
                       .arg(l["megnevezes"].toString(), l["fokategoria"].toString(),
                            l["alkategoria"].toString(), l["afaKategoria"].toString())
                       .arg(l["tetelszam"].toInteger())
                       .arg(l["bruttoEgysegar"].toInteger());
        }
        return out;
    }
    TestDataFolder t;
};

} // namespace

// Off, nothing is written; on, every settlement books its summary with it.
TEST_F(NtakOutbox, EverySettlementWritesItsSummaryWhileTheSupplyIsOn) {
    line(3, 10, 1, 1205);
    ASSERT_TRUE(SettleInCash(t.app, 3, ReadShownBill(t.db, 3)).settled);
    // While reporting is off, a settlement writes no message.
    EXPECT_EQ(count("ntakuzenet"), 0);

    switchOn();
    // Take-away: two beers, a voided coffee, a 10% discount, a service charge;
    // card 1000 and the rest in cash, a tip.
    line(4, 11, 2, 650, "17:30:00");
    // The voided coffee is left out of the items and does not block the bill, even though it has
    // no mapping.
    line(4, 12, 1, 433, "17:31:00", "I");
    // The discount is 10% of the beers' 1300, and the service charge is 10% of the remaining 1170.
    // That makes 1300 - 130 + 117 = 1287.
    line(4, 90, 1, -130, "17:40:00");
    line(4, 91, 1, 117, "17:41:00");
    const TenderSettlement s =
        settle(4, {{2, Forint(1000), std::nullopt}, {1, std::nullopt, std::nullopt}}, 100);
    ASSERT_TRUE(s.settlement.settled) << t.ui.texts(K::Error).join("|").toStdString();

    const std::vector<NtakMessage> m = LoadNtakMessages(t.db);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, "RENDELES");
    EXPECT_EQ(m[0].state, "VAR") << m[0].problems.toStdString();
    EXPECT_EQ(m[0].billNo, s.settlement.billNo);
    const QJsonObject& b = m[0].body;
    EXPECT_EQ(b["rmsRendelesAzonosito"].toString(), m[0].id);
    // The message id is 36 characters long and is also the body's rmsRendelesAzonosito.
    EXPECT_EQ(m[0].id.size(), 36);
    EXPECT_FALSE(b["helybenFogyasztott"].toBool(true));
    EXPECT_EQ(b["targynap"].toString(), "2011-01-05");
    // The start is the earliest line, 17:30. The end is the settlement time, 18:05 on the clock.
    // Both carry the +01:00 offset.
    EXPECT_EQ(b["rendelesKezdete"].toString(), "2011-01-05T17:30:00+01:00");
    EXPECT_EQ(b["rendelesVege"].toString(), "2011-01-05T18:05:00+01:00");
    // The items come out as beer, service, then discount, not in the order the lines were
    // inserted.
    EXPECT_EQ(lines(b), (QStringList{"Sör ALKOHOLOSITAL/SOR C_27 2x650",
                                     "Szervizdíj EGYEB/SZERVIZDIJ C_27 1x117",
                                     "Kedvezmény EGYEB/KEDVEZMENY C_27 1x-130"}));
    EXPECT_EQ(b["fizetesiInformaciok"].toObject()["rendelesVegosszegeHUF"].toInteger(), 1287);
    // 287 in cash rounds to 285; the tip stays out of the order.
    EXPECT_EQ(payments(b), (QStringList{"BANKKARTYA 1000", "KESZPENZHUF 285", "KEREKITES 2"}));

    // An item without a mapping: the bill is booked, its summary kept back
    // with the reason.
    line(3, 12, 1, 433);
    // The unmapped coffee does not stop the settlement. Its summary is still built, as the
    // seated-table flag shows, but kept in HIBAS with the reason.
    ASSERT_TRUE(SettleInCash(t.app, 3, ReadShownBill(t.db, 3)).settled);
    const std::vector<NtakMessage> blocked = LoadNtakMessages(t.db, "HIBAS");
    ASSERT_EQ(blocked.size(), 1u);
    EXPECT_EQ(blocked[0].problems, "Kávé: nincs NTAK fő- és alkategóriája");
    EXPECT_TRUE(blocked[0].body["helybenFogyasztott"].toBool(false));
    EXPECT_NE(blocked[0].id, m[0].id);
}

// A settlement that fails after its summary was written leaves neither.
TEST_F(NtakOutbox, AFailedSettlementLeavesNoMessage) {
    switchOn();
    line(3, 10, 2, 1205);
    // The callback throws after the summary has been written, so the whole settlement is undone.
    const SettlementResult r =
        SettleCash(t.app, 3, -1, ReadShownBill(t.db, 3), CashSettlement::FreeTable,
                   [](AppContext&, const SettlementResult&) { throw DbError("leállt"); });
    EXPECT_FALSE(r.settled);
    EXPECT_EQ(count("ntakuzenet"), 0);
    // Neither the message nor the payment row stays, and the user gets exactly one error.
    EXPECT_EQ(count("fizetes"), 0);
    EXPECT_EQ(t.ui.texts(K::Error).size(), 1);
}

// The day close reports the day with its tips, and the days the restaurant
// did not open since the supply was switched on as closed; once each.
TEST_F(NtakOutbox, DayCloseReportsTheDayAndTheClosedDaysBeforeIt) {
    // Reporting starts on 3 January, so the 3rd and 4th, on which nothing was opened or closed,
    // must be reported as closed days.
    switchOn(QDate(2011, 1, 3));
    ExecSql(t.db, "INSERT INTO naplezar (nap, muszak, lezarva) VALUES ('2011-01-05', 1, 'N');");
    line(3, 10, 1, 1205, "09:15:00");
    // Paid by card with a 300 tip, which appears as the day's osszesBorravalo.
    ASSERT_TRUE(settle(3, {{2, std::nullopt, std::nullopt}}, 300).settlement.settled);
    t.app.jog.napzar = true;
    t.ui.confirm(true);
    // The answers are scripted in this order: confirm the day close, then show the day summary
    // instead of printing it.
    t.ui.preview(false); // the day summary is shown, not printed
    ASSERT_TRUE(CloseDay(t.app));

    QStringList days;
    for (const NtakMessage& m : LoadNtakMessages(t.db, "VAR"))
        if (m.kind == "NAPZARAS")
            days << m.id + " " + m.body["targynapBesorolasa"].toString() + " " +
                        QString::number(m.body["osszesBorravalo"].toInteger()) + " " +
                        m.body["nyitasIdopontja"].toString() + " " +
                        m.body["zarasIdopontja"].toString();
    // Closed days carry no tips and empty opening and closing times. The normal day opens at its
    // first line, 09:15, and closes at the clock time, 18:05.
    EXPECT_EQ(days,
              (QStringList{"2011-01-03 ADOTT_NAPON_ZARVA 0  ", "2011-01-04 ADOTT_NAPON_ZARVA 0  ",
                           "2011-01-05 NORMAL_NAP 300 2011-01-05T09:15:00+01:00 "
                           "2011-01-05T18:05:00+01:00"}));
    // A day already reported is not reported again.
    {
        UnitOfWork uow(t.db);
        // A day that already has its close message gets no second one, so 0 messages are written.
        EXPECT_EQ(WriteDayClose(t.app, QDate(2011, 1, 5)), 0);
        uow.commit();
    }
    // Four messages: the three day closes and the one order summary.
    EXPECT_EQ(count("ntakuzenet"), 4);
}

// Nothing is reported for days before the supply was switched on.
TEST_F(NtakOutbox, NothingForDaysBeforeTheSupplyWasOn) {
    // Reporting starts the day after the business day, so neither the settlement nor the day close
    // for 5 January writes anything.
    switchOn(QDate(2011, 1, 6));
    line(3, 10, 1, 1205);
    ASSERT_TRUE(SettleInCash(t.app, 3, ReadShownBill(t.db, 3)).settled);
    UnitOfWork uow(t.db);
    EXPECT_EQ(WriteDayClose(t.app, QDate(2011, 1, 5)), 0);
    uow.commit();
    EXPECT_EQ(count("ntakuzenet"), 0);
}
