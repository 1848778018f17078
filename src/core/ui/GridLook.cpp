/*
 * Draws the grids of the lists: GridDelegate colours cells by a sort column kept as a dynamic
 * property of the view, and draws flag columns as small pictures. MarkSortColumn makes sure the
 * delegate exists and stores the column; initStyleOption reads it back through MarkedSortColumn on
 * every cell paint. The other functions set a grid up and size its columns from header texts and
 * shown cells.
 */
#include "core/ui/GridLook.h"

#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QTableView>

namespace {
// Kept on the view, so each grid has its own sort column without a field in the delegate.
const char* const kSortProperty = "zoSortColumn";
}

GridDelegate::GridDelegate(QTableView* view) : QStyledItemDelegate(view), view_(view) {}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const int sorted = MarkedSortColumn(view_);
    // Every other cell gets the Base brush explicitly, overriding any background the model gives.
    option->backgroundBrush = index.column() == sorted ? QBrush(SortColumnColour())
                                                       : option->palette.brush(QPalette::Base);
    // With no text the base paint draws only the background and selection; paint() then adds the
    // picture.
    if (flagColumns_.contains(index.column()))
        option->text.clear();
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (!flagColumns_.contains(index.column()))
        return;
    // Only the value "I" draws the ticked picture; any other value, empty included, draws the
    // dash.
    const QString value = index.data(Qt::EditRole).toString();
    paintFlag(painter, option.rect, value == QLatin1String("I"));
}

void GridDelegate::paintFlag(QPainter* painter, const QRect& cell, bool yes) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // At most 16 pixels, and one less than the cell's height: a 20-pixel row gives 16, a 12-pixel
    // row gives 11.
    const int size = qMin(16, cell.height() - 1);
    // The half-pixel offsets put the one-pixel outline on pixel centres, so its antialiased edges
    // stay sharp.
    const QRectF box(cell.left() + 32 + 0.5, cell.top() + 0.5, size - 1, size - 1);
    if (yes) {
        painter->setPen(QPen(QColor(30, 110, 40), 1));
        painter->setBrush(QColor(60, 170, 70));
        painter->drawRoundedRect(box, 3, 3);
        QPainterPath tick;
        // The tick's points are fractions of the box, so it scales with a smaller box.
        tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
        tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.28);
        painter->setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(tick);
    } else {
        painter->setPen(QPen(QColor(150, 150, 150), 1));
        painter->setBrush(QColor(245, 245, 245));
        painter->drawRoundedRect(box, 3, 3);
        painter->setPen(QPen(QColor(170, 170, 170), 1.6, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(QPointF(box.left() + 4, box.center().y()),
                          QPointF(box.right() - 4, box.center().y()));
    }
    painter->restore();
}

GridDelegate* GridDelegateOf(QTableView* view) {
    // An existing GridDelegate is reused; any other delegate is replaced.
    auto* d = qobject_cast<GridDelegate*>(view->itemDelegate());
    if (!d) {
        d = new GridDelegate(view);
        view->setItemDelegate(d);
    }
    return d;
}

void SetUpListGrid(QTableView* view) {
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are the font height plus 6 pixels.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setHighlightSections(false);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void MarkSortColumn(QTableView* view, int column) {
    // Called for its side effect only: the delegate is what reads the property.
    GridDelegateOf(view);
    view->setProperty(kSortProperty, column);
    view->viewport()->update();
}

int MarkedSortColumn(const QTableView* view) {
    const QVariant v = view->property(kSortProperty);
    // -1 when never marked, which matches no column.
    return v.isValid() ? v.toInt() : -1;
}

void FitColumnsByShares(QTableView* view, const QList<double>& shares, int room) {
    const int n = int(shares.size());
    const QFontMetrics fm(view->horizontalHeader()->font());
    QList<int> need(n), width(n);
    int total = 0;
    for (int c = 0; c < n; ++c) {
        if (shares[c] < 0)
            continue;
        const QString title =
            view->model() ? view->model()->headerData(c, Qt::Horizontal).toString() : QString();
        // The title's width plus 14 pixels, or the widest shown cell if larger; the cast reaches
        // sizeHintForColumn through the base class, where it is public.
        need[c] = qMax(fm.horizontalAdvance(title) + 14,
                       static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(c));
        width[c] = qMax(need[c], qRound(room * shares[c]));
        total += width[c];
    }
    // Take the excess from the columns that have more than their titles need.
    int slack = 0;
    // Skipped columns add nothing: their need and width stay 0.
    for (int c = 0; c < n; ++c)
        slack += width[c] - need[c];
    const int excess = total - room;
    for (int c = 0; c < n; ++c) {
        if (shares[c] < 0)
            continue;
        // Each column gives up its share of the surplus, rounded up by the +1 and capped at its
        // own surplus. Room 200, shares 0.5 and 0.5, needs 150 and 50: widths 150 and 100, excess
        // 50, slack 50; column 0 loses 0, column 1 loses min(50, 51) = 50, giving 150 and 50. When
        // slack is below the excess the total still exceeds room.
        if (excess > 0 && slack > 0)
            width[c] -= qMin(width[c] - need[c], (width[c] - need[c]) * excess / slack + 1);
        view->setColumnWidth(c, width[c]);
    }
}
