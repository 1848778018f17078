/*
 * Exercises the NTAK sender's outbox and lease functions directly against a test store, with no
 * network. It covers who may hold the sending lease and for how long, how waiting messages are cut
 * into batches and wrapped in their envelope, and when a failed batch may go again. It also covers
 * how answers to the processing check move each sent message to its final state. Messages are
 * inserted straight into ntakuzenet by AddMessage and read back through NextNtakBatch,
 * LoadNtakMessages or plain SQL. Each test takes a fresh TestDataFolder, so no state passes
 * between them.
 */
#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/DbError.h"
#include "core/SqlHelpers.h"
#include "service/NtakOutbox.h"
#include "service/NtakSender.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Every time below is kNow plus a number of seconds, so lease ends, back-offs and check times read
// as plain offsets.
const QDateTime kNow(QDate(2011, 1, 5), QTime(18, 5));

// Books a message straight into the table, VAR unless a state is given, with no attempts yet. Its
// body is {"id":id}, which Ids reads back.
void AddMessage(Database& db, const char* kind, const char* id, const char* state = "VAR") {
    ExecSql(db,
            QStringLiteral("INSERT INTO ntakuzenet (fajta, azonosito, targynap, letrehozva, "
                           "allapot, tartalom, kiserlet) VALUES (?, ?, '2011-01-05', "
                           "'2011-01-05T18:00:00', ?, ?, 0);"),
            {QString::fromLatin1(kind), QString::fromLatin1(id), QString::fromLatin1(state),
             QStringLiteral("{\"id\":\"%1\"}").arg(QString::fromLatin1(id))});
}

// The ids of a batch's bodies in batch order, so a batch compares as a plain list.
QStringList Ids(const NtakBatch& b) {
    QStringList out;
    for (const QJsonObject& o : b.bodies)
        out << o["id"].toString();
    return out;
}

} // namespace

// a's first lease runs from kNow to +60. b at +30 is refused while it runs. a taking it again at
// +50 moves its end to +110, so b is still refused at +100 and gets it at +111.
TEST(NtakSender, OneHolderAtATimeUntilItsLeaseRunsOut) {
    TestDataFolder f;
    const QString a = QStringLiteral("pos@kassza1:100");
    const QString b = QStringLiteral("posweb@szerver:200");
    EXPECT_TRUE(TakeNtakLease(f.db, a, kNow, 60));
    EXPECT_FALSE(TakeNtakLease(f.db, b, kNow.addSecs(30), 60));
    EXPECT_TRUE(TakeNtakLease(f.db, a, kNow.addSecs(50), 60)); // renewed until 18:06:50
    EXPECT_FALSE(TakeNtakLease(f.db, b, kNow.addSecs(100), 60));
    EXPECT_TRUE(TakeNtakLease(f.db, b, kNow.addSecs(111), 60)); // a's ran out
    EXPECT_FALSE(TakeNtakLease(f.db, a, kNow.addSecs(112), 60));
    ReleaseNtakLease(f.db, a); // not a's to give up
    EXPECT_FALSE(TakeNtakLease(f.db, a, kNow.addSecs(113), 60));
    // Once its holder gives the lease up it is free at once, well before b's would have run out at
    // +171.
    ReleaseNtakLease(f.db, b);
    EXPECT_TRUE(TakeNtakLease(f.db, a, kNow.addSecs(114), 60));
}

// Two programs on their own connections asking at the same moment, the
// lease row not made yet: one gets it every time, the other never.
TEST(NtakSender, TwoProgramsAskingAtOnceNeverBothHoldIt) {
    TestDataFolder f;
    const QString store = f.store();
    // Each thread opens its own connection to the same store and asks 100 times at the same
    // instant for a 600-second lease. A holder asking again renews its own lease, so the winner of
    // the first race succeeds every time. A total of exactly kTries with one side at zero shows
    // that no try of the loser slipped through.
    constexpr int kTries = 100;
    std::atomic<int> got[2] = {0, 0};
    QString errors[2];
    auto run = [&](int n) {
        try {
            Database db;
            OpenDataFolder(db, store);
            const QString me = QStringLiteral("till%1").arg(n);
            for (int i = 0; i < kTries; ++i)
                if (TakeNtakLease(db, me, kNow, 600))
                    ++got[n];
        } catch (const DbError& e) {
            // A database error on either connection is kept and reported after the joins instead
            // of leaving the thread.
            errors[n] = e.message();
        }
    };
    std::thread t0(run, 0);
    std::thread t1(run, 1);
    t0.join();
    t1.join();
    EXPECT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();
    EXPECT_EQ(got[0] + got[1], kTries);
    EXPECT_TRUE(got[0] == 0 || got[1] == 0) << got[0] << " " << got[1];
}

// In booking order: the summaries after the first waiting one, a day close
// alone, blocked ones passed over, nothing while the first waits to retry.
TEST(NtakSender, BatchesGoInBookingOrderAndWaitForTheirRetry) {
    TestDataFolder f;
    AddMessage(f.db, "RENDELES", "r1");
    AddMessage(f.db, "RENDELES", "r2", "HIBAS");
    AddMessage(f.db, "RENDELES", "r3");
    AddMessage(f.db, "NAPZARAS", "2011-01-05");
    AddMessage(f.db, "RENDELES", "r4");

    // r2 is HIBAS and is skipped. The summary batch stops at the day close, so r4, booked after
    // it, is not in this batch.
    NtakBatch b = NextNtakBatch(f.db, kNow);
    EXPECT_EQ(b.kind, "RENDELES");
    EXPECT_EQ(Ids(b), (QStringList{"r1", "r3"}));
    EXPECT_EQ(NtakPathOf(b), "/rms/rendeles-osszesito");
    // The third argument caps the batch size: with 1, only the first waiting summary is taken.
    EXPECT_EQ(Ids(NextNtakBatch(f.db, kNow, 1)), QStringList{"r1"});

    NtakSettings s;
    s.taxNumber = "12345678";
    s.regNumber = "ET1";
    s.softwareId = "RMS";
    s.softwareVersion = "2.1";
    // QJsonObject keeps its keys sorted, so the compact text has one fixed order. The sending time
    // is the one passed in.
    EXPECT_EQ(QJsonDocument(NtakEnvelope(s, b, kNow)).toJson(QJsonDocument::Compact),
              R"({"kuldoRendszerAdatok":{"rmsRendszerNTAKAzonosito":"RMS",)"
              R"("rmsRendszerVerzioszam":"2.1"},"rendelesOsszesitok":[{"id":"r1"},{"id":"r3"}],)"
              R"("szolgaltatoAdatok":{"adoszam":"12345678","vendeglatoUzletRegSzam":"ET1"},)"
              R"("uzenetAdatok":{"uzenetKuldesIdeje":"2011-01-05T18:05:00+01:00"}})");

    // The line is down: the same batch again only after the back-off.
    MarkNtakRetry(f.db, b.keys, QStringLiteral("A kapcsolat megszakadt."), kNow);
    // One failed attempt means 30 seconds of back-off: nothing at +29, and the same two messages
    // again at +30.
    EXPECT_TRUE(NextNtakBatch(f.db, kNow.addSecs(29)).isEmpty());
    EXPECT_EQ(Ids(NextNtakBatch(f.db, kNow.addSecs(30))), (QStringList{"r1", "r3"}));
    MarkNtakRetry(f.db, b.keys, QStringLiteral("A kapcsolat megszakadt."), kNow.addSecs(30));
    // The second failure, at +30, doubles the wait to 60 seconds, so the batch is held until +90.
    EXPECT_TRUE(NextNtakBatch(f.db, kNow.addSecs(89)).isEmpty());
    EXPECT_EQ(SqlStr(f.db, "SELECT hiba FROM ntakuzenet WHERE azonosito = 'r3';", {}),
              "A kapcsolat megszakadt.");

    // Once sent, the summaries leave the queue, and the day close that waited behind them comes
    // next as a batch of its own.
    MarkNtakSent(f.db, b.keys, QStringLiteral("feld-1"), kNow.addSecs(90));
    b = NextNtakBatch(f.db, kNow.addSecs(90));
    EXPECT_EQ(b.kind, "NAPZARAS");
    EXPECT_EQ(Ids(b), QStringList{"2011-01-05"});
    EXPECT_EQ(NtakPathOf(b), "/rms/napi-zaras");
    EXPECT_EQ(NtakEnvelope(s, b, kNow)["zarasiInformaciok"].toObject()["id"].toString(),
              "2011-01-05");
    EXPECT_EQ(LoadNtakMessages(f.db, "ELKULDVE").size(), 2u);
    EXPECT_EQ(SqlStr(f.db, "SELECT feldolgozas FROM ntakuzenet WHERE azonosito = 'r1';", {}),
              "feld-1");

    struct Backoff {
        int attempts;
        int seconds;
    } backoffs[] = {{1, 30}, {2, 60}, {3, 120}, {6, 960}, {7, 1800}, {40, 1800}};
    for (const Backoff& c : backoffs)
        EXPECT_EQ(NtakBackoffSeconds(c.attempts), c.seconds) << c.attempts;
}

// What the check answers becomes of the messages sent under each id.
TEST(NtakSender, CheckAnswersSettleTheSentMessages) {
    TestDataFolder f;
    // Six summaries are sent under five processing ids, the last one 30 seconds later. The keys 1
    // to 6 take a1 to e1 in booking order, as the expected states below show.
    const char* ids[] = {"a1", "a2", "b1", "c1", "d1", "e1"};
    for (const char* id : ids)
        AddMessage(f.db, "RENDELES", id);
    const QList<int> a = {1, 2};
    MarkNtakSent(f.db, a, "P-A", kNow);
    MarkNtakSent(f.db, {3}, "P-B", kNow);
    MarkNtakSent(f.db, {4}, "P-C", kNow);
    MarkNtakSent(f.db, {5}, "P-D", kNow);
    MarkNtakSent(f.db, {6}, "P-E", kNow.addSecs(30));

    // A check falls due 60 seconds after sending: P-A to P-D at +60, P-E only at +90.
    EXPECT_TRUE(DueNtakChecks(f.db, kNow.addSecs(59)).isEmpty());
    const QStringList due = DueNtakChecks(f.db, kNow.addSecs(60));
    EXPECT_EQ(due, (QStringList{"P-A", "P-B", "P-C", "P-D"}));
    NtakSettings s;
    s.taxNumber = "12345678";
    EXPECT_EQ(QJsonDocument(NtakCheckEnvelope(s, {"P-A"}, kNow)["feldolgozasAzonositok"].toArray())
                  .toJson(QJsonDocument::Compact),
              R"([{"feldolgozasAzonosito":"P-A"}])");
    // The check envelope carries only the processing ids asked about, not the messages.
    EXPECT_FALSE(NtakCheckEnvelope(s, {"P-A"}, kNow).contains("rendelesOsszesitok"));

    const QJsonObject answer = QJsonDocument::fromJson(R"({"uzenetValaszok":[
        {"feldolgozasAzonosito":"P-C","statusz":"TELJESEN_HIBAS","sikeresUzenetek":[],
         "sikertelenUzenetek":[{"rmsRendelesAzonosito":"c1","hiba":"rossz kategória"}],
         "fejlecHibak":[]},
        {"feldolgozasAzonosito":"P-A","statusz":"RESZBEN_SIKERES",
         "sikertelenUzenetek":[{"rmsRendelesAzonosito":"a2","hiba":"rossz összeg"}]},
        {"feldolgozasAzonosito":"P-B","statusz":"TELJESEN_SIKERES"},
        {"feldolgozasAzonosito":"P-D","statusz":"UJRA_KULDENDO"}]})")
                                   .object();
    // A message named under sikertelenUzenetek becomes ELUTASITVA with its reason, as c1 and a2
    // do. a1, the rest of its partly successful batch, and b1 of a fully successful batch become
    // SIKERES. UJRA_KULDENDO puts d1 back to VAR. e1, not asked about, stays ELKULDVE.
    ApplyNtakCheckAnswer(f.db, due, answer, kNow.addSecs(60));
    const QStringList expected = {"a1 SIKERES ", "a2 ELUTASITVA rossz összeg",
                                  "b1 SIKERES ", "c1 ELUTASITVA rossz kategória",
                                  "d1 VAR ",     "e1 ELKULDVE "};
    QStringList states;
    for (const NtakMessage& m : LoadNtakMessages(f.db))
        states << m.id + " " + m.state + " " +
                      (m.problems.contains("rossz összeg")      ? "rossz összeg"
                       : m.problems.contains("rossz kategória") ? "rossz kategória"
                                                                : "");
    EXPECT_EQ(states, expected);
    // Sent again, in its place in line.
    EXPECT_EQ(Ids(NextNtakBatch(f.db, kNow.addSecs(60))), QStringList{"d1"});

    // Not processed yet: asked again a minute later.
    ApplyNtakCheckAnswer(
        f.db, {"P-E"},
        QJsonDocument::fromJson(R"({"uzenetValaszok":[{"statusz":"BEFOGADVA"}]})").object(),
        kNow.addSecs(90));
    // BEFOGADVA leaves P-E sent and sets its next check to 60 seconds after the answer at +90,
    // that is +150.
    EXPECT_TRUE(DueNtakChecks(f.db, kNow.addSecs(149)).isEmpty());
    EXPECT_EQ(DueNtakChecks(f.db, kNow.addSecs(150)), QStringList{"P-E"});
}
