#include "service/Discounts.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/InputLimits.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "core/Values.h"
#include "service/KitchenFlow.h"
#include "service/OrderEntry.h"
#include "service/WaiterPin.h"

#include <QSqlQuery>
#include <cmath>
#include <functional>
#include <optional>

namespace {

constexpr double kDefaultPercent = 10;

// One run of a discount or service action after its own first questions.
struct PercentLine {
    int asztal = 0;
    int item = 0;     // the designated item: kedvsor or szervsor
    double sign = -1; // -1 discount, +1 service charge
    QString caption;
    QString prompt;
    double percent = kDefaultPercent;
    QString customer;
    bool service = false;
    // The base, read inside the writing unit of work; none when the line it
    // stands on was settled or deleted meanwhile.
    std::function<std::optional<double>()> base;
};

void RemoveOpenLines(Database& db, int asztal, int item) {
    // Deleted lines stay: they are the storno record of the old discount.
    db.exec(QStringLiteral("DELETE FROM rendelma WHERE asztal = ? AND fizetve = 'N' AND "
                           "torolve = 'N' AND cikkazon = ?;"),
            {asztal, item});
    LogChange(db, QStringLiteral("rendeles"), asztal);
}

// The removal alone, after a cancelled question.
void RemoveAfterCancel(AppContext& app, int asztal, int item) {
    try {
        UnitOfWork uow(app.db);
        RemoveOpenLines(app.db, asztal, item);
        uow.commit();
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
}

int TableWaiter(Database& db, int asztal) {
    return SqlInt(db, QStringLiteral("SELECT pincer FROM asztal WHERE asztal = ?;"), 0, {asztal});
}

// The base of a whole-bill discount or service charge: the table's live lines
// of the bill whose items carry the flag. The discount and service items
// count as their own flags say, so the owner decides whether the service
// charge is reckoned on the discounted total. The table's earlier line of the
// same kind is removed before the base is read.
double FlaggedBase(AppContext& app, int asztal, int rendeles, const QString& flag) {
    const QVariant v = app.db.value(
        QStringLiteral("SELECT SUM(rendelma.ar * rendelma.db) FROM rendelma "
                       "INNER JOIN cikkszam ON (rendelma.cikkazon = cikkszam.cikkazon) "
                       "WHERE rendelma.torolve = 'N' AND rendelma.rendeles = ? AND "
                       "rendelma.asztal = ? AND cikkszam.%1 = 'I';")
            .arg(flag),
        {rendeles, asztal});
    return VarFloat(v);
}

// Asks the percentage until it lies between 0 and 100; false when cancelled.
bool AskPercent(AppContext& app, const PercentLine& r, double& percent) {
    for (;;) {
        if (!app.ui.AskNumber(r.caption, r.prompt, percent))
            return false;
        const QString refusal = CheckPercent(percent);
        if (refusal.isEmpty())
            return true;
        app.ui.ErrorBox(refusal);
    }
}

bool AddPercentLine(AppContext& app, PercentLine r) {
    if (!AskPercent(app, r, r.percent)) {
        RemoveAfterCancel(app, r.asztal, r.item);
        return false;
    }
    const int waiter = ChooseOrderWaiter(app, TableWaiter(app.db, r.asztal));
    if (waiter < 0) {
        RemoveAfterCancel(app, r.asztal, r.item);
        return false;
    }
    try {
        UnitOfWork uow(app.db);
        RemoveOpenLines(app.db, r.asztal, r.item);
        const std::optional<double> base = r.base();
        if (!base) {
            app.ui.WarningBox(QStringLiteral("A tételt közben egy másik gépen kifizették vagy "
                                             "törölték.\r\nFrissítse a rendelést."));
            return false;
        }
        const double amount = r.sign * PercentAmount(*base, r.percent);
        InsertOrderLine(app, r.asztal, waiter, r.item, 1, amount,
                        r.service ? ServiceRemark(r.customer, r.percent)
                                  : DiscountRemark(r.customer, r.percent));
        uow.commit();
    } catch (const DbError& e) {
        app.ui.ErrorBox(QStringLiteral("A sor rögzítése nem sikerült, a rendelés változatlan "
                                       "maradt.\r\n") +
                        e.message());
        return false;
    }
    return true;
}

bool MayRun(const AppContext& app, int item) {
    return item != 0 && !app.state.LinesLocked && app.state.DayActionsEnabled();
}

// With KedvNevhez a discount belongs to a registered customer: the customer's
// percentage is proposed and the name goes into the remark. False when the
// choice was cancelled.
bool ChooseDiscountCustomer(AppContext& app, PercentLine& r) {
    if (!app.beall.KedvNevhez)
        return true;
    double percent = 0;
    QString name;
    if (app.ui.PickCustomerDiscount(-1, percent, name) < 0)
        return false;
    r.percent = percent;
    r.customer = name;
    return true;
}

} // namespace

double PercentAmount(double base, double percent) {
    // Multiplying first keeps whole bases and percentages exact, so a half is
    // really a half when it is rounded.
    return std::nearbyint(base * percent / 100);
}

QString DiscountRemark(const QString& customer, double percent) {
    return (customer + QStringLiteral(" Kedv: ") + FormatGeneral(percent) + QLatin1Char('%'))
        .trimmed();
}

QString ServiceRemark(const QString& customer, double percent) {
    return (customer + QStringLiteral(" Szerv:") + FormatGeneral(percent) + QLatin1Char('%'))
        .trimmed();
}

bool AddBillDiscount(AppContext& app, int asztal, int rendeles) {
    if (!MayRun(app, app.beall.kedvsor))
        return false;
    PercentLine r;
    r.asztal = asztal;
    r.item = app.beall.kedvsor;
    r.caption = QStringLiteral("Százalékos kedvezmény");
    r.prompt = QStringLiteral("Hány százalékot számítsak?");
    r.base = [&app, asztal, rendeles]() -> std::optional<double> {
        return FlaggedBase(app, asztal, rendeles, QStringLiteral("vankedv"));
    };
    if (!ChooseDiscountCustomer(app, r))
        return false;
    return AddPercentLine(app, r);
}

bool AddServiceCharge(AppContext& app, int asztal, int rendeles) {
    if (!MayRun(app, app.beall.szervsor))
        return false;
    if (app.beall.vanszervizjelszo) {
        QString password;
        if (!app.ui.AskText(QStringLiteral("Jelszó megadás"),
                            QStringLiteral("Adja meg a szervízdíj jelszót"), password,
                            QLatin1Char('*'), true))
            return false;
        if (!PasswordMatches(app.beall.szervizjelszo, password)) {
            app.ui.ErrorBox(QStringLiteral("Nem megfelelő jelszó"));
            return false;
        }
    }
    PercentLine r;
    r.asztal = asztal;
    r.item = app.beall.szervsor;
    r.sign = 1;
    r.service = true;
    r.caption = QStringLiteral("Százalékos kedvezmény");
    r.prompt = QStringLiteral("Hány százalékot számítsak?");
    r.base = [&app, asztal, rendeles]() -> std::optional<double> {
        return FlaggedBase(app, asztal, rendeles, QStringLiteral("vanszerviz"));
    };
    return AddPercentLine(app, r);
}

bool AddLineDiscount(AppContext& app, int asztal, int rendelesazon) {
    if (!MayRun(app, app.beall.kedvsor) || rendelesazon <= 0)
        return false;
    const int item = app.beall.kedvsor;
    if (SqlInt(app.db, QStringLiteral("SELECT cikkazon FROM rendelma WHERE rendelesazon = ?;"), 0,
               {rendelesazon}) == item) {
        app.ui.WarningBox(QStringLiteral("A kedvezmény sorára nem adható kedvezmény."));
        return false;
    }
    PercentLine r;
    r.asztal = asztal;
    r.item = item;
    if (!ChooseDiscountCustomer(app, r))
        return false;
    r.caption = QStringLiteral("Százalékos kedvezmény 1 tételre");
    r.prompt = QStringLiteral("Hány százalékot számítsak erre a tételre?");
    r.base = [&app, rendelesazon]() -> std::optional<double> {
        // The line as it is now.
        const QVariant v =
            app.db.value(QStringLiteral("SELECT db * ar FROM rendelma WHERE rendelesazon = ? AND "
                                        "fizetve = 'N' AND torolve = 'N';"),
                         {rendelesazon});
        if (!v.isValid())
            return std::nullopt;
        return VarFloat(v);
    };
    return AddPercentLine(app, r);
}
