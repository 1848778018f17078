/*
 * Checks the JSON that BuildNormalSummary makes of a settled bill and that BuildDayClose makes of
 * a business day, field by field and against the sums every summary must keep. Bills are assembled
 * in memory from item lines, discount and service-charge lines, and tenders. They are read back as
 * compact strings through Lines and Payments, so whole lists compare at once. Besides the summary,
 * the builder returns a list of problems. That list must be empty for a valid bill and names each
 * fault otherwise, while the summary is built anyway.
 */
#include "service/NtakSummary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// A time on the winter business day of the tests; the expected texts show it with a +01:00 offset.
QDateTime At(int h, int m) {
    return QDateTime(QDate(2026, 12, 14), QTime(h, m));
}

// An NTAK main and sub category with a unit and the amount one piece holds, by default one DARAB.
// Empty categories make a line that cannot be sent.
NtakMapping Map(const char* main, const char* sub, const char* unit = "DARAB", double amount = 1) {
    return {QString::fromLatin1(main), QString::fromLatin1(sub), QString::fromLatin1(unit), amount};
}

// An ordinary item line. discountable decides whether a bill discount may be spread over it.
NtakBillLine Item(const char* name, const NtakMapping& m, double vat, qint64 price, int count,
                  const QDateTime& at, bool discountable = true) {
    NtakBillLine l;
    l.name = QString::fromUtf8(name);
    l.mapping = m;
    l.vatRate = vat;
    l.unitPrice = price;
    l.count = count;
    l.orderedAt = at;
    l.discountable = discountable;
    return l;
}

// A discount or service charge line: one piece and no mapping of its own. The builder reports it
// under EGYEB with KEDVEZMENY or SZERVIZDIJ.
NtakBillLine Special(NtakLineKind kind, const char* name, double vat, qint64 price,
                     const QDateTime& at) {
    NtakBillLine l;
    l.kind = kind;
    l.name = QString::fromUtf8(name);
    l.vatRate = vat;
    l.unitPrice = price;
    l.count = 1;
    l.orderedAt = at;
    return l;
}

// The sums every summary must keep, checked on the JSON itself.
void ExpectSumsAddUp(const QJsonObject& s) {
    // Each line total must equal unit price times count. The line totals must add up to the bill
    // total, and the payments, rounding included, must add up to the same total.
    qint64 lines = 0;
    for (const QJsonValue& v : s["rendelesTetelek"].toArray()) {
        const QJsonObject l = v.toObject();
        EXPECT_EQ(l["tetelOsszesito"].toInteger(),
                  l["bruttoEgysegar"].toInteger() * l["tetelszam"].toInteger())
            << l["megnevezes"].toString().toStdString();
        lines += l["tetelOsszesito"].toInteger();
    }
    const QJsonObject pay = s["fizetesiInformaciok"].toObject();
    EXPECT_EQ(lines, pay["rendelesVegosszegeHUF"].toInteger());
    qint64 paid = 0;
    for (const QJsonValue& v : pay["fizetesiModok"].toArray())
        paid += v.toObject()["fizetettOsszegHUF"].toInteger();
    EXPECT_EQ(paid, pay["rendelesVegosszegeHUF"].toInteger());
}

// Each payment as "method amount", in the order the summary lists them.
QStringList Payments(const QJsonObject& s) {
    QStringList out;
    for (const QJsonValue& v : s["fizetesiInformaciok"].toObject()["fizetesiModok"].toArray())
        out << QStringLiteral("%1 %2").arg(
            v.toObject()["fizetesiMod"].toString(),
            QString::number(v.toObject()["fizetettOsszegHUF"].toInteger()));
    return out;
}

// Each line as name, main/sub category, VAT code, count x unit price, amount and unit.
QStringList Lines(const QJsonObject& s) {
    QStringList out;
    for (const QJsonValue& v : s["rendelesTetelek"].toArray()) {
        const QJsonObject l = v.toObject();
        out << QStringLiteral("%1 %2/%3 %4 %5x%6 %7 %8")
                   .arg(l["megnevezes"].toString(), l["fokategoria"].toString(),
                        l["alkategoria"].toString(), l["afaKategoria"].toString(),
                        QString::number(l["tetelszam"].toInteger()),
                        QString::number(l["bruttoEgysegar"].toInteger()),
                        QString::number(l["mennyiseg"].toDouble()),
                        l["mennyisegiEgyseg"].toString());
    }
    return out;
}

} // namespace

// A café bill: food and drinks at two rates, a discount on the discountable
// ones split per rate, a service charge, card and cash with its rounding.
TEST(NtakSummary, ACafeBillWithDiscountServiceAndRounding) {
    // The 120 discount is spread by rate over the discountable lines: 900 at 27% and 300 at 5%,
    // out of 1200, give 90 and 30. The pálinka is not discountable and takes none. The total is
    // 900 + 300 + 990 + 202 - 120 = 2272, which card 1000, cash 1270 and rounding 2 meet.
    NtakBill bill;
    bill.id = QStringLiteral("a1b2");
    bill.businessDay = QDate(2026, 12, 14);
    bill.paidAt = At(18, 3);
    bill.eatenIn = false;
    bill.lines = {
        Item("Kávé", Map("ALKMENTESITAL_HELYBEN", "KAVE"), 27, 450, 2, At(17, 40)),
        Item("Pogácsa", Map("ETEL", "PEKSUTEMENY"), 5, 300, 1, At(17, 30)),
        Item("Pálinka", Map("ALKOHOLOSITAL", "PARLAT", "LITER", 0.04), 27, 990, 1, At(17, 45),
             false),
        Special(NtakLineKind::Discount, "Kedvezmény", 27, -120, At(17, 50)),
        Special(NtakLineKind::ServiceCharge, "Szervizdíj", 27, 202, At(17, 55)),
    };
    bill.tenders = {
        {PaymentKind::BankCard, 1000}, {PaymentKind::CashHuf, 1270}, {PaymentKind::Rounding, 2}};

    const NtakSummaryResult r = BuildNormalSummary(bill, {});
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join("; ").toStdString();
    const QJsonObject& s = r.summary;
    ExpectSumsAddUp(s);
    EXPECT_EQ(s["rendelesBesorolasa"].toString(), "NORMAL");
    EXPECT_EQ(s["rmsRendelesAzonosito"].toString(), "a1b2");
    EXPECT_TRUE(s["hivatkozottRendelesOsszesito"].isNull());
    EXPECT_EQ(s["targynap"].toString(), "2026-12-14");
    // The order starts when its earliest line was ordered, the pogácsa at 17:30, and ends when
    // paid.
    EXPECT_EQ(s["rendelesKezdete"].toString(), "2026-12-14T17:30:00+01:00");
    EXPECT_EQ(s["rendelesVege"].toString(), "2026-12-14T18:03:00+01:00");
    EXPECT_FALSE(s["helybenFogyasztott"].toBool(true));
    EXPECT_TRUE(s["osszesitett"].isBool());
    EXPECT_FALSE(s["osszesitett"].toBool(true));
    EXPECT_EQ(s["fizetesiInformaciok"].toObject()["rendelesVegosszegeHUF"].toInteger(), 2272);
    // Items keep their order, the service charge follows them, and the discount parts come last,
    // one per VAT rate, each as a single negative piece.
    EXPECT_EQ(Lines(s), (QStringList{"Kávé ALKMENTESITAL_HELYBEN/KAVE C_27 2x450 1 DARAB",
                                     "Pogácsa ETEL/PEKSUTEMENY A_5 1x300 1 DARAB",
                                     "Pálinka ALKOHOLOSITAL/PARLAT C_27 1x990 0.04 LITER",
                                     "Szervizdíj EGYEB/SZERVIZDIJ C_27 1x202 1 DARAB",
                                     "Kedvezmény EGYEB/KEDVEZMENY C_27 1x-90 1 DARAB",
                                     "Kedvezmény EGYEB/KEDVEZMENY A_5 1x-30 1 DARAB"}));
    // Each tender keeps its sign, and rounding is reported as a payment method of its own.
    EXPECT_EQ(Payments(s), (QStringList{"BANKKARTYA 1000", "KESZPENZHUF 1270", "KEREKITES 2"}));
    EXPECT_EQ(s["rendelesTetelek"].toArray()[0].toObject()["rendelesIdopontja"].toString(),
              "2026-12-14T17:40:00+01:00");
}

// A discount that does not divide evenly: the parts still add up to it, the
// larger remainders first; summer time shows in the offset; a negative
// rounding is a payment too; a split payment of one method is summed.
TEST(NtakSummary, UnevenDiscountNegativeRoundingAndSummerTime) {
    NtakBill bill;
    bill.id = QStringLiteral("x");
    bill.businessDay = QDate(2026, 7, 1);
    bill.paidAt = QDateTime(QDate(2026, 7, 1), QTime(12, 0));
    // All four items are discountable. The 0% wine takes the code D_AJT. The total is 401 - 101 =
    // 300, met by cash 100 + 3, SZÉP card 200 and rounding -3.
    bill.lines = {
        Item("Leves", Map("ETEL", "LEVES"), 5, 100, 1, bill.paidAt),
        Item("Üdítő", Map("ALKMENTESITAL_NEM_HELYBEN", "SZENSAVAS_UDITO"), 18, 100, 1, bill.paidAt),
        Item("Sör", Map("ALKOHOLOSITAL", "SOR", "LITER", 0.5), 27, 100, 1, bill.paidAt),
        Item("Bor", Map("ALKOHOLOSITAL", "BOR", "LITER", 0.1), 0, 101, 1, bill.paidAt),
        Special(NtakLineKind::Discount, "Kedv", 27, -101, bill.paidAt),
    };
    // The two cash tenders come out as one KESZPENZHUF payment of 103, in the place where cash
    // first appears.
    bill.tenders = {{PaymentKind::CashHuf, 100},
                    {PaymentKind::SzepCard, 200},
                    {PaymentKind::CashHuf, 3},
                    {PaymentKind::Rounding, -3}};
    const NtakSummaryResult r = BuildNormalSummary(bill, {true, QStringLiteral("EGYEB")});
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join("; ").toStdString();
    ExpectSumsAddUp(r.summary);
    const QStringList lines = Lines(r.summary);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[3], "Bor ALKOHOLOSITAL/BOR D_AJT 1x101 0.1 LITER");
    // 101 over 100, 100, 100, 101: 25 each and the one left to the largest remainder.
    EXPECT_EQ(lines.mid(4), (QStringList{"Kedv EGYEB/KEDVEZMENY A_5 1x-25 1 DARAB",
                                         "Kedv EGYEB/KEDVEZMENY B_18 1x-25 1 DARAB",
                                         "Kedv EGYEB/KEDVEZMENY C_27 1x-25 1 DARAB",
                                         "Kedv EGYEB/KEDVEZMENY D_AJT 1x-26 1 DARAB"}));
    EXPECT_EQ(Payments(r.summary),
              (QStringList{"KESZPENZHUF 103", "SZEPKARTYA 200", "KEREKITES -3"}));
    // On this July day the expected offset is +02:00.
    EXPECT_EQ(r.summary["rendelesVege"].toString(), "2026-07-01T12:00:00+02:00");
}

// Credit, room and what cannot be sent: named, the summary built anyway.
TEST(NtakSummary, CreditRoomAndProblemsAreNamed) {
    NtakBill bill;
    bill.id = QStringLiteral("y");
    bill.businessDay = QDate(2026, 12, 14);
    bill.paidAt = At(20, 0);
    bill.lines = {
        Item("Rejtély", Map("", "", "DARAB"), 27, 500, 1, At(19, 0)),
        Item("Tea", Map("ALKMENTESITAL_HELYBEN", "TEA_FORROCSOKOLADE"), 12, 400, 1, At(19, 5))};
    bill.tenders = {{PaymentKind::Credit, 500}, {PaymentKind::Room, 300}};
    // With ATUTALAS given in the options, the credit tender is reported as ATUTALAS, and the room
    // tender as SZOBAHITEL. The uncategorised line, the 12% rate and the 800 against 900 mismatch
    // each add a problem, in that order.
    const NtakSummaryResult r = BuildNormalSummary(bill, {false, QStringLiteral("ATUTALAS")});
    EXPECT_EQ(Payments(r.summary), (QStringList{"ATUTALAS 500", "SZOBAHITEL 300"}));
    EXPECT_EQ(
        r.problems,
        (QStringList{"Rejtély: nincs NTAK fő- és alkategóriája",
                     "Tea: a(z) 12%-os áfakulcsnak nincs NTAK-kódja",
                     "a fizetések összege (800 Ft) nem egyezik a tételek összegével (900 Ft)"}));
    // With default options, the credit tender is reported as EGYEB.
    EXPECT_EQ(BuildNormalSummary(bill, {})
                  .summary["fizetesiInformaciok"]
                  .toObject()["fizetesiModok"]
                  .toArray()[0]
                  .toObject()["fizetesiMod"]
                  .toString(),
              "EGYEB");
}

// A day that traded, here with 1500 in tips, is NORMAL_NAP, and its close may fall on the next
// date. A day opened and closed without trade is FORGALOM_NELKULI_NAP. A day with no opening time
// is ADOTT_NAPON_ZARVA, with both times null.
TEST(NtakSummary, DayCloseByHowTheDayWent) {
    struct Case {
        NtakDay day;
        const char* json;
    } cases[] = {
        {{QDate(2026, 12, 14), At(8, 0), QDateTime(QDate(2026, 12, 15), QTime(1, 30)), true, 1500},
         R"({"nyitasIdopontja":"2026-12-14T08:00:00+01:00","osszesBorravalo":1500,)"
         R"("targynap":"2026-12-14","targynapBesorolasa":"NORMAL_NAP",)"
         R"("zarasIdopontja":"2026-12-15T01:30:00+01:00"})"},
        {{QDate(2026, 12, 14), At(8, 0), At(9, 0), false, 0},
         R"({"nyitasIdopontja":"2026-12-14T08:00:00+01:00","osszesBorravalo":0,)"
         R"("targynap":"2026-12-14","targynapBesorolasa":"FORGALOM_NELKULI_NAP",)"
         R"("zarasIdopontja":"2026-12-14T09:00:00+01:00"})"},
        {{QDate(2026, 12, 13), {}, {}, false, 0},
         R"({"nyitasIdopontja":null,"osszesBorravalo":0,"targynap":"2026-12-13",)"
         R"("targynapBesorolasa":"ADOTT_NAPON_ZARVA","zarasIdopontja":null})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QJsonDocument(BuildDayClose(c.day)).toJson(QJsonDocument::Compact), c.json);
}
