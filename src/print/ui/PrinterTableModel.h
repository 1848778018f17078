#pragma once

#include "print/PrinterList.h"

#include <QAbstractTableModel>

// The printers window's grid over a PrinterList: number, kind, name, font,
// size, width, extra lines, cutter, brand, code page.
class PrinterTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PrinterTableModel(PrinterList& list, QObject* parent = nullptr)
        : QAbstractTableModel(parent), list_(list) {}

    static constexpr int kColumns = 10;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // After the list changed as a whole.
    void reload();

private:
    PrinterList& list_;
};

// The share of the grid width (less 40 pixels) that each column gets; a
// column never gets less than its title needs.
extern const double kPrinterColumnShares[PrinterTableModel::kColumns];
