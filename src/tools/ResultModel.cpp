/*
 * Holds a query's whole result in memory for a read-only grid. load copies the field names and
 * every row, then releases the query, and the model overrides answer only from those copies.
 */
#include "tools/ResultModel.h"

#include "tools/ValueText.h"

#include <QSqlQuery>
#include <QSqlRecord>

void ResultModel::load(QSqlQuery& query) {
    beginResetModel();
    names_.clear();
    rows_.clear();
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i)
        names_ << rec.fieldName(i);
    while (query.next()) {
        QVector<QVariant> row(names_.size());
        for (int i = 0; i < names_.size(); ++i)
            row[i] = query.value(i);
        rows_.push_back(std::move(row));
    }
    // Finishing releases the query's read on the store once all rows are copied; the reset signals
    // around this step make attached views drop their old rows.
    query.finish();
    endResetModel();
}

int ResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int ResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(names_.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= names_.size())
        return {};
    const QVariant& v = rows_[index.row()][index.column()];
    // Display gives the formatted text, while edit gives the raw stored value.
    if (role == Qt::DisplayRole)
        return StoreValueText(v);
    if (role == Qt::EditRole)
        return v;
    return {};
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < names_.size() ? QVariant(names_[section]) : QVariant();
    // Row headers count from 1, so section 0 shows 1.
    return section + 1;
}
