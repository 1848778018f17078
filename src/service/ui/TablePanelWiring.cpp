#include "service/ui/TablePanelWiring.h"

#include "core/AppContext.h"
#include "print/KitchenTickets.h"
#include "service/Board.h"
#include "service/OrderEntry.h"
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

// Order entry, storno and the kitchen ticket reprint on the current table.
void WireOrderActions(Tfrm_Main& w, TablePanel& panel) {
    AppContext& app = w.app();
    TablePanel* p = &panel;
    w.setActionHandler(QStringLiteral("aRendelUj"), [&app, p] {
        p->showRegisterGroups(false);
        p->refresh();
        const BoardTable* table = p->currentTable();
        if (!table)
            return;
        const int asztal = table->asztal;
        // The immediate cash settlement of a pay-at-once table comes with the settlement.
        EnterOrder(app, asztal, OrderEntrySteps{});
        p->refresh();
        p->selectTable(asztal);
        p->focusTableNameBox();
    });
    w.setActionHandler(QStringLiteral("aRendelTorol"), [&app, p] {
        p->showRegisterGroups(false);
        const OrderLine* line = p->currentLine();
        if (!line)
            return;
        DeleteOrderLine(app, line->rendelesazon);
        p->refresh();
        p->focusTableNameBox();
    });
    auto* reprint =
        new QAction(QStringLiteral("Utolsó konyhai blokk újranyomtatása"), p->orderView());
    reprint->setObjectName(QStringLiteral("aKonyhaUjra"));
    QObject::connect(reprint, &QAction::triggered, p, [&app, p] {
        if (const BoardTable* table = p->currentTable())
            ReprintKitchenTickets(app, table->asztal);
    });
    p->orderView()->addAction(reprint);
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
                  QStringLiteral("aSzervizdij"), QStringLiteral("-")});
    WireOrderActions(w, *panel);
    return panel;
}

void OpenTablePanel(TablePanel& panel) {
    panel.refresh();
    panel.fillTableNames();
    panel.refreshDayState();
    panel.focusTableNameBox();
}
