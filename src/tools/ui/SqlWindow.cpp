/*
 * Builds a modal window with an SQL editor tab and a result grid tab, a menu and a toolbar that
 * share one set of actions, and runs the editor's text as a table, a select or a script. A result
 * is a model owned by `model_` and shown in the grid. `resultSelect_` keeps the statement behind
 * it for the export and is empty while there is none, and the export action is enabled exactly as
 * long. `closeResult` runs before each new run, so the grid is detached before the old model is
 * freed. `run`, `closeResult` and `showResult` find actions by the object names given in the
 * constructor, so those names must stay in step.
 */
#include "tools/ui/SqlWindow.h"
#include "tools/sqleditor/CodeEditor.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/ui/WindowPlace.h"
#include "tools/ResultModel.h"
#include "tools/SqlScript.h"
#include "tools/TextFiles.h"
#include "tools/ui/BarProgress.h"
#include "tools/ui/ExportWindow.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QMenuBar>
#include <QProgressBar>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

Tfrm_SQL::Tfrm_SQL(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), editor_(MakeCodeEditor(CodeEditorKind::Sql, this)),
      pages_(new QTabWidget(this)), grid_(new QTableView(this)), bar_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("frm_SQL"));
    setWindowTitle(QStringLiteral("SQL lekérdezés"));
    setSizeGripEnabled(true);
    resize(760, 540);
    // One line per row: a long text is cut at the column's edge, not wrapped.
    grid_->setWordWrap(false);
    // Rows are the font's height plus 6 pixels, e.g. a 16-pixel font gives 22-pixel rows.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* menu = new QMenuBar(this);
    auto* fileMenu = menu->addMenu(QStringLiteral("&Fájl"));
    fileMenu->setObjectName(QStringLiteral("mFile"));
    auto* sqlMenu = menu->addMenu(QStringLiteral("&SQL"));
    sqlMenu->setObjectName(QStringLiteral("mSql"));
    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);

    QAction* aNew = addAction(QStringLiteral("aUj"), QStringLiteral("Új SQL file"),
                              {QKeySequence(QStringLiteral("Ctrl+N"))});
    QAction* aOpen = addAction(QStringLiteral("aMegnyit"), QStringLiteral("Megnyit"),
                               {QKeySequence(QStringLiteral("Ctrl+O"))});
    QAction* aSave = addAction(QStringLiteral("aMentes"), QStringLiteral("Mentés"),
                               {QKeySequence(QStringLiteral("Ctrl+S"))});
    QAction* aExport = addAction(QStringLiteral("aExport"), QStringLiteral("Export"),
                                 {QKeySequence(QStringLiteral("Ctrl+E"))});
    // Qt treats Return and the keypad's Enter as different keys, so both Ctrl combinations are
    // listed beside F5.
    QAction* aRun = addAction(QStringLiteral("aFuttat"), QStringLiteral("Futtat"),
                              {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return),
                               QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    QAction* aClose = addAction(QStringLiteral("aBezar"), QStringLiteral("Bezár"), {});
    // `showResult` enables it and `closeResult` disables it again.
    aExport->setEnabled(false);

    fileMenu->addActions({aNew, aOpen, aSave});
    fileMenu->addSeparator();
    fileMenu->addActions({aExport});
    fileMenu->addSeparator();
    fileMenu->addAction(aClose);
    sqlMenu->addAction(aRun);
    tools->addActions({aNew, aOpen, aSave});
    tools->addSeparator();
    tools->addActions({aRun, aExport});
    tools->addSeparator();
    tools->addAction(aClose);
    editor_->widget()->addActions({aNew, aOpen, aSave, aRun, aExport});

    connect(aNew, &QAction::triggered, this, &Tfrm_SQL::newFile);
    connect(aOpen, &QAction::triggered, this, &Tfrm_SQL::openFile);
    connect(aSave, &QAction::triggered, this, &Tfrm_SQL::saveFile);
    connect(aExport, &QAction::triggered, this, &Tfrm_SQL::exportResult);
    connect(aRun, &QAction::triggered, this, &Tfrm_SQL::run);
    connect(aClose, &QAction::triggered, this, &QDialog::close);

    editor_->widget()->setObjectName(QStringLiteral("SynEdit1"));
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    pages_->setObjectName(QStringLiteral("PageControl1"));
    pages_->addTab(editor_->widget(), QStringLiteral("SQL"));
    pages_->addTab(grid_, QStringLiteral("Eredmény"));
    pages_->widget(0)->setObjectName(QStringLiteral("tsSQL"));
    pages_->widget(1)->setObjectName(QStringLiteral("tsEredmeny"));
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setTextVisible(false);
    // The bar stays hidden until a script runs; `run` hides it again only after a script that
    // succeeded.
    bar_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu);
    layout->addWidget(tools);
    layout->addWidget(pages_, 1);
    layout->addWidget(bar_);
    editor_->widget()->setFocus();
}

Tfrm_SQL::~Tfrm_SQL() {
    // `model_` is freed after this body, while the grid, a child widget, is deleted later by the
    // base class; detaching first keeps the grid from holding a freed model.
    grid_->setModel(nullptr);
}

// Each action is owned by the dialog, and its window-wide shortcut works wherever the focus is
// inside the window.
QAction* Tfrm_SQL::addAction(const QString& name, const QString& caption,
                             const QList<QKeySequence>& keys) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    // Called with the class name because this member's own name hides `QWidget::addAction`.
    QWidget::addAction(a);
    return a;
}

// Looks up a child by object name and gives null for an unknown name; callers use the result
// unchecked.
QAction* Tfrm_SQL::action(const QString& name) const {
    return findChild<QAction*>(name);
}

QString Tfrm_SQL::sqlFolder() const {
    // The "SQL" folder under the program folder, created on each call if it is missing.
    const QString folder = QDir(app_.paths.programFolder).filePath(QStringLiteral("SQL"));
    QDir().mkpath(folder);
    return folder;
}

void Tfrm_SQL::newFile() {
    // `fileName_` is kept, so the next save still proposes the last file's name.
    editor_->clear();
    pages_->setCurrentIndex(0);
}

void Tfrm_SQL::openFile() {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("SQL megnyitás"), sqlFolder(),
                                     QStringLiteral("SQL állományok (*.sql)"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    QString text, error;
    if (!ReadTextFile(file, text, error)) {
        // On a read error the editor text and `fileName_` stay as they were.
        app_.ui.ErrorBox(error);
        return;
    }
    editor_->setText(text);
    fileName_ = file;
    pages_->setCurrentIndex(0);
}

void Tfrm_SQL::saveFile() {
    QFileDialog dlg(this, QStringLiteral("SQL mentése"), sqlFolder(),
                    QStringLiteral("SQL file-ok (*.sql)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("sql"));
    // Saving asks before replacing a file, in Hungarian.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    // Proposes the last opened or saved file.
    if (!fileName_.isEmpty())
        dlg.selectFile(fileName_);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    const QString file = dlg.selectedFiles().first();
    // `fileName_` changes only when the save succeeded.
    if (SaveSqlScript(app_, file, editor_->text()))
        fileName_ = file;
}

void Tfrm_SQL::closeResult() {
    // The grid is detached before the model is freed, and the export statement is cleared.
    grid_->setModel(nullptr);
    model_.reset();
    resultSelect_.clear();
    action(QStringLiteral("aExport"))->setEnabled(false);
}

// Takes ownership of a non-null model, shows it on the result tab and enables the export. Every
// column starts 64 pixels wide, whatever its contents.
void Tfrm_SQL::showResult(std::unique_ptr<QAbstractItemModel> model, const QString& select) {
    model_ = std::move(model);
    grid_->setModel(model_.get());
    resultSelect_ = select;
    action(QStringLiteral("aExport"))->setEnabled(true);
    pages_->setCurrentIndex(1);
    for (int c = 0; c < model_->columnCount(); ++c)
        grid_->setColumnWidth(c, 64);
}

void Tfrm_SQL::run() {
    QAction* aRun = action(QStringLiteral("aFuttat"));
    // Disabled while a script runs, so a second run started meanwhile returns here.
    if (!aRun->isEnabled())
        return;
    // Clears the old result first, so a failed run leaves an empty grid rather than a stale one.
    closeResult();
    const QString text = SqlTextToRun(editor_->text(), editor_->selectedText()).trimmed();
    switch (ClassifySqlText(text)) {
    case SqlTextKind::Table:
        if (auto table = OpenSqlTable(app_, text)) {
            // The export reads the whole table, e.g. a table named `termek` gives "SELECT * FROM
            // termek".
            const QString select = QStringLiteral("SELECT * FROM %1").arg(table->tableName());
            showResult(std::move(table), select);
        }
        break;
    case SqlTextKind::Select:
        if (auto result = OpenSqlResult(app_, text))
            showResult(std::move(result), text);
        break;
    case SqlTextKind::Script: {
        aRun->setEnabled(false);
        // The run action stays disabled for the whole script. On failure the bar is left as the
        // script left it.
        BarProgress progress(bar_, nullptr, true);
        if (RunSqlScript(app_, text, progress))
            bar_->hide();
        aRun->setEnabled(true);
        break;
    }
    }
}

void Tfrm_SQL::exportResult() {
    // No result is shown, so there is nothing to export.
    if (resultSelect_.isEmpty())
        return;
    QStringList fields;
    // The field names are the grid's header texts, in column order.
    for (int c = 0; c < model_->columnCount(); ++c)
        fields << model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // Edits still open in the table grid are written before the export reads.
    if (auto* table = qobject_cast<QSqlTableModel*>(model_.get()))
        table->submitAll();
    // The export is given the statement and the field names, not the model.
    OpenExportWindow(app_, resultSelect_, fields, this);
}

// The dialog lives on the stack. Its place is kept in the settings file under "frm_SQL", and
// `exec` returns only when it is closed.
void OpenSqlWindow(AppContext& app, QWidget* parent) {
    Tfrm_SQL w(app, parent);
    KeepWindowPlace(&w, app.paths.settingsFile, QStringLiteral("frm_SQL"), PlaceKind::Corner);
    w.exec();
}
