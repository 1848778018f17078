#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "masterdata/ItemPicker.h"
#include "service/ui/Tfrm_CikkszamValaszt.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void seedItems(Database& db) {
    ExecSql(db,
            QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, kategoria, ar, "
                           "torolve, kellar) VALUES "
                           "(1, 'L01', 'Gulyásleves', 'LEV', 1450, 'N', 'N'), "
                           "(2, 'F07', 'Bográcsgulyás', 'FO', 2890, 'N', 'N'), "
                           "(3, 'I12', 'Csapolt sör 0,5', 'ITAL', 890, 'N', 'N'), "
                           "(4, 'GUL9', 'Régi gulyás', 'FO', 1000, 'I', 'N'), "
                           "(5, 'N01', 'Napi ajánlat', 'FO', NULL, 'N', 'I'), "
                           "(6, 'S02', 'ŐSZI SALÁTA', 'SAL', 990, 'N', 'N'), "
                           "(7, 'X_1', 'Fröccs 50%', 'ITAL', 500, 'N', 'N');"));
}

QList<int> keys(const ListRows& r) {
    QList<int> out;
    for (int i = 0; i < r.size(); ++i)
        out << r.value(i, QStringLiteral("cikkazon")).toInt();
    return out;
}

} // namespace

TEST(ItemPicker, SearchFindsLiveItemsByCodeOrNameInAnyCase) {
    TestDataFolder t;
    seedItems(t.db);
    struct Case {
        const char* typed;
        const char* sort;
        QList<int> found;
    };
    const Case cases[] = {
        {"", "cikkszam", {2, 3, 1, 5, 6, 7}},
        {"gul", "cikkszam", {2, 1}}, // names, not the deleted item
        {"gul", "cikkszam_nev", {2, 1}},
        {"l0", "cikkszam", {1}},          // code
        {"őszi sal", "cikkszam", {6}},    // accented letters in any case
        {"oszi salata", "cikkszam", {6}}, // and without their accents
        {"GULYAS", "cikkszam", {2, 1}},
        {"sor 0,5", "cikkszam", {3}},
        {"SÖR", "cikkszam", {3}},
        {"x') OR ('1'='1", "cikkszam", {}}, // typed text is a value, never SQL
        {"", "ar", {5, 7, 3, 6, 1, 2}},
        {"", "ar; DROP TABLE cikkszam", {2, 3, 1, 5, 6, 7}}, // only known sort columns
        {"%", "cikkszam", {7}},                              // "%" and "_" match only themselves
        {"0%", "cikkszam", {7}},
        {"_", "cikkszam", {7}},
        {"l_1", "cikkszam", {}},
        {"\\", "cikkszam", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys(ReadList(t.db, ItemPickerQuery(QString::fromUtf8(c.typed), c.sort))),
                  c.found)
            << c.typed << " / " << c.sort;
}

TEST(ItemPicker, WindowByKeyboard) {
    TestDataFolder t;
    seedItems(t.db);
    Tfrm_CikkszamValaszt w(t.app);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_TRUE(w.searchBox()->hasFocus());
    EXPECT_EQ(w.statusText(), "6: 1");
    EXPECT_EQ(w.searchBox()->maxLength(), 9);

    typeText(w.searchBox(), QStringLiteral("gul"));
    EXPECT_EQ(w.grid()->model()->rowCount(), 2);
    EXPECT_EQ(w.statusText(), "2: 1");
    EXPECT_EQ(w.cikkazon(), 2);
    // Down from the search box moves into the grid and on to the next row,
    // as Down does in the grid; a letter typed there starts a new search.
    QTest::keyClick(w.searchBox(), Qt::Key_Down);
    EXPECT_TRUE(w.grid()->hasFocus());
    EXPECT_EQ(w.cikkazon(), 1);
    QTest::keyClick(w.grid(), Qt::Key_Down);
    EXPECT_EQ(w.cikkazon(), 1);
    typeText(w.grid(), QStringLiteral("Ő"));
    EXPECT_TRUE(w.searchBox()->hasFocus());
    EXPECT_EQ(w.searchBox()->text(), QStringLiteral("ő"));
    EXPECT_EQ(w.searchBox()->cursorPosition(), 1);
    // "ő" finds every o, ö and ő: a little more narrows it down.
    typeText(w.searchBox(), QStringLiteral("sz"));
    EXPECT_EQ(w.grid()->model()->rowCount(), 1);
    EXPECT_EQ(w.cikkazon(), 6);

    // A title click sorts by that column and returns to the search box.
    w.searchBox()->clear();
    w.grid()->horizontalHeader()->sectionClicked(3);
    EXPECT_EQ(w.sortColumn(), "ar");
    EXPECT_TRUE(w.searchBox()->hasFocus());
    EXPECT_EQ(w.cikkazon(), 5);
    // Typing locates the first row whose sort column begins with the text.
    w.grid()->horizontalHeader()->sectionClicked(1);
    typeText(w.searchBox(), QStringLiteral("cs"));
    EXPECT_EQ(w.cikkazon(), 3);
    w.searchBox()->clear();
    typeText(w.searchBox(), QStringLiteral("napi"));
    QTest::keyClick(w.searchBox(), Qt::Key_Return);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.cikkazon(), 5);
    EXPECT_EQ(w.ar(), 0);
    EXPECT_TRUE(w.kellar());
}

TEST(ItemPicker, EscapeCancelsAndTheWindowKeepsItsPlace) {
    TestDataFolder t;
    seedItems(t.db);
    double price = -1;
    bool askPrice = true;
    OnNextModal([](QWidget* w) {
        w->setGeometry(40, 50, 600, 500);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(PickItemWindow(t.app, nullptr, price, askPrice), -1);
    EXPECT_EQ(price, -1);
    OnNextModal([](QWidget* w) {
        EXPECT_EQ(w->size(), QSize(600, 500));
        auto* search = w->findChild<QLineEdit*>("edKeres");
        typeText(search, QStringLiteral("sor"));
        QTest::keyClick(search, Qt::Key_Return);
    });
    QString name;
    EXPECT_EQ(PickItemWindow(t.app, nullptr, price, askPrice, &name), 3);
    EXPECT_EQ(name, QStringLiteral("Csapolt sör 0,5"));
    EXPECT_EQ(price, 890);
    EXPECT_FALSE(askPrice);
}
