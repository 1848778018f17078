#include "core/ui/OpaqueGridView.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

OpaqueGridView::OpaqueGridView(QWidget* parent) : QTableView(parent) {
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void OpaqueGridView::paintEvent(QPaintEvent* event) {
    QRegion bare = event->region();
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    const int columns = model() ? model()->columnCount(rootIndex()) : 0;
    // Grid lines and hidden rows or columns leave gaps between the cells:
    // then all of the paint is filled first.
    const bool gaps =
        showGrid() || verticalHeader()->sectionsHidden() || horizontalHeader()->sectionsHidden();
    if (rows > 0 && columns > 0 && !gaps) {
        // The rows' block in viewport coordinates (scrolled, it starts above
        // the viewport's top).
        const int top = rowViewportPosition(0);
        const int bottom = rowViewportPosition(rows - 1) + rowHeight(rows - 1);
        const int left = columnViewportPosition(0);
        const int right = columnViewportPosition(columns - 1) + columnWidth(columns - 1);
        bare -= QRect(left, top, right - left, bottom - top);
    }
    if (!bare.isEmpty()) {
        QPainter p(viewport());
        const QBrush base = palette().brush(QPalette::Base);
        for (const QRect& r : bare)
            p.fillRect(r, base);
    }
    QTableView::paintEvent(event);
}
