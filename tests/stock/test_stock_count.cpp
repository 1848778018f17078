/*
 * Covers the stock count. StartStockCount copies each live collector's book stock into its ujdb
 * count. StoreCountedStock sets or clears one count, and ReadStockCount lists the live collectors
 * in a chosen order. ApplyStockCount writes given counts into db after a confirmation. The fixture
 * creates four collectors in unit kg, each with ujdb preset to 99 so an untouched count stays
 * visible, and soft-deletes D. StockCountPrintLines turns CountRow values into a printed list
 * framed by the list header and footer.
 */
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "print/ListFrame.h"
#include "stock/StockCount.h"

#include <gtest/gtest.h>

using Kind = ScriptedDialogs::Kind;

namespace {

// Reads the literal as UTF-8 so accented names and messages compare correctly.
QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// Every collector gets unit 1, kelldb N and ujdb 99; that 99 remains until StartStockCount
// overwrites it.
void addCollector(Database& db, int key, const char* code, const char* name, double stock,
                  const char* deleted = "N") {
    ExecSql(db,
            lit("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, mert, db, ujdb, kelldb, "
                "torolve) VALUES (?, ?, ?, 1, ?, 99, 'N', ?);"),
            {key, lit(code), lit(name), stock, lit(deleted)});
}

// The column name is pasted into the query text, so only fixed column names are passed here; -999
// means no such row.
double field(Database& db, const char* column, int key) {
    return SqlFloat(db, QStringLiteral("SELECT %1 FROM gyujto WHERE gyujto = ?;").arg(lit(column)),
                    -999, {key});
}

// Reduces rows to their codes so that an order can be compared as one list.
QStringList codes(const std::vector<CountRow>& rows) {
    QStringList out;
    for (const CountRow& r : rows)
        out << r.code;
    return out;
}

class StockCount : public ::testing::Test {
protected:
    // Codes and names run in different orders (B/Bor, A/Zsír, C/Alma) with stocks 9, 4 and 12, so
    // sorting by code, name and stock each gives a distinct sequence.
    void SetUp() override {
        ExecSql(f.db, lit("INSERT INTO mert (mert, mert_nev) VALUES (1, 'kg');"));
        addCollector(f.db, 1, "B", "Bor", 9);
        addCollector(f.db, 2, "A", "Zsír", 4);
        addCollector(f.db, 3, "C", "Alma", 12);
        addCollector(f.db, 4, "D", "Régi", 5, "I");
    }
    TestDataFolder f;
};

} // namespace

TEST_F(StockCount, OpeningResetsCountsOfLiveCollectorsAndSorts) {
    ASSERT_TRUE(StartStockCount(f.app));
    const std::vector<CountRow> rows = ReadStockCount(f.db, CountOrder::Code);
    EXPECT_EQ(codes(rows), (QStringList{lit("A"), lit("B"), lit("C")}));
    for (const CountRow& r : rows) {
        ASSERT_TRUE(r.counted.has_value());
        EXPECT_DOUBLE_EQ(*r.counted, r.book);
        EXPECT_EQ(r.unit, lit("kg"));
    }
    EXPECT_DOUBLE_EQ(field(f.db, "ujdb", 4), 99); // soft-deleted: left alone

    // A is counted at 20, above its book stock of 4, and C's count is cleared. In counted order
    // the empty count therefore comes first, then B at 9, then A at 20.
    StoreCountedStock(f.app, 2, 20);
    StoreCountedStock(f.app, 3, std::nullopt);
    // By name the order is Alma, Bor, Zsír; by book stock it is 4, 9, 12.
    const struct {
        CountOrder order;
        QStringList codes;
    } cases[] = {{CountOrder::Name, {lit("C"), lit("B"), lit("A")}},
                 {CountOrder::Book, {lit("A"), lit("B"), lit("C")}},
                 {CountOrder::Counted, {lit("C"), lit("B"), lit("A")}}};
    for (const auto& c : cases)
        EXPECT_EQ(codes(ReadStockCount(f.db, c.order)), c.codes);
}

// Applying writes the typed counts only: a collector counted 7.5 against 9
// gets 7.5; one not counted keeps the sale booked since the count began; a
// cleared count is not given; a collector deleted meanwhile is not changed.
TEST_F(StockCount, ApplyWritesOnlyTheTypedCounts) {
    ASSERT_TRUE(StartStockCount(f.app));
    // C's book stock changes after the count began. C is not in any applied map, so its 11 must
    // survive.
    ExecSql(f.db, lit("UPDATE gyujto SET db = 11 WHERE gyujto = 3;")); // a sale elsewhere
    // Collector 2 is deleted after the count started, so the 1 given for it must not be written.
    ExecSql(f.db, lit("UPDATE gyujto SET torolve = 'I' WHERE gyujto = 2;"));

    // A refused confirmation makes ApplyStockCount return false and write nothing.
    f.ui.confirm(false);
    EXPECT_FALSE(ApplyStockCount(f.app, {{1, 7.5}}));
    EXPECT_DOUBLE_EQ(field(f.db, "db", 1), 9);

    f.ui.confirm(true);
    // The map pairs collector keys with counts. Only key 1 is written, with 7.5 replacing 9.
    ASSERT_TRUE(ApplyStockCount(f.app, {{1, 7.5}, {2, 1}}));
    EXPECT_EQ(f.ui.messages().back().text, lit("A frissítés nem visszavonható. Folytassam?"));
    EXPECT_EQ(f.ui.messages().back().caption, lit("Megerősítés"));
    EXPECT_DOUBLE_EQ(field(f.db, "db", 1), 7.5);
    EXPECT_DOUBLE_EQ(field(f.db, "db", 2), 4);
    EXPECT_DOUBLE_EQ(field(f.db, "db", 3), 11);
    EXPECT_DOUBLE_EQ(field(f.db, "db", 4), 5);

    // Applying with nothing typed changes nothing.
    f.ui.confirm(true);
    ASSERT_TRUE(ApplyStockCount(f.app, {}));
    EXPECT_DOUBLE_EQ(field(f.db, "db", 3), 11);
}

TEST_F(StockCount, ACountBelowZeroOrAbsurdlyLargeIsRefused) {
    ASSERT_TRUE(StartStockCount(f.app));
    // Each of these values falls outside 0 to 1 000 000 and is refused with the same error,
    // leaving ujdb at the 9 copied at start.
    for (double counted : {-1.0, 2e6, 99999999999.0})
        EXPECT_FALSE(StoreCountedStock(f.app, 1, counted)) << counted;
    EXPECT_EQ(f.ui.texts(Kind::Error),
              QStringList(3, lit("A számolt mennyiség 0 és 1 000 000 között lehet.")));
    EXPECT_DOUBLE_EQ(field(f.db, "ujdb", 1), 9);
    // Zero is inside the range and is stored.
    EXPECT_TRUE(StoreCountedStock(f.app, 1, 0.0));
    EXPECT_DOUBLE_EQ(field(f.db, "ujdb", 1), 0);
}

TEST_F(StockCount, PrintoutShowsTheDifferences) {
    // Row fields run key, code, name, unit, book stock, counted. 9 - 7.5 prints as a difference of
    // 1,50, and the uncounted row leaves both the count and the difference blank.
    std::vector<CountRow> rows = {{1, lit("B"), lit("Bor"), lit("kg"), 9, 7.5},
                                  {3, lit("C"), lit("Alma"), lit("kg"), 12, std::nullopt}};
    // The wide layout puts a row on one line; the narrow one puts code and name on one line and
    // the numbers on the next. Each case carries its own width offset.
    const struct {
        bool narrow;
        int offset;
        QStringList body;
    } cases[] = {
        {false,
         -2,
         {lit("kód  név         klt.most új klt  eltér"),
          lit("B    Bor             9,00   7,50   1,50"),
          lit("C    Alma           12,00              ")}},
        {true,
         -18,
         {lit("B    Bor                "), lit("    9,00    7,50    1,50"),
          lit("C    Alma               "), lit("   12,00                ")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.narrow);
        // Both settings are changed before the expected header and footer are built, so they match
        // what StockCountPrintLines builds under the same settings.
        f.app.beall.NarrowReceipt = c.narrow;
        f.app.beall.ReceiptWidthOffset = c.offset;
        QStringList expected;
        AddListHeader(f.app, expected, lit("Készletek módosítása"));
        expected += c.body;
        AddListFooter(f.app, expected);
        EXPECT_EQ(StockCountPrintLines(f.app, rows), expected);
    }
}
