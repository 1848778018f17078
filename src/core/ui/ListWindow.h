#pragma once

#include "core/ui/RowsModel.h"

#include <QDialog>
#include <QVariantMap>

struct AppContext;
class QAction;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTableView;
class QToolBar;

// The list window every master-data list is built on: a read-only grid over
// one table with a tool bar, a search box and a status bar. Opened in browse
// mode from the menu, or in select mode as a picker that returns the key of
// the chosen row.
class TListWindow : public QDialog {
    Q_OBJECT
public:
    // What differs between the lists.
    struct Config {
        QString caption;
        QString table;
        QString keyField;
        std::vector<ListColumn> columns;
        QString sortField;
        bool softDeleted = false;      // rows with torolve='I' are hidden
        bool hideEditInSelect = false; // select mode hides new, edit and delete
        bool titleClickSorts = true;
        bool hasSearch = true;
        bool slashStatus = false; // "%d / %d" in place of "count: row"
        QSize designSize{520, 420};
    };

    TListWindow(AppContext& app, const QString& windowName, QWidget* parent);

    // The opening contract: positions on the row with the key (the first row
    // when none matches), shows the window modally and returns the key of the
    // current row when it closed with the accept result, else -1.
    int open(int key, bool selectMode);

    bool selectMode() const { return selectMode_; }
    int currentRow() const;
    int currentKey() const;
    QVariant currentField(const QString& name) const;
    bool locateKey(int key);
    void setCurrentRow(int row);

    QTableView* grid() const { return grid_; }
    QLineEdit* searchBox() const { return search_; }
    RowsModel* rows() const { return model_; }
    QString statusText() const;
    QAction* action(const QString& name) const;
    QString sortField() const { return sortField_; }

protected:
    void configure(const Config& config);
    const Config& config() const { return config_; }
    AppContext& app() const { return app_; }
    QToolBar* toolBar() const { return toolBar_; }
    // A new action of the window, also in the grid's pop-up menu; with onToolBar
    // it is placed on the tool bar before the search and close buttons.
    QAction* addAction(const QString& name, const QString& caption, const QKeySequence& key,
                       const QIcon& icon = {}, bool onToolBar = true);
    // Typing in this grid searches too.
    void addSearchGrid(QTableView* view);

    // The statement that fills the grid; sorted by sortField().
    virtual ListQuery listQuery() const;
    // Re-reads the rows and stays on the same key when it is still there.
    virtual void reload();

    // New, edit and delete; the base versions check the right and use the
    // edit window of editRecord().
    virtual void newRow();
    virtual void editRow();
    virtual void deleteRow();
    // The values a new row starts with (key excluded).
    virtual QVariantMap newRowValues() const { return {}; }
    // Shows the edit window of the list for the values; returns the saved
    // key or -1 when cancelled.
    virtual int editRecord(const QVariantMap& values, bool insert, int key);
    // Asks and deletes the row with the key; false when nothing was deleted.
    // The base version deletes nothing.
    virtual bool deleteRecord(int key);

    virtual void searchTextChanged(const QString& text);
    virtual void titleClicked(int column);
    virtual void currentRowChanged();
    virtual void resizeColumns();
    // Called by open() once the mode is known, before the rows are read.
    virtual void modeChanged() {}

    void setSortField(const QString& field);
    void updateStatus();
    void locateText(const QString& text);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QWidget* centralArea() const { return central_; }

private:
    void acceptIfSelecting();

    AppContext& app_;
    QString windowName_;
    Config config_;
    QString sortField_;
    bool selectMode_ = false;
    bool typedIntoSearch_ = false;
    QList<QObject*> searchGrids_;
    QAction* insertPoint_ = nullptr;
    QToolBar* toolBar_;
    QLineEdit* search_;
    QLabel* title_;
    QTableView* grid_;
    RowsModel* model_;
    QStatusBar* status_;
    QWidget* central_;
};
