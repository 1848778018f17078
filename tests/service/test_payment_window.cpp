/*
 * Drives the real main window and payment dialog by keystrokes against a seeded data folder, then
 * checks the tenders, cash rows, printed receipt and table state left behind. The fixture seeds
 * one waiter, two occupied tables, two items and a 40-character Win-1250 receipt printer, opens a
 * day shift, wires the main window with its actions and table panel, and waits until the window is
 * active. Each test selects a table, queues a handler with OnNextModal for the dialog the next key
 * opens, and then presses the key. The handler types into the open dialog, and the test checks the
 * database afterwards.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "core/Win1250.h"
#include "print/PrinterCsv.h"
#include "service/DayCycle.h"
#include "service/ui/MainActionWiring.h"
#include "service/ui/MainWindow.h"
#include "service/ui/PosDialogs.h"
#include "service/ui/TablePanel.h"
#include "service/ui/TablePanelWiring.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The till at 1024×768 with tables 1 "Kert" (goulash 8 × 1200 = 9600) and 2
// "Terasz" (beer 3 × 650 = 1950), a 40-character text receipt printer.
class PaymentWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ExecSql(f.db, "INSERT INTO pincer (pincer, pincer_nev) VALUES (1, 'Kovács Anna');");
        ExecSql(f.db, "INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, kiszallitas, "
                      "szoba, mostfizet, torolve) VALUES (1, 'Kert', 1, 'I', 'N', 'N', 'N', 'N'), "
                      "(2, 'Terasz', 1, 'I', 'N', 'N', 'N', 'N');");
        ExecSql(f.db, "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, torolve, "
                      "pgepgyujto, kellar) VALUES (10, 'GUL', 'Gulyásleves', 1200, 'N', '1', "
                      "'N'), (11, 'SOR', 'Sör', 650, 'N', '2', 'N');");
        TNyomtato receipt;
        receipt.nyomtato = 1;
        receipt.nyomtato_nev = QStringLiteral("FILE");
        receipt.nyomtipus = KindPort;
        receipt.szeles = 40;
        receipt.kodlapkonv = CodePageWin1250;
        receipt.marka = BrandOther;
        receipt.hasBetumeret = false;
        SetDisplayNames(receipt);
        WritePrinterFile(PrinterListFile(f.app), {receipt});
        // The shift date and number match the datum and muszak that line() writes into each order
        // row.
        OpenDayShift(f.app, 1, QDate(2011, 1, 5));
        line(1, 10, 8);
        line(2, 11, 3);
        // The window's context takes the fixture's settings, day state, paths and clock. Its
        // printer is the fixture's capturing printer, which printed() reads back.
        app.beall = f.app.beall;
        app.state = f.app.state;
        app.paths = f.app.paths;
        app.clock = f.app.clock;
        app.printer = &f.printer;
        dialogs.setContext(&app);
        w = std::make_unique<Tfrm_Main>(app);
        dialogs.setOwner(w.get());
        WireMainActions(*w);
        panel = InstallTablePanel(*w);
        OpenTablePanel(*panel);
        w->resize(1024, 768);
        w->show();
        w->activateWindow();
        // Every key below goes to the focused widget, so the test stops here if the window never
        // becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // Copies the item's price from cikkszam into an open row (rendeles 0, fizetve 'N'). For
    // example, line(1, 10, 8) gives 8 goulash at 1200, which is 9600 on table 1.
    void line(int asztal, int cikkazon, int db) {
        ExecSql(f.db,
                "INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, cikkazon, db, ar, "
                "fizetve, nyomtatva, torolve, storno, knyom) SELECT '2011-01-05', 1, ?, 1, 0, "
                "cikkazon, ?, ar, 'N', 'I', 'N', -1, 'I' FROM cikkszam WHERE cikkazon = ?;",
                {asztal, db, cikkazon});
    }
    // One "kind amount tip" string per fizetes row, in key order.
    QStringList tenders() {
        QStringList out;
        QSqlQuery q = f.db.exec(
            QStringLiteral("SELECT fajta, osszeg, borravalo FROM fizetes ORDER BY fizetes;"));
        while (q.next())
            out << QStringLiteral("%1 %2 %3")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out;
    }
    // The last print job decoded from Win-1250, or an empty string when nothing was printed.
    QString printed() {
        return f.printer.jobs().empty() ? QString() : FromWin1250(f.printer.jobs().back().data);
    }
    TestDataFolder f;
    PosDialogs dialogs;
    AppContext app{f.db, dialogs};
    std::unique_ptr<Tfrm_Main> w;
    TablePanel* panel = nullptr;
};

// 5 000 on SZÉP card typed, a tip rounded up with "+", then B: the rest and
// the tip by bank card.
TEST_F(PaymentWindow, SzepCardThenTheRestByCardWithATipByKeyboard) {
    ASSERT_TRUE(panel->selectTable(1));
    QString shown;
    OnNextModal([&](QWidget* pay) {
        shown = child<QLabel>(pay, "lbFizetendo")->text();
        // Fields in the order of the methods: K, B, S.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typeText(QApplication::focusWidget(), QStringLiteral("5000"));
        auto* tip = child<QLineEdit>(pay, "edBorravalo");
        tip->setFocus();
        // Plus rounds the payment up to the next 100: 9600 is already round, so it goes up to 10
        // 000 with a tip of 400.
        QTest::keyClick(tip, Qt::Key_Plus); // 9600 is round to 100: up to 10 000
        EXPECT_EQ(tip->text(), "400");
        tip->setText(QStringLiteral("500"));
        // B puts the rest on bank card: 9600 − 5000 = 4600, plus the 500 tip, prints as 5 100.
        QTest::keyClick(tip, Qt::Key_B);
    });
    QTest::keyClick(w.get(), Qt::Key_F4);

    EXPECT_EQ(shown, QStringLiteral("Kert asztal – fizetendő: 9 600 Ft"));
    EXPECT_EQ(tenders(), QStringList({"SZEPKARTYA 5000 0", "BANKKARTYA 4600 500"}));
    // Card tenders write no cassa row.
    EXPECT_EQ(SqlInt(f.db, "SELECT COUNT(*) FROM cassa;", -1), 0);
    EXPECT_TRUE(printed().contains("SZÉP kártya                        5 000"));
    EXPECT_TRUE(printed().contains("Bankkártya                         5 100"));
    EXPECT_TRUE(printed().contains("Borravaló                            500"));
    EXPECT_EQ(SqlStr(f.db, "SELECT foglalt FROM asztal WHERE asztal = 1;", {}), "N");
}

// 2 000 handed over in cash and Enter: the change shown large in the window
// and on the panel.
TEST_F(PaymentWindow, CashWithChangeShownLarge) {
    ASSERT_TRUE(panel->selectTable(2));
    QString change;
    OnNextModal([&](QWidget* pay) {
        // 2000 handed over against 1950 due gives 50 change, which is read before Enter closes the
        // window.
        typeText(QApplication::focusWidget(), QStringLiteral("2000"));
        change = child<QLabel>(pay, "lbVisszajar")->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(w.get(), Qt::Key_F4);

    EXPECT_EQ(change, QStringLiteral("Visszajár: 50 Ft"));
    EXPECT_EQ(tenders(), QStringList({"KESZPENZHUF 1950 0"}));
    EXPECT_EQ(SqlFloat(f.db, "SELECT osszeg FROM cassa;", 0), 1950);
    EXPECT_TRUE(printed().contains("Visszajár                             50"));
}

// The quick cash path stays one key.
TEST_F(PaymentWindow, FizetSzabadStaysOneKey) {
    ASSERT_TRUE(panel->selectTable(2));
    // No handler is queued, so Ctrl+Shift+F4 has to settle the table in cash without opening any
    // window.
    QTest::keyClick(w.get(), Qt::Key_F4, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tenders(), QStringList({"KESZPENZHUF 1950 0"}));
    EXPECT_EQ(SqlStr(f.db, "SELECT foglalt FROM asztal WHERE asztal = 2;", {}), "N");
}

} // namespace

// After an order the focus is in the table-name box: F4 there pays, the box
// does not take the key to open its list.
TEST_F(PaymentWindow, F4FromTheTableNameBoxOpensThePayment) {
    ASSERT_TRUE(panel->selectTable(2));
    panel->tableNameBox()->setFocus();
    bool opened = false;
    OnNextModal([&](QWidget*) {
        opened = true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // The key goes to the combo box's line edit, where F4 could open the item list. The handler
    // only presses Escape, so no tender is booked.
    QTest::keyClick(panel->tableNameBox()->lineEdit(), Qt::Key_F4);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(panel->tableNameBox()->view()->isVisible());
    EXPECT_TRUE(tenders().isEmpty());
}
