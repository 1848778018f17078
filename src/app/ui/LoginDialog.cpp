/*
 * Login window with a slow-down between tries. OK hands the typed fields to the check, and "Új
 * jelszó" hands them to ChangePassword. After a failed OK and after every "Új jelszó", LoginWaitMs
 * says how long to wait. While that wait lasts, a 200 ms timer keeps both buttons disabled, counts
 * the seconds down on OK and keeps Enter from reaching Mégsem. The position is restored on show
 * and stored only on a confirmed close.
 */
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
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Settings file section and object name under which the window's position is kept.
const QString kSection = QStringLiteral("frm_Login");
const QString kOk = QStringLiteral("OK");
} // namespace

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

    ok_ = new QPushButton(kOk, this);
    ok_->setObjectName(QStringLiteral("btnOK"));
    newPassword_ = new QPushButton(QStringLiteral("Új jelszó"), this);
    newPassword_->setObjectName(QStringLiteral("btnUjJelszo"));
    auto* cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("btnMegsem"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(newPassword_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(340);

    countdown_ = new QTimer(this);
    countdown_->setInterval(200);
    connect(countdown_, &QTimer::timeout, this, &Tfrm_Login::tick);
    connect(ok_, &QPushButton::clicked, this, &Tfrm_Login::onOk);
    connect(newPassword_, &QPushButton::clicked, this, &Tfrm_Login::onNewPassword);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    InstallEnterNavigation(this);
    // Enter in the password field is "OK" (it waits while OK counts down):
    // the focus never wanders to "Mégsem", which would end the start.
    RunOnEnter(password_, [this] { onOk(); });
    code_->setFocus();
}

void Tfrm_Login::showEvent(QShowEvent* e) {
    // Restored before the base show, so the window appears directly in its stored place.
    RestoreWindowPos(this, app_.paths.settingsFile, kSection);
    QDialog::showEvent(e);
}

void Tfrm_Login::done(int r) {
    // A cancelled login ends the start without touching the settings file.
    // At start-up the dialogs hold their places until the start has succeeded.
    if (r == QDialog::Accepted) {
        // When the dialog layer is QtDialogs, the place is handed to it to store later; with any
        // other layer it is written to the settings file at once.
        if (auto* qt = dynamic_cast<QtDialogs*>(&app_.ui))
            qt->storePlace(kSection, FramePlace(this));
        else
            StoreWindowPos(this, app_.paths.settingsFile, kSection);
    }
    QDialog::done(r);
}

void Tfrm_Login::onOk() {
    // Enter in the password field still arrives here during the countdown; it is ignored until the
    // wait is over.
    if (countdown_->isActive())
        return;
    try {
        // A database failure is reported and then treated like a failed try: the focus returns to
        // the password and the wait still starts.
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
    waitBeforeNextTry();
}

void Tfrm_Login::onNewPassword() {
    if (countdown_->isActive())
        return;
    try {
        // The outcome is not checked: every press, successful or not, is followed by the wait for
        // the typed code.
        ChangePassword(app_, code_->text(), password_->text());
    } catch (const DbError& e) {
        app_.ui.ErrorBox(e.message());
    }
    waitBeforeNextTry();
}

void Tfrm_Login::waitBeforeNextTry() {
    try {
        waitMs_ = LoginWaitMs(app_, code_->text());
    } catch (const DbError&) {
        waitMs_ = 0; // the next check reports the store's failure itself
    }
    // Zero or a negative wait leaves both buttons enabled and starts no timer.
    if (waitMs_ <= 0)
        return;
    waiting_.start();
    ok_->setEnabled(false);
    newPassword_->setEnabled(false);
    // Enter must not fall through to "Mégsem" (and end the start) while OK waits.
    setCancelOnEnter(false);
    countdown_->start();
    // Called once straight away, so the seconds appear on OK without waiting 200 ms for the first
    // timeout.
    tick();
}

void Tfrm_Login::setCancelOnEnter(bool on) {
    if (auto* cancel = findChild<QPushButton*>(QStringLiteral("btnMegsem"))) {
        // Switching off clears both autoDefault and default, so Enter cannot press Mégsem;
        // switching on restores only autoDefault.
        cancel->setAutoDefault(on);
        if (!on)
            cancel->setDefault(false);
    }
}

void Tfrm_Login::tick() {
    const qint64 left = waitMs_ - waiting_.elapsed();
    if (left > 0) {
        // The remaining seconds round up. With 4500 ms to wait and 600 ms elapsed, 3900 ms are
        // left and OK reads "OK (4)"; with 1 ms left it still reads "OK (1)".
        ok_->setText(QStringLiteral("%1 (%2)").arg(kOk).arg((left + 999) / 1000));
        return;
    }
    // The wait is over: the timer stops, and both buttons and Mégsem's response to Enter come
    // back.
    countdown_->stop();
    ok_->setText(kOk);
    ok_->setEnabled(true);
    newPassword_->setEnabled(true);
    setCancelOnEnter(true);
}

bool ShowLoginDialog(AppContext& app, QWidget* parent, const Dialogs::LoginCheck& check) {
    Tfrm_Login dlg(app, parent, check);
    return dlg.exec() == QDialog::Accepted;
}
