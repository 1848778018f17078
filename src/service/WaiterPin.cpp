#include "service/WaiterPin.h"

#include "core/Database.h"
#include "core/InputRules.h"
#include "core/Secrets.h"

#include <QSqlQuery>

int FindWaiterByPin(Database& db, const QString& typedPin) {
    const QString pin = CleanPin(typedPin);
    QSqlQuery q = db.exec(QStringLiteral("SELECT pincer, pin FROM pincer "
                                         "WHERE pin IS NOT NULL ORDER BY pincer;"));
    while (q.next()) {
        if (VerifySecret(q.value(1).toString(), pin))
            return q.value(0).toInt();
    }
    return -1;
}
