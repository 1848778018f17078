/*
 * Applies the configured font size to a window and carries a point-size change down to its child
 * widgets. Only children that showed the window's old size are changed; tool bar contents and
 * separate windows are skipped.
 */
#include "core/ui/WindowGeometry.h"

#include "core/AppContext.h"

#include <QToolBar>
#include <QWidget>

namespace {

bool InsideToolBar(const QWidget* w, const QWidget* root) {
    // Walks up from w through its parents and stops before root. A tool bar anywhere on that path
    // makes the result true.
    for (const QWidget* p = w; p && p != root; p = p->parentWidget())
        if (qobject_cast<const QToolBar*>(p))
            return true;
    return false;
}

} // namespace

void ApplyFontSize(const AppContext& app, QWidget* w) {
    // A setting of 0 or less means no size is configured, and the window keeps its font.
    if (app.beall.BetuMeret <= 0)
        return;
    SetFontPointSize(w, app.beall.BetuMeret);
}

void SetFontPointSize(QWidget* window, int points) {
    const int former = window->font().pointSize();
    QFont f = window->font();
    f.setPointSize(points);
    window->setFont(f);
    // A former size of 0 or less (a font sized in pixels reports -1) or an unchanged size leaves
    // the children untouched.
    if (former <= 0 || former == points)
        return;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        // Children are compared with the window's size from before the change. For example, going
        // from 9 to 11 points changes only children at 9.
        if (c->isWindow() || c->font().pointSize() != former || InsideToolBar(c, window))
            continue;
        QFont g = c->font();
        g.setPointSize(points);
        c->setFont(g);
    }
}
