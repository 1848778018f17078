/*
 * Tests the item master-data functions without windows: the price list query's search and sort,
 * making a small portion, code uniqueness and price range through PostRow, recipe rows with their
 * totals, half-to-even rounding, and the price and cost list text layouts. Items go in through
 * addItem, which fixes every column except key, code, name, price and the deleted flag.
 */
#include "TestDataFolder.h"
#include "core/RowPost.h"
#include "core/SqlHelpers.h"
#include "masterdata/Items.h"

#include <gtest/gtest.h>

namespace {

void addItem(Database& db, int key, const QString& code, const QString& name, double price,
             const char* deleted = "N") {
    // Fixed values for each item: mert 2, afakulcs 27, ports 1, 0, 2, 0, kellar N, vankedv I,
    // vanszerviz I, kategoria ITAL and pgepgyujto A.
    ExecSql(db,
            QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, mert, ar, "
                           "afakulcs, port1, port2, port3, port4, kellar, vankedv, vanszerviz, "
                           "kategoria, pgepgyujto, torolve) VALUES (?, ?, ?, 2, ?, 27, '1', '0', "
                           "'2', '0', 'N', 'I', 'I', 'ITAL', 'A', ?);"),
            {key, code, name, price, QString::fromLatin1(deleted)});
}

// Runs the built query with its bound parameters and collects the cikkszam of each row, in the
// query's order.
QStringList codesFound(Database& db, const QString& text, const QString& sort) {
    const ListQuery q = PriceListQuery(text, sort);
    QSqlQuery r = db.exec(q.sql, q.params);
    QStringList out;
    while (r.next())
        out << r.value(QStringLiteral("cikkszam")).toString();
    return out;
}

} // namespace

TEST(PriceListSearch, ContainsAnywhereInAnyCaseWithQuotesAndAccents) {
    TestDataFolder f;
    addItem(f.db, 1, QStringLiteral("KV"), QStringLiteral("Eszpresszó kávé"), 350);
    addItem(f.db, 2, QStringLiteral("SOR"), QStringLiteral("Csapolt sör 0,5 l"), 890);
    addItem(f.db, 3, QStringLiteral("OKA"), QStringLiteral("O'Kelly ír whiskey"), 1200);
    addItem(f.db, 4, QStringLiteral("SORK"), QStringLiteral("SÖR kis adag"), 620);
    addItem(f.db, 5, QStringLiteral("TÖR"), QStringLiteral("Törölt sör"), 100, "I");

    // The deleted TÖR never appears. Matching ignores case for accented letters as well, a quote
    // is plain data, and an injection-like text finds nothing.
    struct Case {
        QString text;
        QStringList codes;
    } cases[] = {
        {QString(), {"KV", "OKA", "SOR", "SORK"}},
        {QStringLiteral("sör"), {"SOR", "SORK"}},
        {QStringLiteral("SÖR"), {"SOR", "SORK"}},
        {QStringLiteral("KÁV"), {"KV"}},
        {QStringLiteral("o'k"), {"OKA"}},
        {QStringLiteral("'); DROP TABLE cikkszam; --"), {}},
        {QStringLiteral("0,5"), {"SOR"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codesFound(f.db, c.text, QStringLiteral("cikkszam")), c.codes)
            << c.text.toStdString();

    // Sorted by price: 350, 620, 890, 1200.
    EXPECT_EQ(codesFound(f.db, QString(), QStringLiteral("ar")),
              (QStringList{"KV", "SORK", "SOR", "OKA"}));
    // A sort field that is not one of the list's columns falls back to the code.
    EXPECT_EQ(codesFound(f.db, QString(), QStringLiteral("ar; DELETE FROM cikkszam")).first(),
              QStringLiteral("KV"));
}

// A KisAdagAr of 0.7 makes the price 450 × 0.7, which as a double is 314.99999999999994 and rounds
// to 315.
TEST(SmallPortion, CopiesTheItemWithRoundedPriceAndTheRecipe) {
    TestDataFolder f;
    addItem(f.db, 4, QStringLiteral("GUL"), QStringLiteral("Gulyásleves"), 450);
    addItem(f.db, 9, QStringLiteral("X"), QStringLiteral("Más"), 1);
    ExecSql(f.db, QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES "
                                 "(4, 1, 0.25), (4, 2, 0.04), (9, 1, 1);"));
    f.app.beall.KisAdagAr = 0.7;

    const int key = MakeSmallPortion(f.app, 4);

    // The expected key 10 is one past the highest key present, 9.
    EXPECT_EQ(key, 10);
    QSqlQuery r = f.db.exec(QStringLiteral("SELECT cikkszam, cikkszam_nev, ar, mert, afakulcs, "
                                           "port1 || port2 || port3 || port4, kellar, vankedv, "
                                           "vanszerviz, kategoria, pgepgyujto, torolve "
                                           "FROM cikkszam WHERE cikkazon = ?;"),
                            {key});
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(0).toString(), QStringLiteral("GULK"));
    EXPECT_EQ(r.value(1).toString(), QStringLiteral("Gulyásleves kis adag"));
    EXPECT_DOUBLE_EQ(r.value(2).toDouble(), 315.0);
    EXPECT_EQ(r.value(3).toInt(), 2);
    EXPECT_DOUBLE_EQ(r.value(4).toDouble(), 27.0);
    EXPECT_EQ(r.value(5).toString(), QStringLiteral("1020"));
    // kellar through pgepgyujto come out NULL on the copy, though the original has them set.
    for (int i = 6; i <= 10; ++i)
        EXPECT_TRUE(r.value(i).isNull()) << i;
    EXPECT_EQ(r.value(11).toString(), QStringLiteral("N"));

    QSqlQuery recipe = f.db.exec(
        QStringLiteral("SELECT gyujto, db FROM cikkgyujto WHERE cikkazon = ? ORDER BY gyujto;"),
        {key});
    ASSERT_TRUE(recipe.next());
    EXPECT_EQ(recipe.value(0).toInt(), 1);
    EXPECT_DOUBLE_EQ(recipe.value(1).toDouble(), 0.25);
    ASSERT_TRUE(recipe.next());
    EXPECT_EQ(recipe.value(0).toInt(), 2);
    EXPECT_DOUBLE_EQ(recipe.value(1).toDouble(), 0.04);
    // Only item 4's two lines are copied; item 9's line is not.
    EXPECT_FALSE(recipe.next());
}

// The code and name of the small portion are cut to fit their columns, and a
// code another item already has is refused.
TEST(SmallPortion, FitsTheColumnsAndRefusesATakenCode) {
    TestDataFolder f;
    const QString longName = QStringLiteral("Erdei gombás borjúpaprikás galuskával ..");
    ASSERT_EQ(longName.size(), 40);
    addItem(f.db, 4, QStringLiteral("ABCDEFGHIJKLMNO"), longName, 3000);
    const int key = MakeSmallPortion(f.app, 4);
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT cikkszam FROM cikkszam WHERE cikkazon = ?;"), {},
                     {key}),
              QStringLiteral("ABCDEFGHIJKLMNK"));
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkazon = ?;"),
                     {}, {key}),
              longName.left(33) + QStringLiteral(" kis adag"));

    addItem(f.db, 20, QStringLiteral("GUL"), QStringLiteral("Gulyásleves"), 450);
    MakeSmallPortion(f.app, 20);
    try {
        // A second small portion of GUL would again be GULK and must throw the taken-code DbError.
        MakeSmallPortion(f.app, 20);
        ADD_FAILURE() << "a second GULK was made";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A(z) „Azonosító” mező értéke („GULK”) már foglalt: "
                                              "Gulyásleves kis adag."));
    }
    // Still a single GULK.
    EXPECT_EQ(
        SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE cikkszam = 'GULK';"), -1),
        1);
}

// An item's code is its key for the user and the import: a second item with
// a code already taken (by a deleted item too) is refused where it is typed.
TEST(ItemCode, ASecondItemWithATakenCodeIsRefused) {
    TestDataFolder f;
    addItem(f.db, 1, QStringLiteral("SOR"), QStringLiteral("Sör"), 650);
    addItem(f.db, 2, QStringLiteral("BOR"), QStringLiteral("Bor"), 900, "I");
    const FieldCaptions captions{{QStringLiteral("cikkszam"), QStringLiteral("Azonosító")}};
    const auto post = [&](const QString& code, bool insert, int key = -1) {
        PostRow(f.db, QStringLiteral("cikkszam"), QStringLiteral("cikkazon"),
                {{QStringLiteral("cikkszam"), code}, {QStringLiteral("cikkszam_nev"), code}},
                insert, insert, key, captions);
    };
    const struct {
        const char* code;
        bool insert;
        int key;
        const char* refusal; // nullptr: accepted
    } cases[] = {
        {"SOR", true, -1, "A(z) „Azonosító” mező értéke („SOR”) már foglalt: Sör."},
        {"BOR", true, -1, "A(z) „Azonosító” mező értéke („BOR”) már foglalt: Bor (törölt tétel)."},
        {"SOR", false, 1, nullptr}, // an item keeps its own code
        {"BOR", false, 1, "A(z) „Azonosító” mező értéke („BOR”) már foglalt: Bor (törölt tétel)."},
        {"sor", true, -1, nullptr}, // another code
    };
    // Refusals arrive as DbError. An accepted case must have a null refusal, and a refused case
    // must give the exact message.
    for (const auto& c : cases) {
        try {
            post(QString::fromUtf8(c.code), c.insert, c.key);
            EXPECT_EQ(c.refusal, nullptr) << c.code;
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal ? c.refusal : "")) << c.code;
        }
    }
    // SOR, BOR and the new sor make 3 rows.
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM cikkszam;"), -1), 3);
    // A typed list price must be 0 .. 10 000 000.
    EXPECT_THROW(PostRow(f.db, QStringLiteral("cikkszam"), QStringLiteral("cikkazon"),
                         {{QStringLiteral("ar"), QStringLiteral("-5")}}, false, false, 1),
                 DbError);
    EXPECT_THROW(PostRow(f.db, QStringLiteral("cikkszam"), QStringLiteral("cikkazon"),
                         {{QStringLiteral("ar"), QStringLiteral("99999999999")}}, false, false, 1),
                 DbError);
    EXPECT_DOUBLE_EQ(
        SqlFloat(f.db, QStringLiteral("SELECT ar FROM cikkszam WHERE cikkazon = 1;"), -1), 650);
}

// A recipe quantity must be above 0 and sane; it is asked again.
TEST(Recipe, AQuantityOutOfRangeIsAskedAgain) {
    TestDataFolder f;
    addItem(f.db, 1, QStringLiteral("A"), QStringLiteral("A"), 500);
    ExecSql(f.db, QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_kod, ar, torolve) VALUES "
                                 "(1, 'LISZT', 200, 'N');"));
    // Queues pick 1 and then four quantities. The values 0, -0.2 and 5e6 are each refused with an
    // error and asked again, and 0.2 is stored.
    f.ui.pick(PickList::Collector, 1);
    f.ui.number(0);
    f.ui.number(-0.2);
    f.ui.number(5e6);
    f.ui.number(0.2);
    EXPECT_EQ(AskAndAddRecipeRow(f.app, 1), 1);
    EXPECT_EQ(f.ui.texts(ScriptedDialogs::Kind::Error).size(), 3);
    EXPECT_DOUBLE_EQ(SqlFloat(f.db, QStringLiteral("SELECT db FROM cikkgyujto;"), -1), 0.2);
    EXPECT_TRUE(f.ui.allAnswered());
}

TEST(SmallPortion, PriceRoundsHalvesToEven) {
    const struct {
        double in;
        double out;
    } cases[] = {{314.99999999999994, 315},
                 {2.5, 2},
                 {3.5, 4},
                 {5 * 0.7, 4},
                 {15 * 0.7, 10},
                 {2.51, 3},
                 {0, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(Recipe, DuplicateCollectorFailsAndTotalsFollowPrices) {
    TestDataFolder f;
    addItem(f.db, 1, QStringLiteral("A"), QStringLiteral("A"), 500);
    ExecSql(f.db, QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_kod, ar, torolve) VALUES "
                                 "(1, 'LISZT', 200, 'N'), (2, 'TOJAS', 40, 'N');"));
    // With no recipe lines the count is 0 and the cost is null, not 0.
    RecipeTotals empty = ItemRecipeTotals(f.db, 1);
    EXPECT_EQ(empty.count, 0);
    EXPECT_TRUE(empty.cost.isNull());

    AddRecipeRow(f.db, 1, 1, 0.5);
    AddRecipeRow(f.db, 1, 2, 2);
    EXPECT_THROW(AddRecipeRow(f.db, 1, 1, 3), DbError);
    RecipeTotals t = ItemRecipeTotals(f.db, 1);
    EXPECT_EQ(t.count, 2);
    // 0.5 × 200 + 2 × 40 = 100 + 80 = 180; the refused duplicate added nothing.
    EXPECT_DOUBLE_EQ(t.cost.toDouble(), 180.0);

    RemoveRecipeRow(f.db, 1, 2);
    EXPECT_EQ(ItemRecipeTotals(f.db, 1).count, 1);
}

TEST(ItemLists, PriceAndCostListLayouts) {
    TestDataFolder f;
    addItem(f.db, 1, QStringLiteral("KAPUCCINO"), QStringLiteral("Cappuccino"), 450);
    addItem(f.db, 2, QStringLiteral("T"), QStringLiteral("Törölt"), 90, "I");
    ExecSql(f.db, QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_kod, ar, torolve) VALUES "
                                 "(1, 'KAVE', 4000, 'N');"));
    AddRecipeRow(f.db, 1, 1, 0.007);

    const std::vector<PriceListRow> rows = {
        {QStringLiteral("KAPUCCINO"), QStringLiteral("Cappuccino"), 450}};
    // Forty columns with the code: code cut to 5 (KAPUC), name padded to 28, and price in 7 with
    // one decimal; the header puts 22 spaces before ár.
    EXPECT_EQ(PriceListBody(rows, {40, false, QStringLiteral(" ")}),
              (QStringList{QStringLiteral("kód  név        ") + QString(22, QLatin1Char(' ')) +
                               QStringLiteral("ár"),
                           QStringLiteral("KAPUCCappuccino") + QString(18, QLatin1Char(' ')) +
                               QStringLiteral("  450,0")}));
    // With 24 columns and true, the code is left out and the price has no decimals: 10 name
    // characters plus 11 spaces plus 450 = 24.
    EXPECT_EQ(PriceListBody(rows, {24, true, QString()}),
              QStringList{QStringLiteral("Cappuccino           450")});

    const QStringList cost = CostListBody(f.db, {40, false, QStringLiteral(" ")});
    // A header plus both items, the deleted T included.
    ASSERT_EQ(cost.size(), 3);
    // code in 5, name in 40 - 19, cost and price in 7 each
    EXPECT_EQ(cost[1], QStringLiteral("KAPUC") + QStringLiteral("Cappuccino").leftJustified(21) +
                           QStringLiteral("   28,0  450,0"));
    // The deleted item has no recipe, so its cost shows 0,0.
    EXPECT_EQ(cost[2], QStringLiteral("T    ") + QStringLiteral("Törölt").leftJustified(21) +
                           QStringLiteral("    0,0   90,0"));
    // When narrow, the name is padded to 24 on its own line, and the next line holds the cost
    // right-aligned in 17 and the price in 7.
    EXPECT_EQ(CostListBody(f.db, {24, true, QString()}).mid(0, 2),
              (QStringList{QStringLiteral("Cappuccino").leftJustified(24),
                           QStringLiteral("28,0").rightJustified(17) + QStringLiteral("  450,0")}));
}
