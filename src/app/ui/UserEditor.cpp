/*
 * Builds a modal form from the given UserRow with the login code, name, six permission ticks and a
 * password typed twice. The OK button, Ctrl+Return and Ctrl+Enter all lead to onOk, which passes
 * row(), the original code and both password texts to SaveUser. The dialog is accepted only when
 * SaveUser returns true; storedCode() then gives the saved code, so the caller can find that row
 * again.
 */
#include "app/ui/UserEditor.h"
#include "core/ui/InputDialog.h"

#include "app/ui/OkCancelBox.h"
#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Schema.h"
#include "core/ui/EnterNavigation.h"
#include "core/ui/WindowPlace.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("frm_FelhasznaloSzerkeszt");
}

Tfrm_FelhasznaloSzerkeszt::Tfrm_FelhasznaloSzerkeszt(AppContext& app, const QString& originalCode,
                                                     const UserRow& row, QWidget* parent)
    : QDialog(parent), app_(app), original_(originalCode) {
    setObjectName(kSection);
    KeepWindowPlace(this, app_.paths.settingsFile, kSection, PlaceKind::Corner);
    setWindowTitle(QStringLiteral("Felhasználó adatainak szerkesztése"));
    const QString table = QStringLiteral("felhasznalo");

    code_ = new QLineEdit(row.code, this);
    code_->setObjectName(QStringLiteral("edBelepokod"));
    // Input is capped at the length ColumnWidth returns for that column, and the name field below
    // is capped the same way by its own column.
    code_->setMaxLength(ColumnWidth(table, QStringLiteral("felhasznalo")));
    QFont bold = code_->font();
    bold.setBold(true);
    code_->setFont(bold);
    name_ = new QLineEdit(row.name, this);
    name_->setObjectName(QStringLiteral("edNev"));
    name_->setMaxLength(ColumnWidth(table, QStringLiteral("felhasznalo_nev")));
    auto tick = [this](const char* name, const QString& caption, bool on) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(on);
        return c;
    };
    rendszergazda_ = tick("cbRendszergazda", QStringLiteral("Rendszergazda"), row.rendszergazda);
    torzsszerkeszt_ = tick("cbTorzsszerkeszt", QStringLiteral("Törzsadattárakat szerkesztheti"),
                           row.torzsszerkeszt);
    napzar_ = tick("cbNapzar", QStringLiteral("Napot lezárhat"), row.napzar);
    nyomtathat_ = tick("cbNyomtathat", QStringLiteral("Listákat nyomtathat"), row.nyomtathat);
    kasszanez_ = tick("cbKasszanez", QStringLiteral("Kasszát nézhet"), row.kasszanez);
    javithat_ =
        tick("cbJavithat", QStringLiteral("Fizetést javíthat, számlát sztornózhat"), row.javithat);
    // The stored password is a hash and cannot be shown: both fields start
    // empty, and left empty they keep the password of an existing user.
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("edJelszo"));
    SetMaskCharacter(password_, QLatin1Char('*'));
    repeated_ = new QLineEdit(this);
    repeated_->setObjectName(QStringLiteral("edJelszo2"));
    SetMaskCharacter(repeated_, QLatin1Char('*'));
    // A non-empty original code means an existing user, so only then do the password fields show
    // the hint; a new user gets none.
    if (!originalCode.isEmpty()) {
        password_->setPlaceholderText(QStringLiteral("üresen hagyva nem változik"));
        repeated_->setPlaceholderText(password_->placeholderText());
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Belépőkód"), code_);
    form->addRow(QStringLiteral("Felhasználó"), name_);
    form->addRow(QString(), rendszergazda_);
    form->addRow(QString(), torzsszerkeszt_);
    form->addRow(QString(), napzar_);
    form->addRow(QString(), nyomtathat_);
    form->addRow(QString(), kasszanez_);
    form->addRow(QString(), javithat_);
    form->addRow(QStringLiteral("Jelszó"), password_);
    form->addRow(QStringLiteral("Jelszó még egyszer"), repeated_);

    QDialogButtonBox* box = NewOkCancelBox(this);
    // OK goes through onOk rather than straight to accept, so the window cannot close before the
    // save succeeds; Cancel closes without saving.
    connect(box, &QDialogButtonBox::accepted, this, &Tfrm_FelhasznaloSzerkeszt::onOk);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Ctrl+Return and keypad Ctrl+Enter take the same save path as the OK button.
    for (const QKeySequence& k :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* sc = new QShortcut(k, this);
        connect(sc, &QShortcut::activated, this, &Tfrm_FelhasznaloSzerkeszt::onOk);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(box);
    setMinimumWidth(380);
    InstallEnterNavigation(this);
    code_->setFocus();
}

// Only the code, name and flags go into the row; onOk passes the two password texts to SaveUser
// separately.
UserRow Tfrm_FelhasznaloSzerkeszt::row() const {
    UserRow r;
    r.code = code_->text();
    r.name = name_->text();
    r.rendszergazda = rendszergazda_->isChecked();
    r.torzsszerkeszt = torzsszerkeszt_->isChecked();
    r.napzar = napzar_->isChecked();
    r.nyomtathat = nyomtathat_->isChecked();
    r.kasszanez = kasszanez_->isChecked();
    r.javithat = javithat_->isChecked();
    return r;
}

void Tfrm_FelhasznaloSzerkeszt::onOk() {
    const UserRow r = row();
    try {
        // A false result keeps the window open with the typed values intact; onOk itself shows
        // nothing in that case.
        if (!SaveUser(app_, original_, r, password_->text(), repeated_->text()))
            return;
    } catch (const DbError&) {
        // Every DbError gets this one fixed message instead of its own text, and the window stays
        // open for correction.
        app_.ui.ErrorBox(QStringLiteral("Hiányos adat megadás"));
        return;
    }
    // Set before accept so the caller can read it after exec returns; it is the code as typed, so
    // a renamed user is found under the new code.
    stored_ = r.code;
    accept();
}
