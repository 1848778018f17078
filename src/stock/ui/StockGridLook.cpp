#include "stock/ui/StockGridLook.h"

void StockGridDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const {
    GridDelegate::initStyleOption(option, index);
    if (highlight_.contains(index.column()))
        option->backgroundBrush = QBrush(SortColumnColour());
    else if (buttonFace_.contains(index.column()) && index.column() != MarkedSortColumn(view_))
        option->backgroundBrush = option->palette.brush(QPalette::Button);
}
