/*
 * Builds the dialog that updates the item register from a file, and the log window of the import.
 * A file reaches the editor tab either from a local path or through a download to a chosen path.
 * loadFile normalises line ends, fills the editor and rebuilds the tick list from the first line.
 * startImport splits the editor's text into lines and passes them, with the tick list as columns,
 * to ImportItems under a BarProgress. It then unticks the columns reported unticked and shows the
 * log. OpenItemImport runs the dialog modally.
 */
#include "tools/ui/ImportWindow.h"
#include "tools/sqleditor/CodeEditor.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/ui/WindowPlace.h"
#include "tools/Help.h"
#include "tools/ItemImport.h"
#include "tools/TextFiles.h"
#include "tools/ui/BarProgress.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QLineEdit* Edit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// autoDefault is off, so none of these buttons becomes the default when focused. Enter in a line
// edit then starts no import, download or file dialog.
QPushButton* Button(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Strips the first and last character, the brackets that rebuildTicks puts around each name:
// "[Name]" gives "Name".
QString ListName(const QListWidgetItem* item) {
    QString t = item->text();
    return t.mid(1, t.size() - 2);
}

} // namespace

Tfrm_CikktorzsFrissit::Tfrm_CikktorzsFrissit(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app) {
    setObjectName(QStringLiteral("frm_CikktorzsFrissit"));
    setWindowTitle(QStringLiteral("Cikktörzs frissítés"));

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* help = new QAction(QStringLiteral("Súgó"), this);
    help->setObjectName(QStringLiteral("aSugo"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    auto* close = new QAction(QStringLiteral("Bezár"), this);
    close->setObjectName(QStringLiteral("aBezar"));
    bar->addAction(help);
    bar->addAction(close);
    connect(help, &QAction::triggered, this,
            [this] { OpenHelpTarget(app_, HelpTarget::ItemImport); });
    connect(close, &QAction::triggered, this, &QDialog::reject);

    ticks_ = new QListWidget(this);
    ticks_->setObjectName(QStringLiteral("clbMezok"));
    ticks_->setMaximumWidth(180);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    // The page has no parent until addTab reparents it to the tab widget.
    auto* loadPage = new QWidget;
    loadPage->setObjectName(QStringLiteral("tsBetoltes"));
    // The editor is created without a parent. addTab reparents its widget, so the tab widget
    // deletes it. Text kind means line numbers and no SQL colouring, or a PlainEditor if the
    // module is missing.
    editor_ = MakeCodeEditor(CodeEditorKind::Text, nullptr);
    editor_->widget()->setObjectName(QStringLiteral("SynEdit1"));
    pages_->addTab(loadPage, QStringLiteral("Betöltés"));
    pages_->addTab(editor_->widget(), QStringLiteral("Betöltendő file"));

    auto* accessBox = new QGroupBox(QStringLiteral("Elérés"), loadPage);
    accessBox->setObjectName(QStringLiteral("rgEleres"));
    // Id 0 is local and id 1 is HTTP. accessChanged and download test for id 1.
    access_ = new QButtonGroup(this);
    auto* local = new QRadioButton(QStringLiteral("Lokális hálózat, sajátgép"), accessBox);
    local->setObjectName(QStringLiteral("rbLokalis"));
    auto* http = new QRadioButton(QStringLiteral("HTTP"), accessBox);
    http->setObjectName(QStringLiteral("rbHttp"));
    access_->addButton(local, 0);
    access_->addButton(http, 1);
    local->setChecked(true);
    auto* accessLayout = new QHBoxLayout(accessBox);
    accessLayout->addWidget(local);
    accessLayout->addWidget(http);

    auto* localBox = new QGroupBox(QStringLiteral("Lokális hálózat"), loadPage);
    localBox->setObjectName(QStringLiteral("gbLokalis"));
    localPath_ = Edit(localBox, QStringLiteral("edLokalisFile"));
    auto* open = Button(localBox, QStringLiteral("btMegnyit"), QStringLiteral("File megnyitás"));
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    auto* localForm = new QFormLayout(localBox);
    auto* localRow = new QHBoxLayout;
    localRow->addWidget(localPath_, 1);
    localRow->addWidget(open);
    localForm->addRow(QStringLiteral("File teljes elérési útja"), localRow);

    auto* httpBox = new QGroupBox(QStringLiteral("HTTP"), loadPage);
    httpBox->setObjectName(QStringLiteral("gbHttp"));
    link_ = Edit(httpBox, QStringLiteral("edLink"));
    httpPath_ = Edit(httpBox, QStringLiteral("edHttpFile"));
    auto* save = Button(httpBox, QStringLiteral("btMentes"), QStringLiteral("File mentése"));
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    auto* httpForm = new QFormLayout(httpBox);
    httpForm->addRow(QStringLiteral("File linkje"), link_);
    auto* httpRow = new QHBoxLayout;
    httpRow->addWidget(httpPath_, 1);
    httpRow->addWidget(save);
    httpForm->addRow(QStringLiteral("File teljes elérési útja"), httpRow);

    onlyNew_ = new QCheckBox(QStringLiteral("Csak új sorok hozzáadása"), loadPage);
    onlyNew_->setObjectName(QStringLiteral("cbCsakUj"));
    start_ = Button(loadPage, QStringLiteral("btImport"), QStringLiteral("Import indítása"));
    download_ = Button(loadPage, QStringLiteral("btLetoltes"), QStringLiteral("File letöltése"));

    auto* pageLayout = new QVBoxLayout(loadPage);
    pageLayout->addWidget(accessBox);
    pageLayout->addWidget(localBox);
    pageLayout->addWidget(httpBox);
    pageLayout->addWidget(onlyNew_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start_);
    buttons->addWidget(download_);
    buttons->addStretch();
    pageLayout->addLayout(buttons);
    pageLayout->addStretch();

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setValue(0);

    auto* body = new QHBoxLayout;
    body->addWidget(ticks_);
    body->addWidget(pages_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addLayout(body, 1);
    layout->addWidget(bar_);
    resize(720, 460);

    connect(open, &QPushButton::clicked, this, &Tfrm_CikktorzsFrissit::chooseLocal);
    connect(save, &QPushButton::clicked, this, &Tfrm_CikktorzsFrissit::chooseTarget);
    connect(start_, &QPushButton::clicked, this, &Tfrm_CikktorzsFrissit::startImport);
    connect(download_, &QPushButton::clicked, this, &Tfrm_CikktorzsFrissit::download);
    // idToggled fires for the button that goes off as well as the one that goes on. Filtering on
    // `on` runs accessChanged once per switch.
    connect(access_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            accessChanged();
    });
    // Called once by hand, so the download button starts hidden for the default local access.
    accessChanged();
}

// Only the download button follows the access choice. Both path boxes stay visible and editable
// either way.
void Tfrm_CikktorzsFrissit::accessChanged() {
    const bool http = access_->checkedId() == 1;
    download_->setVisible(http);
    download_->setEnabled(http);
}

// Only an existing file can be picked, and cancelling changes nothing. The tick list is cleared
// before loading, so it stays empty if the read fails or the first line is empty, because
// rebuildTicks then returns without touching it.
void Tfrm_CikktorzsFrissit::chooseLocal() {
    QFileDialog dlg(this, QStringLiteral("Cikktörzs import"), localPath_->text(),
                    QStringLiteral("CSV file-ok (*.csv)"));
    dlg.setDefaultSuffix(QStringLiteral("csv"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    const QString file = dlg.selectedFiles().first();
    localPath_->setText(QDir::toNativeSeparators(file));
    ticks_->clear();
    loadFile(file);
}

// This only sets the target path; nothing is fetched until download().
void Tfrm_CikktorzsFrissit::chooseTarget() {
    QFileDialog dlg(this, QStringLiteral("Cikktörzs import"), httpPath_->text(),
                    QStringLiteral("CSV file-ok (*.csv)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("csv"));
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        httpPath_->setText(QDir::toNativeSeparators(dlg.selectedFiles().first()));
}

// A read error goes to an error box and leaves the editor and tick list as they were. CRLF becomes
// LF so that later splits on '\n' give clean lines.
bool Tfrm_CikktorzsFrissit::loadFile(const QString& file) {
    QString text, error;
    if (!ReadTextFile(file, text, error)) {
        app_.ui.ErrorBox(error);
        return false;
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    editor_->setText(text);
    rebuildTicks();
    return true;
}

// The header is the editor text up to the first '\n'. An empty header keeps the current list. Each
// column shows as [name], keeps its field number under Qt::UserRole and starts ticked.
void Tfrm_CikktorzsFrissit::rebuildTicks() {
    const QString header =
        editor_->text().section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    if (header.isEmpty())
        return;
    ticks_->clear();
    for (const ImportColumn& c : ImportColumnsOfHeader(header)) {
        auto* item = new QListWidgetItem(QLatin1Char('[') + c.name + QLatin1Char(']'), ticks_);
        item->setData(Qt::UserRole, c.field);
        item->setCheckState(Qt::Checked);
    }
}

// Gives one ImportColumn per list row, in list order: the name without brackets, the field number
// stored by rebuildTicks, and whether the row is ticked.
std::vector<ImportColumn> Tfrm_CikktorzsFrissit::columns() const {
    std::vector<ImportColumn> out;
    for (int i = 0; i < ticks_->count(); ++i) {
        const QListWidgetItem* item = ticks_->item(i);
        out.push_back(
            {ListName(item), item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked});
    }
    return out;
}

// The lines come from the editor, so edits made on the file tab count. Any '\r' typed or pasted
// since loading is removed. split keeps empty parts, so a trailing newline gives a last empty
// line.
void Tfrm_CikktorzsFrissit::startImport() {
    std::vector<ImportColumn> cols = columns();
    QStringList lines = editor_->text().split(QLatin1Char('\n'));
    for (QString& l : lines)
        l.remove(QLatin1Char('\r'));
    start_->setEnabled(false);
    // ImportItems may return no result; then no log is shown.
    std::optional<ImportResult> result;
    {
        // There is no stop button here, so stopRequested stays false for the whole run.
        BarProgress progress(bar_);
        result = ImportItems(app_, lines, cols, onlyNew_->isChecked(), progress);
    }
    start_->setEnabled(true);
    // Entries that are no columns of the price list are shown unticked.
    for (int i = 0; i < ticks_->count() && i < int(cols.size()); ++i) {
        if (!cols[size_t(i)].ticked)
            ticks_->item(i)->setCheckState(Qt::Unchecked);
    }
    if (result)
        ShowImportLog(ImportLogLines(*result, app_.clock.today()), this);
}

// An empty target path shows an error box and downloads nothing. QUrl::fromUserInput turns a link
// typed without a scheme into a full URL.
void Tfrm_CikktorzsFrissit::download() {
    const QString target = QDir::fromNativeSeparators(httpPath_->text().trimmed());
    if (target.isEmpty()) {
        app_.ui.ErrorBox(QStringLiteral("File létrehozási hiba"));
        return;
    }
    download_->setEnabled(false);
    const bool ok = DownloadFile(app_, QUrl::fromUserInput(link_->text().trimmed()), target);
    // The button comes back only while HTTP access is selected, as accessChanged would set it.
    download_->setEnabled(access_->checkedId() == 1);
    if (!ok)
        return;
    // On success the local path takes the downloaded file's path as typed. The file is loaded the
    // same way as a local one, and the message appears only if that load works.
    localPath_->setText(httpPath_->text());
    if (loadFile(target))
        app_.ui.InfoBox(QStringLiteral("File letöltés kész."));
}

// A modal, read-only log in a fixed font. The stack dialog owns its widgets, and the one Close
// button rejects it.
void ShowImportLog(const QStringList& lines, QWidget* parent) {
    QDialog d(parent);
    d.setObjectName(QStringLiteral("frm_Naplo"));
    d.setWindowTitle(QStringLiteral("Napló"));
    auto* text = new QPlainTextEdit(&d);
    text->setObjectName(QStringLiteral("Memo1"));
    text->setReadOnly(true);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setPlainText(lines.join(QLatin1Char('\n')));
    auto* box = new QDialogButtonBox(&d);
    QPushButton* close = box->addButton(QStringLiteral("Bezár"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btBezar"));
    close->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(text);
    layout->addWidget(box);
    d.resize(460, 380);
    d.exec();
}

// Modal on the stack. KeepWindowPlace is called for it under the key frm_CikktorzsFrissit, with
// the corner placement.
void OpenItemImport(AppContext& app, QWidget* parent) {
    Tfrm_CikktorzsFrissit w(app, parent);
    KeepWindowPlace(&w, app.paths.settingsFile, QStringLiteral("frm_CikktorzsFrissit"),
                    PlaceKind::Corner);
    w.exec();
}
