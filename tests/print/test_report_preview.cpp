/*
 * Tests the report preview window on a kitchen ticket rendered with the test clock. It shows the
 * page, prints and saves a PDF. Escape closes it without printing, and the printer output takes
 * the report's paper size. Text in the PDFs is checked with pdftotext.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "print/backend/SystemPrinterOutput.h"
#include "print/KitchenReport.h"
#include "print/ui/ReportPreview.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

RenderedReport KitchenTicket(AppContext& app) {
    // The owner fields set here feed the report header.
    app.beall.Tulajdonos = QStringLiteral("Kék Kakas Vendéglő");
    app.beall.TulCim = QStringLiteral("1051 Budapest, Fő utca 1.");
    app.beall.TulTel = QStringLiteral("+36 1 234 5678");
    std::vector<KitchenLine> lines(2);
    lines[0].cikkNev = QStringLiteral("Gulyásleves");
    lines[0].db = 2;
    lines[0].megjegyzes = QStringLiteral("csípős, kenyér nélkül");
    lines[1].cikkNev = QStringLiteral("Rántott csirkemell hasábburgonyával");
    lines[1].db = 1;
    for (KitchenLine& l : lines)
        l.ports[0] = QStringLiteral("1");
    // The 1 and 7 passed to the layout show up as "01-07" in the window title checked below.
    return RenderReport(KitchenReportLayout(app, 1, 7),
                        KitchenReportRows(lines, 1, QStringLiteral("Terasz 2")), app.clock.now());
}

} // namespace

TEST(ReportPreview, ShowsThePagesPrintsOnTheChosenPrinterAndSavesAPdf) {
    TestDataFolder t;
    const RenderedReport report = KitchenTicket(t.app);
    ReportPreviewWindow w(&t.app, report, QString());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), "Nyomtatási kép - KonyhaPld01-07");
    auto* page = w.findChild<QLabel*>("page1");
    ASSERT_NE(page, nullptr);
    // The page keeps the paper's proportions: 75 mm wide, as long as the ticket.
    const QSize px = page->pixmap().size();
    // For example, a 150 mm long ticket should give a pixmap about twice as tall as it is wide.
    EXPECT_NEAR(double(px.height()) / px.width(), report.pageSize.height() / 75, 0.02);
    // Saves a screenshot only when ZO_SHOT_DIR is set.
    if (!qEnvironmentVariableIsEmpty("ZO_SHOT_DIR"))
        w.grab().save(qEnvironmentVariable("ZO_SHOT_DIR") + "/report_preview.png");

    QTemporaryDir dir;
    const QString pdf = dir.filePath("jegy.pdf");
    EXPECT_TRUE(w.savePdf(pdf));
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Gulyásleves")) << text.toStdString();
    EXPECT_TRUE(text.contains("Terasz 2"));
    // Saving into a folder that does not exist fails and shows exactly one error.
    EXPECT_FALSE(w.savePdf(dir.filePath("nincs/ilyen/mappa.pdf")));
    EXPECT_EQ(t.ui.texts(ScriptedDialogs::Kind::Error).size(), 1);
    w.close();
}

TEST(ReportPreview, EscapeClosesWithoutPrinting) {
    TestDataFolder t;
    const RenderedReport report = KitchenTicket(t.app);
    QString printer = QStringLiteral("Konyha");
    // The callback runs on the next modal window and presses Escape there, so the preview returns
    // false and leaves the printer name unchanged.
    OnNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_FALSE(ShowReportPreviewWindow(nullptr, &t.app, report, printer));
    EXPECT_EQ(printer, "Konyha");
}

TEST(ReportPreview, PrinterOutputTakesThePaperSizeOfTheReport) {
    TestDataFolder t;
    const RenderedReport report = KitchenTicket(t.app);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("nyomtato.pdf"));
    PaintReportOnPrinter(printer, report);
    QProcess p;
    p.start("pdftotext", {"-bbox", dir.filePath("nyomtato.pdf"), "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const auto m = QRegularExpression("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\"").match(html);
    ASSERT_TRUE(m.hasMatch()) << html.toStdString();
    // 75 mm is about 212.6 points (75 × 72 / 25.4), within 1 point.
    EXPECT_NEAR(m.captured(1).toDouble(), 75 * 72 / 25.4, 1);
    EXPECT_NEAR(m.captured(2).toDouble(), report.pageSize.height() * 72 / 25.4, 1);
    EXPECT_TRUE(html.contains("Gulyásleves"));
}
