#pragma once

#include "app/Users.h"

#include <QAbstractTableModel>
#include <QDialog>

struct AppContext;
class QLabel;
class QTableView;

// The rows of felhasznalo for the users grid.
class UsersModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit UsersModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setRows(std::vector<UserRow> rows, UserColumn sortColumn);
    const UserRow* rowAt(int row) const;
    int findCode(const QString& code) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    std::vector<UserRow> rows_;
    UserColumn sort_ = UserColumn::Code;
};

// "Felhasználók adatai": the list of users with new, edit and delete.
class Tfrm_Felhasznalo : public QDialog {
    Q_OBJECT
public:
    Tfrm_Felhasznalo(AppContext& app, QWidget* parent = nullptr);

    QTableView* grid() const { return grid_; }
    // Re-reads the rows and puts the cursor on the code (or keeps the row).
    void reload(const QString& currentCode = QString());

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onNew();
    void onEdit();
    void onDelete();
    void updateStatus();
    void fitColumns();
    QString currentCode() const;

    AppContext& app_;
    UsersModel* model_;
    QTableView* grid_;
    QLabel* status_;
    UserColumn sort_ = UserColumn::Code;
};

void OpenUsersWindow(AppContext& app, QWidget* parent);
