/*
 * The printers window: a dialog that owns a copy of a printer list, shows it in a
 * PrinterTableModel grid and changes it through toolbar actions for add, delete, move up and move
 * down. After each action, afterChange resets the model, refits the column widths and moves the
 * grid's cursor to the list's current printer. In the other direction, moving in the grid sets the
 * list's current index, and a status label shows the position. OpenPrinterSettings reads the list,
 * runs the window and passes the list to SavePrinterListIfChanged however the window was closed.
 */
#include "print/ui/Tfrm_NyomBeall.h"
#include "core/ui/LiveText.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/SqlHelpers.h"
#include "core/ui/GridLook.h"
#include "core/ui/WindowGeometry.h"
#include "core/ui/WindowPlace.h"
#include "print/ui/PrinterTableModel.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("frm_NyomBeall");
}

Tfrm_NyomBeall::Tfrm_NyomBeall(AppContext& app, PrinterList list, QWidget* parent)
    : QDialog(parent), app_(app), list_(std::move(list)) {
    setObjectName(kSection);
    KeepWindowPlace(this, app_.paths.settingsFile, kSection, PlaceKind::Rect);
    setWindowTitle(QStringLiteral("Nyomtatók"));
    resize(900, 320);
    ApplyFontSize(app_, this);

    // The model refers to list_, the dialog's own copy, so the list must live as long as the
    // model; both belong to the dialog.
    model_ = new PrinterTableModel(list_, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setModel(model_);
    SetUpListGrid(grid_);
    grid_->setWordWrap(false);
    // Keeps the list's current index in step with the grid's cursor; an invalid index gives row
    // -1.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                list_.setCurrent(current.row());
                showPosition();
            });

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action goes on the toolbar and on the grid, with a window-wide shortcut, so its key
    // works wherever the focus is in the dialog.
    auto add = [&](const char* name, const QString& caption, const QKeySequence& key,
                   auto handler) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, handler);
        bar->addAction(a);
        grid_->addAction(a);
        return a;
    };
    add("aUj", QStringLiteral("Új nyomtató"), QKeySequence(Qt::Key_Insert), [this] {
        // Refreshes only when addNew reports that a printer was added.
        if (list_.addNew(app_))
            afterChange();
    });
    // Ctrl+Del, so a plain Delete in the grid does not remove a printer.
    add("aTorol", QStringLiteral("Töröl"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] {
        list_.removeCurrent(app_);
        afterChange();
    });
    add("aFeljebb", QStringLiteral("Feljebb"), QKeySequence(Qt::Key_F7), [this] {
        list_.moveUp();
        afterChange();
    });
    add("aLejjebb", QStringLiteral("Lejjebb"), QKeySequence(Qt::Key_F8), [this] {
        list_.moveDown();
        afterChange();
    });
    // Esc closes with reject; the list is still saved by OpenPrinterSettings.
    add("aBezar", QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape), [this] { reject(); });

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(true);
    position_ = new QLabel(status);
    MarkLiveText(position_);
    position_->setObjectName(QStringLiteral("position"));
    status->addWidget(position_);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(bar);
    v->addWidget(grid_, 1);
    v->addWidget(status);
    // Puts the cursor on the list's starting current row and shows the position before the window
    // opens.
    syncCursor();
}

void Tfrm_NyomBeall::afterChange() {
    // The order matters: the reset drops the grid's cursor, so syncCursor must come after reload
    // to put it back.
    model_->reload();
    fitColumns();
    syncCursor();
}

void Tfrm_NyomBeall::syncCursor() {
    // With an empty list the current index is -1 and the cursor is left alone.
    if (list_.current() >= 0)
        grid_->setCurrentIndex(model_->index(list_.current(), 0));
    showPosition();
}

void Tfrm_NyomBeall::showPosition() {
    // The list's index is 0-based and the shown position 1-based: current index 3 among 10
    // printers is shown as 4 of 10.
    position_->setText(RecPosText(list_.count(), list_.current() + 1));
}

void Tfrm_NyomBeall::fitColumns() {
    // The shares are spread over the grid's width less 40 pixels: at 940 pixels, 900 are shared
    // and the name column's 0.20 comes to 180, unless its title needs more.
    FitColumnsByShares(
        grid_, QList<double>(std::begin(kPrinterColumnShares), std::end(kPrinterColumnShares)),
        grid_->width() - 40);
}

// The widths follow the grid's width, so they are refitted on every resize and, below, when the
// window is first shown.
void Tfrm_NyomBeall::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    fitColumns();
}

void Tfrm_NyomBeall::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    fitColumns();
}

void OpenPrinterSettings(AppContext& app, QWidget* parent) {
    // The window works on a copy read from the file; whatever list it leaves is what gets saved.
    Tfrm_NyomBeall w(app, ReadPrinterList(app), parent);
    w.exec();
    // Runs after exec returns whether the window closed with OK or cancel, including Esc.
    SavePrinterListIfChanged(app, w.list());
}

void RunPrinterSettings(AppContext& app, QWidget* parent) {
    OpenPrinterSettings(app, parent);
    // The reminder comes after every run, whether or not anything was changed.
    app.ui.WarningBox(
        QStringLiteral("Indítsa újra a programot a beállítások érvénybe léptetéséhez."));
}
