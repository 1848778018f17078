/*
 * Wrappers that restore and store list windows' rectangles and edit windows' positions in the
 * settings file, plus applying the configured font size. When app/ui/WindowPlace.h is not
 * available, the four wrappers do nothing.
 */
#include "masterdata/ui/WindowGeometry.h"

#include "core/AppContext.h"

#include <QWidget>

#if __has_include("app/ui/WindowPlace.h")
#include "app/ui/WindowPlace.h"
#define ZO_HAVE_WINDOW_PLACE 1
#endif

void RestoreListRect([[maybe_unused]] AppContext& app, [[maybe_unused]] QWidget* w,
                     [[maybe_unused]] const QString& section) {
#ifdef ZO_HAVE_WINDOW_PLACE
    RestoreWindowRect(w, app.paths.settingsFile, section);
#endif
}

void StoreListRect([[maybe_unused]] AppContext& app, [[maybe_unused]] QWidget* w,
                   [[maybe_unused]] const QString& section) {
#ifdef ZO_HAVE_WINDOW_PLACE
    StoreWindowRect(w, app.paths.settingsFile, section);
#endif
}

void RestoreEditPos([[maybe_unused]] AppContext& app, [[maybe_unused]] QWidget* w,
                    [[maybe_unused]] const QString& section) {
#ifdef ZO_HAVE_WINDOW_PLACE
    RestoreWindowPos(w, app.paths.settingsFile, section);
#endif
}

void StoreEditPos([[maybe_unused]] AppContext& app, [[maybe_unused]] QWidget* w,
                  [[maybe_unused]] const QString& section) {
#ifdef ZO_HAVE_WINDOW_PLACE
    StoreWindowPos(w, app.paths.settingsFile, section);
#endif
}

void ApplyFontSize(AppContext& app, QWidget* w) {
    // A size of 0 or less leaves the font as it is. Otherwise a size of, say, 12 gives the widget
    // a 12-point font of its current family, which its children without their own font inherit.
    if (app.beall.BetuMeret <= 0)
        return;
    QFont f = w->font();
    f.setPointSize(app.beall.BetuMeret);
    w->setFont(f);
}
