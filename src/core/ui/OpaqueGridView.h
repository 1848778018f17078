#pragma once

#include <QTableView>

// A table view whose delegate fills every cell it paints, edge to edge (the
// till's board and order view). The viewport does not fill itself before the
// rows are painted over it: only the part of a paint that no row covers (below
// the last row, right of the last column) is filled with the base colour, so
// each pixel is written once. A delegate that leaves part of a cell unpainted
// must not be used with it.
class OpaqueGridView : public QTableView {
    Q_OBJECT
public:
    explicit OpaqueGridView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
