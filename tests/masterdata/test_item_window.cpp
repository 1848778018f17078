/*
 * Drives the price list and item edit windows as modal dialogs. Each test queues a callback with
 * OnNextModal, then opens the window with OpenItemList or EditItem. That call's event loop runs
 * the callback, which searches, triggers actions or clicks buttons, and finally closes the window.
 * Dialog answers are queued on f.ui beforehand (picks, numbers, confirms, choices, previews) for
 * the window's questions, and allAnswered checks that none is left over. Results are checked
 * through the return value, the recorded messages and previews, and the database.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "core/ui/ListWindow.h"
#include "masterdata/ui/ItemLists.h"
#include "print/Printer.h"
#include "print/PrinterCsv.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using Kind = ScriptedDialogs::Kind;

namespace {

// Three live items and a deleted REGI, two collectors, and a recipe for item 1 of 0.1 MARHA at
// 4000, costing 0.1 × 4000 = 400.
void addData(Database& db) {
    ExecSql(db, QStringLiteral(
                    "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, torolve, kellar, "
                    "vankedv, vanszerviz, afakulcs) VALUES "
                    "(1, 'GUL', 'Gulyásleves', 450, 'N', 'N', 'I', 'I', 5), "
                    "(2, 'SOR', 'Csapolt sör', 990, 'N', 'N', 'I', 'I', 27), "
                    "(3, 'BARNA', 'Barna SÖR', 1090, 'N', 'N', 'I', 'I', 27), "
                    "(4, 'REGI', 'Régi sör', 100, 'I', 'N', 'I', 'I', 27);"));
    ExecSql(db, QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, ar, torolve) "
                               "VALUES (1, 'MARHA', 'Marhahús', 4000, 'N'), "
                               "(2, 'SO', 'Só', 100, 'N');"));
    ExecSql(db,
            QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (1, 1, 0.1);"));
}

// The code of the list's current row, read through its cikkszam field.
QString code(TListWindow* list) {
    return list->currentField(QStringLiteral("cikkszam")).toString();
}

} // namespace

TEST(PriceListWindow, SearchFiltersSmallPortionAndRecipeRows) {
    TestDataFolder f;
    f.app.jog.torzsszerkeszt = true;
    addData(f.db);
    OnNextModal([&](QWidget* w) {
        auto* list = qobject_cast<TListWindow*>(w);
        auto* count = w->findChild<QLabel*>(QStringLiteral("lbTetel"));
        auto* cost = w->findChild<QLabel*>(QStringLiteral("lbBekerules"));
        // Three rows, because the deleted REGI is not listed.
        EXPECT_EQ(list->rows()->rowCount(), 3);

        // The search filters by code and name and stands on the first code that begins with it.
        list->searchBox()->setText(QStringLiteral("sör"));
        // sör matches both Csapolt sör and Barna SÖR regardless of case.
        EXPECT_EQ(list->rows()->rowCount(), 2);
        // so begins the code SOR, which becomes the current row.
        list->searchBox()->setText(QStringLiteral("so"));
        EXPECT_EQ(code(list), QStringLiteral("SOR"));
        list->searchBox()->clear();
        EXPECT_EQ(list->rows()->rowCount(), 3);

        // Item 1 has one recipe line, and the cost label shows the 400 with two decimals and a
        // comma.
        ASSERT_TRUE(list->locateKey(1));
        EXPECT_EQ(count->text(), QStringLiteral("1"));
        EXPECT_EQ(cost->text(), QStringLiteral("400,00"));

        // "Jelenlegiből" makes the small portion and moves to it.
        list->action(QStringLiteral("aKisAdag"))->trigger();
        // The new code is GUL plus K, and the copied recipe still has one line.
        EXPECT_EQ(code(list), QStringLiteral("GULK"));
        EXPECT_EQ(count->text(), QStringLiteral("1"));

        // A collector picked from the collectors list, with its quantity.
        f.ui.pick(PickList::Collector, 2);
        f.ui.number(0.004);
        list->action(QStringLiteral("aUj2"))->trigger();
        EXPECT_EQ(count->text(), QStringLiteral("2"));
        EXPECT_EQ(cost->text(), QStringLiteral("400,40"));

        // The recipe grid's current row (sorted by code: MARHA, SO) is removed.
        auto* recipe = w->findChild<QTableView*>(QStringLiteral("gridRecept"));
        // Row 1 is SO; the queued confirm answers the deletion question.
        recipe->setCurrentIndex(recipe->model()->index(1, 0));
        f.ui.confirm(true);
        list->action(QStringLiteral("aTorol2"))->trigger();
        EXPECT_EQ(count->text(), QStringLiteral("1"));
        // Rejecting closes the modal, so OpenItemList returns -1.
        list->reject();
    });
    EXPECT_EQ(OpenItemList(f.app, -1, false), -1);
    // Exactly one warning is recorded over the whole window session.
    EXPECT_EQ(f.ui.texts(Kind::Warning),
              QStringList{QStringLiteral("Állítsa be a gyűjtők mennyiségeit!")});
    // Key 5 is the small portion made above; only its MARHA line remains.
    EXPECT_EQ(
        SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM cikkgyujto WHERE cikkazon = 5;"), -1), 1);
    EXPECT_TRUE(f.ui.allAnswered());
}

// The recipe follows the current item: a search that finds nothing leaves no
// item, so no recipe and no cost. A collector already in the recipe is
// refused in Hungarian before the quantity is asked.
TEST(PriceListWindow, RecipeFollowsTheCurrentItemAndRefusesADuplicateLine) {
    TestDataFolder f;
    f.app.jog.torzsszerkeszt = true;
    addData(f.db);
    OnNextModal([&](QWidget* w) {
        auto* list = qobject_cast<TListWindow*>(w);
        auto* recipe = w->findChild<QTableView*>(QStringLiteral("gridRecept"));
        auto* count = w->findChild<QLabel*>(QStringLiteral("lbTetel"));
        auto* cost = w->findChild<QLabel*>(QStringLiteral("lbBekerules"));
        ASSERT_TRUE(list->locateKey(1));
        EXPECT_EQ(recipe->model()->rowCount(), 1);

        list->searchBox()->setText(QStringLiteral("nincs ilyen"));
        EXPECT_EQ(list->rows()->rowCount(), 0);
        EXPECT_EQ(recipe->model()->rowCount(), 0);
        EXPECT_EQ(count->text(), QString());
        EXPECT_EQ(cost->text(), QString());

        list->searchBox()->clear();
        ASSERT_TRUE(list->locateKey(1));
        EXPECT_EQ(recipe->model()->rowCount(), 1);
        EXPECT_EQ(cost->text(), QStringLiteral("400,00"));

        // Collector 1 is already on item 1's recipe. The refusal comes before any quantity is
        // asked, so no number is queued and the grid keeps one row.
        f.ui.pick(PickList::Collector, 1);
        list->action(QStringLiteral("aUj2"))->trigger();
        EXPECT_EQ(recipe->model()->rowCount(), 1);
        list->reject();
    });
    OpenItemList(f.app, -1, false);
    EXPECT_EQ(f.ui.texts(Kind::Error),
              QStringList{QStringLiteral("Ez az alapanyag már szerepel a cikk receptúrájában.")});
    EXPECT_TRUE(f.ui.allAnswered());
}

// In select mode, editing actions are hidden. The list starts on the key passed in, 2 (SOR), and
// Return hands that key back as the result.
TEST(PriceListWindow, SelectModeHidesEditingAndReturnsTheItem) {
    TestDataFolder f;
    addData(f.db);
    OnNextModal([&](QWidget* w) {
        auto* list = qobject_cast<TListWindow*>(w);
        for (const char* a : {"aUj", "aSzerkeszt", "aTorol", "aKisAdag", "aBekerules"})
            EXPECT_FALSE(list->action(QString::fromLatin1(a))->isVisible()) << a;
        EXPECT_EQ(code(list), QStringLiteral("SOR"));
        QTest::keyClick(list->grid(), Qt::Key_Return);
    });
    EXPECT_EQ(OpenItemList(f.app, 2, true), 2);
}

// The printout holds the rows of the list as searched, for a 40-character
// printer when no printer 1 is defined; the cost list holds every item. Both
// open in the preview, whatever the reports' preview setting says.
TEST(PriceListWindow, PrintsTheSearchedListAndTheCostList) {
    TestDataFolder f;
    addData(f.db);
    // The reports' preview setting is off, and one preview answer is queued for each of the two
    // printouts; both must still be recorded as previews.
    f.app.beall.elobbnyomkep = false;
    f.ui.preview(false);
    f.ui.preview(false);
    OnNextModal([&](QWidget* w) {
        auto* list = qobject_cast<TListWindow*>(w);
        list->searchBox()->setText(QStringLiteral("sör"));
        list->action(QStringLiteral("aNyomtat"))->trigger();
        list->action(QStringLiteral("aBekerules"))->trigger();
        list->reject();
    });
    OpenItemList(f.app, -1, false);
    ASSERT_EQ(f.ui.previews().size(), 2u);
    const QStringList& prices = f.ui.previews()[0].lines;
    EXPECT_EQ(prices.filter(QStringLiteral("Árlista")).size(), 1);
    // A 40-character line: code padded to 5, name to 28, and price right-aligned in 7 with one
    // decimal.
    const QString sor = QStringLiteral("SOR  ") + QStringLiteral("Csapolt sör").leftJustified(28) +
                        QStringLiteral("  990,0");
    const QString barna = QStringLiteral("BARNA") + QStringLiteral("Barna SÖR").leftJustified(28) +
                          QStringLiteral(" 1090,0");
    ASSERT_TRUE(prices.contains(barna) && prices.contains(sor));
    // BARNA sorts before SOR by code, so it is printed on the line just above.
    EXPECT_EQ(prices.indexOf(barna) + 1, prices.indexOf(sor));
    // The search left the soup out of the printed list.
    EXPECT_TRUE(prices.filter(QStringLiteral("Gulyás")).isEmpty());

    const QStringList& costs = f.ui.previews()[1].lines;
    EXPECT_EQ(costs.filter(QStringLiteral("Bekerülés")).size(), 1);
    EXPECT_EQ(costs.filter(QStringLiteral("Gulyásleves")).size(), 1);
    EXPECT_EQ(costs.filter(QStringLiteral("Régi sör")).size(), 1); // deleted items too
}

// Printers 1 and 3 are defined: the groups offer "Nincs nyomtatás" and the two
// names; changing only a printer choice saves it and keeps everything else.
TEST(ItemEditWindow, PrinterChoicesComeFromThePrinterList) {
    TestDataFolder f;
    addData(f.db);
    // A port value is the position of the checked button in its group: 0 for Nincs nyomtatás, 1
    // for bar, 2 for konyha.
    ExecSql(f.db, QStringLiteral("UPDATE cikkszam SET port1 = '2', port2 = '0', port3 = '0', "
                                 "port4 = '0', mert = 1 WHERE cikkazon = 1;"));
    QList<TNyomtato> printers;
    for (const auto& [number, name] : {std::pair{1, "bar"}, std::pair{3, "konyha"}}) {
        TNyomtato p;
        p.nyomtato = number;
        p.nyomtato_nev = QString::fromLatin1(name);
        p.szeles = 40;
        SetDisplayNames(p);
        printers << p;
    }
    // Writes printers 1 and 3 to the printer list file that the groups are expected to offer.
    WritePrinterFile(PrinterListFile(f.app), printers);

    QStringList choices;
    OnNextModal([&](QWidget* w) {
        auto* group1 = w->findChild<QGroupBox*>(QStringLiteral("rgPort1"));
        auto* group3 = w->findChild<QGroupBox*>(QStringLiteral("rgPort3"));
        for (QRadioButton* b : group1->findChildren<QRadioButton*>()) {
            choices << b->text();
            if (b->isChecked())
                choices << QStringLiteral("*");
        }
        // The second button, bar, sets port3 to 1.
        group3->findChildren<QRadioButton*>().at(1)->click();
        w->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    EXPECT_EQ(EditItem(f.app, 1), 1);
    EXPECT_EQ(choices, (QStringList{"Nincs nyomtatás", "bar", "konyha", "*"}));
    // 2010 reads as port1 2, port2 0, port3 now 1 and port4 0; the code, the price 450 and the
    // flags NI1 are unchanged.
    EXPECT_EQ(
        SqlStr(f.db,
               QStringLiteral("SELECT port1 || port2 || port3 || port4 || ' ' || "
                              "cikkszam || ' ' || CAST(ar AS INT) || ' ' || kellar || vankedv || "
                              "mert FROM cikkszam WHERE cikkazon = 1;"),
               {}),
        QStringLiteral("2010 GUL 450 NI1"));
}

TEST(ItemEditWindow, EscWithChangesAsksToSaveDiscardOrStay) {
    TestDataFolder f;
    addData(f.db);
    const auto name = [&f] {
        return SqlStr(f.db, QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkazon = 1;"),
                      {});
    };
    const auto escape = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); };
    // Nothing changed: Esc leaves without a question.
    OnNextModal(escape);
    EXPECT_EQ(EditItem(f.app, 1), -1);
    EXPECT_TRUE(f.ui.asked().empty());

    // "Mégsem" (cancelled question) stays in the window; "Elvetés" drops the change.
    f.ui.cancel(Kind::Choose);
    f.ui.choose(1);
    bool stayed = false;
    OnNextModal([&](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("ed_cikkszam_nev"))->setText("Bableves");
        escape(w);
        // Read after the cancelled question; the window must still be showing before the second
        // Esc.
        stayed = w->isVisible();
        escape(w);
    });
    EXPECT_EQ(EditItem(f.app, 1), -1);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(name(), "Gulyásleves");

    // "Mentés" writes it as OK does.
    f.ui.choose(0);
    OnNextModal([&](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("ed_cikkszam_nev"))->setText("Bableves");
        escape(w);
    });
    EXPECT_EQ(EditItem(f.app, 1), 1);
    EXPECT_EQ(name(), "Bableves");
    // The first session asked nothing, the second asked twice (cancel, then discard) and the third
    // once (save), making three questions.
    ASSERT_EQ(f.ui.asked().size(), 3u);
    EXPECT_EQ(f.ui.asked()[0].caption, "A változások nincsenek mentve.\r\nMenti őket?");
    EXPECT_TRUE(f.ui.allAnswered());
}
