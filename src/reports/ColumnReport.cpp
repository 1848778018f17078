/*
 * Builds a band report from a column definition: a page header with the title, the header lines
 * and the column captions closed by a rule, an optional group header and footer for each value of
 * the group field, one detail band per row, a summary band of calculated lines, then the common
 * footer. Every x position is a fraction of the printable width, so one definition lays out on
 * either page width. CountLine and SumLine make the summary expressions that the band engine
 * evaluates over a scope of rows.
 */
#include "reports/ColumnReport.h"

#include "core/Format.h"
#include "print/ReportOutput.h"

namespace {

const QString kArial = QStringLiteral("Arial");
// Height of one text line: header lines, captions and detail lines step down by it, and each cell
// is drawn 0.2 shorter so that neighbouring lines do not touch.
constexpr double kLine = 3.6;

} // namespace

BandReport BuildColumnReport(const AppContext& app, const ColumnReportDef& def) {
    BandReport r;
    r.name = def.name;
    r.page = def.narrow ? Receipt60Page(52, true) : Receipt80Page();
    // Printable width is the page width less both margins; every column fraction is multiplied by
    // it.
    const double w = r.page.width - r.page.marginLeft - r.page.marginRight;
    const ReportFont title{kArial, def.narrow ? 9.0 : 10.0, true, false};
    const ReportFont caption{kArial, 7, false, true};
    const ReportFont text{kArial, 7, false, false};
    const ReportFont bold{kArial, 8, true, false};
    // Maps a column's fraction range to a cell at height y: from 0.6 to 1.0 on a width of 70 gives
    // x 42, width 28, height 3.4.
    auto across = [w](const ReportColumn& c, double y) {
        return QRectF(c.from * w, y, (c.to - c.from) * w, kLine - 0.2);
    };

    ReportBand header;
    header.kind = ReportBand::PageHeader;
    double y = 0.5;
    header.elements.push_back(MakeElement(ReportElement::Label, def.title, QRectF(0, y, w, 5.5),
                                          title, Qt::AlignHCenter));
    y += 6;
    for (const QString& line : def.headerLines) {
        header.elements.push_back(MakeElement(ReportElement::Label, line, QRectF(0, y, w, kLine),
                                              text, Qt::AlignHCenter));
        y += kLine;
    }
    y += 0.8;
    int lines = 1;
    for (const ReportColumn& c : def.columns) {
        lines = std::max(lines, c.line + 1);
        if (!c.caption.isEmpty())
            header.elements.push_back(MakeElement(ReportElement::Label, c.caption,
                                                  across(c, y + c.line * kLine), caption, c.align));
    }
    y += lines * kLine;
    // A frame of zero height is the rule under the captions; the header ends 0.8 below it.
    header.elements.push_back(MakeElement(ReportElement::Frame, {}, QRectF(0, y, w, 0)));
    header.height = y + 0.8;
    r.bands.push_back(header);

    // Group bands appear only when a group field is set; the header shows the label field, or the
    // group field itself when no label is given.
    if (!def.groupField.isEmpty()) {
        ReportBand group;
        group.kind = ReportBand::GroupHeader;
        group.groupField = def.groupField;
        group.height = 5;
        group.elements.push_back(MakeElement(
            ReportElement::Field, def.groupLabel.isEmpty() ? def.groupField : def.groupLabel,
            QRectF(0, 0.8, w, 4), bold));
        r.bands.push_back(group);
        // The footer appears only when a sum field is given: a rule across the right half, then
        // "Összesen: " with the group's sum, right-aligned.
        if (!def.groupSumField.isEmpty()) {
            ReportBand footer;
            footer.kind = ReportBand::GroupFooter;
            footer.groupField = def.groupField;
            footer.height = 5;
            ReportElement sum = MakeElement(ReportElement::Calculated, {}, QRectF(0, 0.5, w, 4),
                                            bold, Qt::AlignRight);
            sum.expression = SumLine(QStringLiteral("Összesen: "), def.groupSumField);
            footer.elements = {
                MakeElement(ReportElement::Frame, {}, QRectF(w * 0.5, 0.3, w * 0.5, 0)), sum};
            r.bands.push_back(footer);
        }
    }

    ReportBand detail;
    detail.kind = ReportBand::Detail;
    detail.height = lines * kLine;
    // Detail cells sit 0.2 below the top of their line, inside the kLine step.
    for (const ReportColumn& c : def.columns)
        detail.elements.push_back(MakeElement(ReportElement::Field, c.field,
                                              across(c, 0.2 + c.line * kLine), text, c.align,
                                              c.format));
    r.bands.push_back(detail);

    ReportBand summary;
    summary.kind = ReportBand::Summary;
    summary.elements.push_back(MakeElement(ReportElement::Frame, {}, QRectF(0, 0.5, w, 0)));
    // Summary lines start 1.2 below the band's rule and step 4.2 each; the band height is the
    // final sy, so two lines give 9.6.
    double sy = 1.2;
    for (const ReportExpression& line : def.summary) {
        ReportElement e = MakeElement(ReportElement::Calculated, {}, QRectF(0, sy, w, 4), bold);
        e.expression = line;
        summary.elements.push_back(e);
        sy += 4.2;
    }
    summary.height = sy;
    r.bands.push_back(summary);
    AddReportFooter(r, app);
    return r;
}

ReportExpression CountLine() {
    return [](const ReportScope& s) { return QStringLiteral("Összesen: %1 tétel").arg(s.count); };
}

ReportExpression SumLine(const QString& prefix, const QString& field) {
    return [prefix, field](const ReportScope& s) {
        // The scope's sum of the field is formatted with digit grouping and no decimals, after the
        // prefix.
        return prefix + FormatNumber(s.sum(field), QStringLiteral("### ### ##0"));
    };
}
