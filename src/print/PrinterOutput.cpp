/*
 * Gives the application's printer output, or throws PrintError when none is set.
 */
#include "print/PrinterOutput.h"

#include "core/AppContext.h"

PrinterOutput& PrinterOutputOf(AppContext& app) {
    if (!app.printer)
        throw PrintError(QStringLiteral("Ehhez a programhoz nincs nyomtató beállítva."));
    return *app.printer;
}
