#pragma once

struct AppContext;
class QWidget;

// The font size setting on the window. Window places: core/ui/WindowPlace.h.
void ApplyFontSize(const AppContext& app, QWidget* w);

// Sets the point size of the window's font and of every widget inside it that
// showed the window's former size. With an application style sheet, a widget
// keeps the font it was polished with as if it had been set on it, so a later
// change of the window's font alone would not reach it. Tool bars keep their
// own font, and so do widgets whose font differs from the window's.
void SetFontPointSize(QWidget* window, int points);
