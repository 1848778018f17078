#pragma once

#include "service/FloorPlan.h"

#include <QWidget>
#include <functional>
#include <vector>

// "Asztaltérkép": the tables where the owner placed them, scaled to the
// view, each in its state colour with its name, waiter, open total and the
// minutes since its first open line. A click or tap, Enter or Space opens a
// table; the arrow keys move between tables by where they stand.
class FloorPlanView : public QWidget {
    Q_OBJECT
public:
    explicit FloorPlanView(QWidget* parent = nullptr);

    // The tables as LoadFloorPlan read them; the current table is kept.
    void setTables(std::vector<FloorTable> tables);
    const std::vector<FloorTable>& tables() const { return tables_; }
    // The clock the minutes are counted to.
    void setNow(const QTime& now);

    int currentTable() const; // asztal, 0 without one
    bool setCurrentTable(int asztal);
    // Where a table is drawn in the view (for a tap in the tests); empty when unknown.
    QRect tableRect(int asztal) const;

signals:
    void currentTableChanged(int asztal);
    void tableOpened(int asztal);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Layout {
        double scale = 1;
        QPointF offset;
    };
    Layout layout() const;
    QRect drawnRect(const QRect& place, const Layout& l) const;
    int indexAt(const QPoint& pos) const;
    void setCurrentIndex(int index);
    void paintTable(QPainter& p, const FloorTable& t, const QRect& r, bool current) const;

    std::vector<FloorTable> tables_;
    int current_ = -1;
    QTime now_;
};
