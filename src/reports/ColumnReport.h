#pragma once

#include "core/BandReport.h"

#include <QString>
#include <QStringList>
#include <vector>

struct AppContext;

// The catalogue reports share one shape: a title with parameter lines and
// column captions on the first page, an optional group per field value, one
// detail per row in columns, summary lines at the end and the common footer.
// Columns are placed in fractions of the printable width so that the same
// definition serves the 80 mm and the 60 mm page.
struct ReportColumn {
    ReportColumn(const QString& caption_, const QString& field_, double from_, double to_,
                 Qt::Alignment align_ = Qt::AlignLeft, const QString& format_ = {}, int line_ = 0)
        : caption(caption_), field(field_), from(from_), to(to_), align(align_), format(format_),
          line(line_) {}
    QString caption;
    QString field;
    double from = 0; // fraction of the printable width
    double to = 1;
    Qt::Alignment align = Qt::AlignLeft;
    QString format;
    int line = 0; // the detail's line (0 or 1)
};

struct ColumnReportDef {
    QString name;
    QString title;
    QStringList headerLines;
    std::vector<ReportColumn> columns;
    // Group by this field, showing the label field (bold) in the group header.
    QString groupField;
    QString groupLabel;
    // The group footer's "Összesen: " with the group's sum of this field.
    QString groupSumField;
    // Summary lines over all rows.
    std::vector<ReportExpression> summary;
    bool narrow = false; // the 60 mm page
};

BandReport BuildColumnReport(const AppContext& app, const ColumnReportDef& def);

// Summary texts of the catalogue: "Összesen: 12 tétel", a prefix with the
// sum of a field in "### ### ##0".
ReportExpression CountLine();
ReportExpression SumLine(const QString& prefix, const QString& field);
