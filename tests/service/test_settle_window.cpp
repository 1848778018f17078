#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/SqlHelpers.h"
#include "print/PrinterCsv.h"
#include "service/Board.h"
#include "service/DayCycle.h"
#include "service/Settlement.h"
#include "service/ui/TablePanel.h"
#include "service/ui/TablePanelWiring.h"

#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Scripted answers; each confirmation first lets the test look at the panel
// the waiter is asked over.
struct AskedOverThePanel : ScriptedDialogs {
    std::function<void()> atQuestion;
    bool ConfirmBox(const QString& text, const QString& caption) override {
        if (atQuestion)
            atQuestion();
        return ScriptedDialogs::ConfirmBox(text, caption);
    }
};

// Tables 1 "Kert" (two lines), 2 "Terasz" (a line, yet marked free), 3 "Bár"
// (guests seated, nothing ordered yet) and 4 "Ablak" (free), on the shown
// panel with "Kert" current.
class SettleWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ExecSql(f.db, "INSERT INTO pincer (pincer, pincer_nev) VALUES (1, 'Kovács Anna');");
        ExecSql(f.db, "INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, kiszallitas, "
                      "szoba, mostfizet, torolve) VALUES (1, 'Kert', 1, 'I', 'N', 'N', 'N', 'N'), "
                      "(2, 'Terasz', 1, 'N', 'N', 'N', 'N', 'N'), "
                      "(3, 'Bár', 1, 'I', 'N', 'N', 'N', 'N'), "
                      "(4, 'Ablak', 1, 'N', 'N', 'N', 'N', 'N');");
        ExecSql(f.db, "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, torolve, "
                      "pgepgyujto, kellar) VALUES (10, 'GUL', 'Gulyásleves', 1200, 'N', '1', "
                      "'N'), (11, 'SOR', 'Sör', 650, 'N', '2', 'N');");
        TNyomtato receipt;
        receipt.nyomtato = 1;
        receipt.nyomtato_nev = QStringLiteral("Pult");
        receipt.szeles = 32;
        SetDisplayNames(receipt);
        WritePrinterFile(PrinterListFile(f.app), {receipt});
        OpenDayShift(f.app, 1, QDate(2011, 1, 5));
        line(1, 10, 2);
        line(1, 11, 3);
        line(2, 11, 1);
        app.beall = f.app.beall;
        app.state = f.app.state;
        app.paths = f.app.paths;
        app.clock = f.app.clock;
        app.printer = &f.printer;
        panel = std::make_unique<TablePanel>(app);
        panel->resize(1024, 700);
        panel->show();
        panel->refresh();
        ASSERT_TRUE(panel->selectTable(1));
    }
    void line(int asztal, int cikkazon, int db) {
        ExecSql(f.db,
                "INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, cikkazon, db, ar, "
                "fizetve, nyomtatva, torolve, storno, knyom) SELECT '2011-01-05', 1, ?, 1, 0, "
                "cikkazon, ?, ar, 'N', 'I', 'N', -1, 'I' FROM cikkszam WHERE cikkazon = ?;",
                {asztal, db, cikkazon});
    }
    // One text per row of a statement, its columns joined.
    QStringList rows(const char* sql) {
        QStringList out;
        QSqlQuery q = f.db.exec(QString::fromUtf8(sql));
        while (q.next()) {
            QString row;
            for (int c = 0; c < q.record().count(); ++c)
                row += q.value(c).toString().trimmed();
            out << row;
        }
        return out;
    }
    // The board's occupied marks of tables 1 to 4, as the panel shows them.
    QString boardMarks() {
        const int current = panel->currentTable() ? panel->currentTable()->asztal : 0;
        QString marks;
        for (int t = 1; t <= 4; ++t) {
            EXPECT_TRUE(panel->selectTable(t));
            marks += panel->currentTable()->foglalt ? QLatin1Char('I') : QLatin1Char('N');
        }
        panel->selectTable(current);
        return marks;
    }
    // The rows of the cash-register group grid, "group amount".
    QStringList groups() {
        auto* grid = panel->findChild<QTableWidget*>(QStringLiteral("registerGroups"));
        EXPECT_TRUE(grid && grid->isVisible());
        QStringList rows;
        for (int r = 0; grid && r < grid->rowCount(); ++r)
            rows << grid->item(r, 0)->text() + QLatin1Char(' ') + grid->item(r, 1)->text();
        return rows;
    }

    TestDataFolder f;
    AskedOverThePanel dialogs;
    AppContext app{f.db, dialogs};
    std::unique_ptr<TablePanel> panel;
};

} // namespace

// Nothing to ask: the settlement books at once and the panel is read once,
// after it. The board then shows the settled table free, every table with
// open lines occupied (also one marked free by mistake) and a seated table
// still occupied; the grid shows the settled bill's groups.
TEST_F(SettleWindow, WithoutQuestionsThePanelIsReadOnceAfterTheSettlement) {
    app.beall.vankerdes = false;
    QStringList sent;
    f.db.setTrace([&sent](const QString& sql) { sent << sql; });
    SettleCurrentTableInCash(app, *panel, CashSettlement::FreeTable);
    f.db.setTrace({});

    EXPECT_EQ(sent.filter(QStringLiteral("FROM asztal LEFT OUTER JOIN pincer")).size(), 1)
        << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows("SELECT asztal, fizetve, rendeles FROM rendelma ORDER BY rendelesazon;"),
              QStringList({"1I1", "1I1", "2N0"}));
    EXPECT_EQ(rows("SELECT foglalt FROM asztal ORDER BY asztal;").join(QString()), "NIIN");
    ASSERT_NE(panel->currentTable(), nullptr);
    EXPECT_EQ(panel->currentTable()->asztal, 1);
    EXPECT_EQ(panel->orderView()->model()->rowCount(), 0);
    EXPECT_EQ(groups(), QStringList({"1 2 400", "2 1 950", "Össz: 4 350"}));
    EXPECT_EQ(boardMarks(), "NIIN");
    EXPECT_EQ(f.printer.jobs().size(), 1u);
    EXPECT_TRUE(dialogs.messages().empty());
}

// A pay-at-once table ("BÁRPULT") is settled right after its order, at the
// PIN step: no question even with the confirmation on, and no cash-register
// group grid afterwards.
TEST_F(SettleWindow, APayAtOnceTableIsSettledAfterItsOrderWithoutQuestionOrGroupGrid) {
    ExecSql(f.db, "UPDATE asztal SET asztal_nev = 'BÁRPULT', mostfizet = 'I' WHERE asztal = 4;");
    app.beall.vankerdes = true;
    panel->refresh();
    ASSERT_TRUE(panel->selectTable(4));
    int questions = 0;
    dialogs.atQuestion = [&questions] { ++questions; };
    dialogs.pick(11, 650);
    dialogs.quantityAndRemark(2, {});
    dialogs.pick(-1);
    EnterOrderOnCurrentTable(app, *panel);

    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(dialogs.allAnswered());
    EXPECT_EQ(rows("SELECT asztal, db, fizetve, rendeles FROM rendelma WHERE asztal = 4;"),
              QStringList({"42I1"}));
    EXPECT_EQ(rows("SELECT foglalt FROM asztal WHERE asztal = 4;"), QStringList({"N"}));
    EXPECT_EQ(f.printer.jobs().size(), 1u);
    auto* grid = panel->findChild<QTableWidget*>(QStringLiteral("registerGroups"));
    ASSERT_TRUE(grid);
    EXPECT_FALSE(grid->isVisible());
    ASSERT_NE(panel->currentTable(), nullptr);
    EXPECT_EQ(panel->currentTable()->asztal, 4);
}

// With the confirmation on, the waiter is asked over the table read again
// (here with a line another till added meanwhile) and its register groups.
TEST_F(SettleWindow, AQuestionIsAskedOverTheTableReadAgain) {
    app.beall.vankerdes = true;
    line(1, 11, 1);
    int shownLines = -1;
    QStringList shownGroups;
    dialogs.atQuestion = [&] {
        shownLines = panel->orderView()->model()->rowCount();
        shownGroups = groups();
    };
    dialogs.confirm(true);
    SettleCurrentTableInCash(app, *panel, CashSettlement::FreeTable);

    EXPECT_EQ(shownLines, 3);
    EXPECT_EQ(shownGroups, QStringList({"1 2 400", "2 2 600", "Össz: 5 000"}));
    EXPECT_EQ(groups(), shownGroups);
    EXPECT_EQ(boardMarks(), "NIIN");
    EXPECT_TRUE(dialogs.allAnswered());
}

// A phone or another till adds a beer over its own connection while the
// waiter confirms the bill shown: nothing is booked, the waiter is told the
// new total and the panel shows the line; the next settlement books it all.
TEST_F(SettleWindow, ALineAddedWhileTheBillIsOnScreenIsNotSettledUnseen) {
    app.beall.vankerdes = true;
    dialogs.atQuestion = [this] {
        dialogs.atQuestion = {};
        Database other;
        OpenDataFolder(other, f.store());
        ExecSql(other, "INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, cikkazon, "
                       "db, ar, fizetve, nyomtatva, torolve, storno, knyom) VALUES "
                       "('2011-01-05', 1, 1, 1, 0, 11, 1, 650, 'N', 'I', 'N', -1, 'I');");
    };
    dialogs.confirm(true);
    SettleCurrentTableInCash(app, *panel, CashSettlement::FreeTable);

    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Error),
              QStringList({"Az asztal rendelése időközben megváltozott, a fizetés nem lett "
                           "rögzítve.\r\nA fizetendő most 5 000 Ft (a kijelzett 4 350 Ft "
                           "helyett).\r\nNézze át a rendelést, és fizessen újra."}));
    EXPECT_TRUE(rows("SELECT cassa FROM cassa;").isEmpty());
    EXPECT_EQ(rows("SELECT fizetve FROM rendelma WHERE asztal = 1;").join(QString()), "NNN");
    EXPECT_EQ(panel->orderView()->model()->rowCount(), 3);
    EXPECT_EQ(panel->totalBox()->text(), QStringLiteral("5 000"));
    EXPECT_TRUE(f.printer.jobs().empty());

    dialogs.confirm(true);
    SettleCurrentTableInCash(app, *panel, CashSettlement::FreeTable);
    EXPECT_EQ(rows("SELECT CAST(osszeg AS INTEGER) FROM cassa;"), QStringList({"5000"}));
    EXPECT_EQ(groups(), QStringList({"1 2 400", "2 2 600", "Össz: 5 000"}));
    EXPECT_TRUE(dialogs.allAnswered());
}
