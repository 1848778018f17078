/*
 * Runs order entry and line deletion at the till. EnterOrder takes the table's row from the caller
 * or from the store, chooses the waiter and marks a free table occupied. It then loops over item
 * picks, asks the quantity and sometimes the price, and stores each pick at once through
 * RecordOrderLines; the kitchen tickets and an optional cash settlement follow the loop.
 * WriteOrderLine writes a raw open line, and InsertOrderLine does the same in its own unit of work
 * with the change logged. DeleteOrderLine builds a readable line text, asks for the storno
 * password when one is set and then for a reason, and hands the storno to ApplyStorno.
 */
#include "service/OrderEntry.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/InputLimits.h"
#include "core/RowReader.h"
#include "core/Secrets.h"
#include "core/UnitOfWork.h"
#include "core/Values.h"
#include "service/KitchenFlow.h"
#include "service/KitchenRuns.h"
#include "service/TableActions.h"
#include "service/WaiterPin.h"

#include <QSqlQuery>

namespace {

constexpr int kRemarkWidth = 100;

// The table row fields order entry needs; found stays false when no row has the key, and
// EnterOrder then returns 0.
struct TableInfo {
    bool found = false;
    int pincer = 0;
    bool mostfizet = false;
    bool foglalt = false;
};

TableInfo ReadTable(Database& db, int asztal) {
    CachedQuery q = db.execCached(
        QStringLiteral("SELECT pincer, mostfizet, foglalt FROM asztal WHERE asztal = ?;"),
        {asztal});
    const RowReader field(q.query());
    TableInfo t;
    if (q.next()) {
        t.found = true;
        t.pincer = VarInt(field["pincer"]);
        // Anything but exactly "I" in the column reads as false.
        t.mostfizet = VarStr(field["mostfizet"]) == QLatin1String("I");
        t.foglalt = VarStr(field["foglalt"]) == QLatin1String("I");
    }
    return t;
}

// Asks until the quantity is one an order line may have; false when cancelled.
bool AskOrderQuantity(AppContext& app, const QString& itemName, int& quantity, QString& remark) {
    double typed = 1;
    // Ends only on a cancel (false) or when CheckOrderQuantity, checked against the MaxMennyiseg
    // setting, returns an empty refusal; each refusal is shown and the dialog is asked again.
    for (;;) {
        if (!app.ui.AskQuantityAndRemark(QStringLiteral("Mennyiség megadás"),
                                         QuantityPrompt(itemName), typed, remark))
            return false;
        const QString refusal = CheckOrderQuantity(typed, app.beall.MaxMennyiseg, quantity);
        if (refusal.isEmpty())
            return true;
        app.ui.ErrorBox(refusal);
    }
}

// The same for the unit price of an item whose price is typed in.
bool AskOrderPrice(AppContext& app, double& price) {
    // A cancel returns false and an empty refusal from CheckPrice returns true; any other refusal
    // is shown and the dialog is asked again.
    for (;;) {
        if (!app.ui.AskNumber(QStringLiteral("Ár megadás"), QStringLiteral("Adja meg az árat"),
                              price))
            return false;
        const QString refusal = CheckPrice(price);
        if (refusal.isEmpty())
            return true;
        app.ui.ErrorBox(refusal);
    }
}

} // namespace

QString OrderLineRemark(const QString& remark) {
    // left() leaves a shorter remark unchanged, so an empty remark stays empty.
    return remark.left(kRemarkWidth);
}

int WriteOrderLine(AppContext& app, int asztal, int pincer, int cikkazon, int db, double ar,
                   const QString& remark, const QTime& recorded) {
    // rendeles is written as 0 and storno as -1, and fizetve, nyomtatva, torolve and knyom as 'N'.
    // datum and muszak come from the app state, so the line belongs to the current business day
    // and shift. RETURNING hands back the new rendelesazon.
    return app.db
        .value(QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                              "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, megjegyzes, "
                              "knyom, rogzitve) "
                              "VALUES (?, ?, ?, ?, 0, ?, ?, ?, 'N', 'N', 'N', -1, ?, 'N', ?) "
                              "RETURNING rendelesazon;"),
               {app.state.BusinessDate, app.state.CurrentShift, asztal, pincer, cikkazon, db, ar,
                OrderLineRemark(remark), recorded})
        .toInt();
}

void InsertOrderLine(AppContext& app, int asztal, int pincer, int cikkazon, int db, double ar,
                     const QString& remark) {
    // The write and the log share one unit, and commit is only reached when both succeed.
    UnitOfWork uow(app.db);
    WriteOrderLine(app, asztal, pincer, cikkazon, db, ar, remark, app.clock.time());
    LogChange(app.db, QStringLiteral("rendeles"), asztal);
    uow.commit();
}

QString QuantityPrompt(const QString& itemName) {
    const QString ask = QStringLiteral("Adja meg a mennyiséget");
    // For example, an item named "Soup" gives "Soup", a newline, then the question; an empty name
    // gives the question alone.
    return itemName.isEmpty() ? ask : itemName + QLatin1Char('\n') + ask;
}

int EnterOrder(AppContext& app, int asztal, const OrderEntrySteps& steps) {
    // Returns 0 without any dialog while the lines are locked or day actions are disabled.
    if (app.state.LinesLocked || !app.state.DayActionsEnabled())
        return 0;
    // The caller's board row is reused only when it is for this same table; otherwise the row is
    // read from the store.
    const TableInfo table =
        steps.table && steps.table->asztal == asztal
            ? TableInfo{true, steps.table->pincer, steps.table->mostfizet, steps.table->foglalt}
            : ReadTable(app.db, asztal);
    if (!table.found)
        return 0;
    // A negative waiter means the choice was cancelled, and nothing is written, not even the
    // occupied mark.
    const int waiter = ChooseOrderWaiter(app, table.pincer);
    if (waiter < 0)
        return 0;

    // A free table is taken before the first pick (the guests are seated even
    // when nothing is ordered yet); an occupied one is not written again.
    if (!table.foglalt) {
        UnitOfWork uow(app.db);
        app.db.exec(QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = ?;"), {asztal});
        LogChange(app.db, QStringLiteral("asztal"), asztal);
        uow.commit();
    }

    // Each picked item is recorded at once (with the checks a phone's send
    // gets), so a till that stops mid-entry loses nothing; the new lines go
    // to the kitchen together when the waiter is done.
    int entered = 0;
    for (;;) {
        const Picked picked = app.ui.Pick(PickList::Item, -1);
        // A negative key ends entry, as does a cancelled quantity or price dialog; lines already
        // recorded stay.
        if (picked.key < 0)
            break;
        double price = picked.price;
        int quantity = 1;
        QString remark;
        // The price dialog is shown only for items that ask for it, and it starts from the price
        // the pick list gave.
        if (!AskOrderQuantity(app, picked.name, quantity, remark) ||
            (picked.askPrice && !AskOrderPrice(app, price)))
            break;
        // Each pick is sent as a draft of one line, so a refused line stops the run and leaves the
        // earlier lines in place.
        OrderDraft draft;
        draft.table = asztal;
        draft.waiter = waiter;
        DraftLine line;
        line.item = picked.key;
        line.qty = quantity;
        line.remark = remark;
        // A price is set on the line only when it was typed in.
        if (picked.askPrice)
            line.price = price;
        draft.lines.push_back(line);
        const TableActionResult recorded = RecordOrderLines(app, draft);
        if (!recorded.ok) {
            app.ui.ErrorBox(recorded.message);
            break;
        }
        ++entered;
        // The hook gets the lines RecordOrderLines reports as written, so the view can update
        // before the next pick.
        if (steps.lineEntered)
            steps.lineEntered(app, asztal, recorded.written);
    }

    // Runs after the loop however it ended, even when no line was entered.
    PrintKitchenTickets(app, asztal);
    // Settlement runs only for a table flagged mostfizet, and only when the caller supplied the
    // step.
    if (table.mostfizet && steps.settleInCash)
        steps.settleInCash(app, asztal);
    return entered;
}

// Builds "name, N db, amount", where amount is quantity × unit price formatted as forints (for
// example 3 × 450 = 1350 before formatting). An unknown key returns an empty string, and a line
// without an article row gets an empty name through the outer join.
QString StornoLineText(Database& db, int rendelesazon) {
    CachedQuery q = db.execCached(
        QStringLiteral("SELECT cikkszam.cikkszam_nev, rendelma.db, rendelma.ar FROM rendelma "
                       "LEFT OUTER JOIN cikkszam ON (rendelma.cikkazon = cikkszam.cikkazon) "
                       "WHERE rendelma.rendelesazon = ?;"),
        {rendelesazon});
    if (!q.next())
        return {};
    const RowReader field(q.query());
    const int quantity = VarInt(field["db"]);
    return QStringLiteral("%1, %2 db, %3")
        .arg(VarStr(field["cikkszam_nev"]).trimmed())
        .arg(quantity)
        .arg(FormatForint(quantity * field["ar"].toDouble()));
}

bool DeleteOrderLine(AppContext& app, int rendelesazon) {
    // A key of 0 or below is refused before any query.
    if (app.state.LinesLocked || rendelesazon <= 0)
        return false;
    QString line;
    // A failed read is shown and stops the deletion before any dialog.
    try {
        line = StornoLineText(app.db, rendelesazon);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    // Without a storno password set there is nothing to ask.
    if (!app.beall.stornojelszo.isEmpty()) {
        QString password;
        const QString prompt = QStringLiteral("Sztornó: ") + line + QLatin1Char('\n') +
                               QStringLiteral("Adja meg a jelszót");
        if (!app.ui.AskText(QStringLiteral("Jelszó megadás"), prompt, password, QLatin1Char('*'),
                            true))
            return false;
        if (!StornoPasswordAccepted(app, password)) {
            app.ui.ErrorBox(QStringLiteral("Nem megfelelő jelszó"));
            return false;
        }
    }
    // A negative reason means the waiter cancelled the reason list.
    const int reason = app.ui.PickStornoReasonFor(line);
    if (reason < 0)
        return false;
    StornoRequest request;
    request.line = rendelesazon;
    request.reason = reason;
    const TableActionResult r = ApplyStorno(app, request);
    if (!r.ok) {
        // A Conflict refusal is shown as a warning, and any other refusal as an error.
        if (r.refusal == ActionRefusal::Conflict)
            app.ui.WarningBox(r.message);
        else
            app.ui.ErrorBox(r.message);
        return false;
    }
    // By this point the storno is already applied; a print failure not yet reported is shown, and
    // the result is still true.
    if (!r.print.ok && !r.print.told)
        app.ui.ErrorBox(r.print.message);
    return true;
}
