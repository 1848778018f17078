#pragma once

#include "core/BandReport.h"
#include "print/KitchenTickets.h"

struct AppContext;

// The kitchen ticket as a report: the owner's box, the table's name, one
// detail per line (item name, quantity at the right edge, the note below),
// and the common footer with the label "Zelmo V" and the version. 80 mm with
// a 9 point detail, or 60 mm with keskenyblokk, its detail in
// KonyhaBlokk60FontSize.
BandReport KitchenReportLayout(const AppContext& app, int printerNo, int asztal);

// The rows of the report for printer n: the lines whose item names it.
ReportRows KitchenReportRows(const std::vector<KitchenLine>& lines, int n,
                             const QString& tableName);

// One report ticket for printer n with the lines for it; directly on the
// printer's CUPS printer when it is installed, else in the preview. When the
// printer fails the waiter may at once try again on the same or another
// printer. Nothing (Cancelled) when no line is for printer n.
PrintResult PrintKitchenReport(AppContext& app, int n, int asztal,
                               const std::vector<KitchenLine>& lines, const QString& tableName);
