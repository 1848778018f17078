#pragma once

#include <QColor>
#include <QList>
#include <QSet>
#include <QStyledItemDelegate>

class QTableView;

// Colours of the lists and edit windows.
inline QColor SortColumnColour() {
    return QColor(255, 255, 185);
}
inline QColor FocusColour() {
    return QColor(166, 202, 240);
}

// Paints the grids of the lists: the sort column light yellow, every other
// column in the window colour, and yes/no columns as one of two small
// pictures (the first for "I", the second for anything else) 32 pixels from
// the cell's left edge at its top.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(QTableView* view);

    void setFlagColumns(const QSet<int>& columns) { flagColumns_ = columns; }
    bool isFlagColumn(int column) const { return flagColumns_.contains(column); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

    // The two pictures of the flag columns, 16 x 16.
    static void paintFlag(QPainter* painter, const QRect& cell, bool yes);

private:
    QTableView* view_;
    QSet<int> flagColumns_;
};

// The read-only grid of a list: whole rows chosen one at a time, no row
// titles, rows a little taller than the text, the pop-up menu from the
// grid's actions.
void SetUpListGrid(QTableView* view);

// Gives the sorted column the highlight colour and every other column the
// window colour. Installs a GridDelegate on the view when it has none.
void MarkSortColumn(QTableView* view, int column);
// The column marked last, or -1.
int MarkedSortColumn(const QTableView* view);
// The view's GridDelegate (installed when missing).
GridDelegate* GridDelegateOf(QTableView* view);

// Gives column c of the view shares[c] of room pixels, but never less than its
// title and its shown cells need; what those take is taken from the others.
// A column with a negative share is left as it is.
void FitColumnsByShares(QTableView* view, const QList<double>& shares, int room);
