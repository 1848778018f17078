/*
 * Decides where band reports go and builds their shared parts. PrintReport finds printerNo's
 * installed CUPS printer and prints directly or after the preview; PrintOn performs the print and
 * turns a PrintError into an error box and Failed. PrintReportForm picks one of three lazily built
 * forms by the settings. AddReportFooter and the page setup helpers shape a BandReport before it
 * is rendered.
 */
#include "print/ReportOutput.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/Version.h"
#include "print/Printer.h"
#include "print/TextOutput.h"

namespace {

// A 1 mm gap, two 3 mm rows and a 0.5 mm spare.
constexpr double kFooterHeight = 7.5;

PrintResult PrintOn(AppContext& app, const RenderedReport& report, const QString& printerName) {
    try {
        PrinterOutputOf(app).printReport(printerName, report);
        return PrintResult::Printed;
    } catch (const PrintError& e) {
        app.ui.ErrorBox(QStringLiteral("Hiba nyomtatás közben:\r\n") + e.message());
        return PrintResult::Failed;
    }
}

} // namespace

PrintResult PrintReport(AppContext& app, const RenderedReport& report, int printerNo,
                        ReportKind kind) {
    TNyomtato p;
    QString name;
    // A name is used only when the printer is defined, its name is non-empty and the system lists
    // it as installed; otherwise it stays empty and the preview is forced.
    if (LoadPrinter(app, printerNo, p) && !p.nyomtato_nev.isEmpty() &&
        PrinterOutputOf(app).installedPrinters().contains(p.nyomtato_nev))
        name = p.nyomtato_nev;
    // Tickets skip the elobbnyomkep setting and are previewed only when no installed printer is
    // found.
    const bool preview = name.isEmpty() || (kind == ReportKind::List && app.beall.elobbnyomkep);
    if (!preview)
        return PrintOn(app, report, name);
    // Closing the preview prints nothing; otherwise the print goes to name, and an empty name
    // means the output's default printer.
    if (!app.ui.ShowReportPreview(report, name))
        return PrintResult::Cancelled;
    return PrintOn(app, report, name);
}

PrintResult PrintReportForm(AppContext& app, const ReportForms& forms) {
    // keskenyblokk is checked before csiliviliblokk, and only the chosen form's function is
    // called.
    if (app.beall.keskenyblokk)
        return PrintReport(app, forms.receipt60(), 1, ReportKind::List);
    if (!app.beall.csiliviliblokk)
        return PrintText(app, forms.text(), 1, true);
    return PrintReport(app, forms.receipt80(), 1, ReportKind::List);
}

QString ReportVersionText() {
    return QStringLiteral("Zelmo.One V") + ProgramVersion();
}

void AddReportFooter(BandReport& report, const AppContext& app, const QString& versionText) {
    ReportBand* summary = report.band(ReportBand::Summary);
    if (!summary) {
        // The new summary band is appended last, and its height starts at the band's default.
        report.bands.push_back({});
        summary = &report.bands.back();
        summary->kind = ReportBand::Summary;
    }
    // Example: a 75 mm page with 2 mm side margins leaves 71 mm, so the first row splits into 42.6
    // mm and 28.4 mm.
    const double width = report.page.width - report.page.marginLeft - report.page.marginRight;
    const double top = summary->height + 1;
    ReportFont small{QStringLiteral("Courier New"), 6, false, false};
    ReportFont tiny{QStringLiteral("Courier New"), 5, false, false};
    auto add = [summary](ReportElement::Kind kind, const QString& text, const QRectF& rect,
                         const ReportFont& font, Qt::Alignment align) {
        ReportElement e;
        e.kind = kind;
        e.text = text;
        e.rect = rect;
        e.font = font;
        e.align = align;
        summary->elements.push_back(e);
    };
    add(ReportElement::PrintTime, {}, QRectF(0, top, width * 0.6, 3), small, Qt::AlignLeft);
    add(ReportElement::Label, report.name, QRectF(width * 0.6, top, width * 0.4, 3), tiny,
        Qt::AlignRight);
    add(ReportElement::Label, versionText, QRectF(0, top + 3, width * 0.55, 3), small,
        Qt::AlignLeft);
    // The second row's halves overlap by a tenth of the width, the right one starting at 0.45.
    add(ReportElement::Label, app.beall.MakerHostName,
        QRectF(width * 0.45, top + 3, width * 0.55, 3), small, Qt::AlignRight);
    summary->height += kFooterHeight;
}

ReportPageSetup Receipt80Page() {
    ReportPageSetup p;
    // Only the width is set; every other field keeps its ReportPageSetup default.
    p.width = 75;
    return p;
}

ReportPageSetup Receipt60Page(double width, bool narrowMargins) {
    ReportPageSetup p;
    p.width = width;
    if (narrowMargins) {
        p.marginTop = 0;
        p.marginRight = 0;
    }
    return p;
}
