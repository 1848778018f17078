#pragma once

#include <QString>

class QWidget;

// The field turns sky blue while it has the focus and gets its normal
// colour back when it loses it.
void InstallFocusColour(QWidget* field);

// Style sheet rule that paints the focused edit fields of a window (or of the
// whole program) sky blue; read-only texts keep their colour.
QString FocusStyleSheet();
