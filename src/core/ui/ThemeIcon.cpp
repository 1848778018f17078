/*
 * Looks up icons by their freedesktop name. Before the first lookup it configures Qt's icon theme
 * search paths, the theme name and a fallback theme.
 */
#include "core/ui/ThemeIcon.h"

#include <QDir>
#include <QStandardPaths>

namespace {

void useProgramTheme() {
    // The static flag limits the setup to the first call; later calls go straight to the lookup.
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    // Each "icons" folder found under the generic data locations is added after Qt's own search
    // paths, and only when it is not already listed.
    for (const QString& dir :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory)) {
        if (!paths.contains(dir))
            paths << dir;
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    QIcon::setThemeName(QStringLiteral("breeze"));
}

} // namespace

QIcon ThemeIcon(const QString& name) {
    useProgramTheme();
    return QIcon::fromTheme(name);
}
