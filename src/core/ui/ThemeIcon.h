#pragma once

#include <QIcon>
#include <QString>

// An icon of the freedesktop icon theme the program ships with (Breeze, from
// the breeze-icon-theme package), by its standard name ("view-refresh").
// Null when the theme or the icon is not installed: the buttons then show
// their captions alone.
QIcon ThemeIcon(const QString& name);
