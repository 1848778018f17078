#include "TenderSettleFixture.h"
#include "core/DataFolder.h"
#include "service/PartPayment.h"

#include <thread>

using K = ScriptedDialogs::Kind;

namespace {

class PartPayment : public TenderSettle {
protected:
    QString occupied(int asztal) {
        return SqlStr(t.db, QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = ?;"), {},
                      {asztal});
    }
    static PaymentInput On(int method) {
        PaymentInput in;
        in.parts = {{method, std::nullopt, std::nullopt}};
        return in;
    }
};

// Two of five goulash and all the beer paid by card under bill 1: the
// goulash line keeps three, its two are a line of their own on the bill, and
// the table stays occupied. The rest, all selected, is the table's whole
// bill: the deleted line goes with it and the table is freed.
TEST_F(PartPayment, SelectedLinesAndPiecesOfALinePayUnderTheirOwnBill) {
    line(3, 10, 5); // 1: 6000
    line(3, 11, 4); // 2: 2600
    line(3, 12, 1); // 3: 433
    line(3, 11, 1); // 4: deleted
    ExecSql(t.db, "UPDATE rendelma SET torolve = 'I' WHERE rendelesazon = 4;");
    t.ui.partPayment({2, 4, 0});
    t.ui.payment(On(2));

    const SettlementResult first = PayPartOfTable(t.app, 3);

    ASSERT_TRUE(first.settled);
    EXPECT_EQ(first.billNo, 1);
    EXPECT_EQ(first.total, 5000);
    EXPECT_EQ(t.ui.paymentShown().due.whole(), 5000);
    EXPECT_EQ(t.ui.splitLinesShown().size(), 3u);
    EXPECT_EQ(tenders(), QStringList({"BANKKARTYA|2|5000|0|-|1|1|2"}));
    EXPECT_TRUE(cash().isEmpty());
    EXPECT_EQ(rows(3),
              QStringList({"1|3|N|0|N", "2|4|I|1|N", "3|1|N|0|N", "4|1|N|0|I", "5|2|I|1|N"}));
    EXPECT_EQ(occupied(3), "I");
    EXPECT_EQ(stock(), 99);
    EXPECT_EQ(printedPayment(), QStringList({"Fizetendő                           5000", "",
                                             "Bankkártya                         5 000", ""}));
    EXPECT_TRUE(t.ui.messages().empty());

    t.ui.partPayment({3, 1});
    t.ui.payment(PaymentInput());
    const SettlementResult rest = PayPartOfTable(t.app, 3);

    ASSERT_TRUE(rest.settled);
    EXPECT_EQ(rest.billNo, 2);
    EXPECT_EQ(rest.total, 4033);
    EXPECT_EQ(rows(3),
              QStringList({"1|3|I|2|N", "2|4|I|1|N", "3|1|I|2|N", "4|1|I|2|I", "5|2|I|1|N"}));
    EXPECT_EQ(occupied(3), "N");
    EXPECT_EQ(stock(), 97.5);
    EXPECT_EQ(cash(), QStringList({"F|1|4035"}));
    EXPECT_TRUE(t.ui.allAnswered());
}

// More pieces than a line has are told and the window asked again; a line
// added by another till while the payment window is open refuses the part,
// and nothing is booked or split.
TEST_F(PartPayment, TooManyPiecesAreAskedAgainAndAChangedTableBooksNothing) {
    line(3, 10, 5);
    line(3, 11, 4);
    t.ui.partPayment({6, 0});
    t.ui.partPayment({0, 0});
    t.ui.partPayment({2, 0});
    t.ui.whileAsked(K::Payment, [this] { line(3, 12, 1); });
    t.ui.payment(On(1));

    const SettlementResult r = PayPartOfTable(t.app, 3);

    EXPECT_FALSE(r.settled);
    const QStringList errors = t.ui.texts(K::Error);
    ASSERT_EQ(errors.size(), 3) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors[0].contains("legfeljebb annyi darab"));
    EXPECT_TRUE(errors[1].contains("Adja meg"));
    EXPECT_TRUE(errors[2].contains("megváltozott"));
    EXPECT_EQ(rows(3), QStringList({"1|5|N|0|N", "2|4|N|0|N", "3|1|N|0|N"}));
    EXPECT_TRUE(tenders().isEmpty());
    EXPECT_TRUE(cash().isEmpty());
    EXPECT_EQ(stock(), 100);
}

// Two tills, each on its own connection, pay overlapping parts of the table
// they were both shown: one books, the other is refused, and no line or
// forint is booked twice. Rounds repeat the race with fresh lines.
TEST_F(PartPayment, TwoTillsPayingPartsOfOneTableAtOnceNeverBookTwice) {
    constexpr int kRounds = 6;
    const QString store = t.store();
    for (int round = 0; round < kRounds; ++round) {
        ExecSql(t.db, "DELETE FROM rendelma WHERE fizetve = 'N';");
        line(3, 10, 5);
        line(3, 11, 4);
        const int goulash =
            SqlInt(t.db, "SELECT MIN(rendelesazon) FROM rendelma WHERE fizetve = 'N';", 0);
        const ShownBill shown = ReadShownBill(t.db, 3);
        bool settled[2] = {false, false};
        QString errors[2];
        auto till = [&](int i) {
            try {
                Database db;
                OpenDataFolder(db, store);
                ScriptedDialogs ui;
                CapturingPrinter printer;
                AppContext app(db, ui);
                app.printer = &printer;
                app.clock = t.app.clock;
                app.paths = t.app.paths;
                app.beall = t.app.beall;
                app.state = t.app.state;
                TenderSettleRequest r;
                r.table = 3;
                r.shown = shown;
                r.payment = On(i == 0 ? 2 : 3);
                r.part = i == 0 ? QHash<int, int>{{goulash, 2}}
                                : QHash<int, int>{{goulash, 3}, {goulash + 1, 4}};
                settled[i] = SettleTableWithTenders(app, r).settlement.settled;
            } catch (const std::exception& e) {
                errors[i] = QString::fromUtf8(e.what());
            }
        };
        std::thread a(till, 0);
        std::thread b(till, 1);
        a.join();
        b.join();
        EXPECT_EQ(errors[0], QString()) << round;
        EXPECT_EQ(errors[1], QString()) << round;
        EXPECT_NE(settled[0], settled[1]) << round;
        // The goulash pieces open and paid still make the five ordered.
        EXPECT_EQ(SqlInt(t.db,
                         QStringLiteral("SELECT SUM(db) FROM rendelma WHERE cikkazon = 10 AND "
                                        "(fizetve = 'N' OR rendeles = (SELECT MAX(rendeles) "
                                        "FROM rendelma));"),
                         0),
                  5)
            << round;
    }
    // Every bill's tenders make its lines' total, and every bill is one round's.
    EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(DISTINCT rendeles) FROM fizetes;", 0), kRounds);
    EXPECT_EQ(SqlInt(t.db,
                     "SELECT COUNT(*) FROM (SELECT rendeles, SUM(osszeg) AS s FROM fizetes GROUP "
                     "BY rendeles) f WHERE f.s <> (SELECT SUM(r.db * r.ar) FROM rendelma r WHERE "
                     "r.rendeles = f.rendeles AND r.fizetve = 'I' AND r.torolve = 'N');",
                     0),
              0);
}

} // namespace
