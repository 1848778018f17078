#pragma once

#include <QPoint>
#include <QString>

class QWidget;

// Puts a window at its stored place and stores it again; the section is the
// window's name ("frm_Beallit" ...). Both restore forms keep the window, frame
// included, inside the screen's work area and centre a window that has no
// stored place at all (neither "Left" nor "Top": a first start); of a place
// stored in part the missing key reads as 10. Resizable windows use the Rect
// forms. Left and Top are the
// frame's corner, Width and Height the inside.
void RestoreWindowPos(QWidget* w, const QString& settingsFile, const QString& section);
void RestoreWindowRect(QWidget* w, const QString& settingsFile, const QString& section);
// The place to store for a window: where its frame was put, unless it has
// been moved since; then where its frame is.
QPoint FramePlace(const QWidget* w);
void StoreWindowPos(const QWidget* w, const QString& settingsFile, const QString& section);
void StoreWindowRect(const QWidget* w, const QString& settingsFile, const QString& section);

// How much of a window's place is kept: the corner only, or the corner and the
// inside size (resizable windows).
enum class PlaceKind { Corner, Rect };
// Keeps the window's place for it: puts the window at its stored place when it
// is shown the first time and stores the place whenever it is closed (hidden).
// Nothing is read or written when the settings file is empty.
void KeepWindowPlace(QWidget* w, const QString& settingsFile, const QString& section,
                     PlaceKind kind);

// Gives the window the whole work area (the screen without its panels),
// frame included.
void FillWorkArea(QWidget* w);
