#include "service/WaiterPin.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/InputRules.h"
#include "core/RowReader.h"
#include "core/Secrets.h"

#include <QSqlQuery>

int FindWaiterByPin(Database& db, const QString& typedPin) {
    const QString pin = CleanPin(typedPin);
    QSqlQuery q = db.exec(QStringLiteral("SELECT pincer, pin FROM pincer "
                                         "WHERE pin IS NOT NULL ORDER BY pincer;"));
    const RowReader field(q);
    while (q.next()) {
        if (VerifySecret(field["pin"].toString(), pin))
            return field["pincer"].toInt();
    }
    return -1;
}

int ChooseOrderWaiter(AppContext& app, int tableWaiter) {
    if (!app.beall.PincerKerdez)
        return tableWaiter;
    if (!app.beall.PinPincer)
        return app.ui.PickWaiter(tableWaiter);
    QString pin;
    if (!app.ui.AskText(QStringLiteral("PIN kód"), QStringLiteral("Add meg a PIN kódot"), pin,
                        QLatin1Char('*'), false))
        return -1;
    const int waiter = FindWaiterByPin(app.db, pin);
    if (waiter < 0)
        app.ui.ErrorBox(QStringLiteral("Hibás PIN kód"));
    return waiter;
}
