#pragma once

#include <QString>

class QWidget;

// Puts a window at its stored place and stores it again; the section is the
// window's name ("frm_Beallit" ...). Both restore forms keep the window inside
// the screen's work area; resizable windows use the Rect forms.
void RestoreWindowPos(QWidget* w, const QString& settingsFile, const QString& section);
void RestoreWindowRect(QWidget* w, const QString& settingsFile, const QString& section);
void StoreWindowPos(const QWidget* w, const QString& settingsFile, const QString& section);
void StoreWindowRect(const QWidget* w, const QString& settingsFile, const QString& section);
