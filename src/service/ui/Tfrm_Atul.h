#pragma once

#include "core/Dialogs.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <vector>

class QLabel;
class QTableView;
class QToolBar;
struct AppContext;

// The lines of the split window: code, name and quantity read-only on grey,
// "átvisz" editable (whole numbers; empty while nothing is typed).
class SplitLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Code, Name, Quantity, Pieces, ColumnCount };

    explicit SplitLinesModel(std::vector<SplitLine> lines, QObject* parent = nullptr)
        : QAbstractTableModel(parent), lines_(std::move(lines)) {}

    const std::vector<SplitLine>& lines() const { return lines_; }
    // The title of the pieces column ("átvisz"; "fizet" when paying).
    void setPiecesTitle(const QString& title) { piecesTitle_ = title; }
    // The row's pieces: its whole quantity, or none when it has them all.
    void toggleWhole(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    std::vector<SplitLine> lines_;
    QString piecesTitle_ = QStringLiteral("átvisz");
};

// "Vendég átül, részben visz: S --> T": the waiter types into "átvisz" how
// many pieces of each line go to the other table. "Rendben" (Ctrl+Enter)
// takes what was typed, "Mégsem" (Esc) nothing. Its place and size are kept
// in the section "frm_Atul"; the columns share the width 0.2, 0.4, 0.2, 0.2.
class Tfrm_Atul : public QDialog {
    Q_OBJECT
public:
    Tfrm_Atul(AppContext& app, const QString& caption, std::vector<SplitLine> lines,
              QWidget* parent = nullptr, bool paying = false);

    const std::vector<SplitLine>& lines() const { return model_->lines(); }
    QTableView* grid() const { return grid_; }
    // The sum line of the part-payment window (null in the split window).
    QLabel* sumLabel() const { return sum_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void resizeColumns();

    AppContext& app_;
    SplitLinesModel* model_;
    QTableView* grid_;
    QLabel* sum_ = nullptr;
};

// Shows the window modally; on "Rendben" lines receive what was typed.
bool AskSplitWindow(AppContext& app, QWidget* parent, const QString& caption,
                    std::vector<SplitLine>& lines);

// The same window as "Részfizetés": the pieces column is "fizet", Space
// takes a line's whole quantity (or drops it), and the sum of the pieces at
// their prices shows under the lines as they are typed.
bool AskPartPaymentWindow(AppContext& app, QWidget* parent, const QString& caption,
                          std::vector<SplitLine>& lines);
