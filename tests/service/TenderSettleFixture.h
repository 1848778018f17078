/*
 * Fixture for tests that settle a table's bill with several tenders through
 * SettleTableWithTenders. SetUp fixes the business date and shift, then seeds two waiters with
 * hashed PINs, two occupied tables, three items, a recipe linking goulash to collector 7, and the
 * receipt printer. A test adds order lines with line() and calls settle() with its tender parts
 * and tip. It then reads the tender rows, cash movements, order lines, stock and the printed bill
 * back as strings to compare.
 */
#pragma once

#include "TestDataFolder.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "core/Win1250.h"
#include "print/PrinterCsv.h"
#include "print/ReceiptWidth.h"
#include "service/TenderSettlement.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

// Waiters Anna 1 and Béla 2 (PIN 2580), tables 3 "Terasz" (Anna's) and 4
// "Pult", goulash 1200 (recipe: 0.5 of collector 7), beer 650 and coffee 433,
// a 40-character receipt printer, the default payment methods (K 1, B 2,
// S 3, U 4, E 5, A 6) and a euro at 400 forints.
class TenderSettle : public ::testing::Test {
protected:
    void SetUp() override {
        // The business date and shift match the literal date and shift that line() writes on each
        // order line.
        t.app.state.BusinessDate = QDate(2011, 1, 5);
        t.app.state.CurrentShift = 2;
        t.app.beall.Szorzo = 400;
        // PINs are stored as HashPin values, never as the digits typed.
        ExecSql(t.db,
                QStringLiteral("INSERT INTO pincer (pincer, pincer_nev, pin) VALUES "
                               "(1, 'Anna', ?), (2, 'Béla', ?);"),
                {HashPin("1111"), HashPin("2580")});
        ExecSql(t.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                                     "kiszallitas, szoba, mostfizet, torolve) VALUES "
                                     "(3, 'Terasz', 1, 'I', 'N', 'N', 'N', 'N'), "
                                     "(4, 'Pult', 2, 'I', 'N', 'N', 'N', 'N');"));
        ExecSql(t.db, QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                                     "torolve, pgepgyujto, kellar) VALUES "
                                     "(10, 'GUL', 'Gulyásleves', 1200, 'N', '1', 'N'), "
                                     "(11, 'SOR', 'Sör', 650, 'N', '2', 'N'), "
                                     "(12, 'KAV', 'Kávé', 433, 'N', '2', 'N');"));
        // Collector 7 starts at 100, which stock() reads back, and each goulash's recipe takes 0.5
        // of it.
        ExecSql(t.db, QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_nev, db, kelldb, torolve) "
                                     "VALUES (7, 'Leves', 100, 'I', 'N');"));
        ExecSql(t.db, QStringLiteral(
                          "INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (10, 7, 0.5);"));
        TNyomtato p;
        p.nyomtato = 1;
        p.nyomtato_nev = QStringLiteral("blokk");
        p.nyomtipus = KindRawQueue;
        p.szeles = 40;
        p.kodlapkonv = CodePageWin1250;
        p.marka = BrandOther;
        p.hasBetumeret = false;
        SetDisplayNames(p);
        // The printer file is written before ApplyReceiptWidth is called, so the width of 40 is
        // already there.
        WritePrinterFile(PrinterListFile(t.app), {p});
        ApplyReceiptWidth(t.app);
    }
    void line(int asztal, int cikkazon, int db) {
        // The price is copied from cikkszam by INSERT ... SELECT, so an unknown cikkazon inserts
        // no line. ar is the item's price whatever db is, and every line is on shift 2 with waiter
        // 1, bill 0, unpaid and already printed.
        ExecSql(t.db,
                QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                               "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, knyom) "
                               "SELECT '2011-01-05', 2, ?, 1, 0, cikkazon, ?, ar, 'N', 'I', 'N', "
                               "-1, 'I' FROM cikkszam WHERE cikkazon = ?;"),
                {asztal, db, cikkazon});
    }
    // "fajta|method|amount|tip|euros|waiter|bill|shift" per tender row.
    QStringList tenders() {
        QStringList out;
        // Rows come in key order, and the first eight fields form the string with NULLs shown as
        // "-".
        QSqlQuery q = t.db.exec(QStringLiteral(
            "SELECT fajta, fizetesimod, osszeg, borravalo, deviza, pincer, rendeles, muszak, "
            "datum, ido FROM fizetes ORDER BY fizetes;"));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 8; ++i)
                row << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
            out << row.join('|');
            // Every tender row must carry the business date and the time 18:05:00.
            EXPECT_EQ(q.value(8).toString(), "2011-01-05");
            EXPECT_EQ(q.value(9).toString(), "18:05:00");
        }
        return out;
    }
    // "tip|waiter|amount" per cash movement.
    QStringList cash() {
        QStringList out;
        QSqlQuery q =
            t.db.exec(QStringLiteral("SELECT cassatip, pincer, osszeg FROM cassa ORDER BY cassa;"));
        while (q.next())
            out << QStringLiteral("%1|%2|%3")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out;
    }
    QString linesOf(int asztal) {
        // The result joins the lowest and highest fizetve, the lowest fizmod and the highest bill
        // number. All-unpaid lines begin "NN", a mix of paid and unpaid begins "IN", and all-paid
        // lines begin "II". With no lines the whole expression is NULL and the empty default is
        // returned.
        return SqlStr(t.db,
                      QStringLiteral("SELECT MIN(fizetve) || MAX(fizetve) || "
                                     "COALESCE(MIN(fizmod), '') || MAX(rendeles) FROM rendelma "
                                     "WHERE asztal = ?;"),
                      {}, {asztal});
    }
    // "key|quantity|paid|bill|deleted" per line of the table.
    QStringList rows(int asztal) {
        QStringList out;
        QSqlQuery q = t.db.exec(QStringLiteral("SELECT rendelesazon, db, fizetve, rendeles, "
                                               "torolve FROM rendelma WHERE asztal = ? ORDER BY "
                                               "rendelesazon;"),
                                {asztal});
        // db is read with toInt, so a fractional quantity shows truncated.
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toString(), q.value(3).toString(), q.value(4).toString());
        return out;
    }
    // What collector 7 (the goulash's) holds.
    double stock() { return SqlFloat(t.db, "SELECT db FROM gyujto WHERE gyujto = 7;", 0); }
    // The bill's lines from the total on, without the date and the footer.
    QStringList printedPayment(size_t job = 0) {
        if (t.printer.jobs().size() <= job)
            return {};
        QStringList out;
        bool from = false;
        // Lines are collected from the first one starting with "Fizetendő" up to, but not
        // including, the first later line starting "2011.", the printed date; a missing job gives
        // an empty list.
        for (QByteArray l : t.printer.jobs()[job].data.split('\n')) {
            if (l.endsWith('\r'))
                l.chop(1);
            const QString text = FromWin1250(l);
            from = from || text.startsWith(QStringLiteral("Fizetendő"));
            if (from && text.startsWith(QStringLiteral("2011.")))
                break;
            if (from)
                out << text;
        }
        return out;
    }
    TenderSettlement settle(int asztal, std::vector<TenderPart> parts, qint64 tip = 0,
                            int tipMethod = 0) {
        // The tip is wrapped in Forint, and tipMethod stays 0 when the test gives none.
        TenderSettleRequest r;
        r.table = asztal;
        r.payment.parts = std::move(parts);
        r.payment.tip = Forint(tip);
        r.payment.tipMethod = tipMethod;
        return SettleTableWithTenders(t.app, r);
    }
    TestDataFolder t;
};
