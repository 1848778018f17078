#pragma once

#include "masterdata/MasterFlows.h"

#include <QDialog>
#include <QFrame>

struct AppContext;

// A table's box on the floor layout: dragging it moves it.
class TableBox : public QFrame {
    Q_OBJECT
public:
    TableBox(const TablePlace& place, QWidget* parent);
    int key() const { return property("tag").toInt(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool dragging_ = false;
    QPoint pressGlobal_;
    QPoint startPos_;
};

// The grip at a box's bottom-right corner: dragging it resizes the box.
class TableBoxGrip : public QFrame {
    Q_OBJECT
public:
    TableBoxGrip(int key, TableBox* panel);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TableBox* panel_;
    bool dragging_ = false;
    QPoint pressGlobal_;
    QPoint startPos_;
};

// "Elhelyezés": every table (deleted ones too) as a box at its place. When
// the window closes, however it is closed, every box's place and size is
// written back.
class Tfrm_Elhelyez : public QDialog {
    Q_OBJECT
public:
    Tfrm_Elhelyez(AppContext& app, QWidget* parent);
    // The places as the boxes stand now.
    std::vector<TablePlace> places() const;
    QWidget* floor() const { return floor_; }
    void done(int result) override;

private:
    AppContext& app_;
    QWidget* floor_;
};
