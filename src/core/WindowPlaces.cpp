/*
 * Reads and writes window places in the settings file through IniFile; each call opens the file
 * afresh, and each save writes it at once. The rectangle loader fills missing keys from defaults
 * (10, 10 and the design size) and passes the result through ClampToWorkArea. The AppContext
 * overloads only supply the application's settings file.
 */
#include "core/WindowPlaces.h"

#include "core/AppContext.h"
#include "core/IniFile.h"

#include <climits>

namespace {
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
} // namespace

QPoint LoadWindowPos(const QString& settingsFile, const QString& section) {
    const IniFile ini(settingsFile);
    return {ini.readInt(section, kLeft, 10), ini.readInt(section, kTop, 10)};
}

bool HasWindowPlace(const QString& settingsFile, const QString& section) {
    const IniFile ini(settingsFile);
    // INT_MIN as the default tells a missing key apart from a stored one, which reads back as its
    // own value.
    return ini.readInt(section, kLeft, INT_MIN) != INT_MIN ||
           ini.readInt(section, kTop, INT_MIN) != INT_MIN;
}

QRect ClampToWorkArea(QRect r, int right, int bottom) {
    int left = r.x(), top = r.y(), width = r.width(), height = r.height();
    // A left edge past the right edge is set to 0 first; the width test below still applies after
    // that.
    if (left > right)
        left = 0;
    if (top > bottom)
        top = 0;
    // The horizontal and vertical checks work independently. With right 1000, x 900 and width 300,
    // the window moves to x 700; with width 1200, it goes to x 0 and width 1000.
    if (left + width > right) {
        if (width < right) {
            left = right - width;
        } else {
            left = 0;
            width = right;
        }
    }
    if (top + height > bottom) {
        if (height < bottom) {
            top = bottom - height;
        } else {
            top = 0;
            height = bottom;
        }
    }
    return {left, top, width, height};
}

QRect LoadWindowRect(const QString& settingsFile, const QString& section, int width, int height,
                     const QRect& workArea) {
    const IniFile ini(settingsFile);
    const QRect stored(ini.readInt(section, kLeft, 10), ini.readInt(section, kTop, 10),
                       ini.readInt(section, kWidth, width), ini.readInt(section, kHeight, height));
    // The right and bottom are taken as x + width and y + height, so a 1920 by 1040 area at 0, 0
    // gives 1920 and 1040.
    return ClampToWorkArea(stored, workArea.x() + workArea.width(),
                           workArea.y() + workArea.height());
}

bool SaveWindowPos(const QString& settingsFile, const QString& section, int left, int top) {
    IniFile ini(settingsFile);
    ini.writeInt(section, kLeft, left);
    ini.writeInt(section, kTop, top);
    return ini.save();
}

bool SaveWindowRect(const QString& settingsFile, const QString& section, const QRect& rect) {
    IniFile ini(settingsFile);
    ini.writeInt(section, kLeft, rect.x());
    ini.writeInt(section, kTop, rect.y());
    ini.writeInt(section, kWidth, rect.width());
    ini.writeInt(section, kHeight, rect.height());
    return ini.save();
}

QPoint LoadWindowPos(const AppContext& app, const QString& section) {
    return LoadWindowPos(app.paths.settingsFile, section);
}

QRect LoadWindowRect(const AppContext& app, const QString& section, int width, int height,
                     const QRect& workArea) {
    return LoadWindowRect(app.paths.settingsFile, section, width, height, workArea);
}

bool SaveWindowPos(const AppContext& app, const QString& section, int left, int top) {
    return SaveWindowPos(app.paths.settingsFile, section, left, top);
}

bool SaveWindowRect(const AppContext& app, const QString& section, const QRect& rect) {
    return SaveWindowRect(app.paths.settingsFile, section, rect);
}
