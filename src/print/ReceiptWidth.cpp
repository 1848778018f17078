/*
 * Derives the shared receipt layout values from printer 1's paper width. ApplyReceiptWidth loads
 * printer 1 and writes the result into app.beall, or the struct's defaults when the printer cannot
 * be loaded.
 */
#include "print/ReceiptWidth.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "print/Printer.h"

#include <algorithm>

ReceiptWidthSettings ComputeReceiptWidth(int paperWidth) {
    ReceiptWidthSettings s;
    s.offset = paperWidth - 42;
    // Examples: width 40 gives offset -2 and one blank, 48 gives offset 6 and nine blanks, and 24
    // gives offset -18, no blanks and narrow set.
    s.columnGap = QString(std::max(0, 3 + s.offset), QLatin1Char(' '));
    s.narrow = s.offset == -18;
    return s;
}

void ApplyReceiptWidth(AppContext& app) {
    TNyomtato p;
    ReceiptWidthSettings s;
    if (LoadPrinter(app, 1, p))
        s = ComputeReceiptWidth(p.szeles);
    else
        app.ui.ErrorBox(QStringLiteral("Nincsenek nyomtatók beállítva: válassza a rendszer "
                                       "menü/Nyomtatók beállítása pontját!"));
    // Written in both cases, so a failed load still resets the settings to the defaults.
    app.beall.ReceiptWidthOffset = s.offset;
    app.beall.ReceiptColumnGap = s.columnGap;
    app.beall.NarrowReceipt = s.narrow;
}
