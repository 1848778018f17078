/*
 * Writes order summaries (normal, correction, cancel) and day closes into the ntakuzenet table,
 * and loads its rows back as NtakMessage values. Each Write function first checks whether the
 * settings report the business day and returns 0 when they do not. Normal and correction summaries
 * are built from an NtakBill that ReadNtakBill assembles from live order lines and tenders.
 * Correction and cancel need the standing summary, the latest order message for the same day,
 * shift and bill, whose id they reference. Enqueue inserts each row as waiting, or as blocked when
 * the builder reported problems.
 */
#include "service/NtakOutbox.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/NtakCodes.h"
#include "core/NtakSettings.h"
#include "core/RowReader.h"
#include "masterdata/NtakMapping.h"
#include "service/NtakSummary.h"

#include <QJsonDocument>
#include <QUuid>
#include <cmath>

namespace {

// The wall-clock moment of a line recorded at `time` on a bill paid at
// paidAt: the latest such moment not after the payment (a line ordered
// before midnight and paid after it belongs to the day before).
QDateTime OrderedAt(const QVariant& time, const QDateTime& paidAt) {
    // Only an "HH:mm:ss" time, after trimming, is accepted; anything else falls back to the
    // payment moment.
    const QTime t = QTime::fromString(time.toString().trimmed(), QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        return paidAt;
    // For example, a bill paid at 00:20 on day D with a line recorded at 23:50 first gives D
    // 23:50, which is after the payment, so the line is moved to the day before at 23:50.
    QDateTime at(paidAt.date(), t);
    if (at > paidAt)
        at = at.addDays(-1);
    return at;
}

// A message with no problems is stored as waiting. Otherwise it is stored as blocked, with its
// problems joined by "\r\n" into hiba, which stays NULL when there are none. The body is stored as
// compact JSON, attempts start at 0, and the creation stamp comes from the clock.
void Enqueue(AppContext& app, const QString& kind, const QString& id, const QDate& day, int shift,
             int billNo, const QJsonObject& body, const QStringList& problems) {
    app.db.exec(
        QStringLiteral("INSERT INTO ntakuzenet (fajta, azonosito, targynap, muszak, rendeles, "
                       "letrehozva, allapot, tartalom, hiba, kiserlet) VALUES (?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, 0);"),
        {kind, id, day.toString(Qt::ISODate), shift, billNo, NtakStamp(app.clock.now()),
         QString::fromLatin1(problems.isEmpty() ? kNtakWaiting : kNtakBlocked),
         QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)),
         problems.isEmpty() ? QVariant() : QVariant(problems.join(QStringLiteral("\r\n")))});
}

// Take-away only when kiszallitas is "I" after trimming; an unknown table reads as empty and so
// counts as eaten in.
bool TakeAway(Database& db, int table) {
    return db.value(QStringLiteral("SELECT kiszallitas FROM asztal WHERE asztal = ?;"), {table})
               .toString()
               .trimmed() == QLatin1String("I");
}

// The bill as its summary reports it: the live lines (liveKeys) with their
// items' mappings and VAT rates, the tenders now standing for it; a fresh id.
NtakBill ReadNtakBill(AppContext& app, const TenderBill& tb, const QList<int>& liveKeys,
                      const QDateTime& paidAt) {
    NtakBill bill;
    // A fresh UUID on every call, so each summary written for the same bill gets its own id.
    bill.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    bill.businessDay = tb.day;
    bill.paidAt = paidAt;
    bill.eatenIn = !TakeAway(app.db, tb.table);

    QList<int> items;
    // One query per line key; a key with no row, or a deleted one (torolve other than 'N'), is
    // skipped.
    for (int key : liveKeys) {
        QSqlQuery q = app.db.exec(
            QStringLiteral("SELECT r.cikkazon, r.db, r.ar, r.rogzitve, c.cikkszam_nev, "
                           "c.afakulcs, c.vankedv FROM rendelma r LEFT OUTER JOIN cikkszam c ON "
                           "(c.cikkazon = r.cikkazon) WHERE r.rendelesazon = ? AND r.torolve = "
                           "'N';"),
            {key});
        if (!q.next())
            continue;
        const RowReader f(q);
        NtakBillLine line;
        const int item = f["cikkazon"].toInt();
        // Discount and service-charge lines are recognised by the item keys in the settings; the
        // item != 0 test keeps a setting of 0 from matching item 0.
        line.kind = item == app.beall.kedvsor && item != 0    ? NtakLineKind::Discount
                    : item == app.beall.szervsor && item != 0 ? NtakLineKind::ServiceCharge
                                                              : NtakLineKind::Item;
        line.name = f["cikkszam_nev"].toString().trimmed();
        // A NULL rate, as when the left join finds no item, falls back to the default VAT rate in
        // the settings.
        line.vatRate = f["afakulcs"].isNull() ? app.beall.defafakulcs : f["afakulcs"].toDouble();
        // A line is discountable unless vankedv is "N", so a line with no matching item counts as
        // discountable.
        line.discountable = f["vankedv"].toString().trimmed() != QLatin1String("N");
        // Rounds half away from zero: 149.5 becomes 150.
        line.unitPrice = std::llround(f["ar"].toDouble());
        line.count = f["db"].toInt();
        line.orderedAt = OrderedAt(f["rogzitve"], bill.paidAt);
        bill.lines.push_back(line);
        items << item;
    }
    // Returns with no mappings or tenders; every caller drops a bill with no lines.
    if (bill.lines.empty())
        return bill;
    const QHash<int, NtakMapping> mappings = ItemNtakMappings(app.db, items);
    // items runs parallel to bill.lines by index. An item with no mapping of its own gets
    // EffectiveNtakMapping({}, {}).
    for (size_t i = 0; i < bill.lines.size(); ++i)
        bill.lines[i].mapping = mappings.value(items[qsizetype(i)], EffectiveNtakMapping({}, {}));

    // Tenders are looked up by the bill's day, shift and number, with only their whole amounts
    // kept.
    for (const BillTender& t : LoadBillTenders(app.db, tb.day, tb.shift, tb.billNo))
        bill.tenders.push_back({t.kind, t.amount.whole()});
    return bill;
}

int EnqueueOrder(AppContext& app, const TenderBill& tb, const QString& id,
                 const QJsonObject& summary, const QStringList& problems) {
    Enqueue(app, QString::fromLatin1(kNtakOrderMessage), id, tb.day, tb.shift, tb.billNo, summary,
            problems);
    // Returns the largest key in the table, taken as the key of the row Enqueue just wrote.
    return app.db.value(QStringLiteral("SELECT MAX(uzenet) FROM ntakuzenet;")).toInt();
}

// The summary that stands for a settled bill: the last NORMAL or HELYESBITO
// written for it. None when the bill was never reported (settled before the
// supply was on) or its last summary cancelled it.
struct StandingSummary {
    QString id;
    QDateTime paidAt; // its rendelesVege, as the restaurant's wall-clock time
};

std::optional<StandingSummary> StandingSummaryOf(Database& db, const TenderBill& tb) {
    // The latest order message for the same day, shift and bill, by key. No row reads as an empty
    // body and gives no standing summary.
    const QString body =
        db.value(QStringLiteral("SELECT tartalom FROM ntakuzenet WHERE uzenet = (SELECT "
                                "MAX(uzenet) FROM ntakuzenet WHERE fajta = ? AND targynap = ? "
                                "AND muszak = ? AND rendeles = ?);"),
                 {QString::fromLatin1(kNtakOrderMessage), tb.day.toString(Qt::ISODate), tb.shift,
                  tb.billNo})
            .toString();
    if (body.isEmpty())
        return std::nullopt;
    const QJsonObject s = QJsonDocument::fromJson(body.toUtf8()).object();
    if (s[QLatin1String(ntak::kClass)].toString() == QLatin1String(ntak::kCancel))
        return std::nullopt;
    const QDateTime end =
        QDateTime::fromString(s[QLatin1String(ntak::kOrderEnd)].toString(), Qt::ISODate);
    // The end time is rebuilt from its date and time alone, dropping any zone or offset, so it
    // works as local wall-clock time. An unparsable end gives an invalid QDateTime.
    return StandingSummary{s[QLatin1String(ntak::kOrderId)].toString(),
                           end.isValid() ? QDateTime(end.date(), end.time()) : QDateTime()};
}

} // namespace

// Returns the new message's key, or 0 when the day is not reported, no keys are given, or no live
// line remains. The payment moment is now.
int WriteOrderSummary(AppContext& app, const TenderBill& tb, const QList<int>& liveKeys) {
    const NtakSettings settings = ReadNtakSettings(app.db);
    if (!settings.reports(tb.day) || liveKeys.isEmpty())
        return 0;
    const NtakBill bill = ReadNtakBill(app, tb, liveKeys, app.clock.now());
    if (bill.lines.empty())
        return 0;
    const NtakSummaryResult r =
        BuildNormalSummary(bill, {settings.zeroIsExempt, settings.creditCode});
    return EnqueueOrder(app, tb, bill.id, r.summary, r.problems);
}

// Without a standing summary (bill never reported, or last summary a cancel) nothing is written.
// The standing paid-at time is reused when valid, so the lines' ordering times are placed as in
// the summary being corrected.
int WriteCorrectionSummary(AppContext& app, const TenderBill& tb, const QList<int>& liveKeys) {
    const NtakSettings settings = ReadNtakSettings(app.db);
    if (!settings.reports(tb.day) || liveKeys.isEmpty())
        return 0;
    const std::optional<StandingSummary> standing = StandingSummaryOf(app.db, tb);
    if (!standing)
        return 0;
    const NtakBill bill = ReadNtakBill(
        app, tb, liveKeys, standing->paidAt.isValid() ? standing->paidAt : app.clock.now());
    if (bill.lines.empty())
        return 0;
    const NtakSummaryResult r =
        BuildCorrectionSummary(bill, standing->id, {settings.zeroIsExempt, settings.creditCode});
    return EnqueueOrder(app, tb, bill.id, r.summary, r.problems);
}

// A cancel carries no lines or tenders, only a fresh id, the day and the eat-in flag. It is
// enqueued with no problems, so it is always stored as waiting.
int WriteCancelSummary(AppContext& app, const TenderBill& tb) {
    if (!ReadNtakSettings(app.db).reports(tb.day))
        return 0;
    const std::optional<StandingSummary> standing = StandingSummaryOf(app.db, tb);
    if (!standing)
        return 0;
    NtakBill bill;
    bill.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    bill.businessDay = tb.day;
    bill.eatenIn = !TakeAway(app.db, tb.table);
    return EnqueueOrder(app, tb, bill.id, BuildCancelSummary(bill, standing->id), {});
}

// Returns how many day-close rows were written: the gap days plus the day itself. It returns 0
// when the day is not reported or already has a day close.
int WriteDayClose(AppContext& app, const QDate& day) {
    const NtakSettings settings = ReadNtakSettings(app.db);
    if (!settings.reports(day))
        return 0;
    const QString kind = QString::fromLatin1(kNtakDayMessage);
    auto reported = [&](const QDate& d) {
        return app.db
                   .value(QStringLiteral("SELECT COUNT(*) FROM ntakuzenet WHERE fajta = ? AND "
                                         "targynap = ?;"),
                          {kind, d.toString(Qt::ISODate)})
                   .toInt() > 0;
    };
    if (reported(day))
        return 0;
    int written = 0;
    // The days the restaurant did not open since the last one reported.
    const QDate last = QDate::fromString(
        app.db
            .value(QStringLiteral("SELECT MAX(targynap) FROM ntakuzenet WHERE fajta = ?;"), {kind})
            .toString(),
        Qt::ISODate);
    // Filling starts the day after the last day-close message, or at settings.since when there is
    // none, and never before since. For example, with the last close on Monday and day Thursday,
    // Tuesday and Wednesday are written as closed days, 3 rows in all.
    QDate gap = last.isValid() ? last.addDays(1) : settings.since;
    if (settings.since.isValid() && gap < settings.since)
        gap = settings.since;
    // When there is no earlier day close and since is invalid, gap is invalid and no gap day is
    // written.
    for (; gap.isValid() && gap < day; gap = gap.addDays(1)) {
        NtakDay closed;
        closed.day = gap;
        // A gap day keeps NtakDay's defaults apart from its date. Its id is the ISO date, and its
        // shift and bill are 0.
        Enqueue(app, kind, gap.toString(Qt::ISODate), gap, 0, 0, BuildDayClose(closed), {});
        ++written;
    }

    const QString iso = day.toString(Qt::ISODate);
    NtakDay d;
    d.day = day;
    d.closed = app.clock.now();
    // Sales are any payment row on the day. The tips sum is NULL when there are no rows, which
    // reads as 0.
    d.hadSales =
        app.db.value(QStringLiteral("SELECT COUNT(*) FROM fizetes WHERE datum = ?;"), {iso})
            .toInt() > 0;
    d.tips = std::llround(
        app.db.value(QStringLiteral("SELECT SUM(borravalo) FROM fizetes WHERE datum = ?;"), {iso})
            .toDouble());
    // The earliest recorded time among the day's order lines and orders, taken over both tables
    // with UNION ALL.
    const QString first =
        app.db
            .value(QStringLiteral("SELECT MIN(t) AS t FROM (SELECT MIN(rogzitve) AS t FROM "
                                  "rendelma WHERE datum = ? UNION ALL SELECT MIN(rogzitve) AS t "
                                  "FROM rendeles WHERE datum = ?) x;"),
                   {iso, iso})
            .toString()
            .trimmed();
    const QTime opened = QTime::fromString(first, QStringLiteral("HH:mm:ss"));
    // Without a valid first time, the day counts as opened at the close time. An opening later
    // than the close is clamped to the close.
    d.opened = opened.isValid() ? QDateTime(day, opened) : d.closed;
    if (d.opened > d.closed)
        d.opened = d.closed;
    Enqueue(app, kind, iso, day, 0, 0, BuildDayClose(d), {});
    return written + 1;
}

// A fixed-width local stamp without a zone, so string order matches time order where stamps are
// compared in SQL.
QString NtakStamp(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

namespace {

// where is appended as raw text with its own leading space, and params are bound to its
// placeholders. Rows come in key order.
std::vector<NtakMessage> LoadMessagesWhere(Database& db, const QString& where,
                                           const QVariantList& params) {
    std::vector<NtakMessage> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT uzenet, fajta, azonosito, targynap, muszak, "
                                         "rendeles, allapot, tartalom, hiba, letrehozva, "
                                         "feldolgozas, kiserlet, kovetkezo, valasz FROM "
                                         "ntakuzenet") +
                              where + QStringLiteral(" ORDER BY uzenet;"),
                          params);
    const RowReader f(q);
    while (q.next()) {
        NtakMessage m;
        m.key = f["uzenet"].toInt();
        m.kind = f["fajta"].toString().trimmed();
        m.id = f["azonosito"].toString().trimmed();
        m.businessDay = QDate::fromString(f["targynap"].toString(), Qt::ISODate);
        m.shift = f["muszak"].toInt();
        m.billNo = f["rendeles"].toInt();
        m.state = f["allapot"].toString().trimmed();
        // An unparsable body gives an empty object. Text columns are trimmed, except problems and
        // answer, which are kept as stored.
        m.body = QJsonDocument::fromJson(f["tartalom"].toString().toUtf8()).object();
        m.problems = f["hiba"].toString();
        m.created = f["letrehozva"].toString().trimmed();
        m.processingId = f["feldolgozas"].toString().trimmed();
        m.attempts = f["kiserlet"].toInt();
        m.nextAttempt = f["kovetkezo"].toString().trimmed();
        m.answer = f["valasz"].toString();
        out.push_back(std::move(m));
    }
    return out;
}

} // namespace

std::vector<NtakMessage> LoadNtakMessages(Database& db, const QString& state) {
    // An empty state means no filter: every message is loaded.
    if (state.isEmpty())
        return LoadMessagesWhere(db, {}, {});
    return LoadMessagesWhere(db, QStringLiteral(" WHERE allapot = ?"), {state});
}

std::optional<NtakMessage> LoadNtakMessage(Database& db, int key) {
    std::vector<NtakMessage> found =
        LoadMessagesWhere(db, QStringLiteral(" WHERE uzenet = ?"), {key});
    // Keys are matched with =, so a key with no row gives nullopt and any match is returned as the
    // first row.
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}
