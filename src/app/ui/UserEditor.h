#pragma once

#include "app/Users.h"

#include <QDialog>

struct AppContext;
class QCheckBox;
class QLineEdit;

// "Felhasználó adatainak szerkesztése": edits one user, or a new one when the
// original code is empty. Closes only after the row is stored.
class Tfrm_FelhasznaloSzerkeszt : public QDialog {
    Q_OBJECT
public:
    Tfrm_FelhasznaloSzerkeszt(AppContext& app, const QString& originalCode, const UserRow& row,
                              QWidget* parent = nullptr);

    UserRow row() const;
    // The login code stored by the last successful OK.
    QString storedCode() const { return stored_; }

private:
    void onOk();

    AppContext& app_;
    QString original_;
    QString stored_;
    QLineEdit* code_;
    QLineEdit* name_;
    QCheckBox* rendszergazda_;
    QCheckBox* torzsszerkeszt_;
    QCheckBox* napzar_;
    QCheckBox* nyomtathat_;
    QCheckBox* kasszanez_;
    QCheckBox* javithat_;
    QLineEdit* password_;
    QLineEdit* repeated_;
};
