/*
 * Checks the text of the turnover lists (by waiter, by item, by category, storno lines, service
 * charges, discounts and the day reports) against exact expected lines. Each test starts from the
 * fixture's seeded restaurant and eight order lines around one day. It then adds or updates rows
 * with SQL, renders a list and compares the body that follows the list's title. Several tests
 * switch to the narrow receipt and render again, because those lists drop columns and come out 24
 * characters wide instead of 40.
 */
#include "ReportFixture.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "reports/Catalogue.h"
#include "reports/TurnoverLists.h"

#include <gtest/gtest.h>

namespace {

// The day that six of the eight seeded lines fall on; the others sit one day before and one day
// after it and must stay out of one-day periods.
const QDate kDay(2011, 1, 4);

// Builds QStrings from UTF-8 literals, so accented names and titles compare equal to the rendered
// text.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Seeds lines whose sums are easy to check: on kDay Anna 2×500=1000, Béla 1200 on shift 1 plus
// 1200 on shift 2 = 2400, no waiter 500, deleted waiter 7 100, for 4000 in all, while the storno
// line's 3×1200=3600 stays out.
class TurnoverLists : public ::testing::Test {
protected:
    void SetUp() override {
        SeedRestaurant(t);
        AddLine(t, "rendeles", {kDay, 1, 1, 1, 1, 1, 2, 500});
        AddLine(t, "rendeles", {kDay, 1, 2, 2, 2, 2, 1, 1200});
        AddLine(t, "rendeles", {kDay, 1, 2, 0, 2, 1, 1, 500});             // no waiter
        AddLine(t, "rendeles", {kDay, 1, 1, 7, 3, 3, 1, 100});             // waiter deleted
        AddLine(t, "rendeles", {kDay, 1, 1, 1, 1, 2, 3, 1200, "I", "I"});  // storno
        AddLine(t, "rendeles", {kDay.addDays(-1), 1, 1, 1, 9, 1, 4, 500}); // day before
        AddLine(t, "rendeles", {kDay.addDays(1), 1, 1, 1, 9, 1, 4, 500});  // day after
        AddLine(t, "rendeles", {kDay, 2, 1, 2, 10, 2, 1, 1200});           // second shift
    }

    // Both settings are needed for the narrow form; in the expectations it renders 24-character
    // rows in place of 40.
    void narrow() {
        t.app.beall.ReceiptWidthOffset = -18;
        t.app.beall.NarrowReceipt = true;
    }

    TestDataFolder t;
};

// Waiters sort by their shown names, so the deleted waiter's "7. pincér" label comes first. Lines
// on the days before and after are left out even though they are paid.
TEST_F(TurnoverLists, AOneDayPeriodByWaiterCoversExactlyThatDayWithEveryWaiter) {
    const QString title = U("Forgalom pincérek szerint időszakra");
    EXPECT_EQ(ListBody(PeriodListText(t.app, PeriodList::ByWaiter, kDay, kDay), title),
              QStringList({U("         2011.01.04 - 2011.01.04"), "",
                           U("7. pincér (törölt)                   100"),
                           U("Anna                                1000"),
                           U("Béla                                2400"),
                           U("Nincs pincér                         500"), "",
                           U("Össz bevétel                        4000")}));
    narrow();
    EXPECT_EQ(ListBody(PeriodListText(t.app, PeriodList::ByWaiter, kDay, kDay), title),
              QStringList({U(" 2011.01.04 - 2011.01.04"), "", U("7. pincér (tör       100"),
                           U("Anna                1000"), U("Béla                2400"),
                           U("Nincs pincér         500"), "", U("Össz bevétel        4000")}));
}

// Orders 1 and 3 become cash, Béla's order 2 credit and order 10 room. The no-waiter line of order
// 2 keeps no way of paying and still counts as cash, giving cash 100+1000+500=1600.
TEST_F(TurnoverLists, ByWaiterShowsCashCreditAndRoomSalesApart) {
    ExecSql(t.db, "UPDATE rendeles SET fizmod = 'K' WHERE rendeles IN (1, 3);");
    ExecSql(t.db, "UPDATE rendeles SET fizmod = 'H' WHERE rendeles = 2 AND pincer = 2;");
    ExecSql(t.db, "UPDATE rendeles SET fizmod = 'S' WHERE rendeles = 10;");
    // The updates change rows that are already stored, so the summaries are rebuilt before the
    // period list is read.
    SummarizeHistory(t);
    const auto row = [](const char* label, const char* amount) {
        return PadText(U(label), 28) + RightAlign(QString::fromLatin1(amount), 12);
    };
    // A line settled before the way was recorded reads as cash, on the
    // store's cash method.
    EXPECT_EQ(
        ListBody(PeriodListText(t.app, PeriodList::ByWaiter, kDay, kDay),
                 U("Forgalom pincérek szerint időszakra")),
        QStringList({U("         2011.01.04 - 2011.01.04"), "", row("7. pincér (törölt)", "100"),
                     row("  Készpénz", "100"), row("Anna", "1000"), row("  Készpénz", "1000"),
                     row("Béla", "2400"), row("  hitel", "1200"), row("  szobára", "1200"),
                     row("Nincs pincér", "500"), row("  Készpénz", "500"), "",
                     row("Össz bevétel", "4000"), row("  Készpénz", "1600"), row("  hitel", "1200"),
                     row("  szobára", "1200")}));
    // The day's list by waiter (80 mm report and text) splits the same way.
    const QStringList day =
        ListBody(CatalogueReportText(t.app, "qrForgPincer", ReportParams::dayShift(kDay, 1)),
                 U("Forgalom pincérenként"));
    // The day report covers shift 1 only, so it shows Béla's credit 1200, while the room sale of
    // order 10 on shift 2 is missing. Its amount column is 7 wide against 12 in the period list.
    EXPECT_TRUE(day.contains(PadText(U("  hitel"), 28) + RightAlign("1200", 7)))
        << day.join('\n').toStdString();
    EXPECT_FALSE(day.contains(PadText(U("  szobára"), 28) + RightAlign("1200", 7)));
}

// Items group under their category with a "***" heading. For example ETEL is Gulyás 2400 plus
// Kenyér 100 = 2500, which is also the first row of the category list.
TEST_F(TurnoverLists, ItemAndCategoryPeriodsGroupByCategory) {
    EXPECT_EQ(ListBody(PeriodListText(t.app, PeriodList::ByItem, kDay, kDay),
                       U("Forgalom cikkenként időszakra")),
              QStringList({U("         2011.01.04 - 2011.01.04"), "", "*** ETEL",
                           U("201  Gulyás                  2      2400"),
                           U("301  Kenyér                  1       100"), "*** ITAL",
                           U("101  Sör                     3      1500"), "",
                           U("Össz bevétel                        4000")}));
    EXPECT_EQ(ListBody(PeriodListText(t.app, PeriodList::ByCategory, kDay, kDay),
                       U("Forgalom cikk kategóriánként időszakra"))
                  .mid(2, 2),
              QStringList({U("ETEL                                2500"),
                           U("ITAL                                1500")}));
}

// Item 4 has the same code, name and category as the seeded Kenyér, so 1+2 pieces merge into one
// 300 line. Item 5 differs only in category and stays a separate 50 line under ITAL, which raises
// the total to 4000+200+50=4250.
TEST_F(TurnoverLists, ItemsThatShareCodeNameAndCategoryMakeOneLine) {
    ExecSql(t.db,
            "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, kategoria, torolve) "
            "VALUES (4, '301', ?, 100, 'ETEL', 'N'), (5, '301', ?, 50, 'ITAL', 'N');",
            {U("Kenyér"), U("Kenyér")});
    AddLine(t, "rendeles", {kDay, 1, 1, 1, 11, 4, 2, 100});
    AddLine(t, "rendeles", {kDay, 1, 1, 1, 11, 5, 1, 50});
    const auto row = [](const char* code, const char* name, const char* db, const char* amount) {
        return PadText(U(code), 5) + PadText(U(name), 18) + RightAlign(U(db), 7) +
               RightAlign(U(amount), 10);
    };
    const QString title = U("Forgalom cikkenként időszakra");
    EXPECT_EQ(ListBody(PeriodListText(t.app, PeriodList::ByItem, kDay, kDay), title).mid(2),
              QStringList({"*** ETEL", row("201", "Gulyás", "2", "2400"),
                           row("301", "Kenyér", "3", "300"), "*** ITAL",
                           row("101", "Sör", "3", "1500"), row("301", "Kenyér", "1", "50"), "",
                           U("Össz bevétel                        4250")}));
    // The narrow form drops the code and count columns but keeps both Kenyér lines apart.
    narrow();
    const auto line = [](const char* name, const char* amount) {
        return PadText(U(name), 17) + RightAlign(U(amount), 7);
    };
    EXPECT_EQ(ListBody(PeriodListText(t.app, PeriodList::ByItem, kDay, kDay), title).mid(2),
              QStringList({"*** ETEL", line("Gulyás", "2400"), line("Kenyér", "300"), "*** ITAL",
                           line("Sör", "1500"), line("Kenyér", "50"), "",
                           U("Össz bevétel        4250")}));
}

// 3600 is the deleted line's 3×1200; neither the waiter list nor the item list may show it.
TEST_F(TurnoverLists, OnlyTheStornoListShowsDeletedLines) {
    const QString gulyas = U("Gulyás");
    for (PeriodList l : {PeriodList::ByWaiter, PeriodList::ByItem})
        EXPECT_FALSE(PeriodListText(t.app, l, kDay, kDay).join('\n').contains("3600"));
    EXPECT_EQ(ListBody(StornoListText(t.app, kDay, kDay), U("Stornózott sorok")),
              QStringList({U("         2011.01.04 - 2011.01.04"), "",
                           U("01.04 1 Anna            Gulyás         3")}));
    narrow();
    // In the narrow form each storno line wraps into two rows, day and waiter first, then item and
    // count.
    EXPECT_EQ(ListBody(StornoListText(t.app, kDay, kDay), U("Stornózott sorok")).mid(2),
              QStringList({U("01.04 1 Anna           "), U("Gulyás                 3")}));
}

// The order comes from the day first and then the waiter's shown name, not from the numeric waiter
// key.
TEST_F(TurnoverLists, StornoListGoesByDayThenByTheWaitersNamesWhateverTheirKeys) {
    // Keys 0, 2, 1 on the first day and 7, 1 on the next; the names sort
    // "7. pincér (törölt)", Anna, Béla, "Nincs pincér".
    AddLine(t, "rendeles", {kDay, 1, 1, 0, 11, 2, 5, 1200, "I", "I"});
    AddLine(t, "rendeles", {kDay.addDays(1), 1, 1, 7, 12, 2, 6, 1200, "I", "I"});
    AddLine(t, "rendeles", {kDay, 1, 1, 2, 13, 2, 7, 1200, "I", "I"});
    AddLine(t, "rendeles", {kDay.addDays(1), 1, 1, 1, 14, 2, 8, 1200, "I", "I"});
    AddLine(t, "rendeles", {kDay, 1, 1, 1, 15, 2, 9, 1200, "I", "I"});
    const auto line = [](const char* day, const char* waiter, int db) {
        return QString::fromLatin1(day) + QStringLiteral(" 1 ") + PadText(U(waiter), 15) +
               QLatin1Char(' ') + PadText(U("Gulyás"), 12) + RightAlign(db, 4);
    };
    EXPECT_EQ(ListBody(StornoListText(t.app, kDay, kDay.addDays(1)), U("Stornózott sorok")).mid(2),
              QStringList({line("01.04", "Anna", 3), line("01.04", "Anna", 9),
                           line("01.04", "Béla", 7), line("01.04", "Nincs pincér", 5),
                           line("01.05", "7. pincér (törölt)", 6), line("01.05", "Anna", 8)}));
}

// While shift 1 of kDay is not closed, each day list shows one error and no preview, yet
// RunTurnoverList still returns true.
TEST_F(TurnoverLists, DayListsRefuseAShiftThatIsNotClosed) {
    ExecSql(t.db, "INSERT INTO naplezar (nap, muszak, lezarva) VALUES (?, 1, 'N');", {kDay});
    for (const char* action : {"aNyomForgCikk", "aNyomForgPincerReszl", "aKedvOssz2"}) {
        t.ui.clear();
        t.ui.dayAndShift(kDay, 1);
        EXPECT_TRUE(RunTurnoverList(t.app, action));
        EXPECT_EQ(t.ui.texts(ScriptedDialogs::Kind::Error),
                  QStringList{U("Ez a nap még nincs lezárva")})
            << action;
        EXPECT_TRUE(t.ui.previews().empty());
    }
    ExecSql(t.db, "UPDATE naplezar SET lezarva='I';");
    t.ui.clear();
    t.ui.dayAndShift(kDay, 1);
    t.ui.preview(false);
    // Once the shift is closed the detailed list covers shift 1 only: 1000+1200+500+100=2800,
    // which leaves out the shift-2 line.
    RunTurnoverList(t.app, "aNyomForgPincerReszl");
    ASSERT_EQ(t.ui.previews().size(), 1u);
    const QStringList body =
        ListBody(t.ui.previews()[0].lines, U("Forgalom pincérek szerint, részletes"));
    EXPECT_EQ(body.mid(3, 3),
              QStringList({U(" *** 7. pincér (törölt)"), U("TeraKenyér                1     100"),
                           U(" *** Anna")}));
    EXPECT_EQ(body.last(), U("Össz bevétel                      2800"));
    // A cancelled dialog ends silently.
    t.ui.clear();
    // Cancelling the period dialog returns true and shows neither a message nor a preview.
    t.ui.cancel(ScriptedDialogs::Kind::Period);
    EXPECT_TRUE(RunTurnoverList(t.app, "aNyomStorno"));
    EXPECT_TRUE(t.ui.messages().empty());
    EXPECT_TRUE(t.ui.previews().empty());
}

// Anna's 150 and -150 net to zero, so her block has no subtotal row, while Béla's 200 gets one.
// Béla's unpaid 200 line is listed, but the 999 line, flagged like the storno line, is left out.
TEST_F(TurnoverLists, ServiceChargesOfAPeriodSkipTheSubtotalOfAWaiterAtZeroOrLess) {
    AddLine(t, "rendeles", {kDay, 1, 1, 1, 4, 91, 1, 150, "I", "N", U("Szervizdíj 10%")});
    AddLine(t, "rendeles", {kDay, 1, 1, 1, 4, 91, 1, -150, "I", "N", U("Visszaadva")});
    AddLine(t, "rendeles", {kDay, 1, 1, 2, 5, 91, 1, 200, "N", "N", U("Szervizdíj 10%")});
    AddLine(t, "rendeles", {kDay, 1, 1, 2, 5, 91, 1, 999, "I", "I", U("Törölt")});
    EXPECT_EQ(
        ListBody(ServicePeriodText(t.app, kDay, kDay), U("Szervízdíjak összesítése időszakra")),
        QStringList({U("     2011.január.04 - 2011.január.04"), "", "Anna",
                     U("2011.01.04 Szervizdíj 10%       150"),
                     U("2011.01.04 Visszaadva          -150"), U("Béla"),
                     U("2011.01.04 Szervizdíj 10%       200"),
                     U(" *** Összesen                 200"), "", "",
                     U("Össz szervízdíj                 200")}));
}

// These lines go to rendelma, the open day's table. The unpaid -70 is left out, so the total is
// -100-50=-150, and the header names the day and shift 1.
TEST_F(TurnoverLists, DiscountsNowListPerWaiter) {
    const QDate today(2011, 1, 5);
    AddLine(t, "rendelma", {today, 1, 1, 2, 0, 90, 1, -50, "I", "N", U("Törzsvendég")});
    AddLine(t, "rendelma", {today, 1, 1, 1, 0, 90, 1, -100, "I", "N", U("Kedvezmény 10%")});
    AddLine(t, "rendelma", {today, 1, 1, 1, 0, 90, 1, -70, "N", "N", U("Még nem fizetett")});
    EXPECT_EQ(
        ListBody(ChargesNowText(t.app, ChargeKind::Discount), U("Kedvezmények összesítése most")),
        QStringList({U("             2011.január.05"), U("                1. műszak"), "", "Anna",
                     U(" Kedvezmény 10%                -100"), U("Béla"),
                     U(" Törzsvendég                    -50"), "",
                     U("Össz kedvezmény                -150")}));
}

// With the day marked closed, each "now" report prints the period list for 2011-01-05. That sum is
// the 2×500 added here plus the seeded 4×500 line of the day after kDay, which is the same date,
// giving 3000.
TEST_F(TurnoverLists, CurrentReportsPrintThePeriodListOnceTheOpenShiftIsClosed) {
    AddLine(t, "rendeles", {QDate(2011, 1, 5), 1, 1, 1, 1, 1, 2, 500});
    t.app.state.DayClosed = true;
    struct Case {
        const char* report;
        const char* title;
    };
    for (const Case& c : {Case{"qrForgPincerMost", "Forgalom pincérek szerint időszakra"},
                          Case{"qrForgKatMost", "Forgalom cikk kategóriánként időszakra"},
                          Case{"qrForgKatMost2", "Forgalom cikkenként időszakra"}}) {
        t.ui.clear();
        t.ui.preview(false);
        RunCatalogueReport(t.app, c.report);
        ASSERT_EQ(t.ui.previews().size(), 1u) << c.report;
        const QStringList body = ListBody(t.ui.previews()[0].lines, U(c.title));
        ASSERT_FALSE(body.isEmpty()) << c.report;
        EXPECT_EQ(body[0].trimmed(), "2011.01.05 - 2011.01.05") << c.report;
        // Every paid line of the open day, the one from SetUp too.
        EXPECT_TRUE(body.last().endsWith(" 3000")) << c.report;
    }
}

} // namespace
