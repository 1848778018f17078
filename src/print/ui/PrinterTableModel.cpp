/*
 * A flat table model that reads every cell straight from the referenced PrinterList, one row per
 * printer and kColumns columns. Nothing is cached, so reload only resets the model to make views
 * fetch everything again after the list changed. Column 0 shows the printer's number with the
 * sort-column background, the numeric columns align right, and optional values (font size, cutter)
 * show as empty cells when the printer has none.
 */
#include "print/ui/PrinterTableModel.h"
#include "core/ui/GridLook.h"

#include <QColor>

// One share per column in the order of data(); the ten shares add up to 1.0.
const double kPrinterColumnShares[PrinterTableModel::kColumns] = {0.07, 0.20, 0.17, 0.10, 0.08,
                                                                  0.07, 0.07, 0.06, 0.09, 0.09};

int PrinterTableModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children: the model is flat.
    return parent.isValid() ? 0 : list_.count();
}

int PrinterTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant PrinterTableModel::data(const QModelIndex& index, int role) const {
    // Guards against a row the list no longer has.
    if (!index.isValid() || index.row() >= list_.count())
        return {};
    if (role == Qt::BackgroundRole && index.column() == 0)
        return SortColumnColour();
    if (role == Qt::TextAlignmentRole) {
        const int c = index.column();
        // Number, font size, width and extra lines are the right-aligned columns.
        const bool number = c == 0 || c == 4 || c == 5 || c == 6;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    const TNyomtato& p = list_.at(index.row());
    switch (index.column()) {
    case 0:
        return p.nyomtato;
    case 1: {
        // The kind by its code: a file written by an older version holds
        // the kind's former name.
        const QString kind = NameOfCode(PrinterKindNames(), p.nyomtipus);
        return kind.isEmpty() ? p.nyomtipus_nev : kind;
    }
    case 2:
        return p.nyomtato_nev;
    case 3:
        return p.betutipus;
    case 4:
        // An unset font size shows as an empty cell rather than 0.
        return p.hasBetumeret ? QVariant(p.betumeret) : QVariant();
    case 5:
        return p.szeles;
    case 6:
        return p.extrasor;
    case 7:
        // The cutter shows "igen" or "nem" only when the printer has the setting at all.
        return p.hasCutter ? QVariant(p.cutter ? QStringLiteral("igen") : QStringLiteral("nem"))
                           : QVariant();
    case 8:
        return p.marka_nev;
    case 9:
        return p.kodlapkonv_nev;
    }
    return {};
}

QVariant PrinterTableModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    static const char* const titles[kColumns] = {
        "sorszám", "nyomt.típusa", "nyomtató", "betűtípus", "betűméret",
        "széles",  "extra sor",    "cutter",   "márka",     "kódlap"};
    // A section outside 0..kColumns-1 gets an empty header.
    return section >= 0 && section < kColumns ? QString::fromUtf8(titles[section]) : QVariant();
}

void PrinterTableModel::reload() {
    // An empty reset pair: the list has already changed, and the reset only makes the views reread
    // all rows and drop their cursor.
    beginResetModel();
    endResetModel();
}
