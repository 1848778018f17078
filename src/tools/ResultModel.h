#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

class QSqlQuery;

// The rows of a query result, read at once so that no read stays open on the
// store while the grid shows them. Read-only; the headers are the field names.
class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Reads every row of an executed query and closes it.
    void load(QSqlQuery& query);
    const QStringList& fieldNames() const { return names_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList names_;
    QVector<QVector<QVariant>> rows_;
};
