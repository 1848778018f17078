/*
 * Tests the catalogue reports: the stock and minimum-stock lists, the cost list, raw-material
 * consumption, turnover by waiter and by category, the procedure that asks for parameters and
 * picks preview or printer, the right check and PDF output. Each test adds its own data on top of
 * SeedRestaurant through seedHistory, seedCollectors or AddLine. It then compares either the plain
 * text lines, cut with ListBody, or the texts of a rendered report. The expected sums follow from
 * which lines a report leaves out: deleted (storno) ones, unpaid ones, or those outside the chosen
 * day, shift or period.
 */
#include "ReportFixture.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "reports/Catalogue.h"
#include "service/MainActions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDate kDay(2011, 1, 4);

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override { SeedRestaurant(t); }

    // Shift 1 of 2011-01-04 sums to Anna 1000, Béla 1200, no waiter 500 and the unknown waiter 7
    // 100. The storno line, the day before and shift 2 give each report something to leave out.
    void seedHistory() {
        AddLine(t, "rendeles", {kDay, 1, 1, 1, 1, 1, 2, 500});
        AddLine(t, "rendeles", {kDay, 1, 2, 2, 2, 2, 1, 1200});
        AddLine(t, "rendeles", {kDay, 1, 2, 0, 2, 1, 1, 500});            // no waiter
        AddLine(t, "rendeles", {kDay, 1, 1, 7, 3, 3, 1, 100});            // waiter deleted since
        AddLine(t, "rendeles", {kDay, 1, 1, 1, 1, 2, 3, 1200, "I", "I"}); // storno
        AddLine(t, "rendeles", {kDay.addDays(-1), 1, 1, 1, 9, 1, 4, 500});
        AddLine(t, "rendeles", {kDay, 2, 1, 2, 10, 2, 1, 1200});
    }

    void seedCollectors() {
        // 1 listed everywhere; 2 not kept in stock; 3 without a minimum; 4 deleted.
        ExecSql(t.db, "INSERT INTO kategoria (kategoria, kategoria_nev) VALUES (1, 'Italok');");
        ExecSql(t.db,
                "INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, kategoria, db, kelldb, "
                "torolve, ar, minkeszlet) VALUES (1, 'G1', 'Csapolt sör', 1, 2, 'I', 'N', 300, 5), "
                "(2, 'G2', 'Szalvéta', 1, 1, 'N', 'N', 10, 5), (3, 'G3', 'Liszt', 1, 0, 'I', 'N', "
                "200, 0), (4, 'G4', 'Régi hús', 1, 1, 'I', 'I', 900, 5);");
        // Sör from G1; Gulyás only from the deleted G4; Kenyér has no recipe.
        ExecSql(t.db, "INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (1, 1, 0.5), "
                      "(2, 4, 0.3);");
    }

    TestDataFolder t;
};

bool Shows(const RenderedReport& r, const QString& text) {
    return r.texts().contains(text);
}

TEST_F(Catalogue, StockListsLeaveOutCollectorsNotKeptAndTheMinimumListThoseWithoutMinimum) {
    seedCollectors();
    struct Case {
        const char* report;
        std::vector<const char*> shown, hidden;
    };
    // Szalvéta is not kept in stock and Régi hús is deleted, so both lists hide them; Liszt has
    // minimum 0, so the minimum list also hides it.
    for (const Case& c : {Case{"qrNyomKlt", {"Csapolt sör", "Liszt"}, {"Szalvéta", "Régi hús"}},
                          Case{"qrMinKlt", {"Csapolt sör"}, {"Liszt", "Szalvéta", "Régi hús"}}}) {
        // Both paper forms and the plain text must agree on what they hide.
        for (bool narrow : {false, true}) {
            const RenderedReport r = RenderCatalogueReport(t.app, c.report, {}, narrow);
            for (const char* name : c.shown)
                EXPECT_TRUE(Shows(r, QString::fromUtf8(name))) << c.report << narrow << name;
            for (const char* name : c.hidden)
                EXPECT_FALSE(Shows(r, QString::fromUtf8(name))) << c.report << narrow << name;
        }
        const QString body = CatalogueReportText(t.app, c.report, {}).join('\n');
        for (const char* name : c.hidden)
            EXPECT_FALSE(body.contains(QString::fromUtf8(name))) << c.report << name;
    }
    const RenderedReport stock = RenderCatalogueReport(t.app, "qrNyomKlt", {}, false);
    EXPECT_TRUE(Shows(stock, "Italok"));
    // Two collectors are listed, and the purchase value is 2 × 300 for Csapolt sör plus 0 × 200
    // for Liszt, which is 600.
    EXPECT_TRUE(Shows(stock, QString::fromUtf8("Összesen: 2 tétel")));
    EXPECT_TRUE(Shows(stock, QString::fromUtf8("besz.áron: 600")));
}

TEST_F(Catalogue, TheCostListLeavesOutItemsWithoutALiveCollector) {
    seedCollectors();
    const RenderedReport r = RenderCatalogueReport(t.app, "qrBekerules", {}, false);
    EXPECT_TRUE(Shows(r, QString::fromUtf8("Sör")));
    // Sör costs 0.5 × 300 = 150; either decimal separator is accepted.
    EXPECT_TRUE(Shows(r, "150.00") || Shows(r, "150,00"));
    EXPECT_FALSE(Shows(r, QString::fromUtf8("Gulyás")));
    EXPECT_FALSE(Shows(r, QString::fromUtf8("Kenyér")));
}

TEST_F(Catalogue, ConsumptionOfAOneDayPeriodCoversExactlyThatDay) {
    seedCollectors();
    seedHistory();
    // Sör on the day: 2 + 1 = 3 portions of 0.5 (the storno line is Gulyás).
    const QStringList text =
        CatalogueReportText(t.app, "qrAlapanyagFogy", ReportParams::period(kDay, kDay));
    const QStringList body = ListBody(text, QString::fromUtf8("Számított alapanyag fogyás"));
    ASSERT_GE(body.size(), 4);
    // The first body line is the period and the third is the column header.
    EXPECT_EQ(body[0], "    2011.01.04 - 2011.01.04");
    EXPECT_EQ(body[2], QString::fromUtf8("Kód        Gyűjtő            Mennyiség"));
    // The first 31 characters are the code padded to 10, a space and the name padded to 20; the
    // quantity follows.
    EXPECT_EQ(body[3].left(31),
              PadText("G1", 10) + " " + PadText(QString::fromUtf8("Csapolt sör"), 20));
    EXPECT_EQ(ParseNumber(body[3].mid(31)), 1.5);
}

TEST_F(Catalogue, DayAndShiftListByWaiterKeepsLinesWithoutAKnownWaiter) {
    seedHistory();
    const ReportParams p = ReportParams::dayShift(kDay, 1);
    const QString title = QString::fromUtf8("Forgalom pincérenként");
    struct Case {
        int offset;
        bool narrow;
        QStringList expected;
    };
    // The total is 100 + 1000 + 1200 + 500 = 2800, without the storno line or shift 2's 1200.
    // Waiter 7, who has no pincer row, is shown as a deleted waiter.
    const QStringList wide = {QString::fromUtf8("             2011.január.04"),
                              QString::fromUtf8("                1. műszak"),
                              QString::fromUtf8("7. pincér (törölt)              100"),
                              "Anna                           1000",
                              QString::fromUtf8("Béla                           1200"),
                              QString::fromUtf8("Nincs pincér                    500"),
                              "",
                              QString::fromUtf8("Össz bevétel") + RightAlign("2800", 23)};
    // The day and shift stand centred in 40 characters on every paper wide
    // enough for that (40, 42 and 48 here), in 24 on a narrow one.
    for (const Case& c :
         {Case{-2, false, wide}, Case{0, false, wide}, Case{6, false, wide},
          Case{-18,
               true,
               {CenterText(QString::fromUtf8("2011.január.04"), 24),
                CenterText(QString::fromUtf8("1. műszak"), 24),
                QString::fromUtf8("7. pincér (törölt    100"), "Anna                1000",
                QString::fromUtf8("Béla                1200"),
                QString::fromUtf8("Nincs pincér         500"), "",
                QString::fromUtf8("Össz bevétel        2800")}}}) {
        // At 24 characters the name column is cut, as in "7. pincér (törölt", to leave room for
        // the amount.
        t.app.beall.ReceiptWidthOffset = c.offset;
        t.app.beall.NarrowReceipt = c.narrow;
        EXPECT_EQ(ListBody(CatalogueReportText(t.app, "qrForgPincer", p), title), c.expected)
            << c.offset;
    }
}

TEST_F(Catalogue, CurrentTurnoverByCategoryGroupsItemsOnBothPaperWidths) {
    const QDate today(2011, 1, 5);
    AddLine(t, "rendelma", {today, 1, 1, 1, 0, 1, 3, 500});
    AddLine(t, "rendelma", {today, 1, 2, 2, 0, 2, 1, 1200});
    AddLine(t, "rendelma", {today, 1, 2, 2, 0, 1, 1, 500, "N"});       // not paid yet
    AddLine(t, "rendelma", {today, 1, 2, 2, 0, 2, 2, 1200, "I", "I"}); // storno
    const QString title = QString::fromUtf8("Forgalom kategóriánként");
    // Paid, live lines of today are Sör 3 × 500 = 1500 and Gulyás 1200, for a total of 2700. The
    // unpaid Sör and the storno Gulyás are left out.
    EXPECT_EQ(ListBody(CatalogueReportText(t.app, "qrForgKatMost2", {}), title),
              QStringList({QString::fromUtf8("             2011.január.05"),
                           QString::fromUtf8("                1. műszak"), " *** ETEL",
                           QString::fromUtf8("201  Gulyás                  1    1200"), " *** ITAL",
                           QString::fromUtf8("101  Sör                     3    1500"), "",
                           QString::fromUtf8("Össz bevétel                      2700")}));
    t.app.beall.ReceiptWidthOffset = -18;
    t.app.beall.NarrowReceipt = true;
    // On the narrow form each item takes two lines: first the name, then the count and amount.
    EXPECT_EQ(
        ListBody(CatalogueReportText(t.app, "qrForgKatMost2", {}), title),
        QStringList({QString::fromUtf8("     2011.január.05"),
                     QString::fromUtf8("        1. műszak"), " *** ETEL",
                     QString::fromUtf8("Gulyás                  "), "           1    1200",
                     " *** ITAL", QString::fromUtf8("Sör                     "),
                     "           3    1500", "", QString::fromUtf8("Össz bevétel        2700")}));
    const RenderedReport r = RenderCatalogueReport(t.app, "qrForgKatMost2", {}, false);
    // The rendered form adds a subtotal per category, such as ETEL's 1200, and a grand total, with
    // thousands grouped by a space.
    EXPECT_TRUE(Shows(r, QString::fromUtf8("Összesen: 1 200")));
    EXPECT_TRUE(Shows(r, QString::fromUtf8("Összesen: 2 700")));
}

TEST_F(Catalogue, WaiterSumsOfDiscountsAndServiceChargesCountOnlyThoseLines) {
    const QDate today(2011, 1, 5);
    // Waiter 1 sells 2 × 500 and gives a -100 discount, and waiter 2 takes a 150 service charge,
    // so turnover is 1000 - 100 + 150 = 1050.
    AddLine(t, "rendelma", {today, 1, 1, 1, 0, 1, 2, 500});
    AddLine(t, "rendelma", {today, 1, 1, 1, 0, 90, 1, -100});
    AddLine(t, "rendelma", {today, 1, 1, 2, 0, 91, 1, 150});
    struct Case {
        WaiterSums sums;
        const char* title;
        const char* total;
    };
    for (const Case& c :
         {Case{WaiterSums::Turnover, "Forgalom pincérenként", "Összesen: 1 050"},
          Case{WaiterSums::Discounts, "Kedvezmények pincérenként", "Összesen: -100"},
          Case{WaiterSums::ServiceCharges, "Szervizdíjak pincérenként", "Összesen: 150"}}) {
        // Passing true asks for the narrow form, whose report name carries the 60 suffix.
        const RenderedReport r = RenderCatalogueReport(t.app, "qrForgPincerMost", {}, true, c.sums);
        EXPECT_EQ(r.name, "qrForgPincerMost60");
        EXPECT_TRUE(Shows(r, QString::fromUtf8(c.title))) << c.title;
        EXPECT_TRUE(Shows(r, QString::fromUtf8(c.total))) << c.title;
        // Turnover has lines from both waiters, while the discount and service sums each have
        // lines from only one, so their body is one line shorter.
        EXPECT_EQ(ListBody(CatalogueReportText(t.app, "qrForgPincerMost", {}, c.sums),
                           QString::fromUtf8(c.title))
                      .size(),
                  c.sums == WaiterSums::Turnover ? 4 : 3)
            << c.title;
    }
}

TEST_F(Catalogue, TheProcedureAsksTheParametersAndChoosesFormAndDestination) {
    seedHistory();
    DefinePrinterOne(t);
    const ReportParams::Kind kind = CatalogueParamKind("qrForgPincer");
    EXPECT_EQ(kind, ReportParams::DayShift);

    // Cancelling the dialog prints nothing.
    t.ui.cancel(ScriptedDialogs::Kind::DayAndShift);
    RunCatalogueReport(t.app, "qrForgPincer");
    EXPECT_TRUE(t.printer.jobs().empty());
    EXPECT_TRUE(t.ui.reportPreviews().empty());

    struct Case {
        bool keskeny, csilivili, elobb;
        const char* shown;   // in the preview
        const char* printed; // directly on "Pult"
    };
    // With keskenyblokk, the narrow qrForgPincer60 is printed at once. With csiliviliblokk, the
    // wide form goes to the preview when elobbnyomkep is set and to the printer when it is not.
    for (const Case& c : {Case{true, false, false, "", "qrForgPincer60"},
                          Case{false, true, true, "qrForgPincer", ""},
                          Case{false, true, false, "", "qrForgPincer"}}) {
        t.ui.clear();
        t.printer.clear();
        t.app.beall.keskenyblokk = c.keskeny;
        t.app.beall.csiliviliblokk = c.csilivili;
        t.app.beall.elobbnyomkep = c.elobb;
        t.ui.dayAndShift(kDay, 1);
        // A preview answer is queued only where a preview is expected, so allAnswered fails if
        // that preview never opens.
        if (*c.shown)
            t.ui.reportPreview(false);
        RunCatalogueReport(t.app, "qrForgPincer");
        EXPECT_TRUE(t.ui.allAnswered());
        // The day and shift dialog is the first question asked.
        EXPECT_EQ(t.ui.asked().at(0).kind, ScriptedDialogs::Kind::DayAndShift);
        EXPECT_EQ(t.ui.reportPreviews().empty() ? QString() : t.ui.reportPreviews()[0].name,
                  QString::fromLatin1(c.shown));
        EXPECT_EQ(t.printer.jobs().empty() ? QString() : t.printer.jobs()[0].reportName,
                  QString::fromLatin1(c.printed));
    }
    // The period dialog opens on the month before the open day.
    t.ui.clear();
    t.ui.cancel(ScriptedDialogs::Kind::Period);
    ReportParams p;
    p.kind = ReportParams::Period;
    // Cancelling returns false, but p already holds the dates the dialog opened on.
    EXPECT_FALSE(AskReportParams(t.app, p));
    // One month back from the open day 2011-01-05.
    EXPECT_EQ(p.from, QDate(2010, 12, 5));
    EXPECT_EQ(p.to, QDate(2011, 1, 5));
}

TEST_F(Catalogue, ReportsNeedThePrintRightExceptConsumptionAndTablesTurnover) {
    // Under a default TJog the three actions below still pass, while the four after them are
    // refused.
    t.app.jog = TJog();
    for (const char* action : {"aNyomFogyas", "aNyomAsztalMost", "aNyomAsztalNap"})
        EXPECT_TRUE(CheckActionRight(t.app, action)) << action;
    for (const char* action : {"aNyomKeszlet", "aNyomPillPincer", "aHitelTorlesztes", "aForgArc"})
        EXPECT_FALSE(CheckActionRight(t.app, action)) << action;
    // Each refusal shows this error; the first one is checked.
    EXPECT_EQ(t.ui.texts(ScriptedDialogs::Kind::Error).value(0),
              QString::fromUtf8("Nincs jogosultság a művelethez."));
}

TEST_F(Catalogue, AReportSavedAsPdfHoldsItsTitleARowAndTheTotal) {
    seedHistory();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("forgalom.pdf");
    // The shift 1 waiter list of 2011-01-04, total 2800, is written as a PDF and read back with
    // pdftotext.
    const RenderedReport r =
        RenderCatalogueReport(t.app, "qrForgPincer", ReportParams::dayShift(kDay, 1), false);
    ASSERT_TRUE(WriteReportPdf(r, pdf));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QString::fromUtf8("Forgalom pincérenként"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Béla"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Összesen: 2 800"))) << text.toStdString();
}

} // namespace
