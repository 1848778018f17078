#include "service/ui/TablePanelWiring.h"

#include "core/AppContext.h"
#include "print/KitchenTickets.h"
#include "service/BillCorrection.h"
#include "service/Board.h"
#include "service/KitchenRuns.h"
#include "service/OrderEntry.h"
#include "service/PartPayment.h"
#include "service/Settlement.h"
#include "service/TenderSettlement.h"
#include "service/ui/DiscountWiring.h"
#include "service/ui/MainWindow.h"
#include "service/ui/TableMovesWiring.h"
#include "service/ui/TablePanel.h"
#include "service/ui/WheelToArrows.h"

#include <QAction>
#include <QApplication>
#include <QTableView>
#include <functional>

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
        } else if (auto* own = grid->window()->findChild<QAction*>(e)) {
            grid->addAction(own);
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
    w.setActionHandler(QStringLiteral("aRendelUj"),
                       [&app, p] { EnterOrderOnCurrentTable(app, *p); });
    w.setActionHandler(QStringLiteral("aRendelTorol"), [&app, p] { StornoCurrentLine(app, *p); });
    auto* reprint =
        new QAction(QStringLiteral("Utolsó konyhai blokk újranyomtatása"), p->orderView());
    reprint->setObjectName(QStringLiteral("aKonyhaUjra"));
    QObject::connect(reprint, &QAction::triggered, p, [&app, p] {
        if (const BoardTable* table = p->currentTable())
            ReprintKitchenTickets(app, table->asztal);
    });
    p->orderView()->addAction(reprint);
}

// "Fizet,szabad", "Hitelre", "Szobára", the two pop-up entries of the board ("Leülnek", "Fizet,
// asztal még nem szabad") and the reprints of the last bill and of a bill of the day.
void WireSettlementActions(Tfrm_Main& w, TablePanel& panel, QAction* seated, QAction* payKeep) {
    AppContext& app = w.app();
    TablePanel* p = &panel;
    w.setActionHandler(QStringLiteral("aFizetes"), [&app, p] {
        SettleCurrentTable(app, *p, [](AppContext& a, int asztal, const ShownBill& shown) {
            return SettleWithPayment(a, asztal, shown);
        });
    });
    w.setActionHandler(QStringLiteral("aAsztalSzabad"),
                       [&app, p] { SettleCurrentTableInCash(app, *p, CashSettlement::FreeTable); });
    w.setActionHandler(QStringLiteral("aHitelre"),
                       [&app, p] { SettleCurrentTable(app, *p, SettleOnCredit); });
    w.setActionHandler(QStringLiteral("aSzobara"),
                       [&app, p] { SettleCurrentTable(app, *p, SettleToRoom); });
    QObject::connect(payKeep, &QAction::triggered, p, [&app, p] {
        if (app.state.DayActionsEnabled())
            SettleCurrentTableInCash(app, *p, CashSettlement::KeepTable);
    });
    QObject::connect(seated, &QAction::triggered, p, [&app, p] {
        const BoardTable* table = p->currentTable();
        if (!table)
            return;
        const int asztal = table->asztal;
        SeatGuests(app, asztal);
        p->refresh();
        p->selectTable(asztal);
    });
    w.setActionHandler(QStringLiteral("aUjraNyom"), [&app, p] {
        const BoardTable* table = p->currentTable();
        ReprintLastBill(app, table ? table->asztal : 0);
    });
    w.setActionHandler(QStringLiteral("aSzamlaUjra"), [&app] { ReprintSettledBill(app); });
    w.setActionHandler(QStringLiteral("aReszfizetes"), [&app, p] {
        SettleCurrentTable(app, *p, [](AppContext& a, int asztal, const ShownBill&) {
            return PayPartOfTable(a, asztal);
        });
    });
    // A corrected or cancelled bill may change any table: the board is read again.
    auto afterCorrection = [p](int asztal) {
        p->refresh();
        if (asztal > 0)
            p->selectTable(asztal);
        p->focusTableNameBox();
    };
    w.setActionHandler(QStringLiteral("aFizetesJavitas"), [&app, p, afterCorrection] {
        const BoardTable* table = p->currentTable();
        const int asztal = table ? table->asztal : 0;
        AskCorrectBillPayment(app);
        afterCorrection(asztal);
    });
    w.setActionHandler(QStringLiteral("aSzamlaSztorno"), [&app, p, afterCorrection] {
        const BoardTable* table = p->currentTable();
        const int asztal = table ? table->asztal : 0;
        AskCancelSettledBill(app);
        afterCorrection(asztal);
    });
    w.setActionHandler(QStringLiteral("aSzamlaElonezet"), [&app, p] {
        if (const BoardTable* table = p->currentTable())
            PrintProFormaBill(app, table->asztal);
    });
}

} // namespace

void EnterOrderOnCurrentTable(AppContext& app, TablePanel& panel) {
    panel.showRegisterGroups(false);
    panel.refreshBeforeAction();
    const BoardTable* table = panel.currentTable();
    if (!table)
        return;
    const int asztal = table->asztal;
    OrderEntrySteps steps;
    steps.table = *table;
    SettlementResult settled;
    bool settleRan = false;
    steps.settleInCash = [&settled, &settleRan, &panel](AppContext& a, int t) {
        settleRan = true;
        // The order view shows the table's lines as they were entered.
        const BoardTable* shownTable = panel.currentTable();
        const ShownBill shown = shownTable && shownTable->asztal == t
                                    ? ShownBillOf(panel.shownLines())
                                    : ReadShownBill(a.db, t);
        settled = SettleInCash(a, t, shown, CashSettlement::AtOnce);
    };
    // Each stored line shows in the order view and its total before the next item is asked
    // (the table's board row follows after the kitchen tickets).
    steps.lineEntered = [&panel](AppContext&, int t, const std::vector<OrderLine>& lines) {
        if (const BoardTable* current = panel.currentTable(); current && current->asztal == t) {
            panel.showEnteredLines(lines);
            return;
        }
        panel.refresh();
        panel.selectTable(t);
    };
    const int entered = EnterOrder(app, asztal, steps);
    // The lines are on screen since the last one was taken; the board shows
    // the table's new state. A settlement rewrote the table: all is read.
    if (const BoardTable* current = panel.currentTable();
        !settleRan && current && current->asztal == asztal) {
        if (entered > 0)
            panel.showCurrentTableOrdered();
        else
            panel.refreshCurrentTable();
    } else {
        panel.refresh();
        panel.selectTable(asztal);
    }
    // A pay-at-once table is settled at its PIN step: no cash-register group
    // grid follows (it stays hidden from the start of the entry).
    if (settled.change)
        panel.showChange(*settled.change);
    panel.focusTableNameBox();
}

void StornoCurrentLine(AppContext& app, TablePanel& panel) {
    panel.showRegisterGroups(false);
    const OrderLine* line = panel.currentLine();
    if (!line)
        return;
    const int key = line->rendelesazon;
    const bool stornoed = DeleteOrderLine(app, key);
    // Others' changes show. A line that was not stornoed (a wrong password, a
    // cancelled question) stays selected with the focus in the order view,
    // so a second Ctrl+Del names it and takes exactly it.
    panel.refresh();
    if (!stornoed && panel.selectLine(key)) {
        panel.orderView()->setFocus();
        return;
    }
    panel.focusTableNameBox();
}

void SettleCurrentTable(AppContext& app, TablePanel& panel, const SettleFn& settle,
                        bool asksFirst) {
    // A question is asked over the board and the order view read again, so
    // that the waiter confirms what is on the table now. Without one the
    // settlement reads the lines itself, a first reading would be shown to
    // nobody, and the grid is left as it is until the settled groups replace
    // it: the panel is read and laid out once, after the settlement.
    if (asksFirst) {
        panel.showRegisterGroups(false);
        panel.refresh();
    }
    const BoardTable* table = panel.currentTable();
    if (!table) {
        panel.showRegisterGroups(false);
        return;
    }
    const int asztal = table->asztal;
    if (asksFirst)
        panel.showRegisterGroups(true);
    // The bill settled is the one on screen: lines another till or a phone
    // added since refuse the settlement, and the panel then shows them.
    const SettlementResult r = settle(app, asztal, ShownBillOf(panel.shownLines()));
    panel.refresh();
    panel.selectTable(asztal);
    if (r.settled && !r.groupTotals.empty())
        panel.showSettledGroups(r.groupTotals);
    else
        panel.showRegisterGroups(false);
    if (r.change)
        panel.showChange(*r.change);
    panel.focusTableNameBox();
}

void SettleCurrentTableInCash(AppContext& app, TablePanel& panel, CashSettlement how) {
    SettleCurrentTable(
        app, panel,
        [how](AppContext& a, int asztal, const ShownBill& shown) {
            return SettleInCash(a, asztal, shown, how);
        },
        CashSettlementAsks(app, how));
}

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
    w.setActionHandler(QStringLiteral("aAsztalTerkep"),
                       [panel] { panel->showFloorPlan(!panel->floorPlanShown()); });
    qApp->installEventFilter(new WheelToArrows(panel));
    // The two pop-up entries are actions of the board and the order view only;
    // "Leülnek" answers F3 there, "Fizet, asztal még nem szabad" has no key (F5
    // stays "Frissítés").
    auto* seatedAction = new QAction(QStringLiteral("Leülnek"), panel);
    seatedAction->setObjectName(QStringLiteral("aLeulnek"));
    seatedAction->setToolTip(QStringLiteral("Asztalhoz leülnek"));
    seatedAction->setShortcut(QKeySequence(Qt::Key_F3));
    seatedAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    auto* payKeepAction = new QAction(QStringLiteral("Fizet, asztal még nem szabad"), panel);
    payKeepAction->setObjectName(QStringLiteral("aFizetMarad"));
    payKeepAction->setToolTip(QStringLiteral("Vendég fizet (asztal még nem szabad)"));
    panel->addAction(seatedAction);
    panel->addAction(payKeepAction);
    const QString seated = QStringLiteral("aLeulnek");
    const QString payKeep = QStringLiteral("aFizetMarad");
    setPopupMenu(w, panel->board(),
                 {seated, QStringLiteral("aFizetes"), QStringLiteral("aAsztalSzabad"), payKeep,
                  QStringLiteral("aReszfizetes"), QStringLiteral("-"), QStringLiteral("aTobrin"),
                  QStringLiteral("-"), QStringLiteral("aAtul"), QStringLiteral("aMegbont"),
                  QStringLiteral("-"), QStringLiteral("aKedvezmeny"),
                  QStringLiteral("aSzervizdij")});
    setPopupMenu(w, panel->orderView(),
                 {QStringLiteral("aRendelUj"), QStringLiteral("aRendelTorol"), QStringLiteral("-"),
                  seated, QStringLiteral("aFizetes"), QStringLiteral("aAsztalSzabad"), payKeep,
                  QStringLiteral("aReszfizetes"), QStringLiteral("-"),
                  QStringLiteral("aKedvezmeny"), QStringLiteral("aCsakEbbol"),
                  QStringLiteral("aSzervizdij"), QStringLiteral("-"),
                  QStringLiteral("aSzamlaElonezet")});
    WireOrderActions(w, *panel);
    WireSettlementActions(w, *panel, seatedAction, payKeepAction);
    WireDiscountActions(w, *panel);
    WireTableMoveActions(w, *panel);
    return panel;
}

void OpenTablePanel(TablePanel& panel) {
    panel.refresh();
    panel.fillTableNames();
    panel.refreshDayState();
    panel.focusTableNameBox();
}
