#pragma once

#include <QString>
#include <QStringList>

class QWidget;
struct AppContext;

// The Qt sides of the printing questions of Dialogs.

// The system font dialog starting at the font given.
bool ChooseFontDialog(QWidget* parent, QString& family, int& pointSize);
// The preview window "Blokknyomtatás" (Tfrm_NyomtatKep).
bool ShowTextPreviewWindow(QWidget* parent, const AppContext* app, const QStringList& lines,
                           int& printerNo, int rightEdge, bool canPrint);
