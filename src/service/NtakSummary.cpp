/*
 * Turns a settled bill or a business day into the JSON NTAK expects. BuildNormalSummary walks the
 * bill's lines once, collecting item and service-charge lines, the discount total and the
 * discountable amounts per VAT code. It then spreads the discount over those codes with Split and
 * groups the tenders by payment method. Problems found on the way are returned beside the summary
 * and do not stop it. BuildCorrectionSummary reuses it with another class and a reference, while
 * BuildCancelSummary and BuildDayClose fill fixed shapes; amounts are whole forints in qint64.
 */
#include "service/NtakSummary.h"

#include "core/NtakCodes.h"

#include <QJsonArray>
#include <QMap>
#include <QTimeZone>
#include <algorithm>

namespace {

QString L(const char* s) {
    return QString::fromLatin1(s);
}

// The line total is always unitPrice * count, so a negative unit price (a discount part) gives a
// negative line.
QJsonObject Line(const QString& name, const QString& main, const QString& sub, const QString& vat,
                 qint64 unitPrice, const QString& unit, double amount, int count,
                 const QDateTime& orderedAt) {
    QJsonObject o;
    o[L(ntak::kName)] = name;
    o[L(ntak::kMainCategory)] = main;
    o[L(ntak::kSubCategory)] = sub;
    o[L(ntak::kVat)] = vat;
    o[L(ntak::kUnitPrice)] = unitPrice;
    o[L(ntak::kUnit)] = unit;
    o[L(ntak::kAmount)] = amount;
    o[L(ntak::kCount)] = count;
    o[L(ntak::kOrderedAt)] = NtakTime(orderedAt);
    o[L(ntak::kLineTotal)] = unitPrice * count;
    return o;
}

// The VAT code of a rate; a rate without one is named among the problems
// and written as it is, so the summary still shows it.
QString Vat(const NtakBillLine& line, const NtakCodeSettings& codes, QStringList& problems) {
    if (const std::optional<QString> code = ntak::VatCode(line.vatRate, codes.zeroIsExempt))
        return *code;
    const QString text = QString::number(line.vatRate);
    problems << QStringLiteral("%1: a(z) %2%-os áfakulcsnak nincs NTAK-kódja").arg(line.name, text);
    return text;
}

// Splits amount over the weights in proportion, in whole forints that add
// up to it exactly: each part rounded down (toward zero), the remaining
// forints to the largest remainders, ties to the first.
std::vector<qint64> Split(qint64 amount, const std::vector<qint64>& weights) {
    // With no weights, or weights that add up to zero, every part stays zero and nothing is
    // spread.
    std::vector<qint64> parts(weights.size(), 0);
    qint64 total = 0;
    for (qint64 w : weights)
        total += w;
    if (total == 0 || weights.empty())
        return parts;
    // The split works on the magnitude and puts the sign back at the end, so a negative discount
    // is rounded toward zero just like a positive one.
    const qint64 sign = amount < 0 ? -1 : 1;
    const qint64 magnitude = amount * sign;
    std::vector<std::pair<qint64, size_t>> remainders;
    qint64 given = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // The 128-bit product keeps magnitude * weight from overflowing qint64 before the
        // division.
        const __int128 product = static_cast<__int128>(magnitude) * weights[i];
        parts[i] = qint64(product / total);
        remainders.push_back({qint64(product % total), i});
        given += parts[i];
    }
    // The stable sort keeps equal remainders in weight order, so ties go to the first. Example:
    // -100 over weights 1,1,1 gives 33 each with remainder 1 and 99 given, so the first takes the
    // last forint: -34, -33, -33.
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // Each floor loses less than one forint, so fewer forints remain than there are parts, and
    // each part gets at most one.
    for (size_t k = 0; given < magnitude && k < remainders.size(); ++k, ++given)
        ++parts[remainders[k].second];
    for (qint64& p : parts)
        p *= sign;
    return parts;
}

} // namespace

QString NtakTime(const QDateTime& t) {
    // An invalid time gives an empty string in the JSON.
    if (!t.isValid())
        return {};
    static const QTimeZone budapest(QByteArrayLiteral("Europe/Budapest"));
    // The program's times are the restaurant's wall-clock times.
    return QDateTime(t.date(), t.time(), budapest).toString(Qt::ISODate);
}

NtakSummaryResult BuildNormalSummary(const NtakBill& bill, const NtakCodeSettings& codes) {
    NtakSummaryResult out;
    QJsonArray lines;
    qint64 total = 0;
    // The start is the earliest valid order time among lines of every kind. When no line has one,
    // paidAt is used below.
    QDateTime start;
    // The discountable amounts per VAT code, in the order they first appear.
    std::vector<QString> discountVats;
    std::vector<qint64> discountWeights;
    qint64 discount = 0;
    QString discountName;
    QString discountOwnVat;
    QDateTime discountAt;

    auto add = [&](const QJsonObject& line) {
        total += line[L(ntak::kLineTotal)].toInteger();
        lines.append(line);
    };

    for (const NtakBillLine& l : bill.lines) {
        if (l.orderedAt.isValid() && (!start.isValid() || l.orderedAt < start))
            start = l.orderedAt;
        switch (l.kind) {
        // A mapping problem is recorded, but the line is still added, so the summary shows every
        // item.
        case NtakLineKind::Item: {
            const QString problem = NtakMappingProblem(l.mapping);
            if (!problem.isEmpty())
                out.problems << QStringLiteral("%1: %2").arg(l.name, problem);
            const QString vat = Vat(l, codes, out.problems);
            add(Line(l.name, l.mapping.mainCategory, l.mapping.subCategory, vat, l.unitPrice,
                     l.mapping.unit, l.mapping.amount.toDouble(), l.count, l.orderedAt));
            // Only discountable items weigh in the discount split, summed per VAT code in the
            // order the codes first appear.
            if (l.discountable) {
                const auto at = std::find(discountVats.begin(), discountVats.end(), vat);
                if (at == discountVats.end()) {
                    discountVats.push_back(vat);
                    discountWeights.push_back(l.unitPrice * l.count);
                } else {
                    discountWeights[size_t(at - discountVats.begin())] += l.unitPrice * l.count;
                }
            }
            break;
        }
        case NtakLineKind::ServiceCharge:
            // A service charge goes out as one piece of the other category with the service-charge
            // subcategory, under the line's own VAT.
            add(Line(l.name, L(ntak::kOther), L(ntak::kServiceCharge), Vat(l, codes, out.problems),
                     l.unitPrice, L(ntak::kPiece), 1, l.count, l.orderedAt));
            break;
        case NtakLineKind::Discount:
            // All discount lines add into one total. The first one's name, VAT and order time
            // label the split lines.
            discount += l.unitPrice * l.count;
            if (discountName.isEmpty()) {
                discountName = l.name;
                discountOwnVat = Vat(l, codes, out.problems);
                discountAt = l.orderedAt;
            }
            break;
        }
    }
    // Example: a -1000 discount with discountable items worth 3000 under one VAT code and 1000
    // under another gives discount lines of -750 and -250.
    if (discount != 0) {
        // Only rates whose items have a positive amount take a part.
        std::vector<QString> vats;
        std::vector<qint64> weights;
        for (size_t i = 0; i < discountVats.size(); ++i)
            if (discountWeights[i] > 0) {
                vats.push_back(discountVats[i]);
                weights.push_back(discountWeights[i]);
            }
        // When no code has a positive amount, the whole discount goes under the discount line's
        // own VAT.
        if (vats.empty()) {
            vats = {discountOwnVat};
            weights = {1};
        }
        const std::vector<qint64> parts = Split(discount, weights);
        // Zero parts are dropped. Each other part becomes one line of count 1, so its total is the
        // part and it adds into total.
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i] != 0)
                add(Line(discountName, L(ntak::kOther), L(ntak::kDiscount), vats[i], parts[i],
                         L(ntak::kPiece), 1, 1, discountAt));
    }

    // The payments per method, in the order they first appear.
    QJsonArray payments;
    QStringList methods;
    QList<qint64> amounts;
    qint64 paid = 0;
    for (const NtakBillTender& t : bill.tenders) {
        // Zero tenders are skipped, so they create no payment entry.
        if (t.amount == 0)
            continue;
        const QString code = ntak::PaymentMethodCode(t.kind, codes.creditCode);
        const qsizetype at = methods.indexOf(code);
        if (at < 0) {
            methods << code;
            amounts << t.amount;
        } else {
            amounts[at] += t.amount;
        }
        paid += t.amount;
    }
    for (qsizetype i = 0; i < methods.size(); ++i)
        payments.append(
            QJsonObject{{L(ntak::kPaymentMethod), methods[i]}, {L(ntak::kPaidAmount), amounts[i]}});
    // total includes the service-charge and discount lines. A mismatch is recorded as a problem,
    // but the summary is still built in full.
    if (paid != total)
        out.problems << QStringLiteral("a fizetések összege (%1 Ft) nem egyezik a tételek "
                                       "összegével (%2 Ft)")
                            .arg(paid)
                            .arg(total);

    QJsonObject& s = out.summary;
    s[L(ntak::kClass)] = L(ntak::kNormal);
    s[L(ntak::kOrderId)] = bill.id;
    // A normal summary refers to no earlier one.
    s[L(ntak::kReferredId)] = QJsonValue::Null;
    s[L(ntak::kBusinessDay)] = bill.businessDay.toString(Qt::ISODate);
    s[L(ntak::kOrderStart)] = NtakTime(start.isValid() ? start : bill.paidAt);
    s[L(ntak::kOrderEnd)] = NtakTime(bill.paidAt);
    s[L(ntak::kEatenIn)] = bill.eatenIn;
    s[L(ntak::kAggregated)] = false;
    s[L(ntak::kPaymentInfo)] =
        QJsonObject{{L(ntak::kOrderTotal), total}, {L(ntak::kPayments), payments}};
    s[L(ntak::kLines)] = lines;
    return out;
}

NtakSummaryResult BuildCorrectionSummary(const NtakBill& bill, const QString& referredId,
                                         const NtakCodeSettings& codes) {
    // The correction keeps all of the normal summary's lines, payments and problems; only the
    // class and the reference change.
    NtakSummaryResult out = BuildNormalSummary(bill, codes);
    out.summary[L(ntak::kClass)] = L(ntak::kCorrection);
    out.summary[L(ntak::kReferredId)] = referredId;
    return out;
}

QJsonObject BuildCancelSummary(const NtakBill& bill, const QString& referredId) {
    QJsonObject s;
    s[L(ntak::kClass)] = L(ntak::kCancel);
    s[L(ntak::kOrderId)] = bill.id;
    s[L(ntak::kReferredId)] = referredId;
    s[L(ntak::kBusinessDay)] = bill.businessDay.toString(Qt::ISODate);
    // A cancel carries no times, payments or lines, only the ids, the business day and the
    // eaten-in flag.
    s[L(ntak::kOrderStart)] = QJsonValue::Null;
    s[L(ntak::kOrderEnd)] = QJsonValue::Null;
    s[L(ntak::kEatenIn)] = bill.eatenIn;
    s[L(ntak::kAggregated)] = false;
    s[L(ntak::kPaymentInfo)] = QJsonValue::Null;
    s[L(ntak::kLines)] = QJsonValue::Null;
    return s;
}

QJsonObject BuildDayClose(const NtakDay& day) {
    QJsonObject o;
    o[L(ntak::kBusinessDay)] = day.day.toString(Qt::ISODate);
    // A day without an opening time is reported as closed, with null times and tips of 0 whatever
    // day.tips holds. Otherwise hadSales chooses between the normal day and the day without sales.
    const bool open = day.opened.isValid();
    o[L(ntak::kDayClass)] = L(!open          ? ntak::kClosedDay
                              : day.hadSales ? ntak::kNormalDay
                                             : ntak::kDayWithoutSales);
    o[L(ntak::kOpenedAt)] = open ? QJsonValue(NtakTime(day.opened)) : QJsonValue(QJsonValue::Null);
    // The close time is null when it is invalid, even on an opened day.
    o[L(ntak::kClosedAt)] = open && day.closed.isValid() ? QJsonValue(NtakTime(day.closed))
                                                         : QJsonValue(QJsonValue::Null);
    o[L(ntak::kTips)] = open ? day.tips : 0;
    return o;
}
