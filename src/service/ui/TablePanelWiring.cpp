#include "service/ui/TablePanelWiring.h"

#include "service/ui/MainWindow.h"
#include "service/ui/TablePanel.h"
#include "service/ui/WheelToArrows.h"

#include <QAction>
#include <QApplication>
#include <QTableView>

namespace {

// Pop-up menu of a grid from the main window's actions; "-" is a separator.
// Entries that are no action of their own yet show disabled under their caption.
void setPopupMenu(Tfrm_Main& w, QWidget* grid, const QStringList& entries) {
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const QString& e : entries) {
        if (e == QLatin1String("-")) {
            auto* sep = new QAction(grid);
            sep->setSeparator(true);
            grid->addAction(sep);
        } else if (QAction* a = w.action(e)) {
            grid->addAction(a);
        } else {
            auto* placeholder = new QAction(e, grid);
            placeholder->setEnabled(false);
            grid->addAction(placeholder);
        }
    }
}

} // namespace

TablePanel* InstallTablePanel(Tfrm_Main& w) {
    auto* panel = new TablePanel(w.app());
    w.setCentralArea(panel);
    QObject::connect(&w, &Tfrm_Main::clockTicked, panel, &TablePanel::setClockText);
    QObject::connect(&w, &Tfrm_Main::dayChanged, panel, [panel] {
        panel->refreshDayState();
        panel->refresh();
    });
    w.setActionHandler(QStringLiteral("aFrissit"), [panel] { panel->refresh(); });
    w.setActionHandler(QStringLiteral("aMozgas"), [panel] { panel->cycleFocus(); });
    qApp->installEventFilter(new WheelToArrows(panel));
    const QString seated = QStringLiteral("Leülnek");
    const QString payKeep = QStringLiteral("Fizet, asztal még nem szabad");
    setPopupMenu(w, panel->board(),
                 {seated, QStringLiteral("aAsztalSzabad"), payKeep, QStringLiteral("-"),
                  QStringLiteral("aTobrin"), QStringLiteral("-"), QStringLiteral("aAtul"),
                  QStringLiteral("aMegbont"), QStringLiteral("-"), QStringLiteral("aKedvezmeny"),
                  QStringLiteral("aSzervizdij")});
    setPopupMenu(w, panel->orderView(),
                 {QStringLiteral("aRendelUj"), QStringLiteral("aRendelTorol"), QStringLiteral("-"),
                  seated, QStringLiteral("aAsztalSzabad"), payKeep, QStringLiteral("-"),
                  QStringLiteral("aKedvezmeny"), QStringLiteral("aCsakEbbol"),
                  QStringLiteral("aSzervizdij")});
    return panel;
}

void OpenTablePanel(TablePanel& panel) {
    panel.refresh();
    panel.fillTableNames();
    panel.refreshDayState();
    panel.focusTableNameBox();
}
