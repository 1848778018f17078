/*
 * Drives the real main window by key presses to check that a table settled on credit can be repaid
 * from the customers window. The setup seeds a table, an item at 1450, two customers, a receipt
 * printer, an open shift and one order line of two pieces. It then builds an AppContext from the
 * test folder with VanAdossag set and installs the table panel. Each OnNextModal callback is
 * registered before the key or action that opens its dialog, because that call blocks until the
 * dialog closes. Nested callbacks answer the dialogs in the order they appear.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "print/PrinterCsv.h"
#include "service/DayCycle.h"
#include "service/ui/MainActionWiring.h"
#include "service/ui/MainWindow.h"
#include "service/ui/PosDialogs.h"
#include "service/ui/TablePanel.h"
#include "service/ui/TablePanelWiring.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One receipt printer, number 1 and 32 characters wide, with no cutter. It is written to the
// printer list, so the credit settlement's receipt becomes the only job on f.printer.
TNyomtato ReceiptPrinter() {
    TNyomtato p;
    p.nyomtato = 1;
    p.nyomtato_nev = QStringLiteral("Pult");
    p.szeles = 32;
    p.kodlapkonv = -1;
    p.marka = -1;
    p.hasCutter = false;
    SetDisplayNames(p);
    return p;
}

} // namespace

// Shift+F4 settles the table to the customer chosen in the customers list;
// the customers window then shows the debt, and F3 takes a repayment.
TEST(CreditWindow, ATableSettledOnCreditIsRepaidFromTheCustomersWindow) {
    TestDataFolder f;
    ExecSql(f.db, "INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, kiszallitas, szoba, "
                  "mostfizet, torolve) VALUES (1, 'Terasz 1', 0, 'I', 'N', 'N', 'N', 'N');");
    // The price of 1450 times the two pieces on the order line gives the 2900 debt checked after
    // the settlement.
    ExecSql(f.db, "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, torolve, kellar) "
                  "VALUES (10, 'L01', 'Gulyásleves', 1450, 'N', 'N');");
    ExecSql(f.db, "INSERT INTO ugyfel (ugyfel, ugyfel_nev, osszeg, torolve) VALUES "
                  "(1, 'Zöld Zoltán', 0, 'N'), (2, 'Ábel Anna', 0, 'N');");
    WritePrinterFile(PrinterListFile(f.app), {ReceiptPrinter()});
    // The shift is opened for 2011-01-05, shift 1, the same date and shift as the order line
    // inserted next, so the line belongs to the open shift.
    OpenDayShift(f.app, 1, QDate(2011, 1, 5));
    ExecSql(f.db, "INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, cikkazon, db, "
                  "ar, fizetve, nyomtatva, torolve, storno, knyom) VALUES "
                  "('2011-01-05', 1, 1, 0, 0, 10, 2, 1450, 'N', 'I', 'N', -1, 'I');");

    PosDialogs dialogs;
    AppContext app(f.db, dialogs);
    app.beall = f.app.beall;
    // The credit flow below is checked with VanAdossag set on this copy of the settings.
    app.beall.VanAdossag = true;
    app.state = f.app.state;
    app.paths = f.app.paths;
    app.clock = f.app.clock;
    app.printer = &f.printer;
    // The dialogs get the context first and their owner once the window exists, so the modals open
    // over the main window.
    dialogs.setContext(&app);
    Tfrm_Main w(app);
    dialogs.setOwner(&w);
    WireMainActions(w);
    TablePanel* panel = InstallTablePanel(w);
    OpenTablePanel(*panel);
    w.show();
    w.activateWindow();
    // Key clicks are aimed at the window, so the test stops if the window never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(panel->selectTable(1));

    QString listed;
    // Row 0 is read before moving, and it shows "Ábel Anna" (customer 2) first. Down then picks
    // row 1, and the receipt and customer 1's balance show that this is Zöld Zoltán.
    OnNextModal([&](QWidget* list) {
        auto* grid = child<QTableView>(list, "grid");
        listed = grid->model()->index(0, 0).data().toString();
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Return);
    });
    QTest::keyClick(&w, Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_EQ(listed, "Ábel Anna");
    ASSERT_EQ(f.printer.jobs().size(), 1u);
    EXPECT_TRUE(f.printer.jobs()[0].lines.join('\n').contains("Hitelre: Zöld Zoltán"));
    EXPECT_EQ(SqlStr(f.db, "SELECT foglalt FROM asztal WHERE asztal = 1;", {}), "N");
    // 2 × 1450 = 2900 is now owed by customer 1, and the table is freed (foglalt 'N').
    EXPECT_EQ(SqlFloat(f.db, "SELECT osszeg FROM ugyfel WHERE ugyfel = 1;", -1), 2900);

    QString before, after, totalAfter;
    // In the customers window, Down selects Zöld Zoltán's row and column 3 holds his balance. F3
    // opens an amount prompt, the nested handler types 900, and a further handler confirms the
    // message that follows with Return.
    OnNextModal([&](QWidget* list) {
        auto* grid = child<QTableView>(list, "grid");
        QTest::keyClick(grid, Qt::Key_Down);
        before = grid->model()->index(1, 3).data().toString();
        OnNextModal(
            [&](QWidget* ask) {
                typeText(QApplication::focusWidget(), QStringLiteral("900"));
                OnNextModal([&](QWidget* info) { QTest::keyClick(info, Qt::Key_Return); }, ask);
                // Enter moves to the button, then presses it.
                for (int i = 0; i < 3 && ask->isVisible(); ++i)
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : ask,
                                    Qt::Key_Return);
            },
            list);
        QTest::keyClick(grid, Qt::Key_F3);
        // After the repayment the row shows 2900 − 900 = 2000, and the outstanding total label
        // agrees.
        after = grid->model()->index(1, 3).data().toString();
        totalAfter = child<QLabel>(list, "lbKintlevoseg")->text();
        QTest::keyClick(list, Qt::Key_Escape);
    });
    // Triggering the action opens the customers window modally. The handler above runs inside it,
    // and its Escape closes the window so that trigger returns.
    w.action(QStringLiteral("aTorzsUgyfel"))->trigger();
    EXPECT_EQ(before, "2 900,00");
    EXPECT_EQ(after, "2 000,00");
    EXPECT_EQ(totalAfter, "Összes kintlévőség: 2000");
    // The 900 repayment is booked in the cash book with cassatip 'H'.
    EXPECT_EQ(SqlFloat(f.db, "SELECT osszeg FROM cassa WHERE cassatip = 'H';", 0), 900);
}
