/*
 * Drives the real main window with keyboard events. The fixture fills the store, opens day and
 * shift, and builds a second AppContext over the same database with PIN waiter asking on. It then
 * wires the main actions and the table panel and selects table 1. Nested OnNextModal callbacks
 * each handle one dialog and queue the handler for the next one before closing their own. Results
 * are read back from the panel's order view, the recorded printer jobs and SQL.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "print/PrinterCsv.h"
#include "service/Board.h"
#include "service/DayCycle.h"
#include "service/ui/MainActionWiring.h"
#include "service/ui/MainWindow.h"
#include "service/ui/PosDialogs.h"
#include "service/ui/TablePanel.h"
#include "service/ui/TablePanelWiring.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Builds a 32-column printer record with the given number and name, passed through
// SetDisplayNames.
TNyomtato GraphicPrinter(int number, const QString& name) {
    TNyomtato p;
    p.nyomtato = number;
    p.nyomtato_nev = name;
    p.szeles = 32;
    p.kodlapkonv = -1;
    p.marka = -1;
    p.hasCutter = false;
    SetDisplayNames(p);
    return p;
}

// Saves a screenshot as name.png in ZO_SHOT_DIR only when that variable is set, and otherwise does
// nothing.
void shot(QWidget* w, const char* name) {
    if (!qEnvironmentVariableIsEmpty("ZO_SHOT_DIR"))
        w->grab().save(qEnvironmentVariable("ZO_SHOT_DIR") + QLatin1Char('/') +
                       QLatin1String(name) + QStringLiteral(".png"));
}

// Presses Enter in the focused field until the dialog closes (Enter moves
// from field to field in the input dialogs).
void enterUntilClosed(QWidget* dialog) {
    // At most four Enter presses go to the focused widget, or to the dialog when nothing has
    // focus, so a dialog that never closes cannot loop forever.
    for (int i = 0; i < 4 && dialog->isVisible(); ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                        Qt::Key_Return);
}

// The till's main window with the table board on "Terasz 1" (free, no
// waiter), goulash for the kitchen (printer 2) and beer for the bar
// (printer 1), on an open day; the waiter Anna has the PIN 4321.
class OrderWindow : public ::testing::Test {
protected:
    // Goulash goes to printer 2 through port1 '2', and beer to printer 1.
    void SetUp() override {
        ExecSql(
            f.db,
            QStringLiteral("INSERT INTO pincer (pincer, pincer_nev, pin) VALUES (1, 'Anna', ?);"),
            {HashPin("4321")});
        ExecSql(f.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                                     "kiszallitas, szoba, mostfizet, torolve) VALUES "
                                     "(1, 'Terasz 1', 0, 'N', 'N', 'N', 'N', 'N');"));
        ExecSql(f.db,
                QStringLiteral(
                    "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, kategoria, "
                    "ar, torolve, port1, port2, port3, port4, kellar) VALUES "
                    "(10, 'L01', 'Gulyásleves', 'LEV', 1450, 'N', '2', '0', '0', '0', 'N'), "
                    "(11, 'I12', 'Csapolt sör 0,5', 'ITAL', 890, 'N', '1', '0', '0', '0', 'N');"));
        WritePrinterFile(PrinterListFile(f.app), {GraphicPrinter(1, QStringLiteral("Pult")),
                                                  GraphicPrinter(2, QStringLiteral("Konyha"))});
        // Opens day and shift 1 so the window accepts orders.
        OpenDayShift(f.app, 1, QDate(2011, 1, 5));

        // app copies the settings, state, paths and clock of f.app but uses its own PosDialogs, so
        // the window raises real dialogs. PincerKerdez and PinPincer make an order begin with the
        // PIN prompt.
        app.beall = f.app.beall;
        app.beall.PincerKerdez = true;
        app.beall.PinPincer = true;
        app.state = f.app.state;
        app.paths = f.app.paths;
        app.clock = f.app.clock;
        app.printer = &f.printer;
        // The dialogs get the context first. The window must exist before it can be set as their
        // owner.
        dialogs.setContext(&app);
        w = std::make_unique<Tfrm_Main>(app);
        dialogs.setOwner(w.get());
        WireMainActions(*w);
        panel = InstallTablePanel(*w);
        OpenTablePanel(*panel);
        w->show();
        w->activateWindow();
        // Key clicks go to the active window, so the test stops if it never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        ASSERT_TRUE(panel->selectTable(1));
    }

    // Members initialise in declaration order, so f and its database exist before app is built
    // from f.db.
    TestDataFolder f;
    PosDialogs dialogs;
    AppContext app{f.db, dialogs};
    std::unique_ptr<Tfrm_Main> w;
    TablePanel* panel = nullptr;
};

} // namespace

TEST_F(OrderWindow, AWaitersOrderByKeyboardAlone) {
    Tfrm_Main& w = *this->w;
    // PIN, part of a name, Enter, quantity Enter, Esc, then "Nyomtat".
    bool pinAsked = false, picked = false, quantityAsked = false, closed = false, printed = false;
    OnNextModal([&](QWidget* pin) {
        pinAsked = pin->windowTitle() == QStringLiteral("PIN kód");
        OnNextModal([&](QWidget* picker) {
            typeText(QApplication::focusWidget(), QStringLiteral("gul"));
            shot(picker, "item_picker");
            picked = picker->windowTitle() == QStringLiteral("Tétel választás");
            OnNextModal([&](QWidget* quantity) {
                quantityAsked = quantity->windowTitle() == QStringLiteral("Mennyiség megadás");
                // After the quantity the picker opens again, and Escape ends the item run. The
                // ticket preview follows, where Enter prints.
                OnNextModal([&](QWidget* again) {
                    OnNextModal([&](QWidget* preview) {
                        shot(preview, "kitchen_ticket_preview");
                        auto* print =
                            preview->findChild<QPushButton*>(QStringLiteral("btnNyomtat"));
                        printed = print && print->isVisible();
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    });
                    closed = again->windowTitle() == QStringLiteral("Tétel választás");
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                });
                enterUntilClosed(quantity);
            });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        typeText(QApplication::focusWidget(), QStringLiteral("4321"));
        enterUntilClosed(pin);
    });
    // Insert starts order entry on the selected table; the whole chain of dialogs runs inside this
    // key click.
    QTest::keyClick(&w, Qt::Key_Insert);

    EXPECT_TRUE(pinAsked);
    EXPECT_TRUE(picked);
    EXPECT_TRUE(quantityAsked);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(printed);
    ASSERT_EQ(panel->orderView()->model()->rowCount(), 1);
    EXPECT_EQ(panel->orderView()->model()->index(0, 0).data().toString().contains("Gulyásleves"),
              true);
    ASSERT_EQ(f.printer.jobs().size(), 1u);
    EXPECT_EQ(f.printer.jobs()[0].name, "Konyha");
    EXPECT_TRUE(f.printer.jobs()[0].lines.join('\n').contains("Gulyásleves"));
    // '1I' is waiter 1 from the PIN, with the line marked printed.
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT pincer || nyomtatva FROM rendelma;"), {}), "1I");
    shot(&w, "order_entered");

    // F4 opens "Fizetés", K puts it all on cash: the bill on printer 1, the
    // cash booked, the table free.
    w.activateWindow();
    // The dialogs may have left another window active, so the main window is activated again for
    // F4 to reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QString payment;
    OnNextModal([&](QWidget* pay) {
        payment = pay->windowTitle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K);
    });
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_EQ(payment, QStringLiteral("Fizetés"));
    ASSERT_EQ(f.printer.jobs().size(), 2u);
    EXPECT_EQ(f.printer.jobs()[1].name, "Pult");
    EXPECT_TRUE(f.printer.jobs()[1].lines.join('\n').contains("Fizetendő"));
    // The cassa row of type 'F' books 1450, the goulash price.
    EXPECT_EQ(SqlFloat(f.db, QStringLiteral("SELECT osszeg FROM cassa WHERE cassatip = 'F';"), 0),
              1450);
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = 1;"), {}),
              "N");
    EXPECT_EQ(panel->orderView()->model()->rowCount(), 0);
    EXPECT_EQ(app.state.LastBillNo, 1);
    shot(&w, "settled");
}

// Ctrl+Del on the third of three lines: a wrong storno password and a
// cancelled one leave that line selected, the password dialog and the reason
// list name it, and the right password stornoes exactly it.
TEST_F(OrderWindow, ARefusedStornoKeepsTheLineAndTheRetryStornoesIt) {
    // Three lines on table 1 are stored in order as rendelesazon 1 to 3. The third is goulash ×3
    // at 1450, which is the 4 350 Ft named in the dialogs.
    ExecSql(f.db, QStringLiteral("INSERT INTO storno (storno, storno_nev) VALUES (5, "
                                 "'Visszaküldte');"));
    const std::tuple<int, int, int> lines[] = {{10, 1, 1450}, {11, 2, 890}, {10, 3, 1450}};
    for (const auto& [item, qty, price] : lines)
        ExecSql(f.db,
                QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                               "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, knyom) "
                               "VALUES ('2011-01-05', 1, 1, 1, 0, ?, ?, ?, 'N', 'I', 'N', -1, "
                               "'N');"),
                {item, qty, price});
    app.beall.stornojelszo = HashSecret(QStringLiteral("Titok"));
    panel->refresh();
    ASSERT_TRUE(panel->selectTable(1));
    panel->orderView()->setFocus();
    panel->orderView()->setCurrentIndex(panel->orderView()->model()->index(2, 0));
    ASSERT_EQ(panel->currentLine()->rendelesazon, 3);
    const QString third = QStringLiteral("Gulyásleves, 3 db, 4 350 Ft");
    // Ctrl+Del where the waiter's focus is (a line edit there would take it).
    auto stornoKey = [this] {
        // Waits for the main window before each Ctrl+Del so the key goes to the focused order
        // view.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
    };

    // A wrong password, then OK on "Nem megfelelő jelszó".
    QString prompt, refusal;
    // Collects every label of the password dialog, queues a handler that confirms the refusal box,
    // then types a wrong password.
    OnNextModal([&](QWidget* password) {
        for (const QLabel* label : password->findChildren<QLabel*>())
            prompt += label->text() + QLatin1Char('\n');
        shot(password, "storno_password");
        OnNextModal([&](QWidget* box) {
            if (auto* m = qobject_cast<QMessageBox*>(box))
                refusal = m->text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        typeText(QApplication::focusWidget(), QStringLiteral("rossz"));
        enterUntilClosed(password);
    });
    stornoKey();
    EXPECT_TRUE(prompt.contains(third)) << prompt.toStdString();
    EXPECT_EQ(refusal, QStringLiteral("Nem megfelelő jelszó"));
    ASSERT_NE(panel->currentLine(), nullptr);
    EXPECT_EQ(panel->currentLine()->rendelesazon, 3);
    // Focus returns to the order view, so the next Ctrl+Del lands on the same line.
    EXPECT_EQ(w->focusWidget(), panel->orderView());

    // The password dialog cancelled.
    OnNextModal([&](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    stornoKey();
    ASSERT_NE(panel->currentLine(), nullptr);
    EXPECT_EQ(panel->currentLine()->rendelesazon, 3);

    // The right password; the reason list names the line, Enter takes the reason.
    QString reasonTitle;
    OnNextModal([&](QWidget* password) {
        // lbCim is the reason list's title. Enter takes the current reason, and 5 is the only one
        // stored.
        OnNextModal([&](QWidget* reasons) {
            if (auto* title = reasons->findChild<QLabel*>(QStringLiteral("lbCim")))
                reasonTitle = title->text();
            shot(reasons, "storno_reason");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        typeText(QApplication::focusWidget(), QStringLiteral("Titok"));
        enterUntilClosed(password);
    });
    stornoKey();
    EXPECT_TRUE(reasonTitle.contains(third)) << reasonTitle.toStdString();
    QString deleted;
    for (int key : {1, 2, 3})
        deleted += SqlStr(f.db,
                          QStringLiteral("SELECT torolve FROM rendelma WHERE "
                                         "rendelesazon = ?;"),
                          {}, {key});
    EXPECT_EQ(deleted, "NNI");
    EXPECT_EQ(
        SqlInt(f.db, QStringLiteral("SELECT storno FROM rendelma WHERE rendelesazon = 3;"), 0), 5);
}
