/*
 * Colours the stock grids' fixed columns: highlight columns take the sort colour, and button face
 * columns take the focus colour on the current row or the button colour unless they are the marked
 * sort column; a column in both sets gets the highlight.
 */
#include "stock/ui/StockGridLook.h"

#include <QTableView>

void StockGridDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const {
    GridDelegate::initStyleOption(option, index);
    if (highlight_.contains(index.column()))
        option->backgroundBrush = QBrush(SortColumnColour());
    else if (!buttonFace_.contains(index.column()))
        return;
    else if (markCurrentRow_ && index.row() == view_->currentIndex().row())
        option->backgroundBrush = QBrush(FocusColour());
    else if (index.column() != MarkedSortColumn(view_))
        option->backgroundBrush = option->palette.brush(QPalette::Button);
}
