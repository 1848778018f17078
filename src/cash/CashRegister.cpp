/*
 * Lists, reports and prints the cash register ledger (cassa) for a date range, and records manual
 * deposits and withdrawals. Every query starts from kSelect, whose date filter binds from and to,
 * and each caller appends its own ORDER BY. CashReportText builds a plain text list for a receipt
 * printer, and CashReport fills a banded report from the same rows. PrintCashReport picks one of
 * the two by a setting. Deposits and withdrawals go through PostManual, which asks for the amount
 * and passes it to PostCash with the sign set.
 */
#include "cash/CashRegister.h"

#include "cash/CashLedger.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/InputLimits.h"
#include "core/Rights.h"
#include "core/RowReader.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/Values.h"
#include "print/ListFrame.h"
#include "print/ReportOutput.h"
#include "print/TextOutput.h"

#include <QSqlQuery>

namespace {

// The left outer joins keep movements whose type or waiter has no matching row, such as manual
// ones posted with waiter -1; their names come back null. The trailing space lets an ORDER BY be
// appended directly.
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
    // Asks again until CheckCashAmount returns no refusal. Cancelling the prompt returns false and
    // posts nothing.
    for (;;) {
        if (!app.ui.AskAmountAndText(deposit ? QStringLiteral("Kp berakás")
                                             : QStringLiteral("Kp kivét"),
                                     deposit ? QStringLiteral("Mekkora összeget raksz be?")
                                             : QStringLiteral("Mekkora összeget veszel ki?"),
                                     amount, QStringLiteral("Megjegyzés"), remark))
            return false;
        const QString refusal = CheckCashAmount(amount);
        if (refusal.isEmpty())
            break;
        app.ui.ErrorBox(refusal);
    }
    try {
        if (!deposit) {
            // The warning uses the balance read here, while PostCash reads its own opening balance
            // inside the insert. The 0.005 tolerance absorbs rounding: with a balance of 1000,
            // taking 1000.004 posts without asking, while 1000.01 asks, with No as the default
            // answer.
            const double balance = LastCashBalance(app);
            if (amount > balance + 0.005 &&
                !app.ui.ConfirmBoxDefaultNo(
                    QStringLiteral("A kivét (%1 Ft) nagyobb, mint a kassza egyenlege (%2 Ft).\r\n"
                                   "Mégis kiveszi?")
                        .arg(FormatNumber(amount, QStringLiteral("### ### ##0")),
                             FormatNumber(balance, QStringLiteral("### ### ##0"))),
                    QStringLiteral("Figyelmeztetés")))
                return false;
        }
        // Deposits post type "B" with the amount as entered, and withdrawals post type "K" with it
        // negated. A waiter of -1 records no waiter.
        PostCash(app, deposit ? QStringLiteral("B") : QStringLiteral("K"), remark, -1,
                 deposit ? amount : -amount);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    return true;
}

// Formats with a whole-number pattern without group spaces, so each amount fits the fixed column
// widths of the text list.
QString Amount(const QVariant& v, int width) {
    return RightAlign(FormatNumber(v.toDouble(), QStringLiteral("########0")), width);
}

} // namespace

ListQuery CashListQuery(const QDate& from, const QDate& to) {
    // Orders by id, which is posting order, the order in which the ledger's balances chain.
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
    // The column name is spliced into the SQL because ORDER BY cannot take a bound parameter, so
    // it is checked as an identifier first.
    RequireIdentifier(orderColumn);
    QSqlQuery q = app.db.exec(
        kSelect + QStringLiteral("ORDER BY cassa.datum, cassa.%1;").arg(orderColumn), {from, to});
    const bool narrow = app.beall.NarrowReceipt;
    QStringList list;
    AddListHeader(app, list, QStringLiteral("Kassza"));
    if (!narrow)
        list << QStringLiteral("# dátum idő   pin  nyitó  összeg    záró") << QString();
    const RowReader field(q);
    while (q.next()) {
        // Each line starts with the one-letter type, then the month.day and hour:minute of the
        // movement.
        const QString head =
            VarStr(field["cassatip"]) + QLatin1Char(' ') +
            FormatDate(DateFromStore(field["datum"]), QStringLiteral("mm.dd")) + QLatin1Char(' ') +
            FormatDate(TimeFromStore(field["ido"]), QStringLiteral("hh:nn")) + QLatin1Char(' ');
        // A narrow receipt takes two lines per movement: the waiter name padded to 9 characters,
        // then three 8-wide amounts (24 characters). The wide form fits everything on one line,
        // with a 3-character name and 7-wide amounts.
        if (narrow) {
            list << head + PadText(field["pincer_nev"], 9);
            list << Amount(field["nyito"], 8) + Amount(field["osszeg"], 8) +
                        Amount(field["zaro"], 8);
        } else {
            list << head + PadText(field["pincer_nev"], 3) + Amount(field["nyito"], 7) +
                        QLatin1Char(' ') + Amount(field["osszeg"], 7) + QLatin1Char(' ') +
                        Amount(field["zaro"], 7);
        }
    }
    AddListFooter(app, list);
    return list;
}

namespace {

BandReport CashReportLayout(const AppContext& app, const QDate& from, const QDate& to) {
    BandReport r;
    r.name = QStringLiteral("qrCassa");
    r.page = Receipt80Page();
    // Printable width. The header captions and detail fields share the x positions 0, 11, 30, 44
    // and 58, so each caption sits above its column, and the last column takes whatever remains of
    // w.
    const double w = r.page.width - r.page.marginLeft - r.page.marginRight;
    const ReportFont caption{QStringLiteral("Arial"), 7, false, true};
    const ReportFont text{QStringLiteral("Arial"), 7, false, false};
    const QString money = QStringLiteral("### ### ##0");
    const QString day = QStringLiteral("yyyy.mm.dd");

    ReportBand header;
    header.kind = ReportBand::PageHeader;
    header.height = 11;
    header.elements = {
        MakeElement(ReportElement::Label, QStringLiteral("Kassza"), QRectF(0, 0.5, 25, 5),
                    {QStringLiteral("Arial"), 10, true, false}),
        MakeElement(ReportElement::Label,
                    FormatDate(from, day) + QStringLiteral(" - ") + FormatDate(to, day),
                    QRectF(25, 1, w - 25, 4.5), text, Qt::AlignRight),
        MakeElement(ReportElement::Label, QStringLiteral("idő"), QRectF(0, 6.5, 11, 3.5), caption),
        MakeElement(ReportElement::Label, QStringLiteral("pincér"), QRectF(11, 6.5, 19, 3.5),
                    caption),
        MakeElement(ReportElement::Label, QStringLiteral("nyitó"), QRectF(30, 6.5, 13, 3.5),
                    caption, Qt::AlignRight),
        MakeElement(ReportElement::Label, QStringLiteral("összeg"), QRectF(44, 6.5, 13, 3.5),
                    caption, Qt::AlignRight),
        MakeElement(ReportElement::Label, QStringLiteral("záró"), QRectF(58, 6.5, w - 58, 3.5),
                    caption, Qt::AlignRight)};

    ReportBand group;
    group.kind = ReportBand::GroupHeader;
    // A new group header, showing the date with a rule under it, starts whenever datum changes.
    // This relies on the rows arriving sorted by date.
    group.groupField = QStringLiteral("datum");
    group.height = 5.5;
    group.elements = {MakeElement(ReportElement::Field, QStringLiteral("datum"),
                                  QRectF(0, 0.8, w, 4), {QStringLiteral("Arial"), 8, true, false}),
                      MakeElement(ReportElement::Frame, {}, QRectF(0, 5.2, w, 0))};

    ReportBand detail;
    detail.kind = ReportBand::Detail;
    detail.height = 7.6;
    // Each movement takes two lines: the time, the waiter and the three amounts, then the remark
    // under the waiter column. A rule closes the row.
    detail.elements = {
        MakeElement(ReportElement::Field, QStringLiteral("ido"), QRectF(0, 0.3, 11, 3.4), text),
        MakeElement(ReportElement::Field, QStringLiteral("pincer_nev"), QRectF(11, 0.3, 19, 3.4),
                    text),
        MakeElement(ReportElement::Field, QStringLiteral("nyito"), QRectF(30, 0.3, 13, 3.4), text,
                    Qt::AlignRight, money),
        MakeElement(ReportElement::Field, QStringLiteral("osszeg"), QRectF(44, 0.3, 13, 3.4), text,
                    Qt::AlignRight, money),
        MakeElement(ReportElement::Field, QStringLiteral("zaro"), QRectF(58, 0.3, w - 58, 3.4),
                    text, Qt::AlignRight, money),
        MakeElement(ReportElement::Field, QStringLiteral("szoveg"), QRectF(11, 3.7, w - 11, 3.4),
                    text),
        MakeElement(ReportElement::Frame, {}, QRectF(0, 7.4, w, 0))};

    ReportBand summary;
    summary.kind = ReportBand::Summary;
    summary.height = 6;
    ReportElement count = MakeElement(ReportElement::Calculated, {}, QRectF(0, 1, w, 4),
                                      {QStringLiteral("Arial"), 8, true, false});
    // Prints the number of detail rows counted in the renderer's scope.
    count.expression = [](const ReportScope& s) {
        return QStringLiteral("Összesen: %1 tétel").arg(s.count);
    };
    summary.elements = {count};
    r.bands = {header, group, detail, summary};
    AddReportFooter(r, app);
    return r;
}

} // namespace

RenderedReport CashReport(AppContext& app, const QString& orderColumn, const QDate& from,
                          const QDate& to) {
    RequireIdentifier(orderColumn);
    ListQuery q = CashListQuery(from, to);
    // Only the parameters of CashListQuery are kept. The ordering is replaced by date first, then
    // the chosen column, which the date groups need.
    q.sql = kSelect + QStringLiteral("ORDER BY cassa.datum, cassa.%1;").arg(orderColumn);
    const ListRows list = ReadList(app.db, q);
    ReportRows rows;
    for (int i = 0; i < list.size(); ++i) {
        QVariantMap m;
        for (int c = 0; c < list.fields.size(); ++c)
            m[list.fields[c]] = list.rows[i][c];
        // The stored date and time are converted, so the grouping and the fields work on date and
        // time values rather than the stored form.
        m[QStringLiteral("datum")] = DateFromStore(m.value(QStringLiteral("datum")));
        m[QStringLiteral("ido")] = TimeFromStore(m.value(QStringLiteral("ido")));
        rows.push_back(m);
    }
    return RenderReport(CashReportLayout(app, from, to), rows, app.clock.now());
}

void PrintCashReport(AppContext& app, const QString& orderColumn, const QDate& from,
                     const QDate& to) {
    try {
        // The setting selects the banded report; otherwise the text list goes to the printer.
        // Database errors from either path are shown in a box and do not reach the caller.
        if (app.beall.csiliviliblokk) {
            PrintReport(app, CashReport(app, orderColumn, from, to), 1, ReportKind::List);
            return;
        }
        PrintText(app, CashReportText(app, orderColumn, from, to), 1, true);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
}
