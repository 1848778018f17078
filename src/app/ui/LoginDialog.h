#pragma once

#include "core/Dialogs.h"

#include <QDialog>

struct AppContext;
class QLineEdit;
class QPushButton;

// The login window "Belépés azonosítás": every "OK" is logged; it closes
// confirmed only on a match. "Mégsem" (Esc) writes nothing.
class Tfrm_Login : public QDialog {
    Q_OBJECT
public:
    // Every "OK" hands the typed code and password to check (the logged login
    // attempt when none is given); the window closes confirmed once one passes.
    Tfrm_Login(AppContext& app, QWidget* parent = nullptr, Dialogs::LoginCheck check = {});

    QLineEdit* codeEdit() const { return code_; }
    QLineEdit* passwordEdit() const { return password_; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void onOk();
    void onNewPassword();

    AppContext& app_;
    Dialogs::LoginCheck check_;
    QLineEdit* code_;
    QLineEdit* password_;
};

// Shows the login window with the check; true when a user logged in.
bool ShowLoginDialog(AppContext& app, QWidget* parent, const Dialogs::LoginCheck& check);
