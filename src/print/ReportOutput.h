#pragma once

#include "core/BandReport.h"
#include "print/PrinterOutput.h"

#include <QStringList>
#include <functional>

struct AppContext;

// Where a band report goes. Printer printerNo's CUPS printer when the printer
// list names one that is installed: directly, or first in the preview when the
// setting elobbnyomkep asks for it (lists and reports only; bills and kitchen
// tickets always print directly). Otherwise the preview, where the user may
// print on any installed printer or save a PDF file.
enum class ReportKind { List, Ticket };
PrintResult PrintReport(AppContext& app, const RenderedReport& report, int printerNo,
                        ReportKind kind);

// The three forms of a list or report, built only when chosen.
struct ReportForms {
    std::function<RenderedReport()> receipt80;
    std::function<RenderedReport()> receipt60;
    std::function<QStringList()> text;
};
// Prints a list or report in the form the settings choose: with keskenyblokk
// the 60 mm report, else with csiliviliblokk the 80 mm report, both on
// printer 1 by the rule above; otherwise the text form through the text
// preview on printer 1.
PrintResult PrintReportForm(AppContext& app, const ReportForms& forms);

// The version label of the report footers.
QString ReportVersionText();

// The common report footer at the bottom of the summary band (which is added
// when the report has none): the print date and time and the report's name
// on one line, the version label on the left and the maker's web host name
// on the right of the next, in 6 point Courier New. The kitchen tickets give
// their own version label.
void AddReportFooter(BandReport& report, const AppContext& app,
                     const QString& versionText = ReportVersionText());

// The page setups of the receipt reports: 80 mm paper (75 mm printable) and
// 60 mm paper, both continuous with 2 mm margins (the 60 mm one without top
// and right margins when narrowTop).
ReportPageSetup Receipt80Page();
ReportPageSetup Receipt60Page(double width = 55, bool narrowMargins = false);
