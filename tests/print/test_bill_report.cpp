/*
 * Tests bill printing along two paths. BillBarcodeDigits turns a prefix, a group and an amount
 * into thirteen barcode digits, or into nothing. RenderBillReport lays out the open lines of table
 * 3 as pages of placed texts and bars, and PaintReportPage draws them. The fixture seeds one
 * waiter, table 3 and three items with different groups and VAT rates, then orders the first two.
 * The last test goes through SettleInCash to check where a bill with csiliviliblokk set ends up.
 */
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "print/BillReport.h"
#include "print/Ean13.h"
#include "print/PrinterCsv.h"
#include "service/Settlement.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Digits are the two-digit prefix, the group as four digits, the rounded amount as six digits and
// a check digit. For 1234.5 the amount rounds to 1234, giving 20|0001|001234. The weighted sum of
// those twelve digits is 27, so the check digit is 3. Spaces around the group are trimmed, so " 12
// " becomes 0012. A one-digit, non-numeric or three-digit prefix gives nothing. So do a group of
// 10000, a negative amount and 100000, while 99999 still fits.
TEST(BillBarcode, DigitsFollowPrefixGroupAndRoundedTotalOrAreLeftOut) {
    struct Case {
        const char* prefix;
        const char* group;
        double amount;
        std::optional<QString> digits;
    };
    const Case cases[] = {
        {"20", "1", 1234.5, QString("2000010012343")}, // the half rounds to even
        {"20", "1", 1235.5, QString("2000010012367")},
        {"29", " 12 ", 0, QString("2900120000004")},
        {"20", "x", 99999, QString("2000000999999")}, // no number: group 0
        {"2", "1", 100, std::nullopt},
        {"2a", "1", 100, std::nullopt},
        {"201", "1", 100, std::nullopt},
        {"20", "10000", 100, std::nullopt},
        {"20", "1", -1, std::nullopt},
        {"20", "1", 100000, std::nullopt},
    };
    // The case is streamed after the check so that a failure names the inputs.
    for (const Case& c : cases)
        EXPECT_EQ(BillBarcodeDigits(c.prefix, c.group, c.amount), c.digits)
            << c.prefix << "/" << c.group << "/" << c.amount;
    // A full 13-digit code gives 95 modules; twelve digits give an empty list rather than a
    // guessed check digit.
    EXPECT_EQ(Ean13FontText("2000010012343"), "2AAKKBK*abcded+");
    EXPECT_EQ(Ean13Modules("2000010012343").size(), 95);
    EXPECT_TRUE(Ean13Modules("200001001234").isEmpty());
}

// Each test gets its own data folder through TestDataFolder, so rows inserted here do not leak
// between tests.
class BillReport : public ::testing::Test {
protected:
    // Item 12 is seeded but not ordered here. Its group 12345 has five digits, one more than the
    // four the barcode allows, so tests that order it expect a text in place of a barcode.
    void SetUp() override {
        t.app.state.BusinessDate = QDate(2011, 1, 5);
        t.app.beall.Tulajdonos = QStringLiteral("Kisvendéglő");
        ExecSql(t.db, "INSERT INTO pincer (pincer, pincer_nev) VALUES (1, 'Anna');");
        ExecSql(t.db,
                "INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, kiszallitas, szoba, "
                "mostfizet, torolve) VALUES (3, 'Terasz', 1, 'I', 'N', 'N', 'N', 'N');");
        ExecSql(t.db, "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, torolve, "
                      "pgepgyujto, afakulcs, kellar) VALUES "
                      "(10, 'GUL', 'Gulyásleves', 1270, 'N', '1', 27, 'N'), "
                      "(11, 'SOR', 'Sör', 650, 'N', '2', 5, 'N'), "
                      "(12, 'BOR', 'Bor', 12345, 'N', '12345', 27, 'N');");
        line(10, 1, 1270);
        line(11, 1, 650);
    }
    // Adds an unpaid line to table 3 for waiter 1; LoadOpenBillLines(t.db, 3) returns these lines.
    void line(int cikkazon, int db, double ar) {
        ExecSql(t.db,
                "INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, cikkazon, db, ar, "
                "fizetve, nyomtatva, torolve, storno, knyom) "
                "VALUES ('2011-01-05', 1, 3, 1, 0, ?, ?, ?, 'N', 'I', 'N', -1, 'I');",
                {cikkazon, db, ar});
    }
    TestDataFolder t;
};

// The test is skipped rather than failed when the scanner tool is absent, so it only runs where
// zbarimg exists.
TEST_F(BillReport, TheBarcodesDrawnOnThe80mmBillAreReadByAScanner) {
    const QString zbarimg = QStandardPaths::findExecutable("zbarimg");
    if (zbarimg.isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    line(12, 1, 12345);
    t.app.beall.BarcodeEnabled = true;
    t.app.beall.BarcodePrefix = "20";
    // The bill number 7 shows up zero-padded in the report name, as the next check expects.
    const RenderedReport r = RenderBillReport(t.app, LoadOpenBillLines(t.db, 3), 7, "Terasz");
    EXPECT_EQ(r.name, "Zelmo00007");
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_TRUE(r.texts().contains("Vonalkód nem képezhető: 12345. gyűjtő, 12 345"));
    EXPECT_TRUE(r.texts().contains("27%"));

    constexpr double dotsPerMm = 8;
    // The page size is in millimetres; at 8 dots per mm it is rounded up so that the last partial
    // row of dots is kept.
    QImage img(int(std::ceil(r.pageSize.width() * dotsPerMm)),
               int(std::ceil(r.pageSize.height() * dotsPerMm)), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        PaintReportPage(p, r, 0, dotsPerMm);
    }
    QTemporaryDir dir;
    const QString png = dir.filePath("bill.png");
    ASSERT_TRUE(img.save(png));
    // When ZO_SCREENSHOT_DIR is set, a copy of the image is kept for inspection; otherwise only
    // the temporary file exists.
    if (const char* shots = getenv("ZO_SCREENSHOT_DIR"))
        img.save(QString::fromLocal8Bit(shots) + "/bill80.png");
    QProcess zbar;
    // Every symbology is disabled, then EAN-13 alone is enabled, so stray reads of other code
    // types cannot appear in the output.
    zbar.start(zbarimg, {"--raw", "-q", "-Sdisable", "-Sean13.enable", png});
    ASSERT_TRUE(zbar.waitForFinished(30000));
    QStringList codes =
        QString::fromLatin1(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The scanner's output order is not fixed, so the codes are sorted before comparing. Group
    // 12's amount is absent: its group could not be coded.
    codes.sort();
    // Group 1: 1270 at 27%; group 2: 650 at 5%.
    EXPECT_EQ(codes, QStringList({"2000010012701", "2000020006509"}));
}

// Every cash-register group and rate gets its VAT line and its barcode, a
// fourth one too: a group left off would never be rung up.
TEST_F(BillReport, The80mmBillShowsEveryGroupsVatLineAndBarcode) {
    // Two more groups are added, 3 at 18% and 4 at 0%, so the bill has four groups and four rates.
    ExecSql(t.db, "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, torolve, "
                  "pgepgyujto, afakulcs, kellar) VALUES "
                  "(13, 'KAV', 'Kávé', 400, 'N', '3', 18, 'N'), "
                  "(14, 'JEGY', 'Belépő', 1000, 'N', '4', 0, 'N');");
    line(13, 1, 400);
    line(14, 1, 1000);
    t.app.beall.BarcodeEnabled = true;
    t.app.beall.BarcodePrefix = "20";
    const RenderedReport r = RenderBillReport(t.app, LoadOpenBillLines(t.db, 3), 1, "Terasz");
    const QStringList texts = r.texts();
    for (const char* rate : {"27%", "5%", "18%", "0%"})
        EXPECT_TRUE(texts.contains(rate)) << rate;
    EXPECT_EQ(BillVatRows(LoadOpenBillLines(t.db, 3)).size(), 4u);
    // Each barcode number is also printed as text; the pattern matches prefix 20 with groups 0001
    // to 0004, so exactly four hits means one per group.
    EXPECT_EQ(texts.filter(QRegularExpression("^20000[1-4]0")).size(), 4)
        << texts.join('|').toStdString();
}

// On the narrow bill, each row's net is rounded before summing. This gives 1000 + 619 = 1619 net
// and 270 + 31 = 301 VAT, for 1920 gross. No bars are drawn even though barcodes are enabled.
TEST_F(BillReport, The60mmBillShowsNetAndVatSummedFromRoundedRows) {
    t.app.beall.keskenyblokk = true;
    t.app.beall.MutatAfa = true;
    t.app.beall.BarcodeEnabled = true;
    t.app.beall.BarcodePrefix = "20";
    const RenderedReport r = RenderBillReport(t.app, LoadOpenBillLines(t.db, 3), 1, "Terasz");
    const QStringList texts = r.texts();
    // 1270 at 27%: 1000 net; 650 at 5%: 619.05 gives 619 net.
    EXPECT_TRUE(texts.contains("1 619"));
    EXPECT_TRUE(texts.contains("301"));
    EXPECT_TRUE(texts.contains("1 920"));
    for (const ReportPage& p : r.pages)
        EXPECT_TRUE(p.bars.empty());
    // A lone "." below everything else ends the 60 mm bill.
    ASSERT_EQ(r.pages.size(), 1u);
    const std::vector<PlacedText>& placed = r.pages[0].texts;
    // Picks the text whose rectangle starts lowest on the page.
    const auto lowest = std::max_element(
        placed.begin(), placed.end(),
        [](const PlacedText& a, const PlacedText& b) { return a.rect.top() < b.rect.top(); });
    EXPECT_EQ(lowest->text, ".");
    EXPECT_EQ(texts.count("."), 1);
    // The 80 mm bill has none.
    t.app.beall.keskenyblokk = false;
    EXPECT_FALSE(
        RenderBillReport(t.app, LoadOpenBillLines(t.db, 3), 1, "Terasz").texts().contains("."));
    // NetOfGross divides the gross by one plus the rate: 105 at 5% gives exactly 100.
    EXPECT_EQ(NetOfGross(105, 5), 100);
    EXPECT_EQ(NetOfGross(2.5, 0), 2); // halves to even
}

// Printer 1 is written to the printer list as a graphic, 40-wide queue named "Pult" with no
// cutter.
TEST_F(BillReport, ASettlementWithGraphicBillsPrintsTheReportOnPrinterOne) {
    TNyomtato p;
    p.nyomtato = 1;
    p.nyomtato_nev = "Pult";
    p.nyomtipus = KindGraphic;
    p.szeles = 40;
    p.kodlapkonv = -1;
    p.marka = -1;
    p.hasCutter = false;
    SetDisplayNames(p);
    WritePrinterFile(PrinterListFile(t.app), {p});
    t.app.beall.csiliviliblokk = true;
    // The cash settlement must produce exactly one job of kind 3 on the "Pult" queue, and no
    // report preview.
    ASSERT_TRUE(SettleInCash(t.app, 3, ReadShownBill(t.db, 3)).settled);
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_EQ(t.printer.jobs()[0].kind, 3);
    EXPECT_EQ(t.printer.jobs()[0].name, "Pult");
    EXPECT_TRUE(t.ui.reportPreviews().empty());
}

} // namespace
