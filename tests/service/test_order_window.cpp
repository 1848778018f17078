#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "print/PrinterCsv.h"
#include "service/DayCycle.h"
#include "service/ui/MainActionWiring.h"
#include "service/ui/MainWindow.h"
#include "service/ui/PosDialogs.h"
#include "service/ui/TablePanel.h"
#include "service/ui/TablePanelWiring.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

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

void shot(QWidget* w, const char* name) {
    if (!qEnvironmentVariableIsEmpty("ZO_SHOT_DIR"))
        w->grab().save(qEnvironmentVariable("ZO_SHOT_DIR") + QLatin1Char('/') +
                       QLatin1String(name) + QStringLiteral(".png"));
}

// Presses Enter in the focused field until the dialog closes (Enter moves
// from field to field in the input dialogs).
void enterUntilClosed(QWidget* dialog) {
    for (int i = 0; i < 4 && dialog->isVisible(); ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                        Qt::Key_Return);
}

} // namespace

TEST(OrderWindow, AWaitersOrderByKeyboardAlone) {
    TestDataFolder f;
    ExecSql(f.db,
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
    OpenDayShift(f.app, 1, QDate(2011, 1, 5));

    PosDialogs dialogs;
    AppContext app(f.db, dialogs);
    app.beall = f.app.beall;
    app.beall.PincerKerdez = true;
    app.beall.PinPincer = true;
    app.state = f.app.state;
    app.paths = f.app.paths;
    app.clock = f.app.clock;
    app.printer = &f.printer;
    dialogs.setContext(&app);
    Tfrm_Main w(app);
    dialogs.setOwner(&w);
    WireMainActions(w);
    TablePanel* panel = InstallTablePanel(w);
    OpenTablePanel(*panel);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(panel->selectTable(1));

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
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT pincer || nyomtatva FROM rendelma;"), {}), "1I");
    shot(&w, "order_entered");

    // F4 opens "Fizetés", K puts it all on cash: the bill on printer 1, the
    // cash booked, the table free.
    w.activateWindow();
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
    EXPECT_EQ(SqlFloat(f.db, QStringLiteral("SELECT osszeg FROM cassa WHERE cassatip = 'F';"), 0),
              1450);
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = 1;"), {}),
              "N");
    EXPECT_EQ(panel->orderView()->model()->rowCount(), 0);
    EXPECT_EQ(app.state.LastBillNo, 1);
    shot(&w, "settled");
}
