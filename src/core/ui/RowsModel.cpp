/*
 * Holds a list query's rows as a table model. load keeps every field of every row and maps each
 * field name to its position. setColumns chooses which fields the grid shows and in which format.
 * data looks up a column's field by name through that map, so rows and columns can be set in
 * either order, and each reset makes attached views re-read. Display text comes from
 * FormatListValue and alignment from columnAlignment, while the raw value stays available under
 * the edit role and through field, findRow, fieldValues and rowValues.
 */
#include "core/ui/RowsModel.h"

#include "core/Format.h"
#include "core/SqlHelpers.h"

// A null or invalid value shows as an empty cell whatever the kind; a kind the switch does not
// name falls through to the plain string.
QString FormatListValue(const QVariant& v, ListColumn::Kind kind) {
    if (v.isNull() || !v.isValid())
        return {};
    switch (kind) {
    case ListColumn::Text:
    case ListColumn::Flag:
        return v.toString();
    case ListColumn::Whole:
        return QString::number(v.toLongLong());
    case ListColumn::Money:
        return FormatNumber(v.toDouble(), QStringLiteral("### ### ##0"));
    case ListColumn::Quantity:
        return FormatNumber(v.toDouble(), QStringLiteral("### ### ##0.00"));
    case ListColumn::Recipe:
        return FormatNumber(v.toDouble(), QStringLiteral("### ### ##0.00##"));
    case ListColumn::Percent:
        return FormatNumber(v.toDouble(), QStringLiteral("#0%"));
    case ListColumn::Date:
        return FormatDate(DateFromStore(v), QStringLiteral("yyyy.mm.dd"));
    }
    return v.toString();
}

Qt::Alignment columnAlignment(const ListColumn& c) {
    // A given alignment wins, but only its horizontal bits are kept, so the callers' added
    // AlignVCenter cannot clash with a vertical flag set on the column.
    if (c.align)
        return c.align & Qt::AlignHorizontal_Mask;
    switch (c.kind) {
    case ListColumn::Text:
    case ListColumn::Flag:
    case ListColumn::Date:
        return Qt::AlignLeft;
    default:
        return Qt::AlignRight;
    }
}

void RowsModel::setColumns(std::vector<ListColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

int RowsModel::columnOf(const QString& field) const {
    for (int i = 0; i < int(columns_.size()); ++i)
        if (columns_[i].field == field)
            return i;
    return -1;
}

void RowsModel::load(const ListRows& rows) {
    beginResetModel();
    // The map is rebuilt from this query's fields only, so a name from an earlier load no longer
    // resolves.
    fieldIndex_.clear();
    for (int i = 0; i < rows.fields.size(); ++i)
        fieldIndex_.insert(rows.fields[i], i);
    rows_ = rows.rows;
    endResetModel();
}

QVariant RowsModel::field(int row, const QString& name) const {
    // The asked name is lowered before the lookup, while the keys are stored as load received
    // them, so a field is found only under its lower-case name; an unknown name or an out-of-range
    // row gives an invalid value.
    const auto it = fieldIndex_.constFind(name.toLower());
    if (row < 0 || row >= rows_.size() || it == fieldIndex_.cend())
        return {};
    return rows_[row][*it];
}

int RowsModel::findRow(const QString& name, const QVariant& value) const {
    const auto it = fieldIndex_.constFind(name.toLower());
    if (it == fieldIndex_.cend())
        return -1;
    for (int r = 0; r < rows_.size(); ++r)
        if (!rows_[r][*it].isNull() && rows_[r][*it].toString() == value.toString())
            return r;
    return -1;
}

QVector<QVariant> RowsModel::fieldValues(const QString& name) const {
    QVector<QVariant> out;
    out.reserve(rows_.size());
    for (int r = 0; r < rows_.size(); ++r)
        out << field(r, name);
    return out;
}

QVariantMap RowsModel::rowValues(int row) const {
    QVariantMap out;
    if (row < 0 || row >= rows_.size())
        return out;
    for (auto it = fieldIndex_.cbegin(); it != fieldIndex_.cend(); ++it)
        out.insert(it.key(), rows_[row][it.value()]);
    return out;
}

int RowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= int(columns_.size()))
        return {};
    const ListColumn& c = columns_[index.column()];
    const QVariant v = field(index.row(), c.field);
    switch (role) {
    case Qt::DisplayRole:
        return FormatListValue(v, c.kind);
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole:
        return int(columnAlignment(c) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < int(columns_.size()))
        return columns_[section].title;
    // An amount's title stands over its right-aligned figures.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section >= 0 &&
        section < int(columns_.size()))
        return int(columnAlignment(columns_[section]) | Qt::AlignVCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}
