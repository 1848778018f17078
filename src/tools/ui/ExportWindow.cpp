/*
 * Builds the dialog for a delimited-text export of one query result and runs the export from it.
 * The constructor lays out the file name, a ticked list of fields, delimiter and qualifier radio
 * groups and four option boxes. options() reads these into an ExportOptions. startExport hands
 * that to ExportResult, with a BarProgress on the dialog's bar and stop button, and then may open
 * the file. OpenExportWindow shows the dialog modally, with KeepWindowPlace called for it under
 * the key frm_Hatarolt.
 */
#include "tools/ui/ExportWindow.h"

#include "core/AppContext.h"
#include "core/ui/WindowPlace.h"
#include "tools/DelimitedExport.h"
#include "tools/Help.h"
#include "tools/ui/BarProgress.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Button ids are the item indexes 0..n-1, and options() casts them straight to ExportDelimiter and
// ExportQualifier, so item order must match those enums. checked must be a valid index, because
// button() returns null for an unknown id. Each button is named name_i, and the group box goes out
// through box so the caller can lay it out.
QButtonGroup* RadioGroup(QWidget* parent, const QString& name, const QString& title,
                         const QStringList& items, int checked, QGroupBox*& box) {
    box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        b->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        group->addButton(b, i);
        layout->addWidget(b);
    }
    group->button(checked)->setChecked(true);
    return group;
}

QCheckBox* Tick(QWidget* parent, const QString& name, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

} // namespace

// select_ and labels_ are kept only to pass to ExportResult. fields gives the list rows as well,
// all ticked at first.
Tfrm_Hatarolt::Tfrm_Hatarolt(AppContext& app, const QString& select, const QStringList& fields,
                             const QString& fileName, QWidget* parent)
    : QDialog(parent), app_(app), select_(select), labels_(fields) {
    setObjectName(QStringLiteral("frm_Hatarolt"));
    setWindowTitle(QStringLiteral("Határolt szöveg export"));

    auto* nameLabel = new QLabel(QStringLiteral("Filenév"), this);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QStringLiteral("edFilenev"));
    // An empty fileName becomes the default export name in the user's Documents folder, shown with
    // native separators. options() converts it back.
    fileName_->setText(
        fileName.isEmpty()
            ? QDir::toNativeSeparators(DefaultExportFileName(
                  QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)))
            : fileName);
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("btFile"));
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, &Tfrm_Hatarolt::chooseFile);

    fields_ = new QListWidget(this);
    fields_->setObjectName(QStringLiteral("clbMezok"));
    // The rows follow the order of fields, so the i-th entry of options().ticked belongs to
    // fields[i].
    for (const QString& f : fields) {
        auto* item = new QListWidgetItem(f, fields_);
        item->setCheckState(Qt::Checked);
    }
    auto* all = new QPushButton(QStringLiteral("összes"), this);
    all->setObjectName(QStringLiteral("btOsszes"));
    auto* none = new QPushButton(QStringLiteral("egyik sem"), this);
    none->setObjectName(QStringLiteral("btEgyikSem"));
    connect(all, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { tickAll(false); });

    QGroupBox* delimiterBox = nullptr;
    QGroupBox* qualifierBox = nullptr;
    // The delimiter starts at index 0 (semicolon) and the qualifier at index 2 (none).
    delimiter_ = RadioGroup(this, QStringLiteral("rgHatarolo"), QStringLiteral("Határoló karakter"),
                            {QStringLiteral("Pontosvessző (;)"), QStringLiteral("Tabulátor"),
                             QStringLiteral("Vessző (,)"), QStringLiteral("Cső (|)")},
                            0, delimiterBox);
    qualifier_ = RadioGroup(
        this, QStringLiteral("rgSzovegjelolo"), QStringLiteral("Szövegjelölő"),
        {QStringLiteral("Idézőjel (\")"), QStringLiteral("Aposztróf (')"), QStringLiteral("Semmi")},
        2, qualifierBox);

    memo_ =
        Tick(this, QStringLiteral("cbMemo"),
             QStringLiteral("Többsoros mezőket is kiírja (egy sorba cső karakter választással)"));
    fieldNames_ =
        Tick(this, QStringLiteral("cbMezonevek"),
             QStringLiteral("Eredeti mezőneveket használja (nem a megjelenített neveket)"));
    noHeader_ =
        Tick(this, QStringLiteral("cbFejlec"), QStringLiteral("Fejléc nem kell (az első sorban)"));
    openAfter_ = Tick(this, QStringLiteral("cbMegnyit"), QStringLiteral("Export után megnyitás"));

    start_ = new QPushButton(QStringLiteral("Export indítás"), this);
    start_->setObjectName(QStringLiteral("btStart"));
    start_->setDefault(true);
    // Stop starts disabled. BarProgress enables it for the length of an export and disables it
    // again.
    stop_ = new QPushButton(QStringLiteral("Megállít"), this);
    stop_->setObjectName(QStringLiteral("btStop"));
    stop_->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Bezár"), this);
    close->setObjectName(QStringLiteral("btBezar"));
    connect(start_, &QPushButton::clicked, this, &Tfrm_Hatarolt::startExport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setValue(0);

    // Row 0 holds the file name across both columns. Rows 1-2 put the field list on the left, with
    // the radio groups and the ticks on the right. Row 3 holds the buttons and row 4 the bar. The
    // right column gets twice the stretch of the left.
    auto* grid = new QGridLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(fileName_, 1);
    nameRow->addWidget(browse);
    grid->addLayout(nameRow, 0, 0, 1, 2);
    auto* left = new QVBoxLayout;
    left->addWidget(fields_, 1);
    auto* tickRow = new QHBoxLayout;
    tickRow->addWidget(all);
    tickRow->addWidget(none);
    left->addLayout(tickRow);
    grid->addLayout(left, 1, 0, 2, 1);
    auto* radios = new QHBoxLayout;
    radios->addWidget(delimiterBox);
    radios->addWidget(qualifierBox);
    grid->addLayout(radios, 1, 1);
    auto* ticks = new QVBoxLayout;
    for (QCheckBox* c : {memo_, fieldNames_, noHeader_, openAfter_})
        ticks->addWidget(c);
    ticks->addStretch();
    grid->addLayout(ticks, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    buttons->addWidget(close);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->addWidget(bar_, 4, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
}

// The name is trimmed and given forward slashes. ticked holds one bool per list row, in order. The
// constructor checks one button in each group and an exclusive group cannot be unchecked by
// clicking, so checkedId is a valid index. openAfter_ is not part of the options; startExport
// reads it.
ExportOptions Tfrm_Hatarolt::options() const {
    ExportOptions o;
    o.fileName = QDir::fromNativeSeparators(fileName_->text().trimmed());
    for (int i = 0; i < fields_->count(); ++i)
        o.ticked.push_back(fields_->item(i)->checkState() == Qt::Checked);
    o.delimiter = ExportDelimiter(delimiter_->checkedId());
    o.qualifier = ExportQualifier(qualifier_->checkedId());
    o.memoFields = memo_->isChecked();
    o.fieldNames = fieldNames_->isChecked();
    o.noHeader = noHeader_->isChecked();
    return o;
}

void Tfrm_Hatarolt::tickAll(bool on) {
    for (int i = 0; i < fields_->count(); ++i)
        fields_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Cancelling leaves the name as it was. The csv suffix is added only when the chosen name has
// none. The current name is preselected.
void Tfrm_Hatarolt::chooseFile() {
    QFileDialog dlg(this, QString(), fileName_->text(),
                    QStringLiteral("CSV állományok (*.csv);;Text állományok (*.txt);;"
                                   "Excel munkalap (*.xls);;Excel munkafüzet (*.xlsx);;"
                                   "Minden állomány (*)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("csv"));
    // The export asks before replacing a file, in Hungarian.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.selectFile(fileName_->text());
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        fileName_->setText(QDir::toNativeSeparators(dlg.selectedFiles().first()));
}

// accept() ends the exec() in OpenExportWindow, so the dialog closes once the exported file is
// handed to OpenDocument.
void Tfrm_Hatarolt::openFile(const QString& file) {
    OpenDocument(app_, file);
    accept();
}

// With an empty name the file dialog opens first. If the name is still empty afterwards, nothing
// is exported.
void Tfrm_Hatarolt::startExport() {
    if (fileName_->text().trimmed().isEmpty()) {
        chooseFile();
        if (fileName_->text().trimmed().isEmpty())
            return;
    }
    // The options are read once before the run. Changes made to the dialog while progress steps
    // run pending events do not affect this export.
    const ExportOptions o = options();
    // Start stays disabled during the run, so a click handled inside processEvents cannot start a
    // second export inside the first.
    start_->setEnabled(false);
    bool ok = false;
    {
        BarProgress progress(bar_, stop_);
        ok = ExportResult(app_, select_, labels_, o, progress);
    }
    start_->setEnabled(true);
    // The file opens only when the export succeeded and the open-after box is ticked.
    if (ok && openAfter_->isChecked())
        openFile(o.fileName);
}

// The dialog lives on the stack and is destroyed when exec() returns, whether by Close or after
// opening the file.
void OpenExportWindow(AppContext& app, const QString& select, const QStringList& fields,
                      QWidget* parent, const QString& fileName) {
    Tfrm_Hatarolt w(app, select, fields, fileName, parent);
    KeepWindowPlace(&w, app.paths.settingsFile, QStringLiteral("frm_Hatarolt"), PlaceKind::Corner);
    w.exec();
}
