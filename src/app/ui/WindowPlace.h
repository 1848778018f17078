#pragma once

#include <QString>

class QWidget;

// Puts a window at its stored place and stores it again; the section is the
// window's name ("frm_Beallit" ...). Resizable windows use the Rect forms,
// which also fit the window into the screen's work area.
void RestoreWindowPos(QWidget* w, const QString& settingsFile, const QString& section);
void RestoreWindowRect(QWidget* w, const QString& settingsFile, const QString& section);
void StoreWindowPos(const QWidget* w, const QString& settingsFile, const QString& section);
void StoreWindowRect(const QWidget* w, const QString& settingsFile, const QString& section);
