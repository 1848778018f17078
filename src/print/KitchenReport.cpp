/*
 * Builds the band layout of a kitchen ticket, turns the KitchenLines meant for one printer into
 * report rows, then renders the report and prints it. The layout is 80 mm or 60 mm by
 * keskenyblokk. In the 60 mm layout, row heights follow the configured font size. Each detail row
 * grows to a second line when its note is not empty. PrintKitchenReport renders once and loops
 * through AskRetryPrinter while printing fails, sending the same rendered report to the printer
 * the waiter picks.
 */
#include "print/KitchenReport.h"

#include "core/AppContext.h"
#include "core/Version.h"
#include "print/ReportOutput.h"

#include <algorithm>

namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so one point is about 0.353 mm.
constexpr double kPointToMm = 25.4 / 72;

} // namespace

BandReport KitchenReportLayout(const AppContext& app, int printerNo, int asztal) {
    const bool narrow = app.beall.keskenyblokk;
    BandReport r;
    // Zero-padded to two digits: printer 3 at table 7 gives "KonyhaPld03-07" on 80 mm and
    // "KonyhaPld03" on 60 mm.
    r.name = QStringLiteral("KonyhaPld%1").arg(printerNo, 2, 10, QLatin1Char('0'));
    if (!narrow)
        r.name += QStringLiteral("-%1").arg(asztal, 2, 10, QLatin1Char('0'));
    r.page = narrow ? Receipt60Page() : Receipt80Page();
    // All element rectangles are laid out within this printable width.
    const double w = r.page.width - r.page.marginLeft - r.page.marginRight;

    const ReportFont name{QStringLiteral("Arial"), 11, true, false};
    const ReportFont line{QStringLiteral("Arial"), 9, true, false};
    ReportBand header;
    header.kind = ReportBand::PageHeader;
    header.height = 18.3;
    // A frame around three centred labels stacked inside it: owner, address and phone.
    header.elements = {MakeElement(ReportElement::Frame, {}, QRectF(0, 0.5, w, 17.3), {}),
                       MakeElement(ReportElement::Label, app.beall.Tulajdonos,
                                   QRectF(1, 1.5, w - 2, 5.5), name, Qt::AlignHCenter),
                       MakeElement(ReportElement::Label, app.beall.TulCim,
                                   QRectF(1, 7.2, w - 2, 4.5), line, Qt::AlignHCenter),
                       MakeElement(ReportElement::Label, app.beall.TulTel,
                                   QRectF(1, 11.9, w - 2, 4.5), line, Qt::AlignHCenter)};

    ReportBand group;
    group.kind = ReportBand::GroupHeader;
    // Every row carries the same asztal_nev from KitchenReportRows, so one group header is printed
    // per ticket.
    group.groupField = QStringLiteral("asztal_nev");
    group.height = 6.4;
    group.elements = {MakeElement(ReportElement::Field, QStringLiteral("asztal_nev"),
                                  QRectF(0, 0.5, w, 5.5),
                                  {QStringLiteral("Arial"), narrow ? 9.0 : 11.0, true, false})};

    // The 80 mm detail is 9 point Tahoma whatever the ticket font size (the
    // report's base size, which none of its fields inherits); the 60 mm detail
    // follows its ticket font size, a larger size making the rows taller.
    const double size = narrow ? std::max(app.beall.KonyhaBlokk60FontSize, 5) : 9.0;
    const ReportFont detailFont{QStringLiteral("Tahoma"), size, false, false};
    // On 60 mm, a row is about 1.45 times the font height, but never less than 4.6 mm. For
    // example, at 12 points: 12 × 0.353 × 1.45 ≈ 6.14 mm. At the floor size of 5 points it falls
    // to 4.6 mm.
    const double rowHeight = narrow ? std::max(4.6, size * kPointToMm * 1.45) : 4.6;
    ReportBand detail;
    detail.kind = ReportBand::Detail;
    // The detail band keeps a 0.7 mm gap below the row, and is at least 5.3 mm tall.
    detail.height = std::max(5.3, rowHeight + 0.7);
    const double quantityWidth = 12;
    ReportElement quantity = MakeElement(ReportElement::Field, QStringLiteral("db"),
                                         QRectF(w - quantityWidth, 0.3, quantityWidth, rowHeight),
                                         detailFont, Qt::AlignRight);
    // The thousands format is only set on 80 mm. The 60 mm quantity prints unformatted.
    if (!narrow)
        quantity.format = QStringLiteral("### ### ##0");
    detail.elements = {MakeElement(ReportElement::Field, QStringLiteral("cikkszam_nev"),
                                   QRectF(0, 0.3, w - quantityWidth - 1, rowHeight), detailFont),
                       quantity,
                       MakeElement(ReportElement::Field, QStringLiteral("megjegyzes"),
                                   QRectF(0, 0.3 + rowHeight, w, rowHeight), detailFont)};
    // The note sits one row below the name, so a row with a note needs two row heights plus the
    // 0.3 mm top offset. With 4.6 mm rows that gives 9.5 mm.
    const double withNote = std::max(9.5, 2 * rowHeight + 0.3);
    const double plain = detail.height;
    detail.heightFor = [withNote, plain](const ReportScope& s) {
        return s.field(QStringLiteral("megjegyzes")).toString().isEmpty() ? plain : withNote;
    };

    ReportBand summary;
    summary.kind = ReportBand::Summary;
    summary.height = 5.7;
    r.bands = {header, group, detail, summary};
    AddReportFooter(r, app, QStringLiteral("Zelmo V") + ProgramVersion());
    return r;
}

ReportRows KitchenReportRows(const std::vector<KitchenLine>& lines, int n,
                             const QString& tableName) {
    ReportRows rows;
    for (const KitchenLine& l : lines) {
        // Unlike the text ticket, a line already marked knyom is still included.
        if (!l.isForPrinter(n))
            continue;
        rows.push_back({{QStringLiteral("rendelesazon"), l.rendelesazon},
                        {QStringLiteral("asztal_nev"), tableName},
                        {QStringLiteral("cikkszam"), l.cikkszam},
                        {QStringLiteral("cikkszam_nev"), l.cikkNev},
                        {QStringLiteral("megjegyzes"), l.megjegyzes},
                        {QStringLiteral("db"), l.db}});
    }
    return rows;
}

PrintResult PrintKitchenReport(AppContext& app, int n, int asztal,
                               const std::vector<KitchenLine>& lines, const QString& tableName) {
    const ReportRows rows = KitchenReportRows(lines, n, tableName);
    // An empty row set returns Cancelled before any rendering, so nothing is printed or previewed.
    if (rows.empty())
        return PrintResult::Cancelled;
    const RenderedReport report =
        RenderReport(KitchenReportLayout(app, n, asztal), rows, app.clock.now());
    PrintResult r = PrintReport(app, report, n, ReportKind::Ticket);
    // The report stays rendered with the layout and name of printer n, even when the retry goes to
    // another printer. Giving up leaves the result Failed.
    while (r == PrintResult::Failed) {
        const int again = AskRetryPrinter(app, n);
        if (again < 0)
            break;
        r = PrintReport(app, report, again, ReportKind::Ticket);
    }
    return r;
}
