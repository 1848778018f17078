#pragma once

#include "service/Board.h"

#include <QAbstractTableModel>

// Read-only models of the board and the order view; the delegates paint them.
class BoardModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setTables(std::vector<BoardTable> tables);
    // Replaces one row's table (the same table read again).
    void setTable(int row, BoardTable table);
    // The same tables read again, row for row: only the rows that differ
    // change. False, changing nothing, when the list is not the same tables
    // in the same order (a table added, renamed or deleted).
    bool updateTables(std::vector<BoardTable> tables);
    const std::vector<BoardTable>& tables() const { return tables_; }
    const BoardTable* table(int row) const;
    // Marks the tables with lines ready in the kitchen (the others unmarked).
    void setReadyTables(const QList<int>& tables);
    // The state column's text of a row ("foglalt, kész"), made on its first
    // paint and kept until the row changes.
    QString stateText(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<BoardTable> tables_;
    mutable std::vector<QString> stateTexts_; // empty: not made yet
};

class OrderModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setLines(std::vector<OrderLine> lines);
    // Adds lines after the last row (the newest lines of the table).
    void appendLines(const std::vector<OrderLine>& lines);
    const std::vector<OrderLine>& lines() const { return lines_; }
    const OrderLine* line(int row) const;
    // The amount column's text of a row, made on its first paint and kept.
    QString amountText(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<OrderLine> lines_;
    mutable std::vector<QString> amountTexts_; // empty: not made yet
};
