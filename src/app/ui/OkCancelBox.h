#pragma once

class QDialogButtonBox;
class QWidget;

// A button box with "OK" (btnOK, accept role) and "Mégsem" (btnMegsem,
// reject role).
QDialogButtonBox* NewOkCancelBox(QWidget* parent);
