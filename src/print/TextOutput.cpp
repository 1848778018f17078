#include "print/TextOutput.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "print/Printer.h"
#include "print/PrinterOutput.h"
#include "print/RawReceipt.h"

namespace {

PrintResult PrintByKind(AppContext& app, const TNyomtato& p, const QStringList& text) {
    const QStringList lines = WithFeedLines(text, p.extrasor);
    PrinterOutput& out = PrinterOutputOf(app);
    try {
        switch (p.nyomtipus) {
        case KindRawQueue:
            out.sendRaw(p.nyomtato_nev, RawQueueJob(p, lines));
            break;
        case KindPort:
            out.writePort(p.nyomtato_nev, PortJob(p, lines));
            break;
        default:
            out.printGraphic(p.nyomtato_nev, p.betutipus, p.betumeret, lines);
            break;
        }
        return PrintResult::Printed;
    } catch (const PrintError& e) {
        // The text printers name the failure as a printing error; a graphic
        // print shows the printer's own message, as any other error would be.
        if (p.nyomtipus == KindRawQueue || p.nyomtipus == KindPort)
            app.ui.ErrorBox(QStringLiteral("Hiba nyomtatás közben:\r\n") + e.message());
        else
            app.ui.ErrorBox(e.message());
        return PrintResult::Failed;
    }
}

} // namespace

PrintResult PrintText(AppContext& app, const QStringList& lines, int printerNo, bool preview) {
    TNyomtato printer;
    const bool found = LoadPrinter(app, printerNo, printer);
    if (!preview) {
        // An undefined printer prints graphically on the default printer.
        return PrintByKind(app, printer, lines);
    }
    int chosen = printerNo;
    if (!app.ui.ShowTextPreview(lines, chosen, found ? printer.szeles : 40, found) || !found)
        return PrintResult::Cancelled;
    // A chosen printer that is not defined leaves the one the preview opened for.
    LoadPrinter(app, chosen, printer);
    return PrintByKind(app, printer, lines);
}
