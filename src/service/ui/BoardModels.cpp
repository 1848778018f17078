/*
 * Two read-only table models, each keeping its rows in a vector beside a cache of one display text
 * per row, where an empty string means the text is not made yet. The cache always has the same
 * length as the rows, and every change to a row clears that row's text so the next paint rebuilds
 * it. BoardModel changes rows by a full reset (setTables), per-row updates (setTable,
 * updateTables) or by flipping the ready flag (setReadyTables). OrderModel only resets (setLines)
 * or inserts at the end (appendLines).
 */
#include "service/ui/BoardModels.h"

#include "core/Format.h"

// "foglalt" or "szabad" always comes first and the flags follow in this fixed order, so the text
// is never empty and the empty-means-not-made cache stays sound; an occupied table with a ready
// line gives "foglalt, kész".
static QString tableStateText(const BoardTable& t) {
    QStringList parts;
    parts << (t.foglalt ? QStringLiteral("foglalt") : QStringLiteral("szabad"));
    if (t.mostfizet)
        parts << QStringLiteral("azonnal fizet");
    if (t.kiszallitas)
        parts << QStringLiteral("elvitel");
    if (t.szoba)
        parts << QStringLiteral("szoba");
    if (t.keszTetel)
        parts << QStringLiteral("kész");
    return parts.join(QStringLiteral(", "));
}

void BoardModel::setTables(std::vector<BoardTable> tables) {
    beginResetModel();
    tables_ = std::move(tables);
    // Resized with the rows because stateText indexes the cache by row.
    stateTexts_.assign(tables_.size(), QString());
    endResetModel();
}

void BoardModel::setTable(int row, BoardTable table) {
    if (row < 0 || row >= int(tables_.size()))
        return;
    tables_[size_t(row)] = std::move(table);
    stateTexts_[size_t(row)].clear();
    // columnCount() - 1 makes the signal cover both columns, the name and the state.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool BoardModel::updateTables(std::vector<BoardTable> tables) {
    if (tables.size() != tables_.size())
        return false;
    // Every row is checked before any is changed, so a mismatch returns false with the model
    // untouched; a table is the same one only when both asztal and nev match.
    for (size_t i = 0; i < tables.size(); ++i)
        if (tables[i].asztal != tables_[i].asztal || tables[i].nev != tables_[i].nev)
            return false;
    // Rows equal by operator== emit nothing, so an unchanged refresh costs no repaint.
    for (size_t i = 0; i < tables.size(); ++i)
        if (!(tables[i] == tables_[i]))
            setTable(int(i), std::move(tables[i]));
    return true;
}

// An empty list unmarks every table; only rows whose flag actually flips lose their cached text
// and get a dataChanged.
void BoardModel::setReadyTables(const QList<int>& tables) {
    for (size_t i = 0; i < tables_.size(); ++i) {
        const bool ready = tables.contains(tables_[i].asztal);
        if (tables_[i].keszTetel == ready)
            continue;
        tables_[i].keszTetel = ready;
        stateTexts_[i].clear();
        emit dataChanged(index(int(i), 0), index(int(i), 1));
    }
}

const BoardTable* BoardModel::table(int row) const {
    return row >= 0 && row < int(tables_.size()) ? &tables_[size_t(row)] : nullptr;
}

QString BoardModel::stateText(int row) const {
    if (row < 0 || row >= int(tables_.size()))
        return {};
    // The cache is mutable so this const getter can fill it on first use.
    QString& text = stateTexts_[size_t(row)];
    if (text.isEmpty())
        text = tableStateText(tables_[size_t(row)]);
    return text;
}

int BoardModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(tables_.size());
}

int BoardModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant BoardModel::data(const QModelIndex& index, int role) const {
    const BoardTable* t = table(index.row());
    if (!t || role != Qt::DisplayRole)
        return {};
    // Column 0 shows the table name, any other column the state text.
    return index.column() == 0 ? QVariant(t->nev) : QVariant(stateText(index.row()));
}

void OrderModel::setLines(std::vector<OrderLine> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    amountTexts_.assign(lines_.size(), QString());
    endResetModel();
}

void OrderModel::appendLines(const std::vector<OrderLine>& lines) {
    if (lines.empty())
        return;
    const int first = int(lines_.size());
    // New rows run from the old count to the old count plus n minus 1: with 3 lines and 2 added,
    // rows 3 and 4. The empty check above keeps the last row from falling before the first.
    beginInsertRows({}, first, first + int(lines.size()) - 1);
    lines_.insert(lines_.end(), lines.begin(), lines.end());
    // The added texts start empty and are made on first paint.
    amountTexts_.resize(lines_.size());
    endInsertRows();
}

const OrderLine* OrderModel::line(int row) const {
    return row >= 0 && row < int(lines_.size()) ? &lines_[size_t(row)] : nullptr;
}

QString OrderModel::amountText(int row) const {
    if (row < 0 || row >= int(lines_.size()))
        return {};
    QString& text = amountTexts_[size_t(row)];
    if (text.isEmpty())
        text = FormatNumber(lines_[size_t(row)].osszar, QStringLiteral("### ### ##0"));
    return text;
}

int OrderModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(lines_.size());
}

int OrderModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant OrderModel::data(const QModelIndex& index, int role) const {
    const OrderLine* l = line(index.row());
    if (!l)
        return {};
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? QVariant(l->cikkNev) : QVariant(amountText(index.row()));
    // The amount column is right-aligned so the figures line up.
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}
