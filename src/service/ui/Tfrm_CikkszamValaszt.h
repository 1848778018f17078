#pragma once

#include <QDialog>

class QLineEdit;
class QLabel;
class QTableView;
class RowsModel;
struct AppContext;

// The item picker "Tétel választás" of order entry: a search box that filters
// the live items as the waiter types (code or name, any case), the grid of
// the items sorted by a column chosen with a title click, "Kiválasztás"
// (Enter, double click) and "Mégsem" (Esc).
class Tfrm_CikkszamValaszt : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_CikkszamValaszt(AppContext& app, QWidget* parent = nullptr);

    // The chosen item's values, once accepted.
    int cikkazon() const;
    double ar() const;
    bool kellar() const;
    QString itemName() const;

    QLineEdit* searchBox() const { return search_; }
    QTableView* grid() const { return grid_; }
    QString sortColumn() const { return sortColumn_; }
    QString statusText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void reload();
    void searchChanged(const QString& text);
    void titleClicked(int column);
    void resizeColumns();
    void updateStatus();
    QVariant currentField(const QString& name) const;

    AppContext& app_;
    QLineEdit* search_;
    QTableView* grid_;
    RowsModel* model_;
    QLabel* status_;
    QString sortColumn_;
};

// Opens the picker; the chosen cikkazon with its price (0 when empty), kellar
// and, when asked for, its name; or -1 when cancelled.
int PickItemWindow(AppContext& app, QWidget* parent, double& price, bool& askPrice,
                   QString* name = nullptr);
