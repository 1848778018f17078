/*
 * Sums the paid bills of a date range, and optionally a shift, by waiter and payment method.
 * TenderSumsByWaiter feeds a Gatherer from the fizetes tender rows first. It then adds bills
 * settled before tenders existed, taken either from their order lines (AddOldLines) or from the
 * day summaries, and these go through addOld as cash, credit or room. The Gatherer's map keeps
 * each waiter and method once and gives the waiter-then-method order. TenderSumsAll merges those
 * rows over the waiters, and SumsOfWaiter, OnlyCash and MethodLines turn the results into list
 * lines.
 */
#include "reports/TenderSums.h"

#include "core/Database.h"
#include "core/DaySummary.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/Values.h"
#include "reports/ReportData.h"

#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <tuple>

namespace {

// Credit, room and the rounding come after the methods of the list.
int KindOrder(PaymentKind kind) {
    // The second part of the Gatherer key and the main key of TenderSumsAll's sort: every kind not
    // named here gets 0, so ordinary methods sort by their id before credit (1), room (2) and
    // rounding (3).
    switch (kind) {
    case PaymentKind::Credit:
        return 1;
    case PaymentKind::Room:
        return 2;
    case PaymentKind::Rounding:
        return 3;
    default:
        return 0;
    }
}

// The name used for an entry when the row brings none, e.g. a credit or room entry added with
// method 0.
QString KindLabel(PaymentKind kind) {
    switch (kind) {
    case PaymentKind::Credit:
        return QStringLiteral("hitel");
    case PaymentKind::Room:
        return QStringLiteral("szobára");
    case PaymentKind::Rounding:
        return QStringLiteral("kerekítés");
    default:
        return PaymentKindName(kind);
    }
}

// The sums by waiter and method being gathered.
class Gatherer {
public:
    // Only the first row is used, ordered by aktiv descending and then by id; with no KESZPENZHUF
    // method, cashMethod_ stays 0 and cashName_ empty, and addOld falls back to the "Készpénz"
    // label.
    explicit Gatherer(Database& db) {
        // Old cash bills go on the store's first cash method, as its name.
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT fizetesimod, fizetesimod_nev FROM fizetesimod WHERE fajta = "
                           "'KESZPENZHUF' ORDER BY aktiv DESC, fizetesimod;"));
        if (q.next()) {
            cashMethod_ = VarInt(q.value(0));
            cashName_ = VarStr(q.value(1)).trimmed();
        }
    }

    void add(int waiter, int method, PaymentKind kind, const QString& name, Forint amount,
             Forint tip) {
        // Rows with neither amount nor tip add nothing, so no empty entry is created in the map.
        if (amount.isZero() && tip.isZero())
            return;
        // Key (waiter, kind order, method, kind only when method is 0). Rows with a method id
        // merge whatever their kind, while method-0 rows stay apart by kind; e.g. waiter 3 on
        // credit is (3, 1, 0, int(Credit)).
        MethodSum& s = sums_[{waiter, KindOrder(kind), method, method == 0 ? int(kind) : 0}];
        // operator[] has just created the entry when its name is empty, so identity fields are set
        // only by the first row; later rows only add.
        if (s.name.isEmpty()) {
            s.waiter = waiter;
            s.method = method;
            s.kind = kind;
            s.name = !name.isEmpty() ? name : KindLabel(kind);
        }
        s.amount += amount;
        s.tip += tip;
    }

    // A bill paid before tenders by the way on its lines: "H" credit, "S" a
    // room, anything else cash.
    void addOld(int waiter, const QString& way, Forint amount) {
        // Trimmed so a padded way code still matches "H" or "S".
        const QString w = way.trimmed();
        if (w == QLatin1String("H"))
            add(waiter, 0, PaymentKind::Credit, {}, amount, {});
        else if (w == QLatin1String("S"))
            add(waiter, 0, PaymentKind::Room, {}, amount, {});
        else
            add(waiter, cashMethod_, PaymentKind::CashHuf,
                cashName_.isEmpty() ? QStringLiteral("Készpénz") : cashName_, amount, {});
    }

    // A copy of the entries in map key order, i.e. by waiter, then kind order, then method.
    std::vector<MethodSum> take() const {
        std::vector<MethodSum> out;
        out.reserve(sums_.size());
        for (const auto& [key, s] : sums_)
            out.push_back(s);
        return out;
    }

private:
    int cashMethod_ = 0;
    QString cashName_;
    // Keyed so that iteration order is the documented output order; see add.
    std::map<std::tuple<int, int, int, int>, MethodSum> sums_;
};

// The paid, not deleted lines of the days from..to (and the shift) whose
// bill has no tender row, by waiter and way: the open day's and the closed
// days' lines alike.
void AddOldLines(Database& db, Gatherer& g, const QDate& from, const QDate& to,
                 std::optional<int> shift) {
    // Both the history and the open lines are read, so closed days and the open day are handled
    // alike.
    for (const char* table : {"rendeles", "rendelma"}) {
        QVariantList params{from, to};
        QString shiftCondition;
        if (shift) {
            // The shift value is appended after the two dates to match the order of the
            // placeholders.
            shiftCondition = QStringLiteral(" AND r.muszak = ?");
            params << *shift;
        }
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT r.pincer, COALESCE(r.fizmod, '') AS fizmod, SUM(r.db * r.ar) "
                           "AS osszar FROM %1 r WHERE r.datum BETWEEN ? AND ?%2 AND r.fizetve = "
                           "'I' AND r.torolve = 'N' AND NOT EXISTS (SELECT 1 FROM fizetes f WHERE "
                           "f.datum = r.datum AND f.muszak = r.muszak AND f.rendeles = "
                           "r.rendeles) GROUP BY r.pincer, COALESCE(r.fizmod, '');")
                .arg(QLatin1String(table), shiftCondition),
            params);
        // A null waiter becomes -1, the same value an unset MethodSum.waiter holds.
        while (q.next())
            g.addOld(q.value(0).isNull() ? -1 : VarInt(q.value(0)), VarStr(q.value(1)),
                     Forint::OfVariant(q.value(2)));
    }
}

} // namespace

std::vector<MethodSum> TenderSumsByWaiter(Database& db, const TenderRange& range) {
    Gatherer g(db);
    QVariantList params{range.from, range.to};
    QString shiftCondition;
    if (range.shift) {
        shiftCondition = QStringLiteral(" AND f.muszak = ?");
        params << *range.shift;
    }
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT f.pincer, f.fizetesimod, f.fajta, m.fizetesimod_nev, "
                       "SUM(f.osszeg) AS osszeg, SUM(f.borravalo) AS borravalo FROM fizetes f "
                       "LEFT OUTER JOIN fizetesimod m ON (m.fizetesimod = f.fizetesimod) WHERE "
                       "f.datum BETWEEN ? AND ?%1 GROUP BY f.pincer, f.fizetesimod, f.fajta, "
                       "m.fizetesimod_nev;")
            .arg(shiftCondition),
        params);
    while (q.next()) {
        // A kind code that PaymentKindOfCode does not know is counted as Other rather than
        // dropped.
        const PaymentKind kind = PaymentKindOfCode(VarStr(q.value(2))).value_or(PaymentKind::Other);
        g.add(q.value(0).isNull() ? -1 : VarInt(q.value(0)), VarInt(q.value(1)), kind,
              VarStr(q.value(3)).trimmed(), Forint::OfVariant(q.value(4)),
              Forint::OfVariant(q.value(5)));
    }
    // Releases the result set before the following statements on the same connection.
    q.finish();
    // The bills of before the tenders: every bill since the first tender
    // has its rows, so only that day's lines are looked at one by one.
    const QVariant first = db.value(QStringLiteral("SELECT MIN(datum) FROM fizetes;"));
    // No tender row at all gives a null MIN and an invalid date: every day of the range is then
    // treated as before the tenders.
    const QDate firstTender = IsNullValue(first) ? QDate() : DateFromStore(first);
    // With a shift or a single day, the lines are read directly, but only when the range starts on
    // or before the first tender day. E.g. a range of day 5 with the first tender on day 3 adds
    // nothing, since those bills have tender rows.
    if (range.shift || range.from == range.to) {
        if (!firstTender.isValid() || range.from <= firstTender)
            AddOldLines(db, g, range.from, range.to, range.shift);
        return g.take();
    }
    // A longer range that contains the first tender day: that day's lines without a tender row,
    // over all shifts.
    if (firstTender.isValid() && firstTender >= range.from && firstTender <= range.to)
        AddOldLines(db, g, firstTender, firstTender, std::nullopt);
    // The last day served from the summaries. E.g. range 1..10 with the first tender on day 4
    // gives oldTo = 3, and with no tender at all the whole range.
    const QDate oldTo =
        firstTender.isValid() ? std::min(range.to, firstTender.addDays(-1)) : range.to;
    // oldTo before from means the range starts on or after the first tender day, and no summaries
    // are read.
    if (oldTo >= range.from) {
        QVariantList p;
        TurnoverSumsOptions options;
        // The open day's settled lines are included when the open day falls in from..oldTo.
        options.withOpenDay = true;
        const QString sums =
            PeriodTurnoverSums(SummaryAspect::Waiter, range.from, oldTo, p, options);
        QSqlQuery s = db.exec(QStringLiteral("SELECT s.kulcs, s.osszar, s.hitel, s.szoba FROM ") +
                                  sums + QStringLiteral(";"),
                              p);
        while (s.next()) {
            const int waiter = s.value(0).isNull() ? -1 : VarInt(s.value(0));
            const Forint total = Forint::OfVariant(s.value(1));
            const Forint credit = Forint::OfVariant(s.value(2));
            const Forint room = Forint::OfVariant(s.value(3));
            g.addOld(waiter, QStringLiteral("H"), credit);
            g.addOld(waiter, QStringLiteral("S"), room);
            // Cash is what the total leaves after credit and room; parts that come to 0 are
            // skipped by add.
            g.addOld(waiter, QStringLiteral("K"), total - credit - room);
        }
    }
    return g.take();
}

// Rows of different waiters with the same method, kind and name are merged. The stable sort then
// keeps the order in which rows first appeared among equal kind-order and method keys.
std::vector<MethodSum> TenderSumsAll(Database& db, const TenderRange& range) {
    std::vector<MethodSum> out;
    for (MethodSum s : TenderSumsByWaiter(db, range)) {
        auto it = std::find_if(out.begin(), out.end(), [&s](const MethodSum& o) {
            return o.method == s.method && o.kind == s.kind && o.name == s.name;
        });
        if (it == out.end()) {
            s.waiter = -1;
            out.push_back(s);
        } else {
            it->amount += s.amount;
            it->tip += s.tip;
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const MethodSum& a, const MethodSum& b) {
        return std::pair(KindOrder(a.kind), a.method) < std::pair(KindOrder(b.kind), b.method);
    });
    return out;
}

std::vector<MethodSum> SumsOfWaiter(const std::vector<MethodSum>& sums, int waiter) {
    std::vector<MethodSum> out;
    for (const MethodSum& s : sums)
        if (s.waiter == waiter)
            out.push_back(s);
    return out;
}

// An empty vector counts as only cash (all_of of no elements is true).
bool OnlyCash(const std::vector<MethodSum>& sums) {
    return std::all_of(sums.begin(), sums.end(), [](const MethodSum& s) {
        return s.kind == PaymentKind::CashHuf && s.tip.isZero();
    });
}

QStringList MethodLines(const std::vector<MethodSum>& sums, Forint revenue, int width,
                        int amountWidth) {
    QStringList out;
    // No rows give no lines at all, not even a "fizetési mód nélkül" line for the revenue.
    if (sums.empty())
        return out;
    // The label is padded to width - amountWidth and the amount right-aligned in the rest, e.g. 24
    // + 12 characters for a width of 36.
    const auto line = [&](const QString& label, Forint amount) {
        return PadText(label, width - amountWidth) + TextAmount(amount.toDouble(), amountWidth);
    };
    Forint paid, tips;
    for (const MethodSum& s : sums) {
        paid += s.amount;
        tips += s.tip;
        // A method with a tip but no amount appears only in the tips section.
        if (!s.amount.isZero())
            out << line(QStringLiteral("  ") + s.name, s.amount);
    }
    // revenue - paid, which is negative when the tenders exceed the lines' revenue.
    if (paid != revenue)
        out << line(QStringLiteral("  fizetési mód nélkül"), revenue - paid);
    if (!tips.isZero()) {
        out << line(QStringLiteral("  Borravaló"), tips);
        for (const MethodSum& s : sums)
            if (!s.tip.isZero())
                out << line(QStringLiteral("    ") + s.name, s.tip);
    }
    return out;
}
