/*
 * Books two corrections of a settled bill of the open day, re-planning its payment and cancelling
 * it, each inside one unit of work that commits everything or, on any DbError, nothing. Both
 * booking functions first run the same refusal checks, which need no database read. They then read
 * the bill's live settled lines and standing tenders, and refuse a bill on credit or to a room, or
 * one whose total changed since it was shown. Next they log a fizetesjavitas row and give each
 * standing tender a counter-row keyed to that row, and only then book the new state. The Ask entry
 * points drive the dialogs: a bill is chosen, then the payment or the lines' fate and a reason are
 * gathered, the booking function is called and any refusal is shown.
 */
#include "service/BillCorrection.h"

#include "cash/CashLedger.h"
#include "cash/PaymentMethods.h"
#include "cash/Tenders.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/RowReader.h"
#include "core/Schema.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "core/Values.h"
#include "print/GuestBill.h"
#include "service/KitchenFlow.h"
#include "service/NtakOutbox.h"
#include "service/Settlement.h"
#include "service/TenderSettlement.h"
#include "stock/Consumption.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace {

// The bill as the unit of work reads it.
struct SettledLines {
    // Overwritten by each line read, so it holds the last line's table; tableName and way are
    // filled the same way.
    int table = 0;
    QString tableName;
    QList<int> live;  // the keys of its lines that are not deleted
    QJsonArray lines; // those lines as they were: key, item, quantity, price
    QString way;      // the lines' way of paying (fizmod)
    // The sum of quantity times price over the live lines, converted to Forint once after the
    // loop.
    Forint total;
};

// Takes only lines of this bill number that are paid ('I') and not deleted, on the ref's day and
// shift, in key order. An empty live list means there is no such settled bill, or it was already
// cancelled, and CheckedBill turns that into a refusal.
SettledLines ReadSettledLines(Database& db, const SettledBillRef& ref) {
    SettledLines out;
    double total = 0;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT r.rendelesazon, r.asztal, r.cikkazon, r.db, r.ar, r.fizmod, "
                               "a.asztal_nev FROM rendelma r LEFT OUTER JOIN asztal a ON "
                               "(a.asztal = r.asztal) WHERE r.rendeles = ? AND r.fizetve = 'I' AND "
                               "r.torolve = 'N' AND r.datum = ? AND r.muszak = ? "
                               "ORDER BY r.rendelesazon;"),
                {ref.billNo, ref.day, ref.shift});
    const RowReader field(q);
    while (q.next()) {
        out.live << VarInt(field["rendelesazon"]);
        out.table = VarInt(field["asztal"]);
        out.tableName = VarStr(field["asztal_nev"]).trimmed();
        out.way = VarStr(field["fizmod"]).trimmed();
        // Quantity and price are summed as doubles and only the final total is converted. For
        // example, 2 × 450 plus 1.5 × 300 gives 1350 before Forint::Of.
        const double db = field["db"].toDouble();
        const double ar = field["ar"].toDouble();
        total += db * ar;
        // This JSON snapshot is what CancelSettledBill stores in the log row's tetelek column.
        out.lines.append(QJsonObject{{QStringLiteral("rendelesazon"), out.live.back()},
                                     {QStringLiteral("cikkazon"), VarInt(field["cikkazon"])},
                                     {QStringLiteral("db"), db},
                                     {QStringLiteral("ar"), ar}});
    }
    out.total = Forint::Of(total);
    return out;
}

// Why the correction cannot start; empty when it can.
QString Refusal(const AppContext& app, const SettledBillRef& ref, const QString& reason) {
    // The checks run in this order, so the first one that fails is the one reported. Both booking
    // functions run them before opening the unit of work.
    if (!HasRight(app.jog, Right::BillCorrection))
        return RefusalText(Right::BillCorrection);
    if (!app.state.HasOpenDay() || app.state.DayClosed)
        return QStringLiteral("Nincs nyitott nap: csak a nyitott nap számlái javíthatók.");
    // A bill of another day is refused even while a day is open.
    if (ref.day != app.state.BusinessDate)
        return QStringLiteral("Csak a nyitott nap számlái javíthatók.");
    if (reason.trimmed().isEmpty())
        return QStringLiteral("Adja meg az okát.");
    return {};
}

// The settled bill read inside the unit of work, checked: throws DbError
// with the refusal.
SettledLines CheckedBill(AppContext& app, const SettledBillRef& ref,
                         const std::optional<Forint>& expectedTotal) {
    // Runs inside the caller's unit of work, so the bill checked here is the one the later writes
    // act on.
    SettledLines bill = ReadSettledLines(app.db, ref);
    if (bill.live.isEmpty())
        throw DbError(QStringLiteral("A(z) %1. számla nem a nyitott nap kifizetett számlája "
                                     "(vagy már sztornózták).")
                          .arg(ref.billNo));
    if (bill.way == QLatin1String("H") || bill.way == QLatin1String("S"))
        throw DbError(QStringLiteral("Hitelre vagy szobára fizetett számla itt nem javítható és "
                                     "nem sztornózható."));
    // Checked only when the caller passes the total it showed. A bill re-totalled in between, by
    // any amount, is refused.
    if (expectedTotal && *expectedTotal != bill.total)
        throw DbError(QStringLiteral("A(z) %1. számla időközben megváltozott (most %2 Ft).")
                          .arg(ref.billNo)
                          .arg(bill.total.text()));
    return bill;
}

std::vector<StandingTender> CheckedTenders(Database& db, const SettledBillRef& ref,
                                           const SettledLines& bill) {
    // A bill with a nonzero total must have standing tenders to counter. A zero-total bill may
    // have none, and then nothing is countered.
    std::vector<StandingTender> tenders = LoadStandingTenders(db, ref.day, ref.shift, ref.billNo);
    if (tenders.empty() && !bill.total.isZero())
        throw DbError(QStringLiteral("A(z) %1. számla fizetési módjai nincsenek rögzítve, így "
                                     "itt nem javítható.")
                          .arg(ref.billNo));
    return tenders;
}

// The reason is trimmed and cut to the width of the ok column. The new row's key is read back as
// the largest javitas, the row just inserted under the caller's unit of work.
int LogCorrection(AppContext& app, const QString& kind, const SettledBillRef& ref,
                  const SettledLines& bill, const QString& reason, const QVariant& lineFate,
                  const QVariant& lines) {
    // The time stamp comes from app.clock, written in ISO format.
    app.db.exec(
        QStringLiteral("INSERT INTO fizetesjavitas (fajta, datum, muszak, rendeles, "
                       "asztal, osszeg, felhasznalo, ido, ok, sorok, tetelek) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"),
        {kind, ref.day, ref.shift, ref.billNo, bill.table, bill.total.toDouble(),
         app.jog.felhasznalo, app.clock.now().toString(Qt::ISODate),
         reason.trimmed().left(ColumnWidth(QStringLiteral("fizetesjavitas"), QStringLiteral("ok"))),
         lineFate, lines});
    return app.db.value(QStringLiteral("SELECT MAX(javitas) FROM fizetesjavitas;")).toInt();
}

// The waiter the tenders were booked for (the cash book's postings go to
// them); -1 when none.
int TenderWaiter(const std::vector<StandingTender>& tenders) {
    // Only the first tender's waiter is taken; the other tenders are not consulted.
    return tenders.empty() ? -1 : tenders.front().waiter;
}

// Packs the bill's identity and table with the waiter for the tender and summary writers.
TenderBill BillOf(const SettledBillRef& ref, const SettledLines& bill, int waiter) {
    return {ref.day, ref.shift, ref.billNo, bill.table, waiter};
}

// A string-typed QVariant with no value given, bound to the sorok and tetelek columns of a payment
// correction's log row.
const QVariant kNoText = QVariant(QMetaType(QMetaType::QString));

} // namespace

BillCorrectionResult CorrectBillPayment(AppContext& app, const PaymentCorrectionRequest& request) {
    BillCorrectionResult result;
    // A refusal found here returns with ok false before any database work.
    result.message = Refusal(app, request.bill, request.reason);
    if (!result.message.isEmpty())
        return result;
    const SettledBillRef& ref = request.bill;
    try {
        UnitOfWork uow(app.db);
        const SettledLines bill = CheckedBill(app, ref, request.expectedTotal);
        const std::vector<StandingTender> before = CheckedTenders(app.db, ref, bill);
        // The plan is made against the total read inside the unit of work, not the one shown,
        // using the methods loaded with true and the day's rate (Szorzo).
        result.plan = PlanPayment(bill.total, LoadPaymentMethods(app.db, true), request.payment,
                                  app.beall.Szorzo);
        if (!result.plan.ok())
            throw DbError(result.plan.refusal);
        // The log row is written first so that its key can tag every counter-row and new tender
        // row.
        result.correction =
            LogCorrection(app, QStringLiteral("J"), ref, bill, request.reason, kNoText, kNoText);
        const int waiter = TenderWaiter(before);
        const TenderBill tenderBill = BillOf(ref, bill, waiter);
        // was is what the drawer methods had taken, as CounterTenders returns it; now is what the
        // new plan puts in the drawer.
        const Forint was = CounterTenders(app, before, tenderBill, result.correction);
        InsertTenderRows(app, result.plan, tenderBill, result.correction);
        WriteCorrectionSummary(app, tenderBill, bill.live);
        const Forint now = result.plan.drawerAmount();
        // The cash book moves only when the drawer sum changes. A 5000 Ft bill moved from card to
        // cash gives was 0 and now 5000, so there is one posting of +5000. Moving it from cash to
        // card gives one posting of −5000. Equal sums post nothing.
        if (was != now) {
            const QString remark = QStringLiteral("Fizetés javítása: %1. számla").arg(ref.billNo);
            if (!was.isZero())
                PostCash(app, QStringLiteral("F"), remark, waiter, (-was).toDouble());
            if (!now.isZero())
                PostCash(app, QStringLiteral("F"), remark, waiter, now.toDouble());
        }
        // The lines' fizmod is rewritten last, from the plan's way of paying.
        app.db.run(QStringLiteral("UPDATE rendelma SET fizmod = ? WHERE rendeles = ? AND "
                                  "fizetve = 'I' AND datum = ? AND muszak = ?;"),
                   {LineWayOf(result.plan), ref.billNo, ref.day, ref.shift});
        uow.commit();
    } catch (const DbError& e) {
        // Any DbError from the checks, the plan or a write lands here before the commit. The
        // result is reset, dropping the plan and correction key filled so far.
        result = {};
        result.message =
            QStringLiteral("A fizetés javítása nem sikerült, semmi sem változott.\r\n") +
            e.message();
        return result;
    }
    // ok is set only after the commit has run.
    result.ok = true;
    return result;
}

BillCorrectionResult CancelSettledBill(AppContext& app, const BillCancelRequest& request) {
    BillCorrectionResult result;
    result.message = Refusal(app, request.bill, request.reason);
    if (!result.message.isEmpty())
        return result;
    const SettledBillRef& ref = request.bill;
    // These are filled inside the unit of work but used after it, for the storno print.
    BillLines printed;
    std::vector<BillTender> takenBack;
    try {
        UnitOfWork uow(app.db);
        const SettledLines bill = CheckedBill(app, ref, request.expectedTotal);
        const std::vector<StandingTender> before = CheckedTenders(app.db, ref, bill);
        // Read before the lines are voided, so the print shows the bill as it was.
        printed = LoadBillLinesByNumber(app.db, ref.billNo);
        takenBack = LoadBillTenders(app.db, ref.day, ref.shift, ref.billNo);
        const bool back = request.lines == CancelledLines::BackOnTable;
        // The log row records 'A' when the lines go back on the table and 'T' when they are only
        // voided, together with the JSON of the lines as they were.
        result.correction = LogCorrection(
            app, QStringLiteral("S"), ref, bill, request.reason,
            back ? QStringLiteral("A") : QStringLiteral("T"),
            QString::fromUtf8(QJsonDocument(bill.lines).toJson(QJsonDocument::Compact)));
        const int waiter = TenderWaiter(before);
        const Forint drawer =
            CounterTenders(app, before, BillOf(ref, bill, waiter), result.correction);
        WriteCancelSummary(app, BillOf(ref, bill, waiter));
        // Only what the drawer methods had taken is posted back, as a negative amount.
        if (!drawer.isZero())
            PostCash(app, QStringLiteral("F"),
                     QStringLiteral("Számla sztornó: %1. számla").arg(ref.billNo), waiter,
                     (-drawer).toDouble());
        // The stock is returned by the keys of the live lines read at the start.
        ReturnBillStock(app.db, bill.live);
        // The bill keeps its lines, voided, and so its number: the lines
        // that go back to the table are copies, open and already sent to
        // the kitchen.
        if (back) {
            // The copies keep the table, waiter, item, quantity, price and kitchen marks. They get
            // bill number 0 and are unpaid and not deleted, so they show again as the table's open
            // lines. They are inserted before the originals are voided because this SELECT picks
            // only the paid lines that are not deleted.
            app.db.run(
                QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                               "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, "
                               "megjegyzes, knyom, rogzitve) SELECT datum, muszak, asztal, "
                               "pincer, 0, cikkazon, db, ar, 'N', nyomtatva, 'N', storno, "
                               "megjegyzes, knyom, rogzitve FROM rendelma WHERE rendeles = ? AND "
                               "fizetve = 'I' AND torolve = 'N' AND datum = ? AND muszak = ? "
                               "ORDER BY rendelesazon;"),
                {ref.billNo, ref.day, ref.shift});
            // The table is marked occupied again because it now holds open lines.
            app.db.run(QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = ?;"),
                       {bill.table});
        }
        app.db.run(QStringLiteral("UPDATE rendelma SET torolve = 'I' WHERE rendeles = ? AND "
                                  "fizetve = 'I' AND torolve = 'N' AND datum = ? AND "
                                  "muszak = ?;"),
                   {ref.billNo, ref.day, ref.shift});
        LogChange(app.db, QStringLiteral("fizetes"), bill.table);
        uow.commit();
    } catch (const DbError& e) {
        result = {};
        result.message =
            QStringLiteral("A számla sztornója nem sikerült, semmi sem változott.\r\n") +
            e.message();
        return result;
    }
    // ok is set before printing, so a printing failure only leaves printed false; the cancel stays
    // booked.
    result.ok = true;
    // The storno bill: every amount taken back.
    for (BillTender& t : takenBack) {
        t.amount = -t.amount;
        t.tip = -t.tip;
        if (t.euros)
            t.euros = -*t.euros;
    }
    std::vector<BillPaymentLine> payment = PaymentLinesOf(takenBack);
    // When PaymentLinesOf yields nothing for a non-empty set of tenders, the first tender's name
    // and negated amount stand as the only payment line.
    if (payment.empty() && !takenBack.empty())
        payment.push_back({takenBack.front().name, takenBack.front().amount});
    const QString about =
        QStringLiteral("Eredeti számla: %1.\nOk: %2").arg(ref.billNo).arg(request.reason.trimmed());
    // The bill lines are negated and printed in storno mode with the original number and the
    // reason. printed is true only when the result is PrintResult::Printed.
    result.printed = PrintGuestBill(app, NegatedBill(printed), printed.tableName, ref.billNo,
                                    BillMode::Storno, about, payment) == PrintResult::Printed;
    return result;
}

namespace {

// A settled bill of the open day chosen from the last ones, not on credit
// or to a room; false when there is none or nothing was chosen.
bool ChooseSettledBill(AppContext& app, const QString& caption, SettledBill& chosen) {
    // Only the last 50 settled bills are offered, and of those only the ones whose mode is
    // BillMode::Cash.
    constexpr int kListed = 50;
    if (!CheckRight(app, Right::BillCorrection))
        return false;
    // Repeats the open-day check of Refusal so that the dialog stops before a list is shown.
    if (!app.state.HasOpenDay() || app.state.DayClosed) {
        app.ui.ErrorBox(QStringLiteral("Nincs nyitott nap: csak a nyitott nap számlái "
                                       "javíthatók."));
        return false;
    }
    std::vector<SettledBill> bills;
    try {
        for (const SettledBill& b : LastSettledBills(app.db, kListed))
            if (b.mode == BillMode::Cash)
                bills.push_back(b);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    if (bills.empty()) {
        app.ui.InfoBox(QStringLiteral("A nyitott napnak nincs javítható számlája."));
        return false;
    }
    QStringList items;
    for (const SettledBill& b : bills)
        items << QStringLiteral("%1. számla – %2 – %3")
                     .arg(b.billNo)
                     .arg(b.tableName, FormatForint(b.total));
    // An index outside the list, including a negative one from a dismissed list, means nothing was
    // chosen.
    const int index = app.ui.ChooseFromList(0, items, caption);
    if (index < 0 || index >= int(bills.size()))
        return false;
    chosen = bills[size_t(index)];
    return true;
}

// Loops until the answer is not blank or the dialog is dismissed. A blank answer shows an error
// and asks again.
bool AskReason(AppContext& app, const QString& caption, QString& reason) {
    for (;;) {
        if (!app.ui.AskText(caption, QStringLiteral("Adja meg az okát:"), reason))
            return false;
        if (!reason.trimmed().isEmpty())
            return true;
        app.ui.ErrorBox(QStringLiteral("Adja meg az okát."));
    }
}

SettledBillRef RefOf(const SettledBill& b) {
    return {b.day, b.shift, b.billNo};
}

} // namespace

void AskCorrectBillPayment(AppContext& app) {
    const QString caption = QStringLiteral("Fizetés javítása");
    SettledBill chosen;
    if (!ChooseSettledBill(app, caption, chosen))
        return;
    PaymentCorrectionRequest request;
    request.bill = RefOf(chosen);
    // The total shown in the list becomes expectedTotal, so a bill changed while the dialogs were
    // open is refused inside the unit of work.
    request.expectedTotal = Forint::Of(chosen.total);
    PaymentQuestion question;
    question.tableName = chosen.tableName;
    question.due = *request.expectedTotal;
    std::vector<PaymentMethod> methods;
    try {
        // These methods only feed the dialog; CorrectBillPayment loads them again inside its unit
        // of work.
        methods = LoadPaymentMethods(app.db, true);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return;
    }
    // Dismissing the payment window or the reason returns with nothing booked.
    if (!AskPlannablePayment(app, question, methods, request.payment) ||
        !AskReason(app, caption, request.reason))
        return;
    const BillCorrectionResult r = CorrectBillPayment(app, request);
    if (!r.ok) {
        app.ui.ErrorBox(r.message);
        return;
    }
    app.ui.InfoBox(QStringLiteral("A(z) %1. számla fizetése javítva.").arg(chosen.billNo));
}

void AskCancelSettledBill(AppContext& app) {
    const QString caption = QStringLiteral("Számla sztornó");
    SettledBill chosen;
    if (!ChooseSettledBill(app, caption, chosen))
        return;
    BillCancelRequest request;
    request.bill = RefOf(chosen);
    request.expectedTotal = Forint::Of(chosen.total);
    // Index 0 puts the lines back on the table, index 1 voids them, and a negative index means the
    // list was dismissed.
    const int fate = app.ui.ChooseFromList(
        0,
        QStringList{QStringLiteral("A tételek visszakerülnek az asztalra (újra fizethetők)"),
                    QStringLiteral("A tételek törlődnek")},
        QStringLiteral("A sztornózott számla tételei"));
    if (fate < 0)
        return;
    request.lines = fate == 0 ? CancelledLines::BackOnTable : CancelledLines::Voided;
    if (!AskReason(app, caption, request.reason))
        return;
    // The confirmation defaults to No, so a stray Enter books nothing.
    if (!app.ui.ConfirmBoxDefaultNo(QStringLiteral("Valóban sztornózza a(z) %1. számlát (%2)?")
                                        .arg(chosen.billNo)
                                        .arg(FormatForint(chosen.total)),
                                    caption))
        return;
    const BillCorrectionResult r = CancelSettledBill(app, request);
    if (!r.ok)
        app.ui.ErrorBox(r.message);
}
