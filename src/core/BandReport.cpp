/*
 * Lays out a banded report as pages of positioned texts, frames and bars measured in millimetres,
 * then paints those pages with QPainter on any device or into a PDF. RenderReport walks the rows
 * once: the page header, then a new group each time the group field changes (the old group's
 * footer, the new group's header), a detail band per row, and finally the last group footer and
 * the summary. Layout tracks the vertical position and starts a new page when a band would cross
 * the bottom margin, repeating the page header if the setup asks for it. Counts and sums run in
 * two ReportScopes: one for the whole report and one reset per group.
 */
#include "core/BandReport.h"

#include "core/Format.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// At 1200 dots per inch, dividing by 25.4 gives about 47.24 dots per millimetre; PaintReportPage
// scales every layout coordinate by this factor.
constexpr double kMmPerInch = 25.4;
constexpr int kPdfResolution = 1200;

// Only these types are summed and formatted as numbers; a number stored as a string is shown as
// plain text.
bool IsNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Null or invalid values give empty text. Numbers without a format go through FormatGeneral, dates
// and times get default patterns, and everything else uses QVariant's string conversion.
QString ValueText(const QVariant& v, const QString& format) {
    if (v.isNull() || !v.isValid())
        return {};
    if (IsNumber(v))
        return format.isEmpty() ? FormatGeneral(v.toDouble()) : FormatNumber(v.toDouble(), format);
    switch (v.typeId()) {
    case QMetaType::QDate:
        return FormatDate(v.toDate(), format.isEmpty() ? QStringLiteral("yyyy.mm.dd") : format);
    case QMetaType::QDateTime:
        return FormatDate(v.toDateTime(),
                          format.isEmpty() ? QStringLiteral("yyyy.mm.dd hh:nn:ss") : format);
    case QMetaType::QTime:
        return FormatDate(v.toTime(), format.isEmpty() ? QStringLiteral("hh:nn") : format);
    default:
        return v.toString();
    }
}

// Frames and bars carry no text: place draws them itself and never calls this for them. A
// Calculated element with no expression gives empty text.
QString ElementText(const ReportElement& e, const ReportScope& s) {
    switch (e.kind) {
    case ReportElement::Label:
        return e.text;
    case ReportElement::Field:
        return ValueText(s.field(e.text), e.format);
    case ReportElement::Calculated:
        return e.expression ? e.expression(s) : QString();
    case ReportElement::Sum:
        return ValueText(s.sum(e.text), e.format);
    case ReportElement::Count:
        return ValueText(s.count, e.format);
    case ReportElement::PrintTime:
        return FormatDate(s.now,
                          e.format.isEmpty() ? QStringLiteral("yyyy.mm.dd hh:nn:ss") : e.format);
    case ReportElement::Frame:
    case ReportElement::Bars:
        break;
    }
    return {};
}

// Every numeric field in the row is summed under its own name, so a Sum element can total any
// numeric column without declaring it first. count counts every row, including rows with no
// numbers.
void AddToScope(ReportScope& s, const QVariantMap& row) {
    ++s.count;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (IsNumber(it.value()))
            s.sums[it.key()] += it.value().toDouble();
}

class Layout {
public:
    // The first page is created at construction, so place can always write into out_.pages.back().
    Layout(const BandReport& r, const QDateTime& now) : r_(r), now_(now) {
        out_.name = r.name;
        newPage();
    }

    // Takes the scope by value, so stamping now on it leaves the caller's running totals
    // untouched.
    void place(const ReportBand& band, ReportScope scope) {
        if (!band.enabled)
            return;
        scope.now = now_;
        const double h = band.heightFor ? band.heightFor(scope) : band.height;
        const ReportPageSetup& p = r_.page;
        // A page break needs a fixed page length and something already on the page (y_ below the
        // top margin), so a band taller than a page is placed anyway rather than breaking again
        // and again. With length 297, margins of 10, y_ at 280 and h of 12, the test 292 > 287
        // starts a new page.
        if (p.length > 0 && y_ > p.marginTop && y_ + h > p.length - p.marginBottom) {
            newPage();
            // The repeated page header gets the current band's scope. Its recursive place cannot
            // break again, because y_ now equals the top margin.
            if (p.headerOnEveryPage && band.kind != ReportBand::PageHeader)
                if (const ReportBand* header = find(ReportBand::PageHeader))
                    place(*header, scope);
        }
        ReportPage& page = out_.pages.back();
        for (const ReportElement& e : band.elements) {
            // Element rects are relative to their band; they are shifted right by the left margin
            // and down to the band's top.
            const QRectF rect = e.rect.translated(p.marginLeft, y_);
            if (e.kind == ReportElement::Frame) {
                page.frames.push_back(rect);
            } else if (e.kind == ReportElement::Bars) {
                // Each character is one module of equal width, and only '1' draws a bar: a 10 mm
                // element with 5 characters gives 2 mm modules. An empty pattern draws nothing.
                const QString modules = e.expression ? e.expression(scope) : e.text;
                const double w = modules.isEmpty() ? 0 : rect.width() / modules.size();
                for (qsizetype i = 0; i < modules.size(); ++i)
                    if (modules.at(i) == QLatin1Char('1'))
                        page.bars.emplace_back(rect.x() + i * w, rect.y(), w, rect.height());
            } else
                page.texts.push_back({rect, ElementText(e, scope), e.font, e.align});
        }
        // The band advances by its own height, whatever its elements extend to.
        y_ += h;
    }

    const ReportBand* find(ReportBand::Kind kind) const {
        for (const ReportBand& b : r_.bands)
            if (b.kind == kind)
                return &b;
        return nullptr;
    }

    RenderedReport finish() {
        const ReportPageSetup& p = r_.page;
        // Without a page length there is one page, as long as the content plus the bottom margin.
        // out_ is moved out, so finish is meant to be called once.
        const double length = p.length > 0 ? p.length : y_ + p.marginBottom;
        out_.pageSize = QSizeF(p.width, length);
        return std::move(out_);
    }

private:
    void newPage() {
        out_.pages.emplace_back();
        y_ = r_.page.marginTop;
    }

    const BandReport& r_;
    QDateTime now_;
    RenderedReport out_;
    double y_ = 0;
};

} // namespace

ReportBand* BandReport::band(ReportBand::Kind kind) {
    for (ReportBand& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

QStringList RenderedReport::texts() const {
    QStringList out;
    for (const ReportPage& p : pages)
        for (const PlacedText& t : p.texts)
            out << t.text;
    return out;
}

RenderedReport RenderReport(const BandReport& report, const ReportRows& rows,
                            const QDateTime& now) {
    Layout layout(report, now);
    // Only the first band of each kind is used. The group field comes from the group header, or
    // from the group footer when there is no header.
    const ReportBand* header = layout.find(ReportBand::PageHeader);
    const ReportBand* groupHeader = layout.find(ReportBand::GroupHeader);
    const ReportBand* groupFooter = layout.find(ReportBand::GroupFooter);
    const ReportBand* detail = layout.find(ReportBand::Detail);
    const ReportBand* summary = layout.find(ReportBand::Summary);
    const QString groupField = groupHeader   ? groupHeader->groupField
                               : groupFooter ? groupFooter->groupField
                                             : QString();

    ReportScope all;
    ReportScope group;
    if (header)
        layout.place(*header, all);
    for (size_t i = 0; i < rows.size(); ++i) {
        const QVariantMap& row = rows[i];
        // A group breaks on any change from the previous row, so the rows must already be ordered
        // by the group field; a value that reappears later starts a second group. Without a group
        // field, the group scope simply accumulates over all rows.
        const bool newGroup = !groupField.isEmpty() &&
                              (i == 0 || rows[i - 1].value(groupField) != row.value(groupField));
        if (newGroup) {
            if (i > 0 && groupFooter)
                layout.place(*groupFooter, group);
            group = ReportScope();
            group.row = &row;
            if (groupHeader)
                layout.place(*groupHeader, group);
        }
        // Totals are added before the detail band is placed, so a detail band sees running sums
        // that include its own row.
        AddToScope(all, row);
        AddToScope(group, row);
        all.row = group.row = &row;
        if (detail)
            layout.place(*detail, group);
    }
    // The last group gets its footer here, because the loop closes a group only when the next one
    // starts.
    if (!groupField.isEmpty() && !rows.empty() && groupFooter)
        layout.place(*groupFooter, group);
    if (summary)
        layout.place(*summary, all);
    return layout.finish();
}

// The family name is mapped to a style hint, so a substitute of the right kind is used when the
// named family is not installed.
QFont ReportQFont(const ReportFont& f) {
    QFont font(f.family);
    const QString family = f.family.toLower();
    if (family.contains(QLatin1String("courier")) || family.contains(QLatin1String("mono")))
        font.setStyleHint(QFont::TypeWriter);
    else if (family.contains(QLatin1String("times")))
        font.setStyleHint(QFont::Serif);
    else
        font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(f.pointSize);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

// An out-of-range page draws nothing. The painter state is saved and restored, so the caller's
// pen, brush and clipping survive, and frames are drawn 0.2 mm wide.
void PaintReportPage(QPainter& painter, const RenderedReport& report, int page, double dotsPerMm) {
    if (page < 0 || page >= int(report.pages.size()))
        return;
    const ReportPage& p = report.pages[size_t(page)];
    auto toDevice = [dotsPerMm](const QRectF& r) {
        return QRectF(r.x() * dotsPerMm, r.y() * dotsPerMm, r.width() * dotsPerMm,
                      r.height() * dotsPerMm);
    };
    painter.save();
    QPen pen(Qt::black);
    pen.setWidthF(0.2 * dotsPerMm);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const QRectF& frame : p.frames)
        painter.drawRect(toDevice(frame));
    for (const QRectF& bar : p.bars)
        painter.fillRect(toDevice(bar), Qt::black);
    painter.setPen(Qt::black);
    for (const PlacedText& t : p.texts) {
        if (t.text.isEmpty())
            continue;
        const QRectF r = toDevice(t.rect);
        painter.setFont(ReportQFont(t.font));
        // A text wider than its element is cut at the element's sides, as on
        // the receipt; descenders below a low element still show.
        painter.setClipRect(r.adjusted(0, -r.height(), 0, r.height()));
        painter.drawText(r, int(t.align) | Qt::TextSingleLine, t.text);
        painter.setClipping(false);
    }
    painter.restore();
}

bool WriteReportPdf(const RenderedReport& report, const QString& path) {
    // An empty report creates no writer and returns false. The page is the report's own size in
    // millimetres with zero margins, because the layout already includes its margins.
    if (report.isEmpty())
        return false;
    QPdfWriter pdf(path);
    pdf.setTitle(report.name);
    pdf.setCreator(QStringLiteral("Zelmo.One"));
    pdf.setResolution(kPdfResolution);
    pdf.setPageLayout(QPageLayout(QPageSize(report.pageSize, QPageSize::Millimeter),
                                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    const double dotsPerMm = kPdfResolution / kMmPerInch;
    for (int i = 0; i < int(report.pages.size()); ++i) {
        // Each page after the first needs newPage; if that fails, writing stops and false is
        // returned.
        if (i > 0 && !pdf.newPage())
            return false;
        PaintReportPage(painter, report, i, dotsPerMm);
    }
    return painter.end();
}

// Fields not passed as arguments keep ReportElement's defaults, including an empty expression.
ReportElement MakeElement(ReportElement::Kind kind, const QString& text, const QRectF& rect,
                          const ReportFont& font, Qt::Alignment align, const QString& format) {
    ReportElement e;
    e.kind = kind;
    e.text = text;
    e.rect = rect;
    e.font = font;
    e.align = align;
    e.format = format;
    return e;
}
