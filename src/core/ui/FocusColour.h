#pragma once

class QWidget;

// The field turns sky blue while it has the focus and gets its normal
// colour back when it loses it.
void InstallFocusColour(QWidget* field);
