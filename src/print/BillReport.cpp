/*
 * Lays out a guest bill as a band report, then renders or prints it. Layout builds three bands: a
 * page header with the owner and the table, a detail band whose Field elements name keys of the
 * row maps that Rows builds from each bill line, and a summary band. The summary holds the VAT or
 * net/VAT sums, the total, the payment lines, the greetings, an optional warning and optional
 * barcodes. RenderBillReport joins the layout, the rows and the clock's current time, and
 * PrintBillReport sends the result to printer 1 as a ticket. BillVatRows groups the lines both for
 * the VAT lines and for the barcodes.
 */
#include "print/BillReport.h"

#include "core/AppContext.h"
#include "core/Format.h"
#include "core/TextUtil.h"
#include "print/Ean13.h"
#include "print/ReportOutput.h"

#include <QFontDatabase>
#include <cmath>
#include <map>

namespace {

// Turns UTF-8 literals into QString so the accented Hungarian labels keep their characters.
QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// Money format shared by the item totals, the sums, the VAT lines and the barcode fallback line.
const QString kMoney = QStringLiteral("### ### ##0");
// One EAN-13 module in millimetres, and where the bars start: whole device
// pixels at 8 dots to the millimetre, with a wide quiet zone on both sides.
constexpr double kModule = 0.375;
// At 8 dots per millimetre the 16 mm offset is 128 dots and each 0.375 mm module is 3 dots, so
// every bar edge falls on a whole pixel. The 95 modules span 35.625 mm.
constexpr double kBarsLeft = 16;
constexpr double kBarcodeHeight = 14.0;

// The cash-register barcodes: one per group, bars drawn from the digits (or
// the barcode font's text when that font is installed), the digits below.
// A group whose code cannot be formed gets a line saying so instead.
void AddBarcodes(const AppContext& app, ReportBand& summary, const std::vector<BillVatRow>& vat,
                 double w, double top) {
    const TBeall& b = app.beall;
    // An empty BarcodeFont setting falls back to the "Code EAN13" family name.
    const QString fontName = b.BarcodeFont.isEmpty() ? lit("Code EAN13") : b.BarcodeFont;
    // The font path is taken only when the font database knows the family. Otherwise the bars are
    // drawn as rectangles.
    const bool fontInstalled = QFontDatabase::families().contains(fontName);
    double y = top;
    for (const BillVatRow& row : vat) {
        // Each VAT row gives one code. For example, prefix "21", group "3" and gross 1234.4 give
        // 2100030012344.
        const std::optional<QString> digits =
            BillBarcodeDigits(b.BarcodePrefix, row.csoport, row.brutto);
        // A prefix, group or amount out of range yields no digits. The printed line then names the
        // group and gross sum that could not be coded.
        if (!digits) {
            summary.elements.push_back(MakeElement(
                ReportElement::Label,
                lit("Vonalkód nem képezhető: %1. gyűjtő, %2")
                    .arg(row.csoport.trimmed(), FormatNumber(row.brutto, kMoney)),
                QRectF(0, y + 4, w, 4), {lit("Tahoma"), 7, true, false}, Qt::AlignHCenter));
        } else if (fontInstalled) {
            summary.elements.push_back(MakeElement(
                ReportElement::Label, Ean13FontText(*digits), QRectF(0, y, w, kBarcodeHeight),
                {fontName, double(b.BarcodeFontSize), false, false}, Qt::AlignHCenter));
        } else {
            summary.elements.push_back(MakeElement(ReportElement::Bars, Ean13Modules(*digits),
                                                   QRectF(kBarsLeft, y, 95 * kModule, 10.5)));
            summary.elements.push_back(MakeElement(
                ReportElement::Label, *digits, QRectF(kBarsLeft, y + 10.7, 95 * kModule, 3),
                {lit("Courier New"), 7, false, false}, Qt::AlignHCenter));
        }
        // Each code takes 14.8 mm. For example, two VAT rows starting at top 40 end at y = 69.6.
        y += kBarcodeHeight + 0.8;
    }
    // Replaces the height Layout set before the call, so the band grows to hold every barcode.
    summary.height = y;
}

// Returns the page, the fonts and the three bands. All coordinates are millimetres within the
// printable width w.
BandReport Layout(const AppContext& app, const BillLines& bill, int billNo,
                  const QString& tableName, const std::vector<BillPaymentLine>& payment) {
    const TBeall& b = app.beall;
    const bool narrow = b.keskenyblokk;
    BandReport r;
    // Bill 42 gets the name "Zelmo00042", because the number is zero-padded to five digits.
    r.name = lit("Zelmo") + QStringLiteral("%1").arg(billNo, 5, 10, QLatin1Char('0'));
    r.page = narrow ? Receipt60Page(52, true) : Receipt80Page();
    // The printable width is the page width less both margins. Right-aligned columns are placed
    // from it, e.g. the line total at w - 22.
    const double w = r.page.width - r.page.marginLeft - r.page.marginRight;
    // k scales the header and detail heights. The header is 25.1 mm high on the 80 mm form and
    // 21.335 mm on the 60 mm form.
    const double k = narrow ? 0.85 : 1.0; // the 60 mm form uses smaller type
    const ReportFont owner{lit("Arial"), narrow ? 10.0 : 11.0, true, false};
    const ReportFont address{lit("Arial"), narrow ? 8.0 : 9.0, true, false};
    const ReportFont small{lit("Tahoma"), narrow ? 7.0 : 8.0, false, false};
    const ReportFont smallItalic{lit("Tahoma"), narrow ? 7.0 : 8.0, false, true};
    const ReportFont item{lit("Arial"), narrow ? 7.0 : 9.0, false, false};
    const ReportFont total{lit("Arial"), narrow ? 10.0 : 11.0, true, false};
    const ReportFont euro{lit("Arial"), narrow ? 8.0 : 9.0, true, false};
    // The waiter printed is the one on the last bill line. An empty bill prints no name.
    const QString waiter = bill.rows.empty() ? QString() : bill.rows.back().pincerNev;

    ReportBand header;
    header.kind = ReportBand::PageHeader;
    header.height = 25.1 * k;
    header.elements = {
        MakeElement(ReportElement::Frame, {}, QRectF(0, 0.5, w, 14.0 * k)),
        MakeElement(ReportElement::Label, b.Tulajdonos, QRectF(1, 1.2, w - 2, 5.2 * k), owner,
                    Qt::AlignHCenter),
        MakeElement(ReportElement::Label, b.TulCim, QRectF(1, 1.2 + 5.2 * k, w - 2, 4 * k), address,
                    Qt::AlignHCenter),
        MakeElement(ReportElement::Label, b.TulTel, QRectF(1, 1.2 + 9.2 * k, w - 2, 4 * k), address,
                    Qt::AlignHCenter),
        MakeElement(ReportElement::Frame, {}, QRectF(0, 15.5 * k, w, 9.0 * k)),
        MakeElement(ReportElement::Label, lit("asztal"), QRectF(1, 16 * k, 18, 4 * k), smallItalic),
        MakeElement(ReportElement::Label, tableName, QRectF(19, 16 * k, w - 20, 4 * k), small)};
    // With PincerNyom the second line of the lower frame, from 20*k, holds the waiter. The frame
    // is 9*k high whether or not that line is filled.
    if (b.PincerNyom) {
        header.elements.push_back(MakeElement(ReportElement::Label, lit("felszolgáló"),
                                              QRectF(1, 20 * k, 18, 4 * k), smallItalic));
        header.elements.push_back(
            MakeElement(ReportElement::Label, waiter, QRectF(19, 20 * k, w - 20, 4 * k), small));
    }

    ReportBand detail;
    detail.kind = ReportBand::Detail;
    detail.height = 9.5 * k;
    // The field names are keys of the row maps from Rows. The item name and line total sit on the
    // first line, and the price × quantity text sits under them.
    detail.elements = {
        MakeElement(ReportElement::Field, lit("cikkszam_nev"), QRectF(0, 0.3, w - 22, 4.5 * k),
                    item),
        MakeElement(ReportElement::Field, lit("brutto"), QRectF(w - 22, 0.3, 22, 4.5 * k), item,
                    Qt::AlignRight, kMoney),
        MakeElement(ReportElement::Field, lit("earstr"), QRectF(0, 4.8 * k, w, 4.2 * k), small)};

    ReportBand summary;
    summary.kind = ReportBand::Summary;
    double y = 1.1;
    // Wide bills list the gross per group and rate from BillVatRows, so the same rate can appear
    // twice when two groups share it. Narrow bills show only the summed net and VAT, and only with
    // MutatAfa.
    if (!narrow) {
        // The VAT lines: rate on the left, gross sum on the right.
        for (const BillVatRow& v : BillVatRows(bill)) {
            summary.elements.push_back(MakeElement(ReportElement::Label,
                                                   FormatNumber(v.afakulcs, lit("#0%")),
                                                   QRectF(0, y, 20, 4), small));
            summary.elements.push_back(
                MakeElement(ReportElement::Label, FormatNumber(v.brutto, kMoney),
                            QRectF(w - 30, y, 30, 4), small, Qt::AlignRight));
            y += 4.2;
        }
    } else if (b.MutatAfa) {
        summary.elements.push_back(
            MakeElement(ReportElement::Label, lit("nettó"), QRectF(0, y, 20, 4), smallItalic));
        // Sum elements name row keys. The netto and afa values of each line are filled by Rows.
        summary.elements.push_back(MakeElement(ReportElement::Sum, lit("netto"),
                                               QRectF(w - 30, y, 30, 4), small, Qt::AlignRight,
                                               kMoney));
        y += 4.2;
        summary.elements.push_back(
            MakeElement(ReportElement::Label, lit("áfa"), QRectF(0, y, 20, 4), smallItalic));
        summary.elements.push_back(MakeElement(ReportElement::Sum, lit("afa"),
                                               QRectF(w - 30, y, 30, 4), small, Qt::AlignRight,
                                               kMoney));
        y += 4.2;
    }
    // For example, two wide VAT lines move y from 1.1 to 9.5, and it becomes 10.0 here. The total
    // frame then spans 10.0–20.5, and y becomes 21.7 after it.
    y += 0.5;
    summary.elements.push_back(MakeElement(ReportElement::Frame, {}, QRectF(0, y, w, 10.5)));
    // The euro sum appears only with VanValuta. It uses the "euro" key that Rows fills for each
    // line.
    if (b.VanValuta) {
        summary.elements.push_back(
            MakeElement(ReportElement::Label, lit("€"), QRectF(1, y + 0.8, 10, 4), euro));
        summary.elements.push_back(MakeElement(ReportElement::Sum, lit("euro"),
                                               QRectF(w - 41, y + 0.8, 40, 4), euro, Qt::AlignRight,
                                               lit("### ### ##0.00")));
    }
    summary.elements.push_back(MakeElement(ReportElement::Label, lit("fizetendő"),
                                           QRectF(1, y + 5.3, 25, 4.8), smallItalic));
    summary.elements.push_back(MakeElement(ReportElement::Sum, lit("brutto"),
                                           QRectF(w - 41, y + 5, 40, 5), total, Qt::AlignRight,
                                           kMoney));
    // 11.7 is the 10.5 mm frame plus a 1.2 mm gap.
    y += 11.7;
    // What the guest paid with: each method, the rounding, the tip, the change.
    for (const BillPaymentLine& p : payment) {
        summary.elements.push_back(
            MakeElement(ReportElement::Label, p.label, QRectF(1, y, w - 32, 4), small));
        summary.elements.push_back(MakeElement(ReportElement::Label, p.amount.text(),
                                               QRectF(w - 31, y, 30, 4), small, Qt::AlignRight));
        y += 4.2;
    }
    // One extra millimetre separates the payment lines from the greetings, and only when there are
    // payment lines.
    if (!payment.empty())
        y += 1;
    // Both greeting lines take 4.2 mm even when the setting is empty.
    for (const QString& greeting : {b.UdvozletSzoveg, b.UdvozletSzoveg2}) {
        summary.elements.push_back(MakeElement(ReportElement::Label, greeting, QRectF(0, y, w, 4),
                                               small, Qt::AlignHCenter));
        y += 4.2;
    }
    if (b.vanfigyelmeztetes) {
        const ReportFont warn{lit("Tahoma"), narrow ? 5.0 : 6.0, true, false};
        summary.elements.push_back(MakeElement(ReportElement::Label,
                                               lit("KÉSZPÉNZ ÁTVÉTELÉRE NEM JOGOSÍT"),
                                               QRectF(0, y + 1, w, 3.2), warn, Qt::AlignHCenter));
        summary.elements.push_back(MakeElement(ReportElement::Label,
                                               lit("NOT VALID FOR CASH PAYMENT"),
                                               QRectF(0, y + 4.2, w, 3.2), warn, Qt::AlignHCenter));
        y += 7.6;
    }
    // This is the height before the barcodes. AddBarcodes replaces it with the end of its last
    // code.
    summary.height = y;
    // Barcodes are added only on the 80 mm form. BillVatRows is called again here and gives the
    // same rows as the VAT lines above.
    if (!narrow && b.BarcodeEnabled)
        AddBarcodes(app, summary, BillVatRows(bill), w, y + 1);
    r.bands = {header, detail, summary};
    AddReportFooter(r, app);
    // The dot is placed at the band's current height, after AddReportFooter has run, and the
    // height then grows by 3.2 mm. That makes it the lowest element in the band.
    if (narrow) {
        // The 60 mm bill ends in a lone "." so that the footer clears the
        // tear-off edge.
        ReportBand* end = r.band(ReportBand::Summary);
        end->elements.push_back(
            MakeElement(ReportElement::Label, lit("."), QRectF(0, end->height, w, 3), small));
        end->height += 3.2;
    }
    return r;
}

// Builds one map per bill line, in bill order. Besides the keys Layout's elements name, it also
// fills datum, asztal_nev, ar, mert_nev, cikkazon, pincer_nev and osszdb.
ReportRows Rows(const AppContext& app, const BillLines& bill, const QString& tableName) {
    const bool narrow = app.beall.keskenyblokk;
    const double szorzo = app.beall.Szorzo;
    ReportRows rows;
    for (const BillRow& r : bill.rows) {
        QVariantMap m;
        m[lit("datum")] = r.datum;
        m[lit("asztal_nev")] = tableName;
        m[lit("ar")] = r.ar;
        m[lit("cikkszam_nev")] = r.cikkNev;
        m[lit("mert_nev")] = r.mertNev;
        m[lit("cikkazon")] = r.cikkazon;
        m[lit("pincer_nev")] = r.pincerNev;
        m[lit("osszdb")] = r.osszdb;
        m[lit("brutto")] = r.osszar;
        // The line under each item reads price, " X ", quantity. The wide form adds the unit name.
        QString earstr = FormatGeneral(r.ar) + lit(" X ") + FormatGeneral(r.osszdb);
        if (!narrow)
            earstr += QLatin1Char(' ') + r.mertNev;
        m[lit("earstr")] = earstr;
        m[lit("euro")] = SafeDiv(szorzo, r.osszar);
        // afa is what remains after the rounded net, so netto and afa always add up to the line
        // total. For example, 1270 at 27% gives net 1000 and VAT 270.
        const double netto = NetOfGross(r.osszar, r.afakulcs);
        m[lit("netto")] = netto;
        m[lit("afa")] = r.osszar - netto;
        rows.push_back(m);
    }
    return rows;
}

} // namespace

// std::map keys on (group, rate), so lines with the same pair are summed. The result is ordered by
// group text, then by rate. An empty bill gives an empty list, which means no VAT lines and no
// barcodes.
std::vector<BillVatRow> BillVatRows(const BillLines& bill) {
    std::map<std::pair<QString, double>, double> sums;
    for (const BillRow& r : bill.rows)
        sums[{r.csoport, r.afakulcs}] += r.osszar;
    std::vector<BillVatRow> out;
    for (const auto& [key, brutto] : sums)
        out.push_back({key.first, key.second, brutto});
    return out;
}

double NetOfGross(double brutto, double afakulcs) {
    // For example, 1270 at 27 is 1270 / 1.27 = 1000, and 1000 at 5 is 952.38…, which rounds to
    // 952.
    return std::nearbyint(brutto / (1 + afakulcs / 100));
}

RenderedReport RenderBillReport(const AppContext& app, const BillLines& bill, int billNo,
                                const QString& tableName,
                                const std::vector<BillPaymentLine>& payment) {
    // The clock's current time is passed to the renderer together with the layout and the rows.
    return RenderReport(Layout(app, bill, billNo, tableName, payment), Rows(app, bill, tableName),
                        app.clock.now());
}

PrintResult PrintBillReport(AppContext& app, const BillLines& bill, int billNo,
                            const QString& tableName, const std::vector<BillPaymentLine>& payment) {
    // PrintReport receives printer number 1 and kind Ticket along with the rendered bill.
    return PrintReport(app, RenderBillReport(app, bill, billNo, tableName, payment), 1,
                       ReportKind::Ticket);
}
