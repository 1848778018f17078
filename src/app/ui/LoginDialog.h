#pragma once

#include "core/Dialogs.h"

#include <QDialog>
#include <QElapsedTimer>

struct AppContext;
class QLineEdit;
class QPushButton;
class QTimer;

// The login window "Belépés azonosítás": every "OK" is logged; it closes
// confirmed only on a match. "Mégsem" (Esc) writes nothing. After failures
// in a row "OK" and "Új jelszó" wait as the login slow-down says, counting the
// seconds down on "OK" ("OK (4)") while the window and the program go on.
class Tfrm_Login : public QDialog {
    Q_OBJECT
public:
    // Every "OK" hands the typed code and password to check (the logged login
    // attempt when none is given); the window closes confirmed once one passes.
    Tfrm_Login(AppContext& app, QWidget* parent = nullptr, Dialogs::LoginCheck check = {});

    QLineEdit* codeEdit() const { return code_; }
    QLineEdit* passwordEdit() const { return password_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* newPasswordButton() const { return newPassword_; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void onOk();
    void onNewPassword();
    // Starts the countdown the slow-down asks for the typed code, if any.
    void waitBeforeNextTry();
    void tick();
    void setCancelOnEnter(bool on);

    AppContext& app_;
    Dialogs::LoginCheck check_;
    QLineEdit* code_;
    QLineEdit* password_;
    QPushButton* ok_;
    QPushButton* newPassword_;
    QTimer* countdown_;
    QElapsedTimer waiting_;
    qint64 waitMs_ = 0;
};

// Shows the login window with the check; true when a user logged in.
bool ShowLoginDialog(AppContext& app, QWidget* parent, const Dialogs::LoginCheck& check);
