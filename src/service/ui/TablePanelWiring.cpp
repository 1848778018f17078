#include "service/ui/TablePanelWiring.h"

#include "service/ui/MainWindow.h"
#include "service/ui/TablePanel.h"
#include "service/ui/WheelToArrows.h"

#include <QApplication>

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
    return panel;
}

void OpenTablePanel(TablePanel& panel) {
    panel.reloadBoard();
    panel.fillTableNames();
    panel.refreshDayState();
    panel.focusTableNameBox();
}
