#pragma once

#include "core/ListSource.h"
#include <QAbstractTableModel>
#include <QHash>

#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <vector>

// One column of a list grid.
struct ListColumn {
    enum Kind {
        Text,     // as stored
        Flag,     // "I"/"N", drawn as a picture
        Whole,    // whole number
        Money,    // "### ### ##0"
        Quantity, // "### ### ##0.00"
        Percent,  // "#0%"
        Recipe,   // "### ### ##0.00##": recipe quantities keep their small fractions
        Date,     // "yyyy.mm.dd" of a stored date
    };
    QString field;
    QString title;
    Kind kind = Text;
    // The column's share of the grid's width; a column without one, in a list
    // whose other columns have shares, is as wide as its title (77 at least).
    // In a list without any shares the first column takes what the others,
    // each as wide as its title, leave.
    double share = 0;
    // Left for text, flags and dates, right for numbers (their titles too),
    // unless given.
    Qt::Alignment align = {};
};

// The horizontal alignment of a column's values and title.
Qt::Alignment columnAlignment(const ListColumn& c);

// Display text of a value in one of the list formats.
QString FormatListValue(const QVariant& v, ListColumn::Kind kind);

// The rows of a list query, read at once. Every field of the query is kept
// (the key too, when it is not shown); the grid shows the given columns.
class RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setColumns(std::vector<ListColumn> columns);
    const std::vector<ListColumn>& columns() const { return columns_; }
    int columnOf(const QString& field) const;

    // Replaces the rows with those read for a list.
    void load(const ListRows& rows);

    QVariant field(int row, const QString& name) const;
    // The first row whose field equals the value, or -1.
    int findRow(const QString& name, const QVariant& value) const;
    QVector<QVariant> fieldValues(const QString& name) const;
    // Every field of a row by its (lower-case) name.
    QVariantMap rowValues(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<ListColumn> columns_;
    QHash<QString, int> fieldIndex_;
    QVector<QVector<QVariant>> rows_;
};
