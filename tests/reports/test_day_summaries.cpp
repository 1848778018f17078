#include "ReportFixture.h"
#include "core/DaySummary.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "reports/Catalogue.h"
#include "reports/RevenueShare.h"
#include "reports/TurnoverLists.h"
#include "service/DayCycle.h"

#include <gtest/gtest.h>
#include <random>

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

const QDate kEarliest(2010, 11, 20);
const QDate kFirst(2011, 1, 1);
const QDate kOpen(2011, 1, 5); // the open day of the fixture
constexpr int kLines = 1200;
constexpr int kOpenLines = 60;

// Closed days of two shifts from 2010.11.20 to 2011.01.04 (the end of one
// month, a whole month and the start of the next) and an open day, drawn
// from a fixed seed: paid, unpaid and deleted lines, every way of paying and
// none, waiters 0 and 7 (deleted), an item without a master row, discounts
// below zero and half forints.
class DaySummaries : public ::testing::Test {
protected:
    void SetUp() override {
        SeedRestaurant(t);
        ExecSql(t.db, "INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, torolve) VALUES (1, "
                      "'G1', 'Csapolt', 'N'), (2, 'G2', 'Hús', 'N');");
        ExecSql(t.db, "INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (1, 1, 0.5), (2, 2, "
                      "0.2), (3, 2, 1);");
        std::mt19937 rng(2011);
        const auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        const int items[] = {1, 2, 3, 55, 90, 91};
        const int waiters[] = {0, 1, 2, 7};
        const QVariant ways[] = {U("K"), U("H"), U("S"), U(""), QVariant()};
        for (int i = 0; i < kLines; ++i) {
            const bool open = i >= kLines - kOpenLines;
            const QDate day = open ? kOpen : kEarliest.addDays(pick(kEarliest.daysTo(kOpen)));
            const int item = items[pick(6)];
            const double price = item == 90 ? -150 : item == 55 ? 99.5 : 100 * (1 + pick(12));
            const bool deleted = pick(20) == 0;
            const bool paid = open ? pick(3) > 0 : pick(30) > 0;
            ExecSql(t.db,
                    QStringLiteral("INSERT INTO %1 (datum, muszak, asztal, pincer, rendeles, "
                                   "cikkazon, db, ar, fizetve, nyomtatva, torolve, fizmod) VALUES "
                                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, 'I', ?, ?);")
                        .arg(open ? U("rendelma") : U("rendeles")),
                    {day, 1 + pick(2), 1 + pick(2), waiters[pick(4)], i / 3, item, 1 + pick(4),
                     price, paid ? U("I") : U("N"), deleted ? U("I") : U("N"),
                     paid ? ways[pick(5)] : QVariant()});
        }
        ExecSql(t.db, "INSERT INTO naplezar (nap, muszak, lezarva) VALUES (?, 1, 'N');", {kOpen});
        SummarizeHistory(t);
    }

    TestDataFolder t;
};

TEST_F(DaySummaries, TheListsReadTheSameFromTheSummariesAsFromEveryLine) {
    ASSERT_LT(SqlInt(t.db, "SELECT COUNT(*) FROM napforgalom WHERE szempont = 'C';", 0),
              SqlInt(t.db, "SELECT COUNT(*) FROM rendeles;", 0))
        << "the summaries hold fewer rows than the lines";
    struct Period {
        QDate from, to;
    };
    // Single days, days of one month, whole months alone and with days before
    // and after them.
    const Period periods[] = {{kFirst, kOpen},
                              {kFirst.addDays(1), kFirst.addDays(1)},
                              {kFirst.addDays(2), kFirst.addDays(3)},
                              {kEarliest, kOpen},
                              {QDate(2010, 12, 1), QDate(2010, 12, 31)},
                              {QDate(2010, 11, 25), QDate(2010, 12, 31)},
                              {QDate(2010, 12, 1), QDate(2011, 1, 3)},
                              {QDate(2010, 11, 1), QDate(2011, 1, 31)}};
    for (bool narrow : {false, true}) {
        t.app.beall.NarrowReceipt = narrow;
        for (const Period& p : periods) {
            for (PeriodList list :
                 {PeriodList::ByWaiter, PeriodList::ByItem, PeriodList::ByCategory}) {
                const QStringList summed = PeriodListText(t.app, list, p.from, p.to);
                EXPECT_EQ(summed,
                          PeriodListText(t.app, list, p.from, p.to, TurnoverSource::History))
                    << p.from.toString().toStdString() << " " << int(list) << " " << narrow;
                EXPECT_GT(summed.size(), 12);
            }
            ReportParams summedParams = ReportParams::period(p.from, p.to);
            ReportParams linesParams = summedParams;
            linesParams.source = TurnoverSource::History;
            EXPECT_EQ(CatalogueReportText(t.app, "qrAlapanyagFogy", summedParams),
                      CatalogueReportText(t.app, "qrAlapanyagFogy", linesParams));
            const auto summed = RevenueByCategory(t.db, p.from, p.to);
            const auto lines = RevenueByCategory(t.db, p.from, p.to, TurnoverSource::History);
            ASSERT_EQ(summed.size(), lines.size());
            for (size_t i = 0; i < summed.size(); ++i) {
                EXPECT_EQ(summed[i].category, lines[i].category);
                EXPECT_EQ(summed[i].amount, lines[i].amount);
            }
        }
    }
}

TEST_F(DaySummaries, TheOpenDaysSettledLinesCountAndTheHeaderSaysSo) {
    const QString title = U("Forgalom cikk kategóriánként időszakra");
    const auto total = [&](const QDate& from, const QDate& to) {
        return ListBody(PeriodListText(t.app, PeriodList::ByCategory, from, to), title);
    };
    const double openPaid = SqlFloat(t.db,
                                     "SELECT SUM(db*ar) FROM rendelma WHERE fizetve = 'I' AND "
                                     "torolve = 'N' AND cikkazon <> 55;",
                                     0);
    ASSERT_NE(openPaid, 0);
    const QStringList today = total(kOpen, kOpen);
    EXPECT_EQ(today.mid(0, 3), QStringList({CenterText("2011.01.05 - 2011.01.05", 40),
                                            CenterText("+ nyitott nap 2011.01.05", 40),
                                            CenterText(U("kifizetett tételei"), 40)}));
    EXPECT_EQ(today.last(), U("Össz bevétel") + TextAmount(openPaid, 28));
    // A period without the open day has no such lines.
    EXPECT_EQ(total(kFirst, kFirst)[1], QString());
    // The lists of single lines read the closed days only, and say so.
    EXPECT_EQ(ListBody(StornoListText(t.app, kFirst, kOpen), U("Stornózott sorok")).mid(1, 3),
              QStringList({CenterText(U("Nincs benne a nyitott"), 40),
                           CenterText(U("nap (2011.01.05)"), 40), QString()}));

    // Once the day is closed its lines are summed and nothing changes in the
    // list but the header: an item sold on closed days and on the open day
    // makes one line before the close as after it.
    const QString itemTitle = U("Forgalom cikkenként időszakra");
    const QStringList items =
        ListBody(PeriodListText(t.app, PeriodList::ByItem, kFirst, kOpen), itemTitle);
    ExecSql(t.db, "DELETE FROM rendelma WHERE fizetve = 'N' AND torolve = 'N';");
    t.app.jog.napzar = true;
    t.ui.confirm(true);
    t.ui.preview(false); // the day summary
    ASSERT_TRUE(CloseDay(t.app));
    const QStringList closed = total(kOpen, kOpen);
    EXPECT_EQ(closed[1], QString());
    EXPECT_EQ(closed.mid(2), today.mid(4));
    EXPECT_EQ(ListBody(PeriodListText(t.app, PeriodList::ByItem, kFirst, kOpen), itemTitle).mid(2),
              items.mid(4));
    // The closed day went into its month's sums too.
    const QDate january(2011, 1, 1);
    EXPECT_EQ(PeriodListText(t.app, PeriodList::ByItem, january, january.addMonths(1).addDays(-1)),
              PeriodListText(t.app, PeriodList::ByItem, january, january.addMonths(1).addDays(-1),
                             TurnoverSource::History));
}

// The lists read the open day with their rows; one without rows asks for it,
// so an open day with nothing settled yet is still named in the header.
TEST_F(DaySummaries, TheOpenDayIsNamedWithRowsAndWithout) {
    const QString openLine = CenterText("+ nyitott nap 2011.01.05", 40);
    const auto header = [&](const QStringList& list) { return list.mid(0, 12).join('|'); };
    for (bool settled : {true, false}) {
        if (!settled)
            ExecSql(t.db, "UPDATE rendelma SET fizetve = 'N';");
        for (PeriodList list : {PeriodList::ByWaiter, PeriodList::ByItem, PeriodList::ByCategory})
            EXPECT_TRUE(header(PeriodListText(t.app, list, kOpen, kOpen)).contains(openLine))
                << int(list) << " " << settled;
        EXPECT_TRUE(header(CatalogueReportText(t.app, "qrAlapanyagFogy",
                                               ReportParams::period(kOpen, kOpen)))
                        .contains(openLine))
            << settled;
        QDate open;
        EXPECT_EQ(RevenueByCategory(t.db, kOpen, kOpen, TurnoverSource::Summaries, &open).empty(),
                  !settled);
        EXPECT_EQ(open, kOpen);
        RevenueByCategory(t.db, kFirst, kFirst, TurnoverSource::Summaries, &open);
        EXPECT_FALSE(open.isValid());
        EXPECT_FALSE(header(CatalogueReportText(t.app, "qrAlapanyagFogy",
                                                ReportParams::period(kFirst, kFirst)))
                         .contains(openLine));
    }
}

// Deleting the old data up to a day inside a month leaves that month's later
// days in its sums.
TEST_F(DaySummaries, OldDataDeletedInsideAMonthLeavesItsLaterDaysSummed) {
    t.app.jog.rendszergazda = true;
    t.ui.date(QDate(2010, 12, 15));
    t.ui.confirm(true);
    ASSERT_TRUE(DeleteOldData(t.app));
    const QDate from(2010, 11, 1);
    const QDate to(2010, 12, 31);
    const QStringList summed = PeriodListText(t.app, PeriodList::ByItem, from, to);
    EXPECT_EQ(summed, PeriodListText(t.app, PeriodList::ByItem, from, to, TurnoverSource::History));
    EXPECT_GT(summed.size(), 12);
    EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(*) FROM haviforgalom WHERE datum < '2010-12-01';", -1), 0);
}

TEST(SummaryRanges, APeriodIsSplitIntoWholeMonthsAndTheDaysAroundThem) {
    const auto text = [](const QDate& from, const QDate& to) {
        const SummaryRanges r = PeriodSummaryRanges(from, to);
        const auto range = [](const QDate& a, const QDate& b) {
            return a > b ? QStringLiteral("-")
                         : a.toString(Qt::ISODate) + QLatin1Char('/') + b.toString(Qt::ISODate);
        };
        return (range(r.headFrom, r.headTo) + QLatin1Char(' ') + range(r.monthsFrom, r.monthsTo) +
                QLatin1Char(' ') + range(r.tailFrom, r.tailTo))
            .toStdString();
    };
    struct Case {
        QDate from, to;
        const char* expected; // head, months (first days), tail
    };
    const Case cases[] = {
        {QDate(2011, 1, 5), QDate(2011, 1, 5), "2011-01-05/2011-01-05 - -"},
        {QDate(2011, 1, 1), QDate(2011, 1, 31), "- 2011-01-01/2011-01-01 -"},
        {QDate(2011, 1, 1), QDate(2011, 1, 30), "2011-01-01/2011-01-30 - -"},
        {QDate(2011, 1, 2), QDate(2011, 2, 27), "2011-01-02/2011-02-27 - -"},
        {QDate(2010, 11, 20), QDate(2011, 1, 5),
         "2010-11-20/2010-11-30 2010-12-01/2010-12-01 2011-01-01/2011-01-05"},
        {QDate(2011, 2, 1), QDate(2012, 2, 29), "- 2011-02-01/2012-02-01 -"},
        {QDate(2010, 12, 31), QDate(2012, 1, 1),
         "2010-12-31/2010-12-31 2011-01-01/2011-12-01 2012-01-01/2012-01-01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.from, c.to), c.expected) << c.from.toString().toStdString();
}

} // namespace
