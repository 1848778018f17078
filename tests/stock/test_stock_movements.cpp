/*
 * Covers stock movement documents: receipts of type B and write-offs of type S. The tests create
 * them with a per-type document number and add, edit and delete lines through scripted picker and
 * number answers. They also post movements into collector stock and last purchase price, cancel
 * them and print them. Posting and cancelling are exercised against missing rights, stock going
 * below zero, a second workstation on the same store, a failed write and two threads at once. The
 * fixture supplies collectors 1 to 3 with stock and price and sets jog.rendszergazda; the helpers
 * read stock, price and lines back from the database.
 */
#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/SqlHelpers.h"
#include "print/ListFrame.h"
#include "stock/StockMovements.h"

#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using Kind = ScriptedDialogs::Kind;

namespace {

QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// Collectors here have kelldb I, so their stock moves when a movement posts; their code is G<key>.
void addCollector(Database& db, int key, const char* name, double stock, double price,
                  const char* deleted = "N") {
    ExecSql(db,
            lit("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, db, ar, kelldb, torolve) "
                "VALUES (?, ?, ?, ?, ?, 'I', ?);"),
            {key, QStringLiteral("G%1").arg(key), lit(name), stock, price, lit(deleted)});
}

// -999 marks a collector that has no row.
double stockOf(Database& db, int key) {
    return SqlFloat(db, lit("SELECT db FROM gyujto WHERE gyujto = ?;"), -999, {key});
}

double priceOf(Database& db, int key) {
    return SqlFloat(db, lit("SELECT ar FROM gyujto WHERE gyujto = ?;"), -999, {key});
}

// One movement line as scripted: collector key, quantity and unit price.
struct Line {
    int gyujto;
    double quantity;
    double price;
};

// Adds the lines through the flow as the user would answer its questions.
void addLines(TestDataFolder& f, int key, const std::vector<Line>& lines) {
    for (const Line& l : lines) {
        f.ui.pick(PickList::Collector, l.gyujto, {}, 111); // the proposed price is typed over
        // The quantity and price answer the two number questions that AddMovementLine asks after
        // the picker, in that order.
        f.ui.number(l.quantity);
        f.ui.number(l.price);
        // A failing ASSERT only leaves this helper; the calling test keeps running.
        ASSERT_GT(AddMovementLine(f.app, key), 0);
    }
    // Every queued answer was used, so no line asked fewer questions than were scripted.
    ASSERT_TRUE(f.ui.allAnswered());
}

// "1:G1 2x300" for every line, in order.
QStringList linesOf(Database& db, int key) {
    QStringList out;
    // sor is the line number, gyujto the collector, and db and ar the quantity and price. Doubles
    // print without trailing zeros, e.g. 2.5x300.
    const ListRows r = ReadMovementLines(db, key);
    for (int i = 0; i < r.size(); ++i)
        out << QStringLiteral("%1:%2 %3x%4")
                   .arg(r.value(i, lit("sor")).toInt())
                   .arg(r.value(i, lit("gyujto")).toInt())
                   .arg(r.value(i, lit("db")).toDouble())
                   .arg(r.value(i, lit("ar")).toDouble());
    return out;
}

// A three-line receipt of the collectors 1, 2 and 3, unposted.
int threeLineReceipt(TestDataFolder& f) {
    const int key = CreateReceipt(f.app, QDate(2011, 1, 4), lit("Nagyker Kft."));
    // Total is 2 x 300 + 1 x 450 + 4 x 10 = 1090.
    addLines(f, key, {{1, 2, 300}, {2, 1, 450}, {3, 4, 10}});
    return key;
}

class StockMovements : public ::testing::Test {
protected:
    void SetUp() override {
        addCollector(f.db, 1, "Liszt", 10, 250);
        addCollector(f.db, 2, "Cukor", 5, 400);
        addCollector(f.db, 3, "Só", 1, 80);
        // With jog.rendszergazda set, posting and cancelling pass the rights check in every test
        // that does not change it.
        f.app.jog.rendszergazda = true;
    }
    TestDataFolder f;
};

} // namespace

TEST_F(StockMovements, DocumentNumbersCountPerTypeAndKeysOverAll) {
    // Before any movement exists, the first receipt number is 1.
    EXPECT_EQ(NextDocumentNumber(f.db, kReceiptType), 1);
    const int r1 = CreateReceipt(f.app, QDate(2011, 1, 3), lit("Nagyker Kft."));
    const int w1 = CreateWriteOff(f.app);
    const int r2 = CreateReceipt(f.app, QDate(2011, 1, 5), QString());
    // Numbers count separately per type. The write-off gets 1 even though a receipt came first,
    // while the second receipt gets 2.
    const struct {
        int key;
        const char* type;
        int number;
        QDate date;
        const char* supplier;
    } cases[] = {{r1, "B", 1, QDate(2011, 1, 3), "Nagyker Kft."},
                 {w1, "S", 1, QDate(2011, 1, 5), ""}, // a write-off is dated today
                 {r2, "B", 2, QDate(2011, 1, 5), ""}};
    std::set<int> keys;
    for (const auto& c : cases) {
        const MovementHeader h = ReadMovement(f.db, c.key);
        keys.insert(h.key);
        EXPECT_EQ(h.type, lit(c.type));
        // DocumentNumberText pads to five digits, so number 1 prints as 00001.
        EXPECT_EQ(DocumentNumberText(h.number), QStringLiteral("0000%1").arg(c.number));
        EXPECT_EQ(h.date, c.date);
        EXPECT_EQ(h.supplier, lit(c.supplier));
        EXPECT_FALSE(h.posted);
        EXPECT_FALSE(h.cancelled);
        EXPECT_DOUBLE_EQ(h.total, 0);
    }
    // Keys come from one sequence shared by both types, so the three documents have three distinct
    // keys.
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(NextDocumentNumber(f.db, kWriteOffType), 2);
    // Only the non-empty supplier is listed.
    EXPECT_EQ(SupplierNames(f.db), QStringList{lit("Nagyker Kft.")});

    // The header stays editable, posted or not; the supplier is cut to its column.
    ASSERT_TRUE(PostMovement(f.app, r1));
    // 60 characters go in and the first 50 are stored.
    ASSERT_TRUE(UpdateMovementHeader(f.app, r1, QDate(2011, 1, 2), QString(60, QLatin1Char('x'))));
    EXPECT_EQ(ReadMovement(f.db, r1).date, QDate(2011, 1, 2));
    EXPECT_EQ(ReadMovement(f.db, r1).supplier, QString(50, QLatin1Char('x')));
}

TEST_F(StockMovements, ReceiptPostsQuantitiesAndLastPurchasePrices) {
    const int key = CreateReceipt(f.app, QDate(2011, 1, 4), lit("Nagyker Kft."));
    addLines(f, key, {{1, 2, 300}, {2, 1, 450}});
    // 1050 = 2 x 300 + 1 x 450, kept up to date on the header as lines are added.
    EXPECT_DOUBLE_EQ(ReadMovement(f.db, key).total, 1050);
    // Nothing moves before posting.
    EXPECT_DOUBLE_EQ(stockOf(f.db, 1), 10);

    ASSERT_TRUE(PostMovement(f.app, key));
    EXPECT_TRUE(ReadMovement(f.db, key).posted);
    // Posting a receipt adds each quantity and sets the collector's price to the line price: 10 +
    // 2 = 12, at 300.
    EXPECT_DOUBLE_EQ(stockOf(f.db, 1), 12);
    EXPECT_DOUBLE_EQ(priceOf(f.db, 1), 300);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 2), 6);
    EXPECT_DOUBLE_EQ(priceOf(f.db, 2), 450);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 3), 1); // not on the receipt
    // No stock goes below zero, so no question or message appears.
    EXPECT_TRUE(f.ui.messages().empty());
}

TEST_F(StockMovements, SameCollectorTwiceAddsBothAndTheLastPriceWins) {
    const int key = CreateReceipt(f.app, QDate(2011, 1, 4), QString());
    addLines(f, key, {{1, 2, 300}, {1, 1.5, 320}});
    ASSERT_TRUE(PostMovement(f.app, key));
    // 10 + 2 + 1.5 = 13.5; the price comes from the later line, 320.
    EXPECT_DOUBLE_EQ(stockOf(f.db, 1), 13.5);
    EXPECT_DOUBLE_EQ(priceOf(f.db, 1), 320);
}

TEST_F(StockMovements, WriteOffSubtractsAndItsCancellationPutsBack) {
    const int key = CreateWriteOff(f.app);
    addLines(f, key, {{2, 3, 400}});
    ASSERT_TRUE(PostMovement(f.app, key));
    // A write-off subtracts: 5 - 3 = 2.
    EXPECT_DOUBLE_EQ(stockOf(f.db, 2), 2);
    EXPECT_DOUBLE_EQ(priceOf(f.db, 2), 400);

    f.ui.confirm(true);
    ASSERT_TRUE(CancelMovement(f.app, key));
    // Cancelling reverses the quantity back to 5. The header stays posted and is also marked
    // cancelled.
    EXPECT_DOUBLE_EQ(stockOf(f.db, 2), 5);
    const MovementHeader h = ReadMovement(f.db, key);
    EXPECT_TRUE(h.posted);
    EXPECT_TRUE(h.cancelled);
}

TEST_F(StockMovements, CancelledReceiptTakesQuantitiesOffAndKeepsItsPrices) {
    const int key = CreateReceipt(f.app, QDate(2011, 1, 4), QString());
    addLines(f, key, {{1, 2, 300}, {2, 1, 450}});
    ASSERT_TRUE(PostMovement(f.app, key));

    // "Nem" changes nothing.
    f.ui.confirm(false);
    EXPECT_FALSE(CancelMovement(f.app, key));
    EXPECT_FALSE(ReadMovement(f.db, key).cancelled);

    f.ui.confirm(true);
    ASSERT_TRUE(CancelMovement(f.app, key));
    EXPECT_EQ(f.ui.messages().back().text, lit("Valóban sztornózzam a bevétet?"));
    // The quantities return to 10 and 5, but the prices stay at the posted 300 and 450 rather than
    // the earlier 250 and 400.
    EXPECT_DOUBLE_EQ(stockOf(f.db, 1), 10);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 2), 5);
    EXPECT_DOUBLE_EQ(priceOf(f.db, 1), 300);
    EXPECT_DOUBLE_EQ(priceOf(f.db, 2), 450);
}

// Collectors deleted (softly or for good) after the line was entered are
// skipped by posting and by cancelling.
TEST_F(StockMovements, DeletedCollectorsAreSkipped) {
    // Collector 4 is soft-deleted before the lines are entered, yet the scripted picker still
    // returns it.
    addCollector(f.db, 4, "Régi", 7, 50, "I");
    const int key = CreateReceipt(f.app, QDate(2011, 1, 4), QString());
    addLines(f, key, {{1, 1, 300}, {4, 2, 60}, {3, 5, 90}});
    // Collector 3 is removed for good after its line already exists.
    ExecSql(f.db, lit("DELETE FROM gyujto WHERE gyujto = 3;"));
    ASSERT_TRUE(PostMovement(f.app, key));
    // Only collector 1 moves, 10 + 1 = 11; collector 4 keeps stock 7 and price 50 instead of
    // taking the line's 60.
    EXPECT_DOUBLE_EQ(stockOf(f.db, 1), 11);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 4), 7);
    EXPECT_DOUBLE_EQ(priceOf(f.db, 4), 50);
    f.ui.confirm(true);
    ASSERT_TRUE(CancelMovement(f.app, key));
    EXPECT_DOUBLE_EQ(stockOf(f.db, 1), 10);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 4), 7);
}

// Posting and cancelling change the stock, so they need the stock right (a
// stock keeper's, not the administrator's); a change that takes a collector
// below zero is shown and asked first.
TEST_F(StockMovements, PostingNeedsTheStockRightAndAsksBeforeNegativeStock) {
    const int key = CreateWriteOff(f.app);
    addLines(f, key, {{2, 7, 400}, {1, 1, 250}});
    // Without either right, posting and cancelling are both refused with the same error, and
    // nothing is posted.
    f.app.jog.rendszergazda = false;
    f.app.jog.torzsszerkeszt = false;
    EXPECT_FALSE(PostMovement(f.app, key));
    EXPECT_FALSE(CancelMovement(f.app, key));
    EXPECT_EQ(f.ui.texts(Kind::Error), QStringList(2, lit("Nincs jogosultság a művelethez.")));
    EXPECT_FALSE(ReadMovement(f.db, key).posted);

    f.app.jog.torzsszerkeszt = true; // the stock keeper
    f.ui.clear();
    f.ui.confirm(false);
    // Cukor would go 5 - 7 = -2 and is named in the question; Liszt goes 10 - 1 = 9 and is not.
    // Answering no leaves the movement unposted.
    EXPECT_FALSE(PostMovement(f.app, key));
    ASSERT_EQ(f.ui.texts(Kind::Confirm).size(), 1u);
    const QString question = f.ui.texts(Kind::Confirm)[0];
    EXPECT_TRUE(question.contains(lit("Cukor: 5 → -2"))) << question.toStdString();
    EXPECT_FALSE(question.contains(lit("Liszt"))) << "only the collectors going below zero";
    EXPECT_DOUBLE_EQ(stockOf(f.db, 2), 5);
    EXPECT_FALSE(ReadMovement(f.db, key).posted);
    f.ui.confirm(true);
    ASSERT_TRUE(PostMovement(f.app, key));
    EXPECT_DOUBLE_EQ(stockOf(f.db, 2), -2);

    // Cancelling a receipt whose goods were used meanwhile asks the same way.
    const int receipt = CreateReceipt(f.app, QDate(2011, 1, 4), QString());
    addLines(f, receipt, {{3, 4, 80}});
    // Só rises 1 + 4 = 5, so posting asks nothing.
    ASSERT_TRUE(PostMovement(f.app, receipt)); // no question: nothing goes below zero
    // With stock now at 2, cancelling the receipt's 4 would leave -2.
    ExecSql(f.db, lit("UPDATE gyujto SET db = 2 WHERE gyujto = 3;"));
    f.ui.confirm(true);  // "Valóban sztornózzam a bevétet?"
    f.ui.confirm(false); // the negative stock
    // The first answer passes the cancel question and the second refuses the negative stock, so
    // nothing changes and both answers are used.
    EXPECT_FALSE(CancelMovement(f.app, receipt));
    EXPECT_DOUBLE_EQ(stockOf(f.db, 3), 2);
    EXPECT_FALSE(ReadMovement(f.db, receipt).cancelled);
    EXPECT_TRUE(f.ui.allAnswered());
}

TEST_F(StockMovements, QuantitiesAndPricesOutOfRangeAreAskedAgain) {
    const int key = CreateReceipt(f.app, QDate(2011, 1, 4), QString());
    // Answers are consumed in order: four refused quantities, then 2.5, then two refused prices,
    // then 300.
    f.ui.pick(PickList::Collector, 1, {}, 250);
    for (double q : {0.0, -3.0, 2e6, 99999999999.0})
        f.ui.number(q);
    f.ui.number(2.5);
    f.ui.number(-1);
    f.ui.number(1e9);
    f.ui.number(300);
    ASSERT_GT(AddMovementLine(f.app, key), 0);
    const QStringList errors = f.ui.texts(Kind::Error);
    // Four quantity errors and two price errors. 0 and -3 are not above zero, and 2e6 and
    // 99999999999 exceed 1 000 000; -1 is below 0 and 1e9 exceeds 10 000 000.
    ASSERT_EQ(errors.size(), 6);
    EXPECT_EQ(errors[0], lit("A mennyiség 0-nál nagyobb, legfeljebb 1 000 000 lehet."));
    EXPECT_EQ(errors[5], lit("Az ár 0 és 10 000 000 között lehet."));
    EXPECT_EQ(linesOf(f.db, key), QStringList{"1:1 2.5x300"});
    EXPECT_TRUE(f.ui.allAnswered());
}

TEST_F(StockMovements, LineChangesRecomputeTheTotalAndRenumber) {
    const int key = threeLineReceipt(f);
    EXPECT_DOUBLE_EQ(ReadMovement(f.db, key).total, 1090);

    ASSERT_TRUE(DeleteMovementLine(f.app, key, 2));
    EXPECT_EQ(linesOf(f.db, key), (QStringList{lit("1:1 2x300"), lit("2:3 4x10")}));
    EXPECT_DOUBLE_EQ(ReadMovement(f.db, key).total, 640);

    // Editing opens the picker on the line's collector and proposes its values.
    f.ui.pick(PickList::Collector, 2);
    f.ui.number(3);
    f.ui.number(12.5);
    ASSERT_TRUE(EditMovementLine(f.app, key, 2));
    // The third question from the end is the picker; its prompt carries the line's current
    // collector key, 3.
    EXPECT_EQ(f.ui.asked()[f.ui.asked().size() - 3].prompt, lit("3"));
    EXPECT_EQ(linesOf(f.db, key), (QStringList{lit("1:1 2x300"), lit("2:2 3x12.5")}));
    EXPECT_DOUBLE_EQ(ReadMovement(f.db, key).total, 637.5);

    // The next new line follows the last one.
    addLines(f, key, {{3, 1, 1}});
    // With two lines left, the new line is numbered 3.
    EXPECT_EQ(linesOf(f.db, key).last(), lit("3:3 1x1"));

    ASSERT_TRUE(DeleteMovementLine(f.app, key, 1));
    ASSERT_TRUE(DeleteMovementLine(f.app, key, 1));
    ASSERT_TRUE(DeleteMovementLine(f.app, key, 1));
    EXPECT_TRUE(linesOf(f.db, key).isEmpty());
    EXPECT_DOUBLE_EQ(ReadMovement(f.db, key).total, 0);
}

// A cancelled picker or dialog stops the new line without a change.
TEST_F(StockMovements, CancelledQuestionsAddNoLine) {
    const int key = CreateReceipt(f.app, QDate(2011, 1, 4), QString());
    const int stopAt[] = {0, 1, 2};
    for (int stop : stopAt) {
        SCOPED_TRACE(stop);
        // stop 0 cancels the picker, 1 cancels the quantity question, and 2 cancels the price
        // question after a quantity was given.
        if (stop == 0) {
            // Answering the picker with -1 cancels it.
            f.ui.pick(PickList::Collector, -1);
        } else {
            f.ui.pick(PickList::Collector, 1, {}, 250);
            if (stop == 1) {
                f.ui.cancel(Kind::Number);
            } else {
                f.ui.number(2);
                f.ui.cancel(Kind::Number);
            }
        }
        // Each cancelled attempt returns -1 and uses every answer queued for it.
        EXPECT_EQ(AddMovementLine(f.app, key), -1);
        EXPECT_TRUE(f.ui.allAnswered());
    }
    EXPECT_TRUE(linesOf(f.db, key).isEmpty());

    // The questions and what they propose: quantity 1, the collector's price.
    f.ui.clear();
    f.ui.pick(PickList::Collector, 1, {}, 250);
    f.ui.number(2);
    f.ui.number(260);
    // No earlier attempt left a line, so this one returns 1.
    ASSERT_EQ(AddMovementLine(f.app, key), 1);
    // Exactly three questions are asked, picker, quantity and price, with the captions and prompts
    // checked below.
    ASSERT_EQ(f.ui.asked().size(), 3u);
    EXPECT_EQ(f.ui.asked()[0].caption, lit("PickCollector"));
    EXPECT_EQ(f.ui.asked()[1].caption, lit("Mennyiség"));
    EXPECT_EQ(f.ui.asked()[1].prompt, lit("Adja meg a mennyiséget!"));
    EXPECT_EQ(f.ui.asked()[2].caption, lit("Ár"));
    EXPECT_EQ(f.ui.asked()[2].prompt, lit("Adja meg az árat"));

    // AskAnotherLine returns the yes answer given to its question.
    f.ui.confirm(true);
    EXPECT_TRUE(AskAnotherLine(f.app));
    EXPECT_EQ(f.ui.messages().back().caption, lit("Kérdés"));
    EXPECT_EQ(f.ui.messages().back().text, lit("Van még új sor?"));
}

// Two workstations show the same movement: the second posting, the second
// cancellation and a line change after posting are refused, and the stock
// moves once.
TEST_F(StockMovements, SecondWorkstationIsRefused) {
    const int key = threeLineReceipt(f);
    // A second connection to the same store, sharing the scripted dialogs, acts as the other
    // workstation.
    Database db2;
    OpenDataFolder(db2, f.store());
    AppContext app2(db2, f.ui);
    app2.jog.rendszergazda = true;

    ASSERT_TRUE(PostMovement(f.app, key));
    // The second posting is refused with a warning, and the stock rises only once, to 12.
    EXPECT_FALSE(PostMovement(app2, key));
    EXPECT_EQ(f.ui.texts(Kind::Warning),
              QStringList{lit("A mozgást közben egy másik munkaállomáson már lekönyvelték.")});
    EXPECT_DOUBLE_EQ(stockOf(f.db, 1), 12);

    f.ui.clear();
    f.ui.pick(PickList::Collector, 1, {}, 250);
    f.ui.number(1);
    f.ui.number(1);
    // After posting, adding and deleting lines from the second workstation are both refused, each
    // with a warning, and the three lines remain.
    EXPECT_EQ(AddMovementLine(app2, key), -1);
    EXPECT_FALSE(DeleteMovementLine(app2, key, 1));
    EXPECT_EQ(f.ui.texts(Kind::Warning).size(), 2u);
    EXPECT_EQ(linesOf(f.db, key).size(), 3);

    f.ui.clear();
    // Two yes answers are queued, one for each cancel attempt.
    f.ui.confirm(true);
    f.ui.confirm(true);
    ASSERT_TRUE(CancelMovement(f.app, key));
    // The second cancellation is refused, and the stock drops only once, back to 10.
    EXPECT_FALSE(CancelMovement(app2, key));
    EXPECT_EQ(f.ui.texts(Kind::Warning),
              QStringList{lit("A mozgást közben egy másik munkaállomáson már sztornózták.")});
    EXPECT_DOUBLE_EQ(stockOf(f.db, 1), 10);
}

// The posting fails after the stock has been raised (the purchase price
// cannot be written): the whole posting is undone.
TEST_F(StockMovements, FailedPostingChangesNothing) {
    const int key = threeLineReceipt(f);
    // Renaming ar makes the price write fail after the stock has been raised; the column is
    // renamed back before the results are read.
    ExecSql(f.db, lit("ALTER TABLE gyujto RENAME COLUMN ar TO ar_regi;"));
    EXPECT_FALSE(PostMovement(f.app, key));
    ExecSql(f.db, lit("ALTER TABLE gyujto RENAME COLUMN ar_regi TO ar;"));

    // There is one error, starting with the fixed text. The stock and price checks show that every
    // change was rolled back.
    ASSERT_EQ(f.ui.texts(Kind::Error).size(), 1u);
    EXPECT_TRUE(f.ui.texts(Kind::Error)[0].startsWith(
        lit("A könyvelés nem sikerült, a készletek nem változtak.")));
    EXPECT_FALSE(ReadMovement(f.db, key).posted);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 1), 10);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 2), 5);
    EXPECT_DOUBLE_EQ(priceOf(f.db, 1), 250);

    // Once the store is whole again the same movement posts.
    EXPECT_TRUE(PostMovement(f.app, key));
    // 10 + 2 = 12, the same as an undisturbed posting.
    EXPECT_DOUBLE_EQ(stockOf(f.db, 1), 12);
}

TEST_F(StockMovements, PrintoutWideAndNarrow) {
    const int key = CreateReceipt(f.app, QDate(2011, 1, 4), lit("Nagyker Kft."));
    addLines(f, key, {{1, 2, 300}, {2, 1.5, 450}});

    // Not before posting.
    PrintMovement(f.app, key);
    EXPECT_TRUE(f.ui.previews().empty());
    ASSERT_TRUE(PostMovement(f.app, key));

    // Wide rows put line number, name, quantity, price and amount on one line; narrow rows split
    // the name and the numbers over two. Amounts: 2 x 300 = 600, 1.5 x 450 = 675, total 1275, with
    // quantities printed using a decimal comma.
    const struct {
        bool narrow;
        int offset;
        QStringList body;
    } cases[] = {
        {false,
         -2,
         {lit("bizonylat:  00001    dátum:  2011.01.04"), lit("ügyfél: Nagyker Kft."), QString(),
          lit("01 Liszt                  2   300    600"),
          lit("02 Cukor                1,5   450    675"), QString(),
          lit("Összesen:                           1275")}},
        {true,
         -18,
         {lit("bizonylat:  00001    dátum:  2011.01.04"), lit("ügyfél: Nagyker Kft."), QString(),
          lit("01 Liszt             "), lit("       2     300     600"),
          lit("02 Cukor             "), lit("     1,5     450     675"), QString(),
          lit("Összesen:           1275")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.narrow);
        // Each case sets both settings before the expected frame is built, so the header and
        // footer match.
        f.app.beall.NarrowReceipt = c.narrow;
        f.app.beall.ReceiptWidthOffset = c.offset;
        QStringList expected;
        AddListHeader(f.app, expected, lit("Bevétjegy"));
        expected += c.body;
        AddListFooter(f.app, expected);
        EXPECT_EQ(MovementPrintLines(f.app, key), expected);
    }

    // A write-off has its own title and no supplier line; printing goes
    // through the preview.
    const int w = CreateWriteOff(f.app);
    addLines(f, w, {{3, 1, 80}});
    ASSERT_TRUE(PostMovement(f.app, w));
    // The preview answer is queued as false before printing.
    f.ui.preview(false);
    PrintMovement(f.app, w);
    ASSERT_EQ(f.ui.previews().size(), 1u);
    const QStringList printed = f.ui.previews()[0].lines;
    // The write-off title appears right-justified to 17 characters.
    EXPECT_TRUE(printed.contains(lit("Selejtezés").rightJustified(12 + 5)));
    EXPECT_FALSE(printed.join(QLatin1Char('\n')).contains(lit("ügyfél")));
}

// Two workstations writing movements at the same moment never get the same
// key or the same document number of a type.
TEST(StockMovementNumbers, TwoWorkstationsAtOnceNeverShareANumber) {
    TestDataFolder f;
    const QString store = f.store();
    // Each thread opens its own connection and dialogs on the shared store and creates 15
    // movements: receipts at even i and write-offs at odd i, so 8 and 7 per thread.
    const auto work = [&store] {
        Database db;
        OpenDataFolder(db, store);
        ScriptedDialogs ui;
        AppContext app(db, ui);
        for (int i = 0; i < 15; ++i) {
            const int key = i % 2 ? CreateWriteOff(app) : CreateReceipt(app, QDate(2011, 1, 5), {});
            EXPECT_GT(key, 0);
        }
        // Creating the movements shows no message on either thread.
        EXPECT_TRUE(ui.messages().empty());
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    // Two threads give 30 distinct keys: 16 receipts and 14 write-offs.
    EXPECT_EQ(SqlInt(f.db, lit("SELECT COUNT(DISTINCT mozgas) FROM mozgas;"), 0), 30);
    const struct {
        const char* type;
        int count;
    } cases[] = {{"B", 16}, {"S", 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The distinct count and the maximum both equal the count, so each type's numbers run from
        // 1 to n with no repeat and no gap.
        EXPECT_EQ(SqlInt(f.db, lit("SELECT COUNT(DISTINCT mozgaz) FROM mozgas WHERE prntip = ?;"),
                         0, {lit(c.type)}),
                  c.count);
        EXPECT_EQ(
            SqlInt(f.db, lit("SELECT MAX(mozgaz) FROM mozgas WHERE prntip = ?;"), 0, {lit(c.type)}),
            c.count);
    }
}

// Two workstations post the same receipt at the same moment: one posts it,
// the other is told it was done, and the stock rises once.
TEST(StockMovementNumbers, TwoWorkstationsPostingAtOnceMoveTheStockOnce) {
    TestDataFolder f;
    addCollector(f.db, 1, "Liszt", 10, 250);
    const int key = CreateReceipt(f.app, QDate(2011, 1, 4), QString());
    addLines(f, key, {{1, 2, 300}});
    const QString store = f.store();
    // Atomic because both threads add to these counters.
    std::atomic<int> posted{0};
    std::atomic<int> told{0};
    const auto work = [&] {
        Database db;
        OpenDataFolder(db, store);
        ScriptedDialogs ui;
        AppContext app(db, ui);
        app.jog.rendszergazda = true;
        // Both threads post the same key; exactly one of them must succeed.
        posted += PostMovement(app, key) ? 1 : 0;
        told += int(ui.texts(Kind::Warning).size());
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    // One success, one warning for the other thread, and stock 10 + 2 = 12.
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(told, 1);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 1), 12);
}
