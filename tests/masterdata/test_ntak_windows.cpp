/*
 * Drives the NTAK fields of the item editor and the bulk "NTAK besorolás" window through their
 * widgets. Each test registers a callback with OnNextModal that fills and clicks the window by
 * object name. It then opens the window with EditItem or OpenNtakMapping and reads cikkszam back
 * through stored once the window closes. addItems gives four items: GUL valid, SOR and PAL without
 * a pair, and BOR with a pair outside its main category.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "masterdata/ui/ItemLists.h"
#include "masterdata/ui/NtakMappingWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using Kind = ScriptedDialogs::Kind;

namespace {

void addItems(Database& db) {
    ExecSql(db, QStringLiteral(
                    "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, torolve, kellar, "
                    "vankedv, vanszerviz, afakulcs, ntakfokat, ntakalkat) VALUES "
                    "(1, 'GUL', 'Gulyásleves', 450, 'N', 'N', 'I', 'I', 5, 'ETEL', 'LEVES'), "
                    "(2, 'SOR', 'Csapolt sör', 990, 'N', 'N', 'I', 'I', 27, NULL, NULL), "
                    "(3, 'BOR', 'Fehérbor', 1090, 'N', 'N', 'I', 'I', 27, 'ETEL', 'BOR'), "
                    "(4, 'PAL', 'Pálinka', 900, 'N', 'N', 'I', 'I', 27, NULL, NULL);"));
}

// Selects by item data, not by shown text. When the code is missing, the ASSERT returns only from
// this helper, so the test goes on with the combo unchanged.
void choose(QComboBox* c, const QString& code) {
    const int i = c->findData(code);
    ASSERT_GE(i, 0) << code.toStdString();
    c->setCurrentIndex(i);
}

// Joins main, sub and unit with '/' and turns NULL into empty, so an unmapped item reads "//"; the
// amount is checked separately.
QString stored(Database& db, int key) {
    return SqlStr(db,
                  QStringLiteral("SELECT COALESCE(ntakfokat, '') || '/' || COALESCE(ntakalkat, '') "
                                 "|| '/' || COALESCE(ntakegyseg, '') FROM cikkszam WHERE "
                                 "cikkazon = ?;"),
                  {}, {key});
}

} // namespace

// The subcategories follow the main category; a half pair is refused and the
// window stays open; a whole one is written with the item.
TEST(NtakWindows, ItemEditorOffersTheSubcategoriesOfTheMainOne) {
    TestDataFolder f;
    addItems(f.db);
    OnNextModal([&](QWidget* w) {
        auto* main = child<QComboBox>(w, "ed_ntakfokat");
        auto* sub = child<QComboBox>(w, "ed_ntakalkat");
        auto* unit = child<QComboBox>(w, "ed_ntakegyseg");
        auto* amount = child<QLineEdit>(w, "ed_ntakmennyiseg");
        // Item 2 has NULL columns, so the main combo starts on its empty entry.
        EXPECT_EQ(main->currentData().toString(), QString());
        choose(main, QStringLiteral("ALKOHOLOSITAL"));
        // Choosing the main category refills the subcategory combo, so a LEVES under ETEL is no
        // longer offered.
        EXPECT_EQ(sub->count(), 8); // the empty choice and the seven of the main category
        EXPECT_LT(sub->findData(QStringLiteral("LEVES")), 0);

        // With only the main category set, OK is refused with one error and the window stays
        // visible.
        child<QPushButton>(w, "btnOK")->click();
        EXPECT_EQ(f.ui.texts(Kind::Error), QStringList{"Adja meg az NTAK alkategóriát is."});
        EXPECT_TRUE(w->isVisible());

        choose(sub, QStringLiteral("SOR"));
        choose(unit, QStringLiteral("LITER"));
        // Typed with a decimal comma; it is stored as 0.5.
        amount->setText(QStringLiteral("0,5"));
        child<QPushButton>(w, "btnOK")->click();
    });
    // EditItem returns the item's key when saved, and -1 below when the window is cancelled.
    EXPECT_EQ(EditItem(f.app, 2), 2);
    EXPECT_EQ(stored(f.db, 2), "ALKOHOLOSITAL/SOR/LITER");
    EXPECT_DOUBLE_EQ(
        f.db.value(QStringLiteral("SELECT ntakmennyiseg FROM cikkszam WHERE cikkazon = 2;"))
            .toDouble(),
        0.5);

    // A stored pair the lists do not have is shown as it is, so the check names it.
    OnNextModal([&](QWidget* w) {
        // Item 3's stored BOR is selected even though ETEL has no such subcategory.
        EXPECT_EQ(child<QComboBox>(w, "ed_ntakalkat")->currentData().toString(), "BOR");
        child<QPushButton>(w, "btnOK")->click();
        EXPECT_EQ(f.ui.texts(Kind::Error).last(),
                  "A(z) BOR alkategória nem tartozik a(z) ETEL főkategóriához.");
        child<QPushButton>(w, "btnMegsem")->click();
    });
    EXPECT_EQ(EditItem(f.app, 3), -1);
}

// "NTAK besorolás" lists what cannot be reported and sets many at once.
TEST(NtakWindows, BulkWindowSetsTheSelectedItems) {
    TestDataFolder f;
    addItems(f.db);
    OnNextModal([&](QWidget* w) {
        auto* grid = child<QTableWidget>(w, "grid");
        ASSERT_EQ(grid->rowCount(), 3); // BOR (invalid pair), PAL, SOR
        EXPECT_EQ(grid->item(0, 0)->text(), "BOR");
        EXPECT_EQ(grid->item(0, 5)->text(), "érvénytelen NTAK besorolás: ETEL / BOR");
        // Both counts are 3 because the window lists only the items that cannot be reported.
        EXPECT_EQ(child<QLabel>(w, "lbDarab")->text(), "3 tétel, ebből 3 nem küldhető be");

        // Nothing selected: said so, nothing written.
        child<QPushButton>(w, "btnBeallit")->click();
        // One error for the empty selection, and the grid keeps its three rows.
        EXPECT_EQ(f.ui.texts(Kind::Error).size(), 1);

        grid->selectRow(0);
        // Switching to MultiSelection before the second selectRow keeps row 0 selected, so BOR and
        // SOR are both set.
        grid->setSelectionMode(QAbstractItemView::MultiSelection);
        grid->selectRow(2);
        choose(child<QComboBox>(w, "cbFokat"), QStringLiteral("ALKOHOLOSITAL"));
        choose(child<QComboBox>(w, "cbAlkat"), QStringLiteral("BOR"));
        choose(child<QComboBox>(w, "cbEgyseg"), QStringLiteral("LITER"));
        child<QLineEdit>(w, "edMennyiseg")->setText(QStringLiteral("0,1"));
        child<QPushButton>(w, "btnBeallit")->click();
        // Items that become reportable leave the list at once, so only PAL remains.
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, 0)->text(), "PAL");

        child<QCheckBox>(w, "cbMinden")->setChecked(true);
        // cbMinden lists every item, including the reportable GUL.
        EXPECT_EQ(grid->rowCount(), 4);
        child<QPushButton>(w, "btnBezar")->click();
    });
    OpenNtakMapping(f.app);
    EXPECT_EQ(stored(f.db, 3), "ALKOHOLOSITAL/BOR/LITER");
    EXPECT_EQ(stored(f.db, 2), "ALKOHOLOSITAL/BOR/LITER");
    // PAL was never selected and GUL was already valid, so both keep what they had.
    EXPECT_EQ(stored(f.db, 4), "//");
    EXPECT_EQ(stored(f.db, 1), "ETEL/LEVES/");
}
