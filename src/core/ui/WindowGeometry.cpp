#include "core/ui/WindowGeometry.h"

#include "core/AppContext.h"

#include <QWidget>

void ApplyFontSize(const AppContext& app, QWidget* w) {
    if (app.beall.BetuMeret <= 0)
        return;
    QFont f = w->font();
    f.setPointSize(app.beall.BetuMeret);
    w->setFont(f);
}
