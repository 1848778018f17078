/*
 * Tests that correcting the payment of a settled bill, or cancelling it, writes one NTAK outbox
 * message that points at the bill's latest summary. The fixture builds on TenderSettle, grants the
 * user the correction right and gives the goulash (item 10) and the beer (item 11) their NTAK
 * categories. switchOn turns reporting on from the bills' own date. correct and cancel each send
 * one request for a bill of that date, given by its number. messages reads the outbox back in the
 * order the messages were written, and payments flattens a summary's payment block so two
 * summaries can be compared as strings.
 */
#include "TenderSettleFixture.h"
#include "core/NtakSettings.h"
#include "core/UnitOfWork.h"
#include "service/BillCorrection.h"
#include "service/NtakOutbox.h"

#include <QJsonArray>

namespace {

// The bill correction fixture with the owner's right, the goulash and the
// beer mapped for NTAK.
class NtakBillCorrection : public TenderSettle {
protected:
    // The user and the correction flag let CorrectBillPayment and CancelSettledBill go ahead. The
    // two mappings let summaries of bills holding these items reach the VAR state instead of being
    // held back.
    void SetUp() override {
        TenderSettle::SetUp();
        t.app.jog.felhasznalo = QStringLiteral("tulaj");
        t.app.jog.javithat = true;
        ExecSql(t.db, QStringLiteral("UPDATE cikkszam SET ntakfokat = 'ETEL', ntakalkat = 'LEVES' "
                                     "WHERE cikkazon = 10;"));
        ExecSql(t.db, QStringLiteral("UPDATE cikkszam SET ntakfokat = 'ALKOHOLOSITAL', ntakalkat "
                                     "= 'SOR', ntakegyseg = 'LITER', ntakmennyiseg = 0.5 WHERE "
                                     "cikkazon = 11;"));
    }
    // The start date is the same day the bills are settled on, so every bill settled after this
    // call is reported. The settings are committed before any later settlement reads them.
    void switchOn() {
        NtakSettings s;
        s.enabled = true;
        s.since = QDate(2011, 1, 5);
        UnitOfWork uow(t.db);
        WriteNtakSettings(t.db, s, t.app.clock.today());
        uow.commit();
    }
    // The bill's payment is replaced by one part of the given method, with the part's other two
    // fields left unset. The assertions below show method 1 as KESZPENZHUF, 2 as BANKKARTYA and 3
    // as SZEPKARTYA.
    BillCorrectionResult correct(int billNo, int method) {
        PaymentCorrectionRequest r;
        r.bill = {QDate(2011, 1, 5), 2, billNo};
        r.payment.parts = {{method, std::nullopt, std::nullopt}};
        r.reason = QStringLiteral("Másképp fizetett");
        return CorrectBillPayment(t.app, r);
    }
    // Cancels the whole settled bill, with its lines marked as voided.
    BillCorrectionResult cancel(int billNo) {
        BillCancelRequest r;
        r.bill = {QDate(2011, 1, 5), 2, billNo};
        r.lines = CancelledLines::Voided;
        r.reason = QStringLiteral("Tévedés");
        return CancelSettledBill(t.app, r);
    }
    std::vector<NtakMessage> messages() { return LoadNtakMessages(t.db); }
    // Puts the order total first, then each method with its amount. For example, bill 2 paid in
    // cash gives "1300|KESZPENZHUF 1300".
    static QString payments(const QJsonObject& s) {
        const QJsonObject info = s["fizetesiInformaciok"].toObject();
        QStringList out{QString::number(info["rendelesVegosszegeHUF"].toInteger())};
        for (const QJsonValue& v : info["fizetesiModok"].toArray())
            out << v.toObject()["fizetesiMod"].toString() + " " +
                       QString::number(v.toObject()["fizetettOsszegHUF"].toInteger());
        return out.join('|');
    }
};

} // namespace

// A correction replaces the bill's standing summary as a whole with the
// payments as they are now; a second one replaces the first; a cancel
// cancels the last. Each writes exactly one message, for its own bill; a
// bill settled before the supply was on gets none.
TEST_F(NtakBillCorrection, CorrectionsAndCancelsReferToTheBillsStandingSummary) {
    // Bills are numbered 1, 2 and 3 in the order they are settled.
    line(3, 10, 2); // bill 1: 2400, before the supply
    ASSERT_TRUE(settle(3, {{1, std::nullopt, std::nullopt}}).settlement.settled);
    // Reporting starts only here, so bill 1 gets no summary, while bills 2 and 3 do. That is why
    // two messages are expected.
    switchOn();
    line(4, 11, 2); // bill 2: 1300
    ASSERT_TRUE(settle(4, {{1, std::nullopt, std::nullopt}}).settlement.settled);
    line(3, 10, 1); // bill 3: 1200
    ASSERT_TRUE(settle(3, {{1, std::nullopt, std::nullopt}}).settlement.settled);
    std::vector<NtakMessage> m = messages();
    ASSERT_EQ(m.size(), 2u);
    // m[0] is bill 2's NORMAL summary and m[1] is bill 3's.
    const NtakMessage normal = m[0];
    EXPECT_EQ(normal.billNo, 2);
    EXPECT_EQ(normal.state, "VAR") << normal.problems.toStdString();

    ASSERT_TRUE(correct(2, 2).ok);
    m = messages();
    ASSERT_EQ(m.size(), 3u);
    const NtakMessage corrected = m[2];
    EXPECT_EQ(corrected.kind, "RENDELES");
    EXPECT_EQ(corrected.state, "VAR") << corrected.problems.toStdString();
    EXPECT_EQ(corrected.billNo, 2);
    const QJsonObject& c = corrected.body;
    EXPECT_EQ(c["rendelesBesorolasa"].toString(), "HELYESBITO");
    // The correction names the summary it replaces and carries a new id of its own.
    EXPECT_EQ(c["hivatkozottRendelesOsszesito"].toString(), normal.id);
    EXPECT_EQ(c["rmsRendelesAzonosito"].toString(), corrected.id);
    EXPECT_NE(corrected.id, normal.id);
    EXPECT_EQ(payments(normal.body), "1300|KESZPENZHUF 1300");
    EXPECT_EQ(payments(c), "1300|BANKKARTYA 1300");
    // The items and the end time are copied unchanged; only the payment block differs.
    EXPECT_EQ(c["rendelesTetelek"], normal.body["rendelesTetelek"]);
    EXPECT_EQ(c["rendelesVege"], normal.body["rendelesVege"]);
    EXPECT_EQ(c["targynap"].toString(), "2011-01-05");

    ASSERT_TRUE(correct(2, 3).ok);
    m = messages();
    ASSERT_EQ(m.size(), 4u);
    // The second correction refers to the first correction, not to the NORMAL summary, so each new
    // message replaces the latest one.
    EXPECT_EQ(m[3].body["hivatkozottRendelesOsszesito"].toString(), corrected.id);
    EXPECT_EQ(payments(m[3].body), "1300|SZEPKARTYA 1300");

    ASSERT_TRUE(cancel(2).ok);
    m = messages();
    ASSERT_EQ(m.size(), 5u);
    const QJsonObject& s = m[4].body;
    EXPECT_EQ(m[4].state, "VAR");
    EXPECT_EQ(m[4].billNo, 2);
    EXPECT_EQ(s["rendelesBesorolasa"].toString(), "SZTORNO");
    // The cancel refers to m[3], the bill's latest summary at that moment.
    EXPECT_EQ(s["hivatkozottRendelesOsszesito"].toString(), m[3].id);
    EXPECT_EQ(s["rmsRendelesAzonosito"].toString(), m[4].id);
    EXPECT_EQ(s["targynap"].toString(), "2011-01-05");
    // A cancel carries no order times, payments or items; these fields come out as null.
    for (const char* empty :
         {"rendelesKezdete", "rendelesVege", "fizetesiInformaciok", "rendelesTetelek"})
        EXPECT_TRUE(s[empty].isNull()) << empty;

    // Bill 3 is cancelled against its NORMAL summary; bill 1 was never reported.
    ASSERT_TRUE(cancel(3).ok);
    m = messages();
    ASSERT_EQ(m.size(), 6u);
    // Bill 3 was never corrected, so its cancel points straight at its own NORMAL summary.
    EXPECT_EQ(m[5].body["hivatkozottRendelesOsszesito"].toString(), m[1].id);
    ASSERT_TRUE(correct(1, 2).ok);
    ASSERT_TRUE(cancel(1).ok);
    // Bill 1 was settled before reporting began, so its correction and its cancel both succeed but
    // add no message.
    EXPECT_EQ(messages().size(), 6u);
}

// A correction or cancel that fails after its message was written leaves
// neither: here the cash book cannot take the counter-posting.
TEST_F(NtakBillCorrection, AFailedCorrectionOrCancelWritesNoMessage) {
    switchOn();
    line(3, 10, 2);
    ASSERT_TRUE(settle(3, {{1, std::nullopt, std::nullopt}}).settlement.settled);
    ASSERT_EQ(messages().size(), 1u);
    // With the cash book's table gone, the counter-posting fails after the message has already
    // been written.
    ExecSql(t.db, QStringLiteral("DROP TABLE cassa;"));
    EXPECT_FALSE(correct(1, 2).ok);
    EXPECT_FALSE(cancel(1).ok);
    // The message is rolled back together with the rest of the failed correction or cancel.
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(*) FROM fizetesjavitas;", -1), 0);
}
