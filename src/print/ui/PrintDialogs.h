#pragma once

#include <QString>
#include <QStringList>

class QWidget;
struct AppContext;

// The Qt sides of the printing questions of Dialogs.

// The preview window "Blokknyomtatás" (Tfrm_NyomtatKep).
bool ShowTextPreviewWindow(QWidget* parent, const AppContext* app, const QStringList& lines,
                           int& printerNo, int rightEdge, bool canPrint);
