#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

struct AppContext;

// Every window keeps its place in the settings file, in a section named after
// the window ("frm_Main", "frm_Beallit" ...), under "Left", "Top" and, for
// resizable windows, "Width" and "Height". A missing place reads as 10, 10.

QPoint LoadWindowPos(const QString& settingsFile, const QString& section);
// True when the section holds a stored place: "Left", "Top" or both (the
// missing one of the two reads as 10).
bool HasWindowPlace(const QString& settingsFile, const QString& section);
// The stored rectangle (width and height default to the design size), clamped
// to the work area.
QRect LoadWindowRect(const QString& settingsFile, const QString& section, int width, int height,
                     const QRect& workArea);
// Moves and shrinks a rectangle so that it fits the work area whose right and
// bottom coordinates are right and bottom: a window beyond the right or bottom
// edge moves back inside, one larger than the area starts at 0 and takes its size.
QRect ClampToWorkArea(QRect rect, int right, int bottom);

// Write the place at once; false when the file cannot be written.
bool SaveWindowPos(const QString& settingsFile, const QString& section, int left, int top);
bool SaveWindowRect(const QString& settingsFile, const QString& section, const QRect& rect);

// The same over the application's settings file.
QPoint LoadWindowPos(const AppContext& app, const QString& section);
QRect LoadWindowRect(const AppContext& app, const QString& section, int width, int height,
                     const QRect& workArea);
bool SaveWindowPos(const AppContext& app, const QString& section, int left, int top);
bool SaveWindowRect(const AppContext& app, const QString& section, const QRect& rect);
