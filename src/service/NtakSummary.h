#pragma once

#include "core/PaymentKinds.h"
#include "masterdata/NtakMapping.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <vector>

// What an order line is in the summary: an item sold, the bill's discount
// (one line, the price negative) or the service charge.
enum class NtakLineKind { Item, Discount, ServiceCharge };

// One line of a settled bill as the summary needs it.
struct NtakBillLine {
    NtakLineKind kind = NtakLineKind::Item;
    QString name;
    NtakMapping mapping; // as reported (EffectiveNtakMapping); items only
    double vatRate = 27;
    bool discountable = true; // the item counts toward discounts (vankedv)
    qint64 unitPrice = 0;     // gross, whole forints
    int count = 0;
    QDateTime orderedAt;
};

// One tender of a settled bill (the rounding too); tips are reported with
// the day close, not with the order.
struct NtakBillTender {
    PaymentKind kind = PaymentKind::CashHuf;
    qint64 amount = 0;
};

struct NtakBill {
    QString id; // rmsRendelesAzonosito
    QDate businessDay;
    QDateTime paidAt;
    bool eatenIn = true; // false on a take-away table
    std::vector<NtakBillLine> lines;
    std::vector<NtakBillTender> tenders;
};

// How the owner's settings read the data: a 0% rate as exempt (D_AJT instead
// of E_0), and what credit to a customer is reported as.
struct NtakCodeSettings {
    bool zeroIsExempt = false;
    QString creditCode = QStringLiteral("EGYEB");
};

struct NtakSummaryResult {
    QJsonObject summary; // one entry of rendelesOsszesitok
    // Why it cannot be sent as it is, in Hungarian (an item without a valid
    // mapping, a VAT rate without a code, payments that do not add up); the
    // summary is built all the same, with what is known.
    QStringList problems;
};

// The NORMAL order summary of a settled bill. Items with their mapping and
// VAT code, each line's tetelOsszesito = bruttoEgysegar × tetelszam; the
// discount as EGYEB / KEDVEZMENY lines, one per VAT code of the discountable
// items, split in proportion to their amounts (the forints rounded so that
// the parts add up to the discount; the discount line's own rate when no
// item takes it); the service charge as EGYEB / SZERVIZDIJ at its own rate.
// rendelesVegosszegeHUF is the sum of the lines; the payments are summed per
// method, the cash rounding as KEREKITES, and must add up to it.
// rendelesKezdete is the earliest line's time, rendelesVege the payment.
NtakSummaryResult BuildNormalSummary(const NtakBill& bill, const NtakCodeSettings& codes);

// The HELYESBITO summary of a corrected bill: the bill as it stands now,
// built as the NORMAL one, replacing the summary referredId as a whole.
NtakSummaryResult BuildCorrectionSummary(const NtakBill& bill, const QString& referredId,
                                         const NtakCodeSettings& codes);

// The SZTORNO summary of a cancelled bill: its own id (bill.id), the
// business day, eaten in or not, and the summary referredId it cancels; no
// times, payments or lines.
QJsonObject BuildCancelSummary(const NtakBill& bill, const QString& referredId);

// A business day as its close reports it. opened and closed are null for a
// day the restaurant was closed.
struct NtakDay {
    QDate day;
    QDateTime opened;
    QDateTime closed;
    bool hadSales = false;
    qint64 tips = 0;
};

// zarasiInformaciok: NORMAL_NAP with sales, FORGALOM_NELKULI_NAP without,
// ADOTT_NAPON_ZARVA (no times) when not opened; osszesBorravalo the tips.
QJsonObject BuildDayClose(const NtakDay& day);

// A time as the interface writes it: Budapest time with its offset
// ("2026-12-14T18:03:11+01:00").
QString NtakTime(const QDateTime& t);
