#pragma once

struct AppContext;
class QWidget;

// The font size setting on the window. Window places: core/ui/WindowPlace.h.
void ApplyFontSize(const AppContext& app, QWidget* w);
