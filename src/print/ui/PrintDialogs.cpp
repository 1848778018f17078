#include "print/ui/PrintDialogs.h"

#include "print/ui/Tfrm_NyomtatKep.h"

#include <QFontDialog>

bool ChooseFontDialog(QWidget* parent, QString& family, int& pointSize) {
    QFont initial(family);
    if (pointSize > 0)
        initial.setPointSize(pointSize);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent, QStringLiteral("Betűtípus"));
    if (!ok)
        return false;
    family = chosen.family();
    pointSize = chosen.pointSize() > 0 ? chosen.pointSize() : pointSize;
    return true;
}

bool ShowTextPreviewWindow(QWidget* parent, const AppContext* app, const QStringList& lines,
                           int& printerNo, int rightEdge, bool canPrint) {
    Tfrm_NyomtatKep w(app, lines, printerNo, rightEdge, canPrint, parent);
    if (w.exec() != QDialog::Accepted)
        return false;
    printerNo = w.printerNo();
    return true;
}
