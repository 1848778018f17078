#include "service/OrderEntry.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/InputLimits.h"
#include "core/RowReader.h"
#include "core/Secrets.h"
#include "core/UnitOfWork.h"
#include "core/Values.h"
#include "service/KitchenFlow.h"
#include "service/KitchenRuns.h"
#include "service/WaiterPin.h"

#include <QSqlQuery>
#include <cmath>

namespace {

constexpr int kRemarkWidth = 100;

struct TableInfo {
    bool found = false;
    int pincer = 0;
    bool mostfizet = false;
};

TableInfo ReadTable(Database& db, int asztal) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT pincer, mostfizet FROM asztal WHERE asztal = ?;"), {asztal});
    const RowReader field(q);
    TableInfo t;
    if (q.next()) {
        t.found = true;
        t.pincer = VarInt(field["pincer"]);
        t.mostfizet = VarStr(field["mostfizet"]) == QLatin1String("I");
    }
    return t;
}

// Asks until the quantity is one an order line may have; false when cancelled.
bool AskOrderQuantity(AppContext& app, const QString& itemName, int& quantity, QString& remark) {
    double typed = 1;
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
    for (;;) {
        if (!app.ui.AskNumber(QStringLiteral("Ár megadás"), QStringLiteral("Add meg az árat"),
                              price))
            return false;
        const QString refusal = CheckPrice(price);
        if (refusal.isEmpty())
            return true;
        app.ui.ErrorBox(refusal);
    }
}

} // namespace

void InsertOrderLine(AppContext& app, int asztal, int pincer, int cikkazon, int db, double ar,
                     const QString& remark) {
    UnitOfWork uow(app.db);
    app.db.run(QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                              "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, megjegyzes, "
                              "knyom, rogzitve) "
                              "VALUES (?, ?, ?, ?, 0, ?, ?, ?, 'N', 'N', 'N', -1, ?, 'N', ?);"),
               {app.state.BusinessDate, app.state.CurrentShift, asztal, pincer, cikkazon, db, ar,
                remark.left(kRemarkWidth), app.clock.time()});
    LogChange(app.db, QStringLiteral("rendeles"), asztal);
    uow.commit();
}

QString QuantityPrompt(const QString& itemName) {
    const QString ask = QStringLiteral("Add meg a mennyiséget");
    return itemName.isEmpty() ? ask : itemName + QLatin1Char('\n') + ask;
}

int WholeQuantity(double typed) {
    return int(std::nearbyint(typed));
}

int EnterOrder(AppContext& app, int asztal, const OrderEntrySteps& steps) {
    if (app.state.LinesLocked || !app.state.DayActionsEnabled())
        return 0;
    const TableInfo table = ReadTable(app.db, asztal);
    if (!table.found)
        return 0;
    const int waiter = ChooseOrderWaiter(app, table.pincer);
    if (waiter < 0)
        return 0;
    app.db.exec(QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = ?;"), {asztal});

    int entered = 0;
    for (;;) {
        const Picked picked = app.ui.Pick(PickList::Item, -1);
        const int item = picked.key;
        if (item < 0)
            break;
        double price = picked.price;
        const bool askPrice = picked.askPrice;
        int quantity = 1;
        QString remark;
        if (!AskOrderQuantity(app, picked.name, quantity, remark) ||
            (askPrice && !AskOrderPrice(app, price)))
            break;
        InsertOrderLine(app, asztal, waiter, item, quantity, price, remark);
        ++entered;
        if (steps.lineEntered)
            steps.lineEntered(app, asztal);
    }

    PrintKitchenTickets(app, asztal);
    if (table.mostfizet && steps.settleInCash)
        steps.settleInCash(app, asztal);
    return entered;
}

bool DeleteOrderLine(AppContext& app, int rendelesazon) {
    if (app.state.LinesLocked || rendelesazon <= 0)
        return false;
    // Without a storno password set there is nothing to ask.
    if (!app.beall.stornojelszo.isEmpty()) {
        QString password;
        if (!app.ui.AskText(QStringLiteral("Jelszó megadás"), QStringLiteral("Add meg a jelszót"),
                            password, QLatin1Char('*'), true))
            return false;
        if (!PasswordMatches(app.beall.stornojelszo, password)) {
            app.ui.ErrorBox(QStringLiteral("Nem megfelelő jelszó"));
            return false;
        }
    }
    const int reason = app.ui.PickStornoReason(-1);
    if (reason < 0)
        return false;

    int changed = 0;
    bool kitchenHadIt = false;
    int asztal = 0;
    {
        UnitOfWork uow(app.db);
        // The view may be stale: only a line that is still open is deleted.
        QSqlQuery q = app.db.exec(
            QStringLiteral("UPDATE rendelma SET torolve = 'I', storno = ? WHERE rendelesazon = ? "
                           "AND fizetve = 'N' AND torolve = 'N';"),
            {reason, rendelesazon});
        changed = q.numRowsAffected();
        if (changed > 0) {
            asztal =
                app.db
                    .value(QStringLiteral("SELECT asztal FROM rendelma WHERE rendelesazon = ?;"),
                           {rendelesazon})
                    .toInt();
            // The kitchen is told of a line it already has.
            kitchenHadIt = VoidKitchenLine(app, rendelesazon);
            if (!kitchenHadIt)
                LogChange(app.db, QStringLiteral("storno"), asztal);
        }
        uow.commit();
    }
    if (changed <= 0) {
        app.ui.WarningBox(
            QStringLiteral("A tételt közben egy másik gépen kifizették vagy "
                           "törölték, ezért nem változott.\r\nFrissítse a rendelést."));
        return false;
    }
    if (kitchenHadIt)
        PrintStornoTicket(app, rendelesazon, asztal);
    return true;
}
