/*
 * Dialog shown on a machine's first start: the user picks an empty or a demo data folder and where
 * to put it. Create passes the choice to SetUpFirstDataFolder and closes the dialog only when no
 * refusal comes back. OfferFirstStart relocates the settings first and shows the dialog only when
 * IsFirstStart says so.
 */
#include "dbmaint/ui/FirstStartWindow.h"

#include "app/StartupPaths.h"
#include "core/AppContext.h"
#include "core/Dialogs.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The 24 px left margin places the note under its radio button.
QLabel* Note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setContentsMargins(24, 0, 0, 6);
    return label;
}

} // namespace

FirstStartWindow::FirstStartWindow(const AppPaths& paths, Dialogs& ui, QWidget* parent)
    : QDialog(parent), paths_(paths), ui_(ui) {
    setObjectName(QStringLiteral("frm_ElsoIndulas"));
    setWindowTitle(QStringLiteral("Zelmo.One – első indítás"));

    auto* intro = new QLabel(QStringLiteral("Üdvözöljük! Ezen a gépen még nincs beállítva a "
                                            "Zelmo.One. Milyen adatmappával induljon a program?"),
                             this);
    intro->setWordWrap(true);

    // Both buttons share a parent, so Qt makes them exclusive; the empty folder is the default.
    empty_ = new QRadioButton(QStringLiteral("Új, üres adatmappa"), this);
    empty_->setObjectName(QStringLiteral("rbUres"));
    demo_ = new QRadioButton(QStringLiteral("Bemutató adatmappa"), this);
    demo_->setObjectName(QStringLiteral("rbBemutato"));
    empty_->setChecked(true);

    folder_ = new QLineEdit(ProposedDataFolder(QDir::homePath()), this);
    folder_->setObjectName(QStringLiteral("edAdatmappa"));
    auto* browse = new QPushButton(QStringLiteral("Tallózás…"), this);
    browse->setObjectName(QStringLiteral("btnTallozas"));
    // Without this, Enter could trigger the browse button instead of Create.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &FirstStartWindow::browse);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(browse);

    auto* box = new QDialogButtonBox(this);
    QPushButton* ok = box->addButton(QStringLiteral("Létrehozás"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnLetrehozas"));
    ok->setDefault(true);
    QPushButton* quit = box->addButton(QStringLiteral("Kilépés"), QDialogButtonBox::RejectRole);
    quit->setObjectName(QStringLiteral("btnKilepes"));
    quit->setAutoDefault(false);
    // Accept goes to create instead of QDialog::accept, so a refused choice keeps the dialog open.
    connect(box, &QDialogButtonBox::accepted, this, &FirstStartWindow::create);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addSpacing(6);
    layout->addWidget(empty_);
    layout->addWidget(Note(QStringLiteral("Saját étterem, kávézó indításához. A program ezután "
                                          "kéri az első rendszergazda belépőkódját és jelszavát."),
                           this));
    layout->addWidget(demo_);
    layout->addWidget(Note(QStringLiteral("Kipróbáláshoz: asztalok, pincérek, árlista, receptek "
                                          "és raktárkészlet. Belépés: admin, jelszó: admin."),
                           this));
    layout->addWidget(new QLabel(QStringLiteral("Az adatmappa helye:"), this));
    layout->addLayout(folderRow);
    layout->addSpacing(6);
    layout->addWidget(box);
    setMinimumWidth(520);
    empty_->setFocus();
}

// Reads the current state of the widgets on every call; the folder text is passed on as typed.
FirstStartChoice FirstStartWindow::choice() const {
    FirstStartChoice c;
    c.demo = demo_->isChecked();
    c.folder = folder_->text();
    return c;
}

void FirstStartWindow::create() {
    const QString refusal = SetUpFirstDataFolder(paths_, choice());
    // On a refusal the error is shown, focus returns to the folder field, and the dialog stays
    // open.
    if (!refusal.isEmpty()) {
        ui_.ErrorBox(refusal);
        folder_->setFocus();
        return;
    }
    accept();
}

void FirstStartWindow::browse() {
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Az adatmappa helye"), folder_->text());
    // Cancelling the folder chooser returns an empty string and leaves the field as it was.
    if (!chosen.isEmpty())
        folder_->setText(QDir::toNativeSeparators(chosen));
}

// Returns true when this is not a first start or the user created a folder, and false when the
// user quits. The settings are relocated first because IsFirstStart reads the paths.
bool OfferFirstStart(AppPaths& paths, Dialogs& ui) {
    RenameAndRelocateSettings(paths);
    if (!IsFirstStart(paths))
        return true;
    FirstStartWindow window(paths, ui);
    return window.exec() == QDialog::Accepted;
}
