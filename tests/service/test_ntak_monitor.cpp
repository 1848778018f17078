/*
 * Tests what the monitor does with outbox messages: resending one, the status mark with its state
 * counts, the warning at day close, and exporting one as the JSON NTAK receives. AddMessage writes
 * rows straight into ntakuzenet with three attempts and a next attempt already set. It also gives
 * every state except SIKERES an error text, and gives only ELKULDVE and ELUTASITVA a processing
 * id. Because of this, each test can see which of those fields an operation clears or keeps.
 */
#include "TestDataFolder.h"
#include "core/NtakSettings.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "service/NtakMonitor.h"
#include "service/NtakSender.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A message of the outbox in a state, booked at the given time.
int AddMessage(Database& db, const QString& id, const QString& state,
               const QString& booked = QStringLiteral("2011-01-05T18:00:00"),
               const QString& kind = QStringLiteral("RENDELES")) {
    // The stored body holds only the message id. The scripted error text repeats the id, so each
    // message's error can be told apart.
    ExecSql(db,
            QStringLiteral("INSERT INTO ntakuzenet (fajta, azonosito, targynap, letrehozva, "
                           "allapot, tartalom, hiba, feldolgozas, kiserlet, kovetkezo) VALUES (?, "
                           "?, '2011-01-05', ?, ?, ?, ?, ?, 3, '2011-01-05T19:00:00');"),
            {kind, id, booked, state, QStringLiteral("{\"rmsRendelesAzonosito\":\"%1\"}").arg(id),
             state == "SIKERES" ? QVariant() : QVariant(QStringLiteral("hiba: %1").arg(id)),
             state == "ELKULDVE" || state == "ELUTASITVA" ? QVariant("F1") : QVariant()});
    // Returns the new row's key, found by its id, or 0 when no row matches.
    return SqlInt(db, QStringLiteral("SELECT uzenet FROM ntakuzenet WHERE azonosito = ?;"), 0,
                  {id});
}

} // namespace

// Only a refused or waiting message goes back in line, and then at once and
// without its old processing id; the others are refused with the reason.
TEST(NtakMonitor, ResendPutsOnlyRefusedOrWaitingMessagesBackInLine) {
    // For each case, refusal is text that the single error dialog must contain. For HIBAS this is
    // the stored error text, because AddMessage uses the state name as the id.
    TestDataFolder f;
    const struct {
        const char* state;
        bool resent;
        const char* refusal;
    } cases[] = {
        {"ELUTASITVA", true, ""},
        {"VAR", true, ""},
        {"SIKERES", false, "már sikeresen feldolgozta"},
        {"ELKULDVE", false, "kétszer"},
        {"HIBAS", false, "hiba: HIBAS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const int key = AddMessage(f.db, QString::fromLatin1(c.state), c.state);
        f.ui.clear();
        // A confirmation answer is scripted only for the states that are expected to be resent.
        if (c.resent)
            f.ui.confirm(true);
        EXPECT_EQ(ResendNtakMessage(f.app, key), c.resent);
        const std::optional<NtakMessage> m = LoadNtakMessage(f.db, key);
        ASSERT_TRUE(m);
        if (c.resent) {
            EXPECT_EQ(m->state, "VAR");
            // A resend clears the processing id, the attempt count and the next attempt time.
            EXPECT_TRUE(m->processingId.isEmpty());
            EXPECT_EQ(m->attempts, 0);
            EXPECT_TRUE(m->nextAttempt.isEmpty());
            // The sender takes it at the next round.
            EXPECT_TRUE(NextNtakBatch(f.db, f.app.clock.now()).keys.contains(key));
            EXPECT_TRUE(f.ui.texts(ScriptedDialogs::Kind::Error).isEmpty());
        } else {
            EXPECT_EQ(m->state, c.state);
            // A refused resend leaves the attempt count at the 3 that AddMessage wrote.
            EXPECT_EQ(m->attempts, 3);
            ASSERT_EQ(f.ui.texts(ScriptedDialogs::Kind::Error).size(), 1);
            EXPECT_TRUE(f.ui.texts(ScriptedDialogs::Kind::Error)[0].contains(c.refusal))
                << f.ui.texts(ScriptedDialogs::Kind::Error)[0].toStdString();
        }
        // Empties the outbox so each case runs with only its own message present.
        ExecSql(f.db, QStringLiteral("DELETE FROM ntakuzenet;"));
    }
    // "Mégsem" leaves it as it was; a message gone meanwhile is named.
    const int key = AddMessage(f.db, "r1", "ELUTASITVA");
    // Answering no to the confirmation stands for the "Mégsem" button.
    f.ui.confirm(false);
    EXPECT_FALSE(ResendNtakMessage(f.app, key));
    EXPECT_EQ(LoadNtakMessage(f.db, key)->state, "ELUTASITVA");
    // A key 100 above the only row matches no message.
    EXPECT_FALSE(ResendNtakMessage(f.app, key + 100));
    // Checks that the declined confirmation was actually asked and used up.
    EXPECT_TRUE(f.ui.allAnswered());
}

// Tests the status mark, the counts by state and the day-close warning, with the test clock at
// 18:05.
TEST(NtakMonitor, CountsStatusMarkAndDayCloseWarning) {
    TestDataFolder f; // the clock stands at 2011-01-05 18:05
    f.ui.clear();
    WarnNtakUnsentAtDayClose(f.app);
    EXPECT_TRUE(f.ui.messages().empty());
    // An empty outbox gives no mark and no day-close warning.
    EXPECT_EQ(NtakStatusMark(f.db, f.app.clock.now(), 30), "");

    AddMessage(f.db, "ok", "SIKERES", "2011-01-05T10:00:00");
    // A successful message never shows in the mark, however old it is.
    EXPECT_EQ(NtakStatusMark(f.db, f.app.clock.now(), 30), "");
    // Waiting 5 minutes: not yet late; 40 minutes: late.
    AddMessage(f.db, "fresh", "VAR", "2011-01-05T18:00:00");
    EXPECT_EQ(NtakStatusMark(f.db, f.app.clock.now(), 30), "");
    EXPECT_EQ(NtakStatusMark(f.db, f.app.clock.now(), 4), "NTAK: 1 üzenet 4 percnél régebben vár");
    // Booked at 17:25, this message has waited 40 minutes, which is past the 30-minute limit. So
    // an ELKULDVE message counts as waiting.
    AddMessage(f.db, "old", "ELKULDVE", "2011-01-05T17:25:00");
    EXPECT_EQ(NtakStatusMark(f.db, f.app.clock.now(), 30),
              "NTAK: 1 üzenet 30 percnél régebben vár");
    AddMessage(f.db, "bad", "ELUTASITVA", "2011-01-05T18:04:00");
    AddMessage(f.db, "blocked", "HIBAS", "2011-01-05T18:04:00");
    // ELUTASITVA and HIBAS both count as faulty, even though they were booked only a minute ago.
    EXPECT_EQ(NtakStatusMark(f.db, f.app.clock.now(), 30),
              "NTAK: 2 hibás üzenet, 1 üzenet 30 percnél régebben vár");

    std::vector<QPair<QString, int>> counts = CountNtakStates(f.db);
    // One of each state, reported in this fixed order rather than in the order the rows were
    // added.
    EXPECT_EQ(counts,
              (std::vector<QPair<QString, int>>{
                  {"VAR", 1}, {"ELKULDVE", 1}, {"SIKERES", 1}, {"ELUTASITVA", 1}, {"HIBAS", 1}}));

    f.ui.clear();
    WarnNtakUnsentAtDayClose(f.app);
    const QStringList warnings = f.ui.texts(ScriptedDialogs::Kind::Warning);
    ASSERT_EQ(warnings.size(), 1);
    // Two of the five messages count as not yet sent and two as faulty.
    EXPECT_TRUE(warnings[0].contains("2 NTAK üzenet még nincs elküldve"))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains("2 NTAK üzenet hibás")) << warnings[0].toStdString();
}

// The JSON of a message goes out whole, as NTAK gets it: the settings' header
// around the stored summary or day close; a file that cannot be written is
// named and nothing is left half.
TEST(NtakMonitor, ExportWritesTheWholeMessage) {
    // Tests exporting a message: the header comes from the settings, and the stored body goes
    // inside it.
    TestDataFolder f;
    NtakSettings s;
    s.taxNumber = "12345678";
    s.regNumber = "ET1";
    s.softwareId = "RMS";
    s.softwareVersion = "2.1";
    {
        UnitOfWork uow(f.db);
        WriteNtakSettings(f.db, s, f.app.clock.today());
        uow.commit();
    }
    const int order = AddMessage(f.db, "r1", "SIKERES");
    // A body with non-ASCII text checks that the characters survive writing and reading the file.
    ExecSql(f.db, QStringLiteral("UPDATE ntakuzenet SET tartalom = ? WHERE uzenet = ?;"),
            {QStringLiteral("{\"rmsRendelesAzonosito\":\"r1\",\"megnevezes\":\"Kávé ☕\"}"), order});
    // A day-close message, whose id is the date it closes.
    const int day = AddMessage(f.db, "2011-01-05", "VAR", "2011-01-05T23:00:00", "NAPZARAS");
    QTemporaryDir dir;
    const QString file = dir.filePath("r1.json");

    // An order summary is exported as the single element of rendelesOsszesitok.
    ASSERT_TRUE(ExportNtakMessage(f.app, order, file));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QJsonObject sent = QJsonDocument::fromJson(in.readAll()).object();
    in.close();
    // The tax number and software version come from the settings written above, not from the
    // message.
    EXPECT_EQ(sent["szolgaltatoAdatok"].toObject()["adoszam"].toString(), "12345678");
    EXPECT_EQ(sent["kuldoRendszerAdatok"].toObject()["rmsRendszerVerzioszam"].toString(), "2.1");
    const QJsonArray summaries = sent["rendelesOsszesitok"].toArray();
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_EQ(summaries[0].toObject()["megnevezes"].toString(), "Kávé ☕");

    // Overwrites the same file; a day close is exported under zarasiInformaciok instead.
    ASSERT_TRUE(ExportNtakMessage(f.app, day, file));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(in.readAll())
                  .object()["zarasiInformaciok"]
                  .toObject()["rmsRendelesAzonosito"]
                  .toString(),
              "2011-01-05");
    in.close();

    f.ui.clear();
    // The subdirectory does not exist, so the file cannot be created. The export reports one error
    // and leaves no file behind.
    EXPECT_FALSE(ExportNtakMessage(f.app, order, dir.filePath("nincs/r1.json")));
    EXPECT_EQ(f.ui.texts(ScriptedDialogs::Kind::Error).size(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("nincs/r1.json")));
}
