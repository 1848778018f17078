/*
 * Runs the database maintenance program's one fixed-size window: a data-folder field, buttons for
 * version change, maintenance, close, old-data import and backup restore, a checkbox, the
 * instructions, a status line and two progress bars. Each button handler locks the inputs with
 * setBusy and then calls one of the free flow functions synchronously. It passes ui_ for messages
 * and the window itself as the MaintenanceView. While they run, the flows report back through
 * status, start, step, subStep and finish. Those methods pump events without user input, so the
 * window repaints but no second click can start another flow in the middle of one.
 */
#include "dbmaint/ui/MaintenanceWindow.h"

#include "core/SqlDialect.h"
#include "core/Version.h"
#include "dbmaint/InUse.h"
#include "dbmaint/Maintenance.h"
#include "dbmaint/ParadoxImport.h"
#include "dbmaint/Restore.h"
#include "dbmaint/VersionChange.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const char* const kInstructions[] = {
    "Lépések, ha új verziót kíván telepíteni:",
    "",
    "1. Ellenőrizze, hogy egyetlen számítógépen se fusson a Tobrin program.",
    "2. Nyomja meg a verzióváltás gombot a frissítéshez.",
    "",
    "Lépések, ha adatbázisa sérült, vagy csak lassabban fut a program:",
    "",
    "1. Ellenőrizze, hogy egyetlen számítógépen se működjön a Tobrin program.",
    "2. Nyomja meg a karbantartás gombot az adatbázis hibajavításához, ",
    "optimalizálásához.",
    "",
    "Átállás a régi programról: írja be fent az új, üres adatmappát, majd",
    "a régi adatok átvétele gombbal válassza ki a régi adatmappát.",
    "",
    "Visszaállítás: írja be fent az adatmappát, majd a visszaállítás gombbal",
    "válassza ki a mentést (Archiv mappa). A mostani adatmappa megmarad.",
};

} // namespace

// dialogs_ is declared before ui_, so it is already constructed when ui_ is bound to it for a null
// ui.
MaintenanceWindow::MaintenanceWindow(const QString& dataFolder, QWidget* parent, Dialogs* ui)
    : QDialog(parent), dialogs_(this), ui_(ui ? *ui : dialogs_) {
    setWindowTitle(
        QStringLiteral("Zelmo.One program adatbázis karbantartás V%1").arg(ProgramVersion()));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Adatbázis elérési útvonala"), this));
    folder_ = new QLineEdit(dataFolder, this);
    layout->addWidget(folder_);

    auto* buttons = new QHBoxLayout;
    upgrade_ = new QPushButton(QStringLiteral("1. Verzióváltás"), this);
    repair_ = new QPushButton(QStringLiteral("2. Karbantartás"), this);
    close_ = new QPushButton(QStringLiteral("3. Bezárás"), this);
    // In a QDialog push buttons are auto-default, so Enter in the folder field could press one.
    // With auto-default switched off on every button, no long flow starts from a keystroke.
    for (QPushButton* b : {upgrade_, repair_, close_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    import_ =
        new QPushButton(QStringLiteral("Régi adatok átvétele (.DB táblák) az új mappába..."), this);
    import_->setAutoDefault(false);
    layout->addWidget(import_);
    restore_ =
        new QPushButton(QStringLiteral("Visszaállítás biztonsági mentésből (.zip)..."), this);
    restore_->setObjectName(QStringLiteral("restore"));
    restore_->setAutoDefault(false);
    layout->addWidget(restore_);
    // For a mark a till left behind when it ended abnormally (a power cut).
    ignoreStale_ = new QCheckBox(
        QStringLiteral("A futó program régi, nem frissülő jelzéseinek törlése"), this);
    layout->addWidget(ignoreStale_);

    auto* text = new QPlainTextEdit(this);
    text->setReadOnly(true);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QStringList lines;
    // The literals hold accented letters as UTF-8 bytes, so they are converted with fromUtf8 and
    // not as Latin-1.
    for (const char* l : kInstructions)
        lines << QString::fromUtf8(l);
    text->setPlainText(lines.join(QLatin1Char('\n')));
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The text box is sized to show every line without wrapping or scrolling. The width is the
    // widest line in the fixed font, plus the document margin and the frame on both sides, plus 8
    // pixels. The height allows two spare lines, so the 16 instruction lines need 18 line
    // spacings.
    int widest = 0;
    for (const QString& l : lines)
        widest = std::max(widest, text->fontMetrics().horizontalAdvance(l));
    text->setMinimumHeight(text->fontMetrics().lineSpacing() * (int(lines.size()) + 2));
    text->setMinimumWidth(widest + 2 * int(text->document()->documentMargin()) +
                          2 * text->frameWidth() + 8);
    layout->addWidget(text, 1);

    balances_ = new QProgressBar(this);
    balances_->setMaximumHeight(12);
    balances_->setTextVisible(false);
    // The second bar stays hidden until subStep reports a positive maximum.
    balances_->hide();
    layout->addWidget(balances_);
    auto* bottom = new QHBoxLayout;
    status_ = new QLabel(this);
    status_->setMinimumWidth(300);
    progress_ = new QProgressBar(this);
    bottom->addWidget(status_, 1);
    bottom->addWidget(progress_, 1);
    layout->addLayout(bottom);

    connect(upgrade_, &QPushButton::clicked, this, [this] { runVersionChange(); });
    connect(repair_, &QPushButton::clicked, this, [this] { runMaintenance(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(import_, &QPushButton::clicked, this, [this] {
        const QString old = QFileDialog::getExistingDirectory(
            this, QStringLiteral("A régi program adatmappája"), QString());
        // An empty result means the chooser was cancelled, so nothing runs.
        if (!old.isEmpty())
            runImport(old);
    });
    connect(restore_, &QPushButton::clicked, this, [this] {
        const QString archive = QFileDialog::getOpenFileName(
            this, QStringLiteral("Biztonsági mentés visszaállítása"), backupFolderGuess(),
            QStringLiteral("ZIP archívumok (*.zip)"));
        if (!archive.isEmpty())
            runRestore(archive);
    });
    adjustSize();
    // The size is fixed at the hint computed from the minimum sizes above, so the window cannot be
    // resized.
    setFixedSize(sizeHint());
}

QString MaintenanceWindow::dataFolder() const {
    // Surrounding spaces and trailing slashes or backslashes are removed, but one character is
    // always kept. For example, "C:/Pos/Data/ " becomes "C:/Pos/Data", while "/" stays "/".
    QString f = folder_->text().trimmed();
    while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\'))))
        f.chop(1);
    return f;
}

void MaintenanceWindow::runVersionChange() {
    setBusy(true);
    const bool ignoreStale = ignoreStale_->isChecked();
    // Maintenance follows only when the version change reports success. The folder is read again,
    // but it is the same text because setBusy has disabled the field.
    if (RunVersionChange(dataFolder(), ui_, *this, nullptr, ignoreStale))
        RunMaintenance(dataFolder(), ui_, *this, ignoreStale);
    setBusy(false);
}

void MaintenanceWindow::runMaintenance() {
    setBusy(true);
    // The end is said while the bar stands full; failures were named as they came.
    if (RunMaintenance(dataFolder(), ui_, *this, ignoreStale_->isChecked()))
        ui_.InfoBox(QStringLiteral("A karbantartás kész: minden tábla indexe újraépült."));
    setBusy(false);
}

void MaintenanceWindow::runImport(const QString& oldFolder) {
    // When this returns true the import does not start, and the controls were never disabled, so
    // there is nothing to re-enable.
    if (RefusePasswordInLocation(dataFolder(), ui_))
        return;
    setBusy(true);
    ImportParadoxFolder(oldFolder, dataFolder(), ui_, *this);
    setBusy(false);
}

void MaintenanceWindow::runRestore(const QString& archive) {
    setBusy(true);
    // The checkbox state is read once, at the start, because the box is disabled while the restore
    // runs.
    RunRestore(archive, dataFolder(), ui_, *this, ignoreStale_->isChecked(), true);
    setBusy(false);
}

QString MaintenanceWindow::backupFolderGuess() const {
    // The backups of the default layout are in "Archiv" beside "Data".
    const QString folder = dataFolder();
    // For a server location or an empty field, the file chooser gets no start folder and opens at
    // its default.
    if (IsServerLocation(folder) || folder.isEmpty())
        return {};
    // absolutePath gives the folder that holds the data folder. For "C:/Pos/Data" this yields
    // "C:/Pos/Archiv", which is offered only if that directory exists.
    const QString archiv =
        QDir(QFileInfo(folder).absolutePath()).filePath(QStringLiteral("Archiv"));
    return QFileInfo(archiv).isDir() ? archiv : QString();
}

void MaintenanceWindow::setBusy(bool busy) {
    // The folder field and the checkbox are locked along with the buttons, because the flows read
    // them. The event pump then paints the disabled state before the synchronous work begins.
    for (QWidget* w : {static_cast<QWidget*>(upgrade_), static_cast<QWidget*>(repair_),
                       static_cast<QWidget*>(close_), static_cast<QWidget*>(import_),
                       static_cast<QWidget*>(restore_), static_cast<QWidget*>(folder_),
                       static_cast<QWidget*>(ignoreStale_)})
        w->setEnabled(!busy);
    QApplication::processEvents();
}

void MaintenanceWindow::status(const QString& text) {
    status_->setText(text);
    // repaint draws the label at once. The pump excludes user input, so clicks made during a run
    // are not handled while the flow is still on the stack.
    status_->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MaintenanceWindow::start(int maximum) {
    progress_->setRange(0, maximum);
    progress_->setValue(0);
}

void MaintenanceWindow::step(int value) {
    progress_->setValue(value);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MaintenanceWindow::subStep(int value, int maximum) {
    // A maximum of zero or less means no sub-task is running, so the second bar is hidden.
    if (maximum <= 0) {
        balances_->hide();
        return;
    }
    balances_->setRange(0, maximum);
    balances_->setValue(value);
    balances_->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MaintenanceWindow::finish() {
    // The bar keeps how far the work got (full after a whole run) until the next start.
    status_->clear();
    balances_->hide();
}
