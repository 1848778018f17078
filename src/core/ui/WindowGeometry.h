#pragma once

#include <QString>

struct AppContext;
class QWidget;

// The stored place of a window in the settings file; the section is the
// window's name without the leading "T" ("frm_TorzsAsztal"). Lists keep
// their whole rectangle, edit windows their left and top only.
void RestoreListRect(AppContext& app, QWidget* w, const QString& section);
void StoreListRect(AppContext& app, QWidget* w, const QString& section);
void RestoreEditPos(AppContext& app, QWidget* w, const QString& section);
void StoreEditPos(AppContext& app, QWidget* w, const QString& section);
// The font size setting on the window.
void ApplyFontSize(AppContext& app, QWidget* w);
