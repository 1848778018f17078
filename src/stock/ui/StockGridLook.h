#pragma once

#include "core/ui/GridLook.h"

#include <QSet>

// The stock windows' grids: on top of the list look, fixed columns painted
// in the highlight colour (the movements' first columns) or in the button
// face colour (the read-only columns of the count) unless sorted by.
class StockGridDelegate : public GridDelegate {
public:
    explicit StockGridDelegate(QTableView* view) : GridDelegate(view), view_(view) {}

    void setHighlightColumns(const QSet<int>& columns) { highlight_ = columns; }
    void setButtonFaceColumns(const QSet<int>& columns) { buttonFace_ = columns; }
    // The current row's button face cells take the focus colour, so that the
    // row of the cell being typed in shows.
    void setMarkCurrentRow(bool mark) { markCurrentRow_ = mark; }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QTableView* view_;
    QSet<int> highlight_;
    QSet<int> buttonFace_;
    bool markCurrentRow_ = false;
};
