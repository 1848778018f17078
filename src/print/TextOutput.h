#pragma once

#include "print/PrinterOutput.h"

#include <QStringList>

struct AppContext;

// Sends a text list (lines of fixed width) to printer number printerNo (1-4)
// of the workstation's printer list, through the preview window first when
// preview is set. Failures are shown to the user through the dialogs; the
// result tells the caller whether the text was printed.
PrintResult PrintText(AppContext& app, const QStringList& lines, int printerNo, bool preview);
