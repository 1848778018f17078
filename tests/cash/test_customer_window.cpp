/*
 * Drives the customer list and edit windows through OnNextModal callbacks that run while each
 * modal window is open. The fixture has three customers: the deleted one is left out of the grid,
 * but its 300 still counts in the total shown. Customer 1 starts owing 4000. The tests cover
 * repayment on F3, the discount picker through PosDialogs, and adding a customer from the edit
 * window.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "cash/CustomerDebts.h"
#include "cash/ui/CustomerList.h"
#include "core/SqlHelpers.h"
#include "service/ui/PosDialogs.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using K = ScriptedDialogs::Kind;

// Three customers; the deleted one owes 300, which still counts in the total.
class CustomerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        t.app.jog.torzsszerkeszt = true;
        ExecSql(t.db, "INSERT INTO ugyfel (ugyfel, ugyfel_nev, telefon, osszeg, torolve, kedv) "
                      "VALUES (1, 'Zöld Zoltán', '111', 0, 'N', NULL), "
                      "(2, 'Ábel Anna', '222', 0, 'N', 5), (3, 'Régi Rudolf', '', 300, 'I', 0);");
        // Customer 1 owes 4000, so the total shown is 4000 + 300 = 4300.
        PostDebt(t.app, DebtType::Credit, 1, "Gulyásleves 1", 4000);
    }
    TestDataFolder t;
};

// The grid lists two rows sorted by name, so Ábel Anna comes first and customer 1 is row 1. F3
// repays the scripted 1500, which keeps the row current, shows 2500 and drops the total to 2800.
TEST_F(CustomerWindow, ListsTheCustomersByNameAndRepaysOnF3) {
    t.ui.number(1500);
    OnNextModal([&](QWidget* w) {
        w->resize(640, 460);
        auto* grid = child<QTableView>(w, "grid");
        ASSERT_EQ(grid->model()->rowCount(), 2);
        EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "Ábel Anna");
        EXPECT_EQ(grid->model()->index(1, 3).data().toString(), "4 000,00");
        EXPECT_EQ(child<QLabel>(w, "lbKintlevoseg")->text(), "Összes kintlévőség: 4300");
        EXPECT_EQ(grid->currentIndex().row(), 1); // opened on customer 1
        QTest::keyClick(w, Qt::Key_F3);
        EXPECT_EQ(grid->currentIndex().row(), 1);
        EXPECT_EQ(grid->model()->index(1, 3).data().toString(), "2 500,00");
        EXPECT_EQ(child<QLabel>(w, "lbKintlevoseg")->text(), "Összes kintlévőség: 2800");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // Closed with Escape, the list returns -1; the repayment booked one H row into the cash book.
    EXPECT_EQ(OpenCustomerList(t.app, 1, false), -1);
    EXPECT_EQ(t.ui.texts(K::Info), QStringList({"Hitel törlesztés könyvelése kész."}));
    EXPECT_EQ(SqlStr(t.db, "SELECT cassatip FROM cassa;", ""), "H");
}

// Both lists open positioned on customer 2, and Return picks it. Only the discount list hides the
// pay and list actions, and only it returns the stored kedv of 5.
TEST_F(CustomerWindow, TheDiscountPickerHidesTheDebtActionsAndReturnsNameAndDiscount) {
    PosDialogs dialogs;
    dialogs.setContext(&t.app);
    for (PickList list : {PickList::Customer, PickList::CustomerDiscount}) {
        const bool discount = list == PickList::CustomerDiscount;
        OnNextModal([&](QWidget* w) {
            EXPECT_EQ(w->findChild<QAction*>("aKifizet")->isVisible(), !discount);
            EXPECT_EQ(w->findChild<QAction*>("aLista")->isVisible(), !discount);
            QTest::keyClick(child<QTableView>(w, "grid"), Qt::Key_Return);
        });
        const Picked p = dialogs.Pick(list, 2);
        EXPECT_EQ(p.key, 2);
        EXPECT_EQ(p.name, "Ábel Anna");
        EXPECT_EQ(p.discount, discount ? 5 : 0);
    }
}

TEST_F(CustomerWindow, ANewCustomerIsSavedFromTheEditWindowWithAZeroBalance) {
    OnNextModal(
        [&](QWidget* w) {
            // Registered before Insert, because the key click blocks until the modal edit window
            // is closed with Ctrl+Return.
            OnNextModal(
                [&](QWidget* edit) {
                    EXPECT_TRUE(child<QLineEdit>(edit, "ed_osszeg")->isReadOnly());
                    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(edit, "ed_ugyfel_nev"));
                    typeText(child<QLineEdit>(edit, "ed_ugyfel_nev"), "Kovács Éva");
                    // The discount is typed with a decimal comma and is stored as 7.5.
                    child<QLineEdit>(edit, "ed_kedv")->setText("7,5");
                    child<QPlainTextEdit>(edit, "ed_megjegyzes")
                        ->setPlainText("első sor\nmásodik sor");
                    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
                },
                w);
            QTest::keyClick(w, Qt::Key_Insert);
            auto* grid = child<QTableView>(w, "grid");
            // Back in the list, the new customer is the third row and the current one.
            EXPECT_EQ(grid->model()->rowCount(), 3);
            EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 0).data().toString(),
                      "Kovács Éva");
            QTest::keyClick(w, Qt::Key_Escape);
        },
        nullptr);
    OpenCustomerList(t.app, -1, false);
    // The new customer gets key 4, the next after the fixture's 3, with balance 0 and torolve N;
    // the multi-line remark is kept as typed.
    const QVariantList key{4};
    EXPECT_EQ(SqlStr(t.db, "SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = ?;", "", key),
              "Kovács Éva");
    EXPECT_EQ(SqlFloat(t.db, "SELECT kedv FROM ugyfel WHERE ugyfel = ?;", -1, key), 7.5);
    EXPECT_EQ(SqlFloat(t.db, "SELECT osszeg FROM ugyfel WHERE ugyfel = ?;", -1, key), 0);
    EXPECT_EQ(SqlStr(t.db, "SELECT torolve FROM ugyfel WHERE ugyfel = ?;", "", key), "N");
    EXPECT_EQ(SqlStr(t.db, "SELECT megjegyzes FROM ugyfel WHERE ugyfel = ?;", "", key),
              "első sor\nmásodik sor");
}

} // namespace
