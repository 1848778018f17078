#include "cash/CashRegister.h"

#include "cash/CashLedger.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/Values.h"
#include "print/ListFrame.h"
#include "print/TextOutput.h"

#include <QSqlQuery>

namespace {

const QString kSelect = QStringLiteral(
    "SELECT cassa.cassa, cassa.cassatip, cassatip.cassatip_nev, cassatip.szorzo, cassa.datum, "
    "cassa.ido, cassa.pincer, pincer.pincer_nev, cassa.osszeg, cassa.nyito, cassa.zaro, "
    "cassa.szoveg FROM cassa LEFT OUTER JOIN cassatip ON (cassa.cassatip = cassatip.cassatip) "
    "LEFT OUTER JOIN pincer ON (cassa.pincer = pincer.pincer) "
    "WHERE cassa.datum BETWEEN ? AND ? ");

bool PostManual(AppContext& app, bool deposit) {
    if (!CheckRight(app, Right::Admin))
        return false;
    double amount = 0;
    QString remark;
    if (!app.ui.AskAmountAndText(deposit ? QStringLiteral("Kp berakás")
                                         : QStringLiteral("Kp kivét"),
                                 deposit ? QStringLiteral("Mekkora összeget raksz be?")
                                         : QStringLiteral("Mekkora összeget veszel ki?"),
                                 amount, QStringLiteral("Megjegyzés"), remark))
        return false;
    try {
        PostCash(app, deposit ? QStringLiteral("B") : QStringLiteral("K"), remark, -1,
                 deposit ? amount : -amount);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    return true;
}

QString Amount(const QVariant& v, int width) {
    return RightAlign(FormatNumber(v.toDouble(), QStringLiteral("########0")), width);
}

} // namespace

ListQuery CashListQuery(const QDate& from, const QDate& to) {
    return {kSelect + QStringLiteral("ORDER BY cassa.cassa;"), {from, to}};
}

QString CashPeriodTitle(const QDate& from, const QDate& to) {
    const QString pattern = QStringLiteral("yyyy.mmmm.dd");
    return QStringLiteral("Időszak szűrés: ") + FormatDate(from, pattern) + QStringLiteral(" - ") +
           FormatDate(to, pattern);
}

bool DepositCash(AppContext& app) {
    return PostManual(app, true);
}

bool WithdrawCash(AppContext& app) {
    return PostManual(app, false);
}

QStringList CashReportText(AppContext& app, const QString& orderColumn, const QDate& from,
                           const QDate& to) {
    RequireIdentifier(orderColumn);
    QSqlQuery q = app.db.exec(
        kSelect + QStringLiteral("ORDER BY cassa.datum, cassa.%1;").arg(orderColumn), {from, to});
    const bool narrow = app.beall.NarrowReceipt;
    QStringList list;
    AddListHeader(app, list, QStringLiteral("Kassza"));
    if (!narrow)
        list << QStringLiteral("# dátum idő   pin  nyitó  összeg    záró") << QString();
    while (q.next()) {
        const QString head =
            VarStr(q.value(1)) + QLatin1Char(' ') +
            FormatDate(DateFromStore(q.value(4)), QStringLiteral("mm.dd")) + QLatin1Char(' ') +
            FormatDate(TimeFromStore(q.value(5)), QStringLiteral("hh:nn")) + QLatin1Char(' ');
        if (narrow) {
            list << head + PadText(q.value(7), 9);
            list << Amount(q.value(9), 8) + Amount(q.value(8), 8) + Amount(q.value(10), 8);
        } else {
            list << head + PadText(q.value(7), 3) + Amount(q.value(9), 7) + QLatin1Char(' ') +
                        Amount(q.value(8), 7) + QLatin1Char(' ') + Amount(q.value(10), 7);
        }
    }
    AddListFooter(app, list);
    return list;
}

void PrintCashReport(AppContext& app, const QString& orderColumn, const QDate& from,
                     const QDate& to) {
    QStringList lines;
    try {
        lines = CashReportText(app, orderColumn, from, to);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return;
    }
    PrintText(app, lines, 1, app.beall.elobbnyomkep);
}
