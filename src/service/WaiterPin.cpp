/*
 * Finds waiters by PIN and throttles wrong entries. It keeps the failure count and the retry time
 * in app.state. ChooseOrderWaiter picks between the table's waiter, the waiter list and the PIN
 * prompt according to two settings.
 */
#include "service/WaiterPin.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/InputRules.h"
#include "core/Secrets.h"
#include "masterdata/WaiterPins.h"

int FindWaiterByPin(Database& db, const QString& typedPin) {
    return FindWaiterByCleanPin(db, CleanPin(typedPin));
}

int AskWaiterByPin(AppContext& app) {
    MainState& st = app.state;
    if (st.PinRetryAt.isValid()) {
        // The seconds left are rounded up: 1 500 ms left reads as 2 seconds.
        const qint64 left = app.clock.now().msecsTo(st.PinRetryAt);
        if (left > 0) {
            app.ui.ErrorBox(QStringLiteral("Túl sok hibás PIN kód. Várjon még %1 másodpercet.")
                                .arg((left + 999) / 1000));
            return -1;
        }
    }
    QString pin;
    if (!app.ui.AskText(QStringLiteral("PIN kód"), QStringLiteral("Adja meg a PIN kódot"), pin,
                        QLatin1Char('*'), false))
        return -1;
    const int waiter = FindWaiterByPin(app.db, pin);
    if (waiter < 0) {
        // Each failure raises the count, and the delay is taken from it; a zero delay clears the
        // retry time.
        const int delay = FailedCheckDelayMs(++st.FailedPins);
        st.PinRetryAt = delay > 0 ? app.clock.now().addMSecs(delay) : QDateTime();
        app.ui.ErrorBox(QStringLiteral("Hibás PIN kód"));
        return -1;
    }
    // A found PIN resets both the count and the wait.
    st.FailedPins = 0;
    st.PinRetryAt = QDateTime();
    return waiter;
}

int ChooseOrderWaiter(AppContext& app, int tableWaiter) {
    if (!app.beall.PincerKerdez)
        return tableWaiter;
    if (!app.beall.PinPincer)
        return app.ui.PickWaiter(tableWaiter);
    return AskWaiterByPin(app);
}
