#pragma once

#include <QStyledItemDelegate>

class BoardModel;
class OrderModel;

// Paints a board row: background by state, table name in bold over the waiter's name.
class BoardDelegate : public QStyledItemDelegate {
public:
    BoardDelegate(BoardModel* model, QObject* parent)
        : QStyledItemDelegate(parent), model_(model) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt,
               const QModelIndex& index) const override;

private:
    BoardModel* model_;
};

// Paints an order line: item name over "2,00 x 450.-  (18:05)", and the amount.
class OrderDelegate : public QStyledItemDelegate {
public:
    OrderDelegate(OrderModel* model, QObject* parent)
        : QStyledItemDelegate(parent), model_(model) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt,
               const QModelIndex& index) const override;

private:
    OrderModel* model_;
};

// Row height of both grids: two lines of text.
inline constexpr int kBoardRowHeight = 44;
