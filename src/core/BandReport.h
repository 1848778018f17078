#pragma once

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

class QPainter;

// A small band report engine. A report is a stack of bands (page header,
// group header, detail, group footer, summary) laid out in millimetres on a
// page of a given width; its elements are labels, fields of the current row,
// calculated texts, sums and counts. Laying out a report over its rows gives a
// RenderedReport, which paints the same way onto a printer, a preview or a
// PDF file.

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 9;
    bool bold = false;
    bool italic = false;
};

// What a band shows while it is laid out: the current row, and the count and
// sums of the rows of its scope (the group for group bands, all rows for the
// summary; the rows so far for the other bands).
struct ReportScope {
    const QVariantMap* row = nullptr;
    int count = 0;
    QHash<QString, double> sums;
    QDateTime now;

    QVariant field(const QString& name) const { return row ? row->value(name) : QVariant(); }
    double sum(const QString& name) const { return sums.value(name); }
};

using ReportExpression = std::function<QString(const ReportScope&)>;

struct ReportElement {
    enum Kind {
        Label,      // text
        Field,      // the row's field named text
        Calculated, // expression
        Sum,        // sum of the field named text over the scope
        Count,      // rows in the scope
        PrintTime,  // the moment of printing
        Frame,      // a rectangle
        Bars        // a row of black bars: text (or the expression) gives one
                    // character per module, "1" black, anything else white,
                    // spread over the element's width
    };
    Kind kind = Label;
    QString text;
    QRectF rect; // millimetres from the band's top left inside the margins
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft;
    // Numbers: a picture of FormatNumber ("### ### ##0", "#0%", "######0.00");
    // dates and times: a picture of FormatDate. Empty: numbers in the general
    // format, dates "yyyy.mm.dd", the print time "yyyy.mm.dd hh:nn:ss".
    QString format;
    ReportExpression expression;
};

// An element with its kind, text, place, font, alignment and format.
ReportElement MakeElement(ReportElement::Kind kind, const QString& text, const QRectF& rect,
                          const ReportFont& font = {}, Qt::Alignment align = Qt::AlignLeft,
                          const QString& format = {});

struct ReportBand {
    enum Kind { PageHeader, GroupHeader, Detail, GroupFooter, Summary };
    Kind kind = Detail;
    double height = 0; // millimetres
    std::vector<ReportElement> elements;
    // Switched-off bands are left out.
    bool enabled = true;
    // A height that depends on the row (the band's height when empty).
    std::function<double(const ReportScope&)> heightFor;
    // Group bands: a new group starts where this field's value changes.
    QString groupField;
};

struct ReportPageSetup {
    double width = 75; // millimetres
    double length = 0; // 0: continuous paper, the page ends where the content ends
    double marginLeft = 2;
    double marginTop = 2;
    double marginRight = 2;
    double marginBottom = 2;
    bool headerOnEveryPage = false;
};

struct BandReport {
    QString name; // the report's identifier, also the print job's title
    ReportPageSetup page;
    std::vector<ReportBand> bands;

    ReportBand* band(ReportBand::Kind kind);
};

// A laid-out report: pages with every text and frame in millimetres.
struct PlacedText {
    QRectF rect;
    QString text;
    ReportFont font;
    Qt::Alignment align;
};

struct ReportPage {
    std::vector<PlacedText> texts;
    std::vector<QRectF> frames;
    std::vector<QRectF> bars; // filled black
};

struct RenderedReport {
    QString name;
    QSizeF pageSize; // millimetres
    std::vector<ReportPage> pages;

    bool isEmpty() const { return pages.empty(); }
    // Every text of every page, in layout order (for tests and search).
    QStringList texts() const;
};

using ReportRows = std::vector<QVariantMap>;

RenderedReport RenderReport(const BandReport& report, const ReportRows& rows, const QDateTime& now);

// Paints one page with the painter, whose device has dotsPerMm device pixels
// to the millimetre (its origin at the page's top left).
void PaintReportPage(QPainter& painter, const RenderedReport& report, int page, double dotsPerMm);

// The font a report element is drawn with: the family, or the nearest
// installed one (a sans-serif face for Arial and Tahoma, a fixed-pitch face
// for Courier New).
QFont ReportQFont(const ReportFont& font);

// Writes the report as a PDF file, one PDF page per report page of the
// report's size. False when the file cannot be written.
bool WriteReportPdf(const RenderedReport& report, const QString& path);
