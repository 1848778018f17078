/*
 * Checks band reports from layout to paper. RenderReport lays a BandReport over rows and gives
 * pages of placed texts in millimetres. WriteReportPdf turns that result into a PDF, which ReadPdf
 * measures with pdftotext. PrintReport and PrintReportForm choose between a printer and a preview,
 * and PrintKitchenTickets runs the whole kitchen ticket path against the scripted dialogs and the
 * recorded printer jobs. Every render gets the fixed kNow as its time, so printed dates and times
 * are known in advance.
 */
#include "TestDataFolder.h"
#include "core/BandReport.h"
#include "core/SqlHelpers.h"
#include "core/Version.h"
#include "print/KitchenReport.h"
#include "print/KitchenTickets.h"
#include "print/PrinterCsv.h"
#include "print/ReportOutput.h"
#include "service/KitchenRuns.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

const QDateTime kNow(QDate(2011, 1, 5), QTime(18, 5, 0));

// Sets only kind, text, rectangle and format; every other field keeps its default.
ReportElement El(ReportElement::Kind kind, const QString& text, const QRectF& rect,
                 const QString& format = {}) {
    ReportElement e;
    e.kind = kind;
    e.text = text;
    e.rect = rect;
    e.format = format;
    return e;
}

// groupField names the row key whose change starts a new group, as "kat" does in StockReport.
ReportBand Band(ReportBand::Kind kind, double height, std::vector<ReportElement> elements,
                const QString& groupField = {}) {
    ReportBand b;
    b.kind = kind;
    b.height = height;
    b.elements = std::move(elements);
    b.groupField = groupField;
    return b;
}

// Stock by category: page header, group header on the category, detail,
// group footer with the group's sum, summary with count and total.
BandReport StockReport() {
    BandReport r;
    r.name = QStringLiteral("qrProba");
    ReportElement count = El(ReportElement::Calculated, {}, {0, 0, 71, 4});
    // The element has no text. Its expression reads the row count from the scope, so three rows
    // give "Összesen: 3 tétel".
    count.expression = [](const ReportScope& s) {
        return QStringLiteral("Összesen: %1 tétel").arg(s.count);
    };
    r.bands = {
        Band(ReportBand::PageHeader, 8, {El(ReportElement::Label, "Készlet", {0, 0, 71, 6})}),
        Band(ReportBand::GroupHeader, 5, {El(ReportElement::Field, "kat", {0, 0, 71, 4})}, "kat"),
        Band(ReportBand::Detail, 4,
             {El(ReportElement::Field, "nev", {0, 0, 40, 4}),
              El(ReportElement::Field, "ar", {40, 0, 31, 4}, "### ### ##0")}),
        Band(ReportBand::GroupFooter, 5,
             {El(ReportElement::Sum, "ar", {40, 0, 31, 4}, "### ### ##0")}, "kat"),
        Band(ReportBand::Summary, 9,
             {count, El(ReportElement::Sum, "ar", {0, 4, 71, 4}, "### ### ##0"),
              El(ReportElement::Field, "arany", {50, 0, 21, 4}, "#0%")})};
    return r;
}

// Rows 0 and 1 fall in "Italok" and the rest in "Ételek". Prices are 1250 × (i + 1), so sums are
// easy to trace: 1 250, 2 500, 3 750, and so on.
ReportRows StockRows(int n) {
    ReportRows rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({{"kat", i < 2 ? "Italok" : "Ételek"},
                        {"nev", QStringLiteral("Tétel %1").arg(i + 1)},
                        {"ar", 1250.0 * (i + 1)},
                        {"arany", 27}});
    return rows;
}

// Searches page by page and returns the top of the first text equal to the given one, or -1.
double TopOf(const RenderedReport& r, const QString& text) {
    for (const ReportPage& p : r.pages)
        for (const PlacedText& t : p.texts)
            if (t.text == text)
                return t.rect.top();
    return -1;
}

} // namespace

TEST(BandReport, BandsGroupsSumsAndFormats) {
    const RenderedReport r = RenderReport(StockReport(), StockRows(3), kNow);
    ASSERT_EQ(r.pages.size(), 1u);
    // Group sums: Italok 1 250 + 2 500 = 3 750, and Ételek 3 750. The total is 7 500. "### ###
    // ##0" groups thousands with a space, and "#0%" prints 27 as "27%".
    EXPECT_EQ(r.texts(), QStringList({"Készlet", "Italok", "Tétel 1", "1 250", "Tétel 2", "2 500",
                                      "3 750", "Ételek", "Tétel 3", "3 750", "3 750",
                                      "Összesen: 3 tétel", "7 500", "27%"}));
    // Bands stack from the top margin: header 8, group 5, two details of 4, footer 5, group 5.
    EXPECT_DOUBLE_EQ(TopOf(r, "Italok"), 2 + 8);
    EXPECT_DOUBLE_EQ(TopOf(r, "Tétel 2"), 2 + 8 + 5 + 4);
    EXPECT_DOUBLE_EQ(TopOf(r, "Ételek"), 2 + 8 + 5 + 8 + 5);
    // Continuous paper ends where the content ends.
    EXPECT_DOUBLE_EQ(r.pageSize.width(), 75);
    // 2+8+5+8+5+5+4+5+9+2 = 53 mm, with a 2 mm margin at each end.
    EXPECT_DOUBLE_EQ(r.pageSize.height(), 2 + 8 + 5 + 8 + 5 + 5 + 4 + 5 + 9 + 2);
    const RenderedReport longer = RenderReport(StockReport(), StockRows(5), kNow);
    // With five rows, rows 2 to 4 share the second group, so only two more 4 mm details are added
    // and no group bands.
    EXPECT_DOUBLE_EQ(longer.pageSize.height() - r.pageSize.height(), 2 * 4);
}

TEST(BandReport, SwitchedOffBandsAndFixedPagesWithTheHeaderOnTheFirstOnly) {
    BandReport report = StockReport();
    report.band(ReportBand::GroupFooter)->enabled = false;
    // A length of 40 gives fixed pages; the bottom margin leaves 38 mm for bands.
    report.page.length = 40;
    const RenderedReport r = RenderReport(report, StockRows(6), kNow);
    // Header, 2 groups, 6 details of 2 fields, the summary's 3: no group sums.
    EXPECT_EQ(r.texts().size(), 1 + 2 + 12 + 3);
    // 1250 × (1+2+…+6) = 26 250 is the summary total.
    EXPECT_TRUE(r.texts().contains("26 250"));
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_DOUBLE_EQ(r.pageSize.height(), 40);
    // Page 2 starts at the top margin with the band that no longer fitted, no header.
    EXPECT_EQ(r.pages[1].texts.front().text, "Tétel 5");
    EXPECT_DOUBLE_EQ(r.pages[1].texts.front().rect.top(), 2);
    for (const ReportPage& p : r.pages)
        for (const PlacedText& t : p.texts)
            EXPECT_LE(t.rect.bottom(), 40 - 2 + 1e-9) << t.text.toStdString();
}

namespace {

// A word and its box in points as pdftotext reports it; y grows downwards, which the checks below
// rely on.
struct PdfWord {
    QString text;
    double xMin, yMin, xMax, yMax;
};

struct PdfText {
    double width = 0, height = 0; // points
    std::vector<PdfWord> words;
    // Returns the first word with exactly this text, or nullptr.
    const PdfWord* find(const QString& w) const {
        for (const PdfWord& x : words)
            if (x.text == w)
                return &x;
        return nullptr;
    }
};

// The page size and the words with their boxes, read by pdftotext.
PdfText ReadPdf(const QString& pdf) {
    QProcess p;
    // -bbox writes an HTML page with one <word> element per word to stdout ("-"). The wait is 30
    // seconds, and whatever output there is gets parsed. With no output, the width stays 0 and the
    // word list stays empty.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    PdfText out;
    static const QRegularExpression page(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    // Only the first page's size is read.
    const auto pm = page.match(html);
    if (pm.hasMatch()) {
        out.width = pm.captured(1).toDouble();
        out.height = pm.captured(2).toDouble();
    }
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Only "&amp;" is turned back into "&".
        out.words.push_back({m.captured(5).replace("&amp;", "&"), m.captured(1).toDouble(),
                             m.captured(2).toDouble(), m.captured(3).toDouble(),
                             m.captured(4).toDouble()});
    }
    return out;
}

constexpr double kPt = 72 / 25.4; // points to the millimetre

class KitchenReport : public ::testing::Test {
protected:
    // The owner fields and csiliviliblokk feed the ticket header. Sör is moved to port "2", so
    // printer 1's ticket leaves it out.
    void SetUp() override {
        t.app.beall.Tulajdonos = QStringLiteral("Kék Kakas");
        t.app.beall.TulCim = QStringLiteral("1051 Budapest, Fő utca 1.");
        t.app.beall.TulTel = QStringLiteral("+36 1 234 5678");
        t.app.beall.csiliviliblokk = true;
        lines = {line(1, "Gulyásleves", 2, "csípős"), line(2, "Túrós csusza", 1, ""),
                 line(3, "Sör", 12, "")};
        lines[2].ports[0] = QStringLiteral("2");
    }
    // Each line defaults to port "1" in ports[0].
    static KitchenLine line(int key, const char* name, int db, const char* note) {
        KitchenLine l;
        l.rendelesazon = key;
        l.cikkNev = QString::fromUtf8(name);
        l.db = db;
        l.megjegyzes = QString::fromUtf8(note);
        l.ports[0] = QStringLiteral("1");
        return l;
    }
    // Writes the report into the temporary directory as a PDF named after it, then reads it back.
    PdfText pdf(const RenderedReport& r) {
        const QString path = dir.filePath(r.name + ".pdf");
        EXPECT_TRUE(WriteReportPdf(r, path));
        return ReadPdf(path);
    }
    // Lays out printer n's ticket for table 7 and fills it with the lines for that printer under
    // the table name "Terasz".
    RenderedReport render(int n) {
        return RenderReport(KitchenReportLayout(t.app, n, 7),
                            KitchenReportRows(lines, n, QStringLiteral("Terasz")), kNow);
    }
    TestDataFolder t;
    QTemporaryDir dir;
    std::vector<KitchenLine> lines;
};

} // namespace

TEST_F(KitchenReport, Ticket80mmIsAsWideAsThePaperAndAsLongAsItsLines) {
    // The 80 mm detail keeps its 9 points whatever the ticket font size.
    t.app.beall.KonyhaBlokkFontSize = 20;
    const RenderedReport r = render(1);
    // The name carries printer 01 and table 07.
    EXPECT_EQ(r.name, "KonyhaPld01-07");
    // Header 18.3, group 6.4, a line with a note 9.5, one without 5.3, summary 13.2.
    EXPECT_NEAR(r.pageSize.height(), 2 + 18.3 + 6.4 + 9.5 + 5.3 + 13.2 + 2, 1e-9);
    const PdfText p = pdf(r);
    // 75 mm is about 212.6 points; the PDF page must match within 0.5.
    EXPECT_NEAR(p.width, 75 * kPt, 0.5);
    EXPECT_NEAR(p.height, r.pageSize.height() * kPt, 0.5);
    for (const char* w : {"Kék", "Kakas", "Budapest,", "Terasz", "Gulyásleves", "csípős", "Túrós",
                          "2011.01.05", "18:05:00", "KonyhaPld01-07", "Zelmo", "www.example.hu"})
        EXPECT_NE(p.find(QString::fromUtf8(w)), nullptr) << w;
    EXPECT_EQ(p.find("Sör"), nullptr); // printer 2's line
    // The owner's name is centred, the quantity ends at the right margin, the
    // note sits under its item, the web host is on the right.
    const PdfWord* kek = p.find("Kék");
    const PdfWord* kakas = p.find("Kakas");
    // The midpoint of the two words lies at 37.5 mm, half of the 75 mm width.
    EXPECT_NEAR((kek->xMin + kakas->xMax) / 2, 37.5 * kPt, 2);
    const PdfWord* soup = p.find("Gulyásleves");
    EXPECT_NEAR(soup->xMin, 2 * kPt, 1.5);
    // The quantity is the "2" on the soup's row, within 1 point of its top.
    const PdfWord* two = nullptr;
    for (const PdfWord& w : p.words)
        if (w.text == "2" && std::abs(w.yMin - soup->yMin) < 1)
            two = &w;
    ASSERT_NE(two, nullptr);
    // The quantity ends at the 73 mm right edge, 2 mm in from the paper edge.
    EXPECT_NEAR(two->xMax, 73 * kPt, 1.5);
    EXPECT_GT(p.find("csípős")->yMin, soup->yMax - 0.5);
    EXPECT_NEAR(p.find("www.example.hu")->xMax, 73 * kPt, 1.5);
    EXPECT_GT(p.find("Zelmo")->yMin, p.find("Túrós")->yMax);
    // The ticket's version label is "Zelmo V" and the version.
    EXPECT_EQ(p.find("Zelmo.One"), nullptr);
    EXPECT_TRUE(r.texts().contains("Zelmo V" + ProgramVersion()));
    // The word box is about 1.2 times the 9 point size, despite the 20 set above.
    EXPECT_NEAR(soup->yMax - soup->yMin, 9 * 1.2, 3);
}

TEST_F(KitchenReport, Ticket60mmAndTheTicketFontSize) {
    // keskenyblokk selects the 55 mm wide ticket, which has its own font size setting.
    t.app.beall.keskenyblokk = true;
    t.app.beall.KonyhaBlokk60FontSize = 14;
    lines[0].db = 1234;
    const RenderedReport r = render(1);
    // This form's name has no table suffix.
    EXPECT_EQ(r.name, "KonyhaPld01");
    const PdfText p = pdf(r);
    EXPECT_NEAR(p.width, 55 * kPt, 0.5);
    // 14 point rows are taller than the 9 point layout; the quantity has no grouping.
    EXPECT_GT(r.pageSize.height(), 2 + 18.3 + 6.4 + 9.5 + 5.3 + 13.2 + 2 + 2);
    EXPECT_NE(p.find("1234"), nullptr);
    const PdfWord* soup = p.find("Gulyásleves");
    ASSERT_NE(soup, nullptr);
    EXPECT_NEAR(soup->yMax - soup->yMin, 14 * 1.2, 4);
}

namespace {

// Builds printer entry number with the given name and fixed other fields, then lets
// SetDisplayNames complete it.
TNyomtato NamedPrinter(int number, const QString& name) {
    TNyomtato p;
    p.nyomtato = number;
    p.nyomtato_nev = name;
    p.szeles = 42;
    p.kodlapkonv = -1;
    p.marka = -1;
    p.hasCutter = false;
    SetDisplayNames(p);
    return p;
}

} // namespace

TEST(ReportDestination, InstalledPrinterDirectlyElseThePreview) {
    struct Case {
        const char* printerName; // of printer 1; nullptr: no printer 1
        bool elobbnyomkep;
        ReportKind kind;
        bool preview;
    };
    const Case cases[] = {
        {"Pult", false, ReportKind::List, false},  {"Pult", true, ReportKind::List, true},
        {"Pult", true, ReportKind::Ticket, false}, {"Nincs ilyen", false, ReportKind::Ticket, true},
        {"", false, ReportKind::List, true},       {nullptr, false, ReportKind::Ticket, true},
    };
    BandReport layout = StockReport();
    const RenderedReport report = RenderReport(layout, StockRows(1), kNow);
    TestDataFolder t;
    // Each case starts with no scripted answers, no jobs and no printer list file, so nothing
    // leaks from the case before.
    for (const Case& c : cases) {
        t.ui.clear();
        t.printer.clear();
        QFile::remove(PrinterListFile(t.app));
        if (c.printerName)
            WritePrinterFile(PrinterListFile(t.app), {NamedPrinter(1, c.printerName)});
        t.app.beall.elobbnyomkep = c.elobbnyomkep;
        // A preview is scripted only where one is expected. Its answer sends the job to "Konyha",
        // so the job name tells which path ran, and allAnswered catches a scripted preview that
        // went unused.
        if (c.preview)
            t.ui.reportPreview(true, QStringLiteral("Konyha"));
        // Printing from a preview also counts as Printed.
        EXPECT_EQ(PrintReport(t.app, report, 1, c.kind), PrintResult::Printed);
        ASSERT_EQ(t.printer.jobs().size(), 1u);
        EXPECT_EQ(t.printer.jobs()[0].kind, 3);
        EXPECT_EQ(t.printer.jobs()[0].name, c.preview ? "Konyha" : "Pult") << c.printerName;
        EXPECT_EQ(t.ui.reportPreviews().size(), c.preview ? 1u : 0u) << c.printerName;
        EXPECT_TRUE(t.ui.allAnswered());
    }
}

TEST(ReportDestination, ClosedPreviewAndFailedPrinterAreReported) {
    TestDataFolder t;
    const RenderedReport report = RenderReport(StockReport(), StockRows(1), kNow);
    // A preview closed without printing gives Cancelled.
    t.ui.reportPreview(false);
    EXPECT_EQ(PrintReport(t.app, report, 1, ReportKind::List), PrintResult::Cancelled);
    WritePrinterFile(PrinterListFile(t.app), {NamedPrinter(1, "Pult")});
    // When the named printer fails, the result is Failed, one error names the printer and no job
    // is recorded.
    t.printer.failing = QStringList{"Pult"};
    EXPECT_EQ(PrintReport(t.app, report, 1, ReportKind::List), PrintResult::Failed);
    EXPECT_EQ(t.ui.texts(K::Error),
              QStringList{"Hiba nyomtatás közben:\r\nA(z) „Pult” nyomtató nem válaszol."});
    EXPECT_TRUE(t.printer.jobs().empty());
}

TEST_F(KitchenReport, ReportRunPrintsPerPrinterIncludingTextRunLinesAndMarksThem) {
    // Table 7 exists and is occupied; item 10 goes to ports 1 and 3.
    ExecSql(t.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                                 "kiszallitas, szoba, mostfizet, torolve) "
                                 "VALUES (7, 'Terasz', 0, 'I', 'N', 'N', 'N', 'N');"));
    ExecSql(t.db,
            QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                           "torolve, port1, port2, port3, port4, kellar) VALUES "
                           "(10, 'GUL', 'Gulyásleves', 1200, 'N', '1', '3', '0', '0', 'N');"));
    // Two unprinted order rows for the same item, differing only in knyom.
    for (const char* knyom : {"N", "I"})
        ExecSql(t.db,
                QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, "
                               "rendeles, cikkazon, db, ar, fizetve, nyomtatva, torolve, "
                               "storno, megjegyzes, knyom, rogzitve) VALUES ('2011-01-05', "
                               "1, 7, 1, 0, 10, 1, 1200, 'N', 'N', 'N', -1, '', ?, "
                               "'18:00:00');"),
                {knyom});
    // Printer 1 is installed: printed directly. Printer 3 is not defined: the preview.
    WritePrinterFile(PrinterListFile(t.app), {NamedPrinter(1, "Konyha")});
    t.app.beall.elobbnyomkep = true; // tickets ignore it
    t.ui.reportPreview(false);
    // Printer 3's ticket goes to a preview that is closed, and the confirmation answer drops it.
    t.ui.confirm(true); // the ticket closed in its preview is discarded
    PrintKitchenTickets(t.app, 7);
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_EQ(t.printer.jobs()[0].reportName, "KonyhaPld01-07");
    // Both order rows appear on printer 1's ticket, whatever their knyom.
    EXPECT_EQ(t.printer.jobs()[0].lines.count("Gulyásleves"), 2);
    ASSERT_EQ(t.ui.reportPreviews().size(), 1u);
    EXPECT_EQ(t.ui.reportPreviews()[0].name, "KonyhaPld03-07");
    // After the run, both rows have nyomtatva 'I' and knyom 'I'.
    EXPECT_EQ(SqlInt(t.db,
                     QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE nyomtatva = 'I' "
                                    "AND knyom = 'I';"),
                     0),
              2);
    EXPECT_TRUE(t.ui.allAnswered());
}

TEST(ReportDestination, TheSettingsChooseTheFormOfAList) {
    struct Case {
        bool keskeny, csilivili;
        const char* form;
    };
    TestDataFolder t;
    ReportForms forms;
    auto named = [](const char* name) {
        BandReport r = StockReport();
        r.name = QString::fromLatin1(name);
        return RenderReport(r, StockRows(1), kNow);
    };
    forms.receipt80 = [&] { return named("qrProba"); };
    forms.receipt60 = [&] { return named("qrProba60"); };
    forms.text = [] { return QStringList{"Készlet"}; };
    // keskenyblokk chooses the 60 mm form even with csiliviliblokk, csiliviliblokk alone chooses
    // the 80 mm form, and neither gives the text form.
    for (const Case c : {Case{false, false, "text"}, Case{true, false, "qrProba60"},
                         Case{false, true, "qrProba"}, Case{true, true, "qrProba60"}}) {
        t.ui.clear();
        t.app.beall.keskenyblokk = c.keskeny;
        t.app.beall.csiliviliblokk = c.csilivili;
        // The text form goes through the plain preview and the others through the report preview.
        // Both are scripted to close, so every case returns Cancelled.
        if (QLatin1String(c.form) == QLatin1String("text"))
            t.ui.preview(false);
        else
            t.ui.reportPreview(false);
        EXPECT_EQ(PrintReportForm(t.app, forms), PrintResult::Cancelled);
        // When no plain preview was recorded, the form shown is the name of the report preview.
        const QString shown =
            t.ui.previews().empty() ? t.ui.reportPreviews().at(0).name : QStringLiteral("text");
        EXPECT_EQ(shown, c.form) << c.keskeny << c.csilivili;
    }
}
