/*
 * Books and reads customer debts. PostDebt extends each customer's chain of ugyfel_ados rows,
 * where every row's opening balance is the previous row's closing one, and keeps ugyfel.osszeg in
 * step by adding or subtracting the same amount. RepayDebt wraps PostDebt with an amount prompt
 * pre-filled from CustomerBalance. DeleteCustomer refuses a customer with a non-zero rounded
 * balance, and the totals sum osszeg over all customers.
 */
#include "cash/CustomerDebts.h"

#include "cash/CashLedger.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"

#include <cmath>

void PostDebt(AppContext& app, DebtType type, int customer, const QString& billText,
              double amount) {
    const bool credit = type == DebtType::Credit;
    UnitOfWork uow(app.db);
    // For a customer with no movement yet, last comes back as 0. That key matches no row, so the
    // opening balance read next also falls back to 0.
    const int last =
        SqlInt(app.db, QStringLiteral("SELECT MAX(ugyfel_ados) FROM ugyfel_ados WHERE ugyfel = ?;"),
               0, {customer});
    const double opening = SqlFloat(
        app.db, QStringLiteral("SELECT zaro FROM ugyfel_ados WHERE ugyfel_ados = ?;"), 0, {last});
    // The amount is stored as given, and only the closing balance carries the direction. For
    // example, an opening of 1000 and a repayment of 300 give a closing of 700.
    const double closing = credit ? opening + amount : opening - amount;
    app.db.exec(QStringLiteral("INSERT INTO ugyfel_ados (ugyfel, hiteltip, datum, blokk, osszeg, "
                               "nyito, zaro) VALUES (?, ?, ?, ?, ?, ?, ?);"),
                {customer, credit ? QStringLiteral("P") : QStringLiteral("M"),
                 app.clock.now().date(), billText, amount, opening, closing});
    // The balance column is adjusted by the amount, not copied from the chain.
    app.db.exec(QStringLiteral("UPDATE ugyfel SET osszeg = COALESCE(osszeg, 0) + ? "
                               "WHERE ugyfel = ?;"),
                {credit ? amount : -amount, customer});
    // Only a repayment moves cash, because the customer pays in at the till. It is posted positive
    // as type "H" with no remark and -1 for no waiter.
    if (!credit)
        PostCash(app, QStringLiteral("H"), {}, -1, amount);
    // Reached only when all three writes succeeded; a DbError thrown earlier leaves this line
    // unrun and nothing committed.
    uow.commit();
}

double CustomerBalance(Database& db, int customer) {
    return SqlFloat(db, QStringLiteral("SELECT COALESCE(osszeg, 0) FROM ugyfel WHERE ugyfel = ?;"),
                    0, {customer});
}

bool RepayDebt(AppContext& app, int customer) {
    if (customer < 0)
        return false;
    double amount = 0;
    try {
        amount = CustomerBalance(app.db, customer);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    // The balance is only the starting value: whatever the user types replaces it, and cancelling
    // returns false before anything is posted.
    if (!app.ui.AskNumber(QStringLiteral("Törlesztés"), QStringLiteral("Mennyit törleszt?"),
                          amount))
        return false;
    try {
        PostDebt(app, DebtType::Repayment, customer, {}, amount);
    } catch (const DbError& e) {
        app.ui.ErrorBox(QStringLiteral("A törlesztés könyvelése nem sikerült, semmi sem "
                                       "változott.\r\n") +
                        e.message());
        return false;
    }
    app.ui.InfoBox(QStringLiteral("Hitel törlesztés könyvelése kész."));
    return true;
}

bool DeleteCustomer(AppContext& app, int customer) {
    // Halves round to even, as everywhere in the program: 0.5 counts as no debt.
    if (std::nearbyint(CustomerBalance(app.db, customer)) != 0) {
        app.ui.ErrorBox(QStringLiteral("Az ügyfélnek tartozása van, nem törölhető."));
        return false;
    }
    if (!app.ui.ConfirmBox(QStringLiteral("Valóban töröljem a sort?"),
                           QStringLiteral("Megerősítés")))
        return false;
    app.db.exec(QStringLiteral("UPDATE ugyfel SET torolve = 'I' WHERE ugyfel = ?;"), {customer});
    return true;
}

double TotalOutstanding(Database& db) {
    // Sums every row, so customers marked torolve = 'I' still count.
    return SqlFloat(db, QStringLiteral("SELECT SUM(osszeg) FROM ugyfel;"), 0);
}

QString TotalOutstandingText(Database& db) {
    return QStringLiteral("Összes kintlévőség: ") +
           FormatNumber(TotalOutstanding(db), QStringLiteral("########0"));
}
