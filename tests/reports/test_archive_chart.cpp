/*
 * Tests the turnover archive, which lists one shift's bills with the lines of the selected bill,
 * and the revenue chart by category. SetUp puts five history lines on 2011-01-04: bills 1 and 2 in
 * shift 1, a deleted line in bill 1, and bill 3 in shift 2. This way both the shift filter and the
 * leaving out of deleted lines change the expected sums. Each window test registers its actions
 * with OnNextModal before opening the modal window; the callback runs while the window is open,
 * checks it and closes it with Escape.
 */
#include "ModalDriver.h"
#include "ReportFixture.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/ui/RowsModel.h"
#include "print/ui/ReportPreview.h"
#include "reports/Catalogue.h"
#include "reports/RevenueShare.h"
#include "reports/TurnoverArchive.h"
#include "reports/ui/ArchiveWindow.h"
#include "reports/ui/RevenueChartWindow.h"

#include <QAction>
#include <QChartView>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QDate kDay(2011, 1, 4);

QString U(const char* s) {
    return QString::fromUtf8(s);
}

class Archive : public ::testing::Test {
protected:
    void SetUp() override {
        SeedRestaurant(t);
        // Bill 1 on table Terasz: 2 × 500 Sör = 1000.
        AddLine(t, "rendeles", {kDay, 1, 1, 1, 1, 1, 2, 500});
        // 3 × 1200 Gulyás = 3600, shown in the line grid but never added to the bill sum.
        AddLine(t, "rendeles", {kDay, 1, 1, 1, 1, 2, 3, 1200, "I", "I"}); // deleted
        // Bill 2 on table Bár has waiter 0; its live lines make 1200 + 500 = 1700.
        AddLine(t, "rendeles", {kDay, 1, 2, 0, 2, 2, 1, 1200});
        AddLine(t, "rendeles", {kDay, 1, 2, 0, 2, 1, 1, 500});
        // 9 × 500 = 4500, left out of every shift 1 sum but counted by the chart, which covers the
        // whole day.
        AddLine(t, "rendeles", {kDay, 2, 1, 1, 3, 1, 9, 500}); // another shift
    }

    // The lines between the header (empty title) and the footer.
    static QStringList Body(const QStringList& list) { return ListBody(list, {}).mid(7); }

    TestDataFolder t;
};

TEST_F(Archive, TheLowerGridShowsDeletedLinesWhileTheBillSumsLeaveThemOut) {
    const ListRows bills = ReadList(t.db, ArchiveBillsQuery(kDay, 1));
    ASSERT_EQ(bills.size(), 2);
    // Bill 1 counts only its live line, 2 × 500.
    EXPECT_EQ(bills.value(0, "ar").toDouble(), 1000);
    EXPECT_EQ(bills.value(1, "ar").toDouble(), 1700);
    EXPECT_EQ(bills.value(1, "asztal_nev").toString(), U("Bár"));
    const ListRows lines = ReadList(t.db, ArchiveLinesQuery(kDay, 1, 1));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.value(1, "torolve").toString(), "I");
    // The ar column of a line is its total, 3 × 1200, even for the deleted line.
    EXPECT_EQ(lines.value(1, "ar").toDouble(), 3600);
}

TEST_F(Archive, PrintsTheBillAndTheListOnBothPaperWidths) {
    EXPECT_EQ(Body(ArchiveBillText(t.app, kDay, 1, 1)),
              QStringList({U("Sör                                1000"), U("      2 X   500"), "",
                           U("Fizetendő                           1000")}));
    const ListRows bills = ReadList(t.db, ArchiveBillsQuery(kDay, 1));
    // The wide list total is 1000 + 1700 = 2700.
    EXPECT_EQ(Body(ArchiveListText(t.app, kDay, 1, bills)),
              QStringList({U("Dátum  : 2011.01.04"), U("Műszak : 1"), "",
                           U(" 0001    Terasz          1000"), U(" 0002    Bár             1700"),
                           "", U("Összesen                 2700")}));
    // An offset of -18 with the narrow flag gives 24-character lines; the narrow header is one
    // line longer, hence mid(8) instead of mid(7).
    t.app.beall.ReceiptWidthOffset = -18;
    t.app.beall.NarrowReceipt = true;
    const auto narrowBody = [](const QStringList& l) { return ListBody(l, {}).mid(8); };
    EXPECT_EQ(narrowBody(ArchiveBillText(t.app, kDay, 1, 2)),
              QStringList({U("Gulyás              1200"), U("             1 X  1200"),
                           U("Sör                  500"), U("             1 X   500"), "",
                           U("Fizetendő           1700")}));
    // Rows 3 and 4 of the narrow body are the two bill rows.
    EXPECT_EQ(narrowBody(ArchiveListText(t.app, kDay, 1, bills)).mid(3, 2),
              QStringList({U("0001 Terasz         1000"), U("0002 Bár            1700")}));
}

TEST_F(Archive, TheWindowFollowsTheBillAndPrintsTheListWithCtrlP) {
    // Queues the scripted answer for the one preview that the list print opens; allAnswered at the
    // end checks that it was used.
    t.ui.preview(false);
    QStringList sent;
    // Every SQL statement sent while the window opens is recorded, so the two queries can be
    // counted.
    t.db.setTrace([&sent](const QString& sql) { sent << sql; });
    OnNextModal([&](QWidget* w) {
        // Opening reads the bills and the first bill's lines once each.
        t.db.setTrace({});
        EXPECT_EQ(sent.filter(QStringLiteral("(rendeles.rendeles=?) ORDER BY")).size(), 1);
        EXPECT_EQ(sent.filter(QStringLiteral("GROUP BY rendeles.rendeles, rendeles.asztal")).size(),
                  1);
        auto* upper = child<QTableView>(w, "DBGrid1");
        auto* lower = child<QTableView>(w, "DBGrid2");
        EXPECT_EQ(upper->model()->rowCount(), 2);
        // Bill numbers show as four digits.
        EXPECT_EQ(upper->model()->index(0, 0).data().toString(), "0001");
        EXPECT_EQ(lower->model()->rowCount(), 2); // the deleted line too
        // The status bar shows the position among the two bills, first record here and second
        // after the key press.
        EXPECT_EQ(w->findChild<QStatusBar*>()->currentMessage(), RecPosText(2, 1));
        upper->setFocus();
        // Moving down the bill grid reloads the line grid for bill 2, whose first line is Gulyás.
        QTest::keyClick(upper, Qt::Key_Down);
        EXPECT_EQ(lower->model()->rowCount(), 2);
        EXPECT_EQ(lower->model()->index(0, 1).data().toString(), U("Gulyás"));
        EXPECT_EQ(w->findChild<QStatusBar*>()->currentMessage(), RecPosText(2, 2));
        // The list goes to the queued preview; Escape then closes the window so that
        // ShowTurnoverArchive returns.
        child<QAction>(w, "aNyomLista")->trigger();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    ShowTurnoverArchive(t.app, kDay, 1);
    ASSERT_EQ(t.ui.previews().size(), 1u);
    EXPECT_TRUE(t.ui.previews()[0].lines.contains(U("Összesen                 2700")));
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST_F(Archive, AnOpenShiftShowsTheBillsSettledSoFarAndTheFirstBillIsReadOnce) {
    const QDate open(2011, 1, 5);
    // A naplezar row with lezarva 'N' makes shift 1 of 2011-01-05 an open shift, as
    // ArchiveShiftIsOpen confirms below.
    ExecSql(t.db, "INSERT INTO naplezar (nap, muszak, lezarva) VALUES (?, 1, 'N');", {open});
    AddLine(t, "rendelma", {open, 1, 2, 1, 7, 1, 2, 500});            // settled
    AddLine(t, "rendelma", {open, 1, 2, 1, 7, 2, 1, 1200, "I", "I"}); // settled, deleted
    AddLine(t, "rendelma", {open, 1, 1, 1, 0, 2, 1, 1200, "N"});      // still open
    ASSERT_TRUE(ArchiveShiftIsOpen(t.db, open, 1));
    EXPECT_FALSE(ArchiveShiftIsOpen(t.db, kDay, 1));
    // With the open flag only bill 7 counts as settled; its live total is 2 × 500 = 1000, and the
    // unpaid bill 0 is not listed.
    const ListRows bills = ReadList(t.db, ArchiveBillsQuery(open, 1, true));
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(bills.value(0, "rendeles").toInt(), 7);
    EXPECT_EQ(bills.value(0, "ar").toDouble(), 1000);
    EXPECT_EQ(Body(ArchiveListText(t.app, open, 1, bills, true)).mid(0, 4),
              QStringList({U("Dátum  : 2011.01.05"), U("Műszak : 1 (nyitott)"),
                           U("Kifizetett számlák eddig"), ""}));
    EXPECT_EQ(Body(ArchiveBillText(t.app, open, 1, 7, true)).last(),
              U("Fizetendő                           1000"));

    int lineReads = 0;
    const QString linesSql = ArchiveLinesQuery(open, 1, 7, true).sql;
    // Only exact matches of bill 7's lines query are counted, so other statements sent while the
    // window opens do not change the count.
    t.db.setTrace([&](const QString& sql) { lineReads += sql == linesSql ? 1 : 0; });
    OnNextModal([&](QWidget* w) {
        EXPECT_TRUE(child<QLabel>(w, "Panel1")->text().contains(U("nyitott műszak")));
        EXPECT_EQ(child<QTableView>(w, "DBGrid1")->model()->rowCount(), 1);
        EXPECT_EQ(child<QTableView>(w, "DBGrid2")->model()->rowCount(), 2);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    ShowTurnoverArchive(t.app, open, 1);
    t.db.setTrace({});
    EXPECT_EQ(lineReads, 1) << "the first bill's lines are read once";
}

TEST_F(Archive, RevenueChartSharesByCategoryOfPaidLinesOfThePeriod) {
    AddLine(t, "rendeles", {kDay.addDays(1), 1, 1, 1, 4, 2, 5, 1200}); // after the period
    AddLine(t, "rendeles", {kDay, 1, 1, 1, 5, 2, 5, 1200, "N"});       // not paid
    // Counts paid, live lines of 2011-01-04 from both shifts. ETEL is Gulyás 1200, with the
    // deleted 3600 left out. ITAL is 1000 + 500 + 4500 = 6000.
    const std::vector<RevenueSlice> slices = RevenueByCategory(t.db, kDay, kDay);
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0].category, "ETEL");
    EXPECT_EQ(slices[0].amount, 1200);
    EXPECT_EQ(slices[1].category, "ITAL");
    EXPECT_EQ(slices[1].amount, 6000);
    // Shares are rounded percentages: 1200 / 7200 is 16.7%, shown as 17. A zero total gives 0%
    // instead of a division by zero.
    EXPECT_EQ(RevenueLegendText(slices[0], 7200), U("17% ETEL"));
    EXPECT_EQ(RevenueLegendText(slices[0], 0), U("0% ETEL"));

    QTemporaryDir dir;
    OnNextModal([&](QWidget* w) {
        auto* chart = child<QChartView>(w, "Chart1");
        QStringList legend;
        for (QLegendMarker* m : chart->chart()->legend()->markers())
            legend << m->label();
        // ITAL is 6000 / 7200 = 83.3%, shown as 83.
        EXPECT_EQ(legend, QStringList({U("17% ETEL"), U("83% ITAL")}));
        // The chart is saved under three file types, and each file is read back after the window
        // closes.
        for (const char* name : {"a.bmp", "a.png", "a.pdf"})
            EXPECT_TRUE(SaveChartPicture(chart, dir.filePath(name))) << name;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    ShowRevenueChart(t.app, kDay, kDay);
    EXPECT_FALSE(QImage(dir.filePath("a.bmp")).isNull());
    EXPECT_FALSE(QImage(dir.filePath("a.png")).isNull());
    // The page carries the legend and the labels as text.
    const QString pdf = PdfText(dir.filePath("a.pdf"));
    for (const char* text : {"17% ETEL", "83% ITAL", "ETEL", "ITAL"})
        EXPECT_TRUE(pdf.contains(U(text))) << text << pdf.toStdString();
}

TEST_F(Archive, Screenshot) {
    // Screenshots are taken only when ZO_SHOT_DIR is set, otherwise the test is skipped.
    const QByteArray dir = qgetenv("ZO_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "ZO_SHOT_DIR not set";
    const auto shot = [&](QWidget* w, const char* name) {
        // The short wait lets the window paint before it is grabbed.
        QTest::qWait(200);
        w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(name)));
    };
    t.app.beall.Tulajdonos = U("Kék Kakas Étterem");
    // Adds twelve bills, 10 to 21, alternating tables and waiters 1 and 2, cycling items 1 to 3
    // with 1 to 4 portions, and giving item 3 a price of 100. For example, i = 4 is table 1,
    // waiter 1, bill 14, item 2, one portion at 900.
    for (int i = 0; i < 12; ++i)
        AddLine(t, "rendeles",
                {kDay, 1, 1 + i % 2, 1 + i % 2, 10 + i, 1 + i % 3, 1 + i % 4,
                 i % 3 == 2 ? 100.0 : 500.0 + 100 * i});
    // The waiter report is shot in both paper forms through the preview window.
    for (bool narrow : {false, true}) {
        const RenderedReport day =
            RenderCatalogueReport(t.app, "qrForgPincer", ReportParams::dayShift(kDay, 1), narrow);
        OnNextModal([&](QWidget* w) {
            shot(w, narrow ? "report60.png" : "report80.png");
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QString printer;
        ShowReportPreviewWindow(nullptr, &t.app, day, printer);
    }
    OnNextModal([&](QWidget* w) {
        shot(w, "archive.png");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    ShowTurnoverArchive(t.app, kDay, 1);
    // Opening shift 1 of 2011-01-05 and adding a line there gives the chart a second day and gives
    // the last archive window an open shift.
    ExecSql(t.db, "INSERT INTO naplezar (nap, muszak, lezarva) VALUES ('2011-01-05', 1, 'N');");
    AddLine(t, "rendelma", {kDay.addDays(1), 1, 2, 1, 7, 3, 2, 100});
    OnNextModal([&](QWidget* w) {
        shot(w, "chart.png");
        // The page to look at rendered (pdftoppm): the chart fills it.
        SaveChartPicture(child<QChartView>(w, "Chart1"),
                         QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("chart.pdf")),
                         child<QLabel>(w, "lblIdoszak")->text());
        QTest::keyClick(w, Qt::Key_Escape);
    });
    ShowRevenueChart(t.app, kDay, kDay.addDays(1));
    OnNextModal([&](QWidget* w) {
        shot(w, "archive_open.png");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    ShowTurnoverArchive(t.app, kDay.addDays(1), 1);
}

} // namespace
