#pragma once

#include <QDialog>

struct AppContext;
class QLineEdit;
class QPushButton;

// The login window "Belépés azonosítás": every "OK" is logged; it closes
// confirmed only on a match. "Mégsem" (Esc) writes nothing.
class Tfrm_Login : public QDialog {
    Q_OBJECT
public:
    Tfrm_Login(AppContext& app, QWidget* parent = nullptr);

    QLineEdit* codeEdit() const { return code_; }
    QLineEdit* passwordEdit() const { return password_; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void onOk();
    void onNewPassword();

    AppContext& app_;
    QLineEdit* code_;
    QLineEdit* password_;
};

// Shows the login window; true when a user logged in (the rights are filled).
bool ShowLoginDialog(AppContext& app, QWidget* parent);
