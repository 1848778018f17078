#include "core/ui/WindowGeometry.h"

#include "core/AppContext.h"
#include "core/ui/WindowPlace.h"

#include <QWidget>

void RestoreListRect(AppContext& app, QWidget* w, const QString& section) {
    RestoreWindowRect(w, app.paths.settingsFile, section);
}

void StoreListRect(AppContext& app, QWidget* w, const QString& section) {
    StoreWindowRect(w, app.paths.settingsFile, section);
}

void RestoreEditPos(AppContext& app, QWidget* w, const QString& section) {
    RestoreWindowPos(w, app.paths.settingsFile, section);
}

void StoreEditPos(AppContext& app, QWidget* w, const QString& section) {
    StoreWindowPos(w, app.paths.settingsFile, section);
}

void ApplyFontSize(AppContext& app, QWidget* w) {
    if (app.beall.BetuMeret <= 0)
        return;
    QFont f = w->font();
    f.setPointSize(app.beall.BetuMeret);
    w->setFont(f);
}
