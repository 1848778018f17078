/*
 * Runs the text preview dialog modally; only on OK it returns true and writes the chosen printer
 * number back through printerNo.
 */
#include "print/ui/PrintDialogs.h"

#include "print/ui/Tfrm_NyomtatKep.h"


bool ShowTextPreviewWindow(QWidget* parent, const AppContext* app, const QStringList& lines,
                           int& printerNo, int rightEdge, bool canPrint) {
    Tfrm_NyomtatKep w(app, lines, printerNo, rightEdge, canPrint, parent);
    if (w.exec() != QDialog::Accepted)
        return false;
    printerNo = w.printerNo();
    return true;
}
