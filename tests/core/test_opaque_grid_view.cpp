#include "core/ui/OpaqueGridView.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>

namespace {

// Fills each cell edge to edge with a shade of its own, as the till's
// delegates do.
class FillingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& i) const override {
        p->fillRect(opt.rect, QColor(40 + 20 * (i.row() % 8), 90, 60 + 90 * i.column()));
    }
};

struct GridCase {
    const char* name;
    int rows;
    int scrollTo; // the scroll bar's value
    bool grid;
    bool hideRow;
};

// The view of rows x 2 cells, 30 px high, 200 x 240 px, drawn whole.
QImage drawView(QTableView& view, QStandardItemModel& model, const GridCase& c) {
    model.setRowCount(c.rows);
    model.setColumnCount(2);
    view.setModel(&model);
    view.setItemDelegate(new FillingDelegate(&view));
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    view.verticalHeader()->setDefaultSectionSize(30);
    view.horizontalHeader()->setDefaultSectionSize(70);
    view.setShowGrid(c.grid);
    view.setRowHidden(1, c.hideRow);
    view.resize(200, 240);
    view.show();
    view.verticalScrollBar()->setValue(c.scrollTo);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    view.render(&image);
    return image;
}

} // namespace

// The grid that leaves its background to the rows looks exactly like the
// plain table view: with fewer rows than the height, scrolled to the end,
// with no rows, with grid lines and with a hidden row.
TEST(OpaqueGridView, LooksLikeThePlainTableView) {
    const GridCase cases[] = {
        {"three rows", 3, 0, false, false}, {"forty rows, scrolled", 40, 1000, false, false},
        {"no rows", 0, 0, false, false},    {"grid lines", 3, 0, true, false},
        {"hidden row", 4, 0, false, true},
    };
    for (const GridCase& c : cases) {
        QStandardItemModel plainModel, opaqueModel;
        QTableView plain;
        OpaqueGridView opaque;
        const QImage expected = drawView(plain, plainModel, c);
        const QImage got = drawView(opaque, opaqueModel, c);
        EXPECT_EQ(got, expected) << c.name;
    }
}
