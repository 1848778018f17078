#include "app/ui/LoginDialog.h"
#include "core/ui/QtDialogs.h"

#include "app/Login.h"
#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/ui/EnterNavigation.h"
#include "core/ui/InputDialog.h"
#include "core/ui/WindowGeometry.h"
#include "core/ui/WindowPlace.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("frm_Login");
}

Tfrm_Login::Tfrm_Login(AppContext& app, QWidget* parent, Dialogs::LoginCheck check)
    : QDialog(parent), app_(app), check_(std::move(check)) {
    setObjectName(kSection);
    setWindowTitle(QStringLiteral("Belépés azonosítás"));
    ApplyFontSize(app, this);
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("edFelhasznalo"));
    code_->setMaxLength(20);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("edJelszo"));
    SetMaskCharacter(password_, QLatin1Char('*'));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Felhasználó"), code_);
    form->addRow(QStringLiteral("Jelszó"), password_);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto* newPassword = new QPushButton(QStringLiteral("Új jelszó"), this);
    newPassword->setObjectName(QStringLiteral("btnUjJelszo"));
    auto* cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("btnMegsem"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(newPassword);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(340);

    connect(ok, &QPushButton::clicked, this, &Tfrm_Login::onOk);
    connect(newPassword, &QPushButton::clicked, this, &Tfrm_Login::onNewPassword);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    InstallEnterNavigation(this);
    code_->setFocus();
}

void Tfrm_Login::showEvent(QShowEvent* e) {
    RestoreWindowPos(this, app_.paths.settingsFile, kSection);
    QDialog::showEvent(e);
}

void Tfrm_Login::done(int r) {
    // A cancelled login ends the start without touching the settings file.
    // At start-up the dialogs hold their places until the start has succeeded.
    if (r == QDialog::Accepted) {
        if (auto* qt = dynamic_cast<QtDialogs*>(&app_.ui))
            qt->storePlace(kSection, FramePlace(this));
        else
            StoreWindowPos(this, app_.paths.settingsFile, kSection);
    }
    QDialog::done(r);
}

void Tfrm_Login::onOk() {
    try {
        if (check_ ? check_(code_->text(), password_->text())
                   : LoginAttempt(app_, code_->text(), password_->text())) {
            accept();
            return;
        }
    } catch (const DbError& e) {
        app_.ui.ErrorBox(e.message());
    }
    password_->setFocus();
    password_->selectAll();
}

void Tfrm_Login::onNewPassword() {
    try {
        ChangePassword(app_, code_->text(), password_->text());
    } catch (const DbError& e) {
        app_.ui.ErrorBox(e.message());
    }
}

bool ShowLoginDialog(AppContext& app, QWidget* parent, const Dialogs::LoginCheck& check) {
    Tfrm_Login dlg(app, parent, check);
    return dlg.exec() == QDialog::Accepted;
}
