#pragma once

#include "core/ui/RowsModel.h"

#include <QDialog>
#include <QKeySequence>
#include <QStyle>
#include <QVariantMap>

#include <functional>

struct AppContext;
class QAction;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTableView;
class QToolBar;
class TListWindow;

// One action of a list window. An entry named after a built-in action
// ("aTorol" ...) only gives that action another caption and hint.
struct ListAction {
    using Run = std::function<void(TListWindow&)>;
    QString name;
    QString caption;
    QKeySequence key = {};
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase; // none
    QString hint = {};
    Run run = {};
    QString themeIcon = {};  // preferred to icon when the theme has it
    bool browseOnly = false; // left out in select mode
    bool onToolBar = true;   // else in the grid's pop-up menu and by its key only
};

// "Nyomtat" (Ctrl+P) of a list.
ListAction PrintListAction(ListAction::Run run, const QString& hint = {});
// The built-in actions a list that only shows its rows leaves out: new,
// edit, delete and the search.
QStringList ShowOnlyActions();

// The handler of an action that calls a member of the list window W.
template <class W> ListAction::Run CallMember(void (W::*member)()) {
    return [member](TListWindow& w) { (static_cast<W&>(w).*member)(); };
}

// The list window every master-data list is built on: a read-only grid over
// one table with a tool bar, a search box and a status bar. Opened in browse
// mode from the menu, or in select mode as a picker that returns the key of
// the chosen row.
class TListWindow : public QDialog {
    Q_OBJECT
public:
    // What differs between the lists: one table of data per list.
    struct Config {
        QString window; // the object name, "Tfrm_TorzsMe"; its place is kept without the "T"
        QString caption;
        QString table;
        QString keyField;
        std::vector<ListColumn> columns;
        QString sortField;             // the first sort and the field the search locates on
        bool softDeleted = false;      // rows with torolve='I' are hidden
        bool hideEditInSelect = false; // select mode hides new, edit and delete
        bool titleClickSorts = true;
        bool hasSearch = true;
        bool slashStatus = false; // "%d / %d" in place of "count: row"
        QSize designSize{520, 420};
        // Built-in actions the list does not offer (hidden and disabled).
        QStringList hiddenActions = {};
        // The list's own actions, on the tool bar before the search and close
        // buttons in this order, and built-in ones restyled.
        std::vector<ListAction> actions = {};
    };

    TListWindow(AppContext& app, const Config& config, QWidget* parent);

    // The opening contract: positions on the row with the key (the first row
    // when none matches), shows the window modally and returns the key of the
    // current row when it closed with the accept result, else -1.
    int open(int key, bool selectMode);

    bool selectMode() const { return selectMode_; }
    // Another caption in the title bar and over the grid than the list's own
    // (a picker naming what the choice is for).
    void setCaption(const QString& caption);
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

    void configure(const Config& config);

    AppContext& app_;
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
