/*
 * Dialog for the first administrator's login code, name and password typed twice.
 * AskFirstAdminDialog pre-fills it from the caller's input, installs the create callback and runs
 * it. OK hands the current fields to that callback and closes only when it returns true. Only then
 * are the fields copied back to the caller.
 */
#include "app/ui/FirstAdminDialog.h"
#include "core/ui/InputDialog.h"

#include "app/Startup.h"
#include "app/ui/OkCancelBox.h"
#include "core/Schema.h"
#include "core/ui/EnterNavigation.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

Tfrm_ElsoRendszergazda::Tfrm_ElsoRendszergazda(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_ElsoRendszergazda"));
    setWindowTitle(QStringLiteral("Első rendszergazda megadása"));
    auto* intro = new QLabel(
        QStringLiteral("Az adatbázisban még nincs felhasználó.\nAdja meg az első rendszergazda "
                       "adatait; ő minden joggal rendelkezik."),
        this);
    const QString table = QStringLiteral("felhasznalo");
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("edBelepokod"));
    // Field lengths follow the felhasznalo table's column widths, so no typed value is longer than
    // the column it goes into.
    code_->setMaxLength(ColumnWidth(table, QStringLiteral("felhasznalo")));
    QFont bold = code_->font();
    bold.setBold(true);
    code_->setFont(bold);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("edNev"));
    name_->setMaxLength(ColumnWidth(table, QStringLiteral("felhasznalo_nev")));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("edJelszo"));
    // Both password fields show '*' in place of each typed character.
    SetMaskCharacter(password_, QLatin1Char('*'));
    repeated_ = new QLineEdit(this);
    repeated_->setObjectName(QStringLiteral("edJelszo2"));
    SetMaskCharacter(repeated_, QLatin1Char('*'));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Belépőkód"), code_);
    form->addRow(QStringLiteral("Felhasználó"), name_);
    form->addRow(QStringLiteral("Jelszó"), password_);
    form->addRow(QStringLiteral("Jelszó még egyszer"), repeated_);

    QDialogButtonBox* box = NewOkCancelBox(this);
    // With no callback set, OK accepts at once; a false result leaves the dialog open with every
    // field as typed.
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        if (!create_ || create_(input()))
            accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(box);
    setMinimumWidth(380);
    // Installed after every field exists, so Enter moves through all four fields.
    InstallEnterNavigation(this);
    code_->setFocus();
}

void Tfrm_ElsoRendszergazda::setInput(const FirstAdminInput& in) {
    code_->setText(in.code);
    name_->setText(in.name);
    password_->setText(in.password);
    repeated_->setText(in.repeated);
}

FirstAdminInput Tfrm_ElsoRendszergazda::input() const {
    // Field order: code, name, password, repeated password.
    return {code_->text(), name_->text(), password_->text(), repeated_->text()};
}

bool AskFirstAdminDialog(FirstAdminInput& in, QWidget* parent,
                         const std::function<bool(const FirstAdminInput&)>& create) {
    Tfrm_ElsoRendszergazda dlg(parent);
    dlg.setInput(in);
    dlg.setCreate(create);
    // On cancel, in stays exactly as the caller passed it.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    in = dlg.input();
    return true;
}
