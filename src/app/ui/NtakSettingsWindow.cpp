/*
 * Edits the NTAK data supply settings in a modal form. OpenNtakSettings reads the stored settings
 * and opens the window on a copy, with one field per setting. OK folds the fields back into that
 * copy and saves them through SaveNtakSettings; the window closes only when saving succeeds.
 * Switching the supply from off to on also runs ListUnmappedItems right after the window accepts.
 */
#include "app/ui/NtakSettingsWindow.h"

#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/NtakCodes.h"
#include "core/NtakSettings.h"
#include "masterdata/NtakMapping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Turns a UTF-8 literal into a QString, so the accented labels keep their letters.
QString lit(const char* s) {
    return QString::fromUtf8(s);
}

class Tfrm_NtakBeallit : public QDialog {
public:
    Tfrm_NtakBeallit(AppContext& app, const NtakSettings& s, QWidget* parent)
        : QDialog(parent), app_(app), settings_(s) {
        setObjectName(lit("Tfrm_NtakBeallit"));
        setWindowTitle(lit("NTAK beállítások"));
        auto* layout = new QVBoxLayout(this);
        auto* form = new QFormLayout;
        layout->addLayout(form);
        enabled_ = new QCheckBox(lit("Adatszolgáltatás bekapcsolva"), this);
        enabled_->setObjectName(lit("cbBekapcsolva"));
        enabled_->setChecked(s.enabled);
        form->addRow(enabled_);
        // The last argument of each text row is the field's maximum length in characters.
        tax_ = text(form, lit("Adószám"), lit("edAdoszam"), s.taxNumber, 13);
        reg_ = text(form, lit("Üzlet NTAK regisztrációs száma"), lit("edRegszam"), s.regNumber, 30);
        softwareId_ =
            text(form, lit("Program NTAK azonosítója"), lit("edRmsAzon"), s.softwareId, 60);
        version_ =
            text(form, lit("Program verziószáma"), lit("edRmsVerzio"), s.softwareVersion, 30);
        certificate_ =
            file(form, lit("Tanúsítvány (PEM)"), lit("edTanusitvany"), s.certificateFile);
        key_ = file(form, lit("Titkos kulcs (PEM)"), lit("edKulcs"), s.keyFile);
        url_ = text(form, lit("NTAK címe (teszt vagy éles)"), lit("edCim"), s.baseUrl, 255);
        url_->setPlaceholderText(lit("https://…"));
        exempt_ = new QCheckBox(lit("A 0%-os áfakulcs adómentes (D_AJT)"), this);
        exempt_->setObjectName(lit("cbMentes"));
        exempt_->setChecked(s.zeroIsExempt);
        form->addRow(exempt_);
        credit_ = new QComboBox(this);
        credit_->setObjectName(lit("cbHitel"));
        // Every payment method code except KEREKITES is offered for credit payments.
        for (const QString& code : ntak::PaymentMethodCodes())
            if (code != QLatin1String("KEREKITES"))
                credit_->addItem(code);
        // On this non-editable combo, a stored code missing from the list does not change the
        // selection, which then stays on the first code.
        credit_->setCurrentText(s.creditCode);
        form->addRow(lit("Hitelre fizetés NTAK fizetési módja"), credit_);
        alert_ = new QSpinBox(this);
        alert_->setObjectName(lit("edRiasztas"));
        // From 1 minute to 24 hours; a stored value outside that range is pulled to the nearer end
        // when set.
        alert_->setRange(1, 24 * 60);
        alert_->setSuffix(lit(" perc"));
        alert_->setValue(s.alertMinutes);
        form->addRow(lit("Jelzés, ha egy üzenet ennél régebben vár"), alert_);

        auto* buttons = new QDialogButtonBox(this);
        auto* ok = buttons->addButton(lit("OK"), QDialogButtonBox::AcceptRole);
        ok->setObjectName(lit("btnOK"));
        auto* cancel = buttons->addButton(lit("Mégsem"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(lit("btnMegsem"));
        layout->addWidget(buttons);
        // OK does not accept directly; tryAccept decides whether the window closes.
        connect(ok, &QPushButton::clicked, this, [this] { tryAccept(); });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        setMinimumWidth(560);
    }

private:
    QLineEdit* text(QFormLayout* form, const QString& label, const QString& name,
                    const QString& value, int width) {
        auto* e = new QLineEdit(value, this);
        e->setObjectName(name);
        e->setMaxLength(width);
        form->addRow(label, e);
        return e;
    }

    // A line edit with a "..." button beside it: the edit stretches and the button keeps its size.
    // The edit belongs to the row widget, which the form owns.
    QLineEdit* file(QFormLayout* form, const QString& label, const QString& name,
                    const QString& value) {
        auto* row = new QWidget(this);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        auto* e = new QLineEdit(value, row);
        e->setObjectName(name);
        e->setMaxLength(255);
        auto* browse = new QToolButton(row);
        browse->setText(lit("..."));
        l->addWidget(e, 1);
        l->addWidget(browse);
        form->addRow(label, row);
        connect(browse, &QToolButton::clicked, this, [this, e, label] {
            // The file dialog opens at the typed path in forward-slash form, and the chosen file
            // is shown with native separators. An empty result, such as a cancel, leaves the field
            // unchanged.
            const QString chosen = QFileDialog::getOpenFileName(
                this, label, QDir::fromNativeSeparators(e->text()),
                lit("PEM állományok (*.pem *.crt *.key);;Minden állomány (*)"));
            if (!chosen.isEmpty())
                e->setText(QDir::toNativeSeparators(chosen));
        });
        return e;
    }

    void tryAccept() {
        // Starting from the opened copy keeps every setting that has no field on this form.
        NtakSettings s = settings_;
        s.enabled = enabled_->isChecked();
        s.taxNumber = tax_->text().trimmed();
        s.regNumber = reg_->text().trimmed();
        s.softwareId = softwareId_->text().trimmed();
        s.softwareVersion = version_->text().trimmed();
        // Paths are stored with forward slashes, whatever separators were typed.
        s.certificateFile = QDir::fromNativeSeparators(certificate_->text().trimmed());
        s.keyFile = QDir::fromNativeSeparators(key_->text().trimmed());
        s.baseUrl = url_->text().trimmed();
        s.zeroIsExempt = exempt_->isChecked();
        s.creditCode = credit_->currentText();
        s.alertMinutes = alert_->value();
        // A refused save leaves the window open with the typed values.
        if (!SaveNtakSettings(app_, s))
            return;
        accept();
        // Switched on: the items whose summaries would be kept back are named now.
        if (s.enabled && !settings_.enabled) {
            try {
                ListUnmappedItems(app_);
            } catch (const DbError& e) {
                // A listing failure is shown, but by then the settings are saved and the window
                // has accepted.
                app_.ui.ErrorBox(e.message());
            }
        }
    }

    AppContext& app_;
    NtakSettings settings_;
    QCheckBox* enabled_;
    QLineEdit* tax_;
    QLineEdit* reg_;
    QLineEdit* softwareId_;
    QLineEdit* version_;
    QLineEdit* certificate_;
    QLineEdit* key_;
    QLineEdit* url_;
    QCheckBox* exempt_;
    QComboBox* credit_;
    QSpinBox* alert_;
};

} // namespace

bool OpenNtakSettings(AppContext& app, QWidget* parent) {
    NtakSettings s;
    try {
        s = ReadNtakSettings(app.db);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    Tfrm_NtakBeallit w(app, s, parent);
    // True only after a successful save, because only tryAccept accepts.
    return w.exec() == QDialog::Accepted;
}
