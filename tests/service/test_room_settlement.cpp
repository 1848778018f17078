#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "core/Win1250.h"
#include "print/PrinterCsv.h"
#include "print/ReceiptWidth.h"
#include "service/Settlement.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// Waiter 1 "Anna" serves table 3 "Terasz"; goulash (item 10, recipe 0.5 of
// collector 7) and beer (item 11); room 4 "Bükk" with a guest and room 5
// "Cser" without one; a 40-character receipt printer as printer 1.
class RoomSettlement : public ::testing::Test {
protected:
    void SetUp() override {
        t.app.state.BusinessDate = QDate(2011, 1, 5);
        ExecSql(t.db, "INSERT INTO pincer (pincer, pincer_nev, pin) VALUES (1, 'Anna', ?);",
                {HashPin("1111")});
        ExecSql(t.db, "INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, kiszallitas, "
                      "szoba, mostfizet, torolve) VALUES (3, 'Terasz', 1, 'I', 'N', 'N', 'N', "
                      "'N');");
        ExecSql(t.db, "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, torolve, "
                      "pgepgyujto, kellar) VALUES (10, 'GUL', 'Gulyásleves', 1200, 'N', '1', "
                      "'N'), (11, 'SOR', 'Sör', 650, 'N', '2', 'N');");
        ExecSql(t.db, "INSERT INTO gyujto (gyujto, gyujto_nev, db, kelldb, torolve) "
                      "VALUES (7, 'Leves', 100, 'I', 'N');");
        ExecSql(t.db, "INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (10, 7, 0.5);");
        ExecSql(t.db, "INSERT INTO szoba (szoba, szoba_nev, ugyfel, foglalt, osszeg) VALUES "
                      "(4, 'Bükk', 1, 'I', 500), (5, 'Cser', NULL, 'N', 0);");
        // An older charge of the room: the new keys go on from it.
        ExecSql(t.db, "INSERT INTO szobarendel (szobarendel, szoba, asztal, datum, muszak, "
                      "pincer, rendeles, cikkazon, db, ar, fizetve, torolve) VALUES "
                      "(8, 4, 3, '2011-01-04', 1, 1, 2, 11, 1, 500, 'N', 'N');");
        TNyomtato p;
        p.nyomtato = 1;
        p.nyomtato_nev = "blokk";
        p.nyomtipus = KindRawQueue;
        p.szeles = 40;
        p.kodlapkonv = CodePageWin1250;
        p.marka = BrandOther;
        SetDisplayNames(p);
        WritePrinterFile(PrinterListFile(t.app), {p});
        ApplyReceiptWidth(t.app);
    }
    void line(int cikkazon, int db, double ar, const char* torolve = "N") {
        ExecSql(t.db,
                "INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, cikkazon, db, ar, "
                "fizetve, nyomtatva, torolve, storno, knyom) "
                "VALUES ('2011-01-05', 1, 3, 1, 0, ?, ?, ?, 'N', 'I', ?, -1, 'I');",
                {cikkazon, db, ar, torolve});
    }
    // "key|szoba|asztal|datum|muszak|pincer|rendeles|cikkazon|db|ar|fizetve" per charge.
    QStringList charges() {
        QStringList out;
        QSqlQuery q = t.db.exec("SELECT szobarendel, szoba, asztal, datum, muszak, pincer, "
                                "rendeles, cikkazon, db, ar, fizetve FROM szobarendel "
                                "ORDER BY szobarendel;");
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 11; ++i)
                f << q.value(i).toString();
            out << f.join('|');
        }
        return out;
    }
    // The state a failed or stopped settlement must leave untouched.
    QString state() {
        return QStringList{
            SqlStr(t.db, "SELECT foglalt FROM asztal WHERE asztal = 3;", {}),
            QString::number(SqlInt(t.db,
                                   "SELECT COUNT(*) FROM rendelma WHERE "
                                   "fizetve = 'N';",
                                   -1)),
            QString::number(SqlFloat(t.db, "SELECT db FROM gyujto;", -1)),
            QString::number(SqlFloat(t.db, "SELECT osszeg FROM szoba WHERE szoba = 4;", -1)),
            QString::number(charges().size())}
            .join('|');
    }
    QString printed() {
        return t.printer.jobs().empty() ? QString() : FromWin1250(t.printer.jobs()[0].data);
    }
    TestDataFolder t;
};

TEST_F(RoomSettlement, ChargesTheRoomOneRowPerItemGroupWithTheBillNumber) {
    line(10, 2, 1200);
    line(10, 1, 1200); // the same item and price: one row with the first
    line(11, 2, 650);
    line(11, 1, 650, "I"); // deleted: settled, never charged
    t.ui.pick(PickList::Room, 4, "Bükk");
    const SettlementResult r = SettleToRoom(t.app, 3, ReadShownBill(t.db, 3));
    EXPECT_TRUE(r.settled);
    EXPECT_EQ(r.billNo, 1);
    EXPECT_EQ(charges(), QStringList({"8|4|3|2011-01-04|1|1|2|11|1|500|N",
                                      "9|4|3|2011-01-05|1|1|1|10|3|3600|N",
                                      "10|4|3|2011-01-05|1|1|1|11|2|1300|N"}));
    EXPECT_DOUBLE_EQ(SqlFloat(t.db, "SELECT osszeg FROM szoba WHERE szoba = 4;", -1), 5400);
    EXPECT_EQ(
        SqlInt(t.db, "SELECT COUNT(*) FROM rendelma WHERE fizetve = 'I' AND rendeles = 1;", -1), 4);
    EXPECT_EQ(SqlStr(t.db, "SELECT foglalt FROM asztal WHERE asztal = 3;", {}), "N");
    EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(*) FROM cassa;", -1), 0);
    EXPECT_DOUBLE_EQ(SqlFloat(t.db, "SELECT db FROM gyujto;", -1), 98.5);
    EXPECT_TRUE(printed().contains("Szobaszám: Bükk"));
    EXPECT_TRUE(t.ui.allAnswered());
    EXPECT_EQ(t.ui.asked()[0].caption, "PickRoom");

    // Printed again from the day's bills, it names the room as it did.
    t.ui.clear();
    t.printer.clear();
    t.ui.choose(0);
    ReprintSettledBill(t.app);
    EXPECT_EQ(t.ui.asked().at(0).prompt,
              QStringLiteral("1. számla – Terasz – 4 900 Ft (szobára: Bükk)"));
    EXPECT_TRUE(printed().contains("Szobaszám: Bükk"));
    EXPECT_EQ(charges().size(), 3);
}

// A beer another till adds over its own connection while the room list is
// open: the table's bill is no longer the one shown, nothing is charged.
TEST_F(RoomSettlement, ALineAddedWhileTheRoomIsChosenChargesNothing) {
    line(10, 2, 1200);
    const ShownBill shown = ReadShownBill(t.db, 3);
    t.ui.whileAsked(K::Pick, [this] {
        Database other;
        OpenDataFolder(other, t.store());
        ExecSql(other, "INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, cikkazon, "
                       "db, ar, fizetve, nyomtatva, torolve, storno, knyom) VALUES "
                       "('2011-01-05', 1, 3, 1, 0, 11, 1, 650, 'N', 'I', 'N', -1, 'I');");
    });
    t.ui.pick(PickList::Room, 4, "Bükk");
    const SettlementResult r = SettleToRoom(t.app, 3, shown);
    EXPECT_FALSE(r.settled);
    EXPECT_EQ(r.changedTotal, std::optional<double>(3050));
    EXPECT_EQ(state(), "I|2|100|500|1");
    ASSERT_EQ(t.ui.texts(K::Error).size(), 1u);
    EXPECT_TRUE(t.ui.texts(K::Error)[0].startsWith(
        QStringLiteral("Az asztal rendelése időközben megváltozott")));
    EXPECT_TRUE(t.printer.jobs().empty());
}

TEST_F(RoomSettlement, AStoppedOrFailedSettlementChangesNothing) {
    line(10, 2, 1200);
    const QString before = state();
    // The room list closed without a choice.
    t.ui.pick(PickList::Room, -1);
    EXPECT_FALSE(SettleToRoom(t.app, 3, ReadShownBill(t.db, 3)).settled);
    EXPECT_EQ(state(), before);
    // The guest left on another till after the room was chosen.
    t.ui.pick(PickList::Room, 5, "Cser");
    EXPECT_FALSE(SettleToRoom(t.app, 3, ReadShownBill(t.db, 3)).settled);
    EXPECT_EQ(state(), before);
    ASSERT_EQ(t.ui.texts(K::Error).size(), 1u);
    EXPECT_TRUE(t.ui.texts(K::Error)[0].contains("A választott szobában már nem lakik vendég."));
    // An engine error half-way: the stock is taken and the room rows written
    // before the room's balance cannot be raised.
    ExecSql(t.db, "ALTER TABLE szoba RENAME COLUMN osszeg TO osszeg_x;");
    t.ui.pick(PickList::Room, 4, "Bükk");
    EXPECT_FALSE(SettleToRoom(t.app, 3, ReadShownBill(t.db, 3)).settled);
    ExecSql(t.db, "ALTER TABLE szoba RENAME COLUMN osszeg_x TO osszeg;");
    EXPECT_EQ(state(), before);
    EXPECT_EQ(t.ui.texts(K::Error).size(), 2u);
    EXPECT_TRUE(t.printer.jobs().empty());
    EXPECT_EQ(t.app.state.LastBillNo, -1);
    EXPECT_TRUE(t.ui.allAnswered());
}

} // namespace
