/*
 * Tests the day cycle against a TestDataFolder database: opening days and shifts, closing a day,
 * deleting old data and printing the list of open shifts. The helpers insert shift records into
 * naplezar, with lezarva set to 'I' when closed, and order lines into rendelma. They also dump
 * tables as text so that whole results can be compared at once. Each test scripts the dialog
 * answers on f.ui before calling the service function. It then checks the app state, the message
 * texts by kind and the row counts. DayFixture grants the napzar right in SetUp, and tests that
 * check refusals clear it themselves.
 */
#include "TestDataFolder.h"
#include "core/DaySummary.h"
#include "core/Schema.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "print/Printer.h"
#include "print/PrinterCsv.h"
#include "service/DayCycle.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// The reference day of the tests. The messages below call it today ("Ma 2011.01.05 van"), so
// kToday + 1 is a future day.
const QDate kToday(2011, 1, 5);

// closed goes into lezarva as given: 'I' for a closed shift, 'N' for an open one.
void addShift(Database& db, const QDate& day, int shift, const char* closed) {
    ExecSql(db, QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES (?, ?, ?);"),
            {day, shift, QString::fromLatin1(closed)});
}

// Every line is shift 1, table 3, waiter 2, order 7, two pieces at 450, with fixed atvisz,
// megjegyzes and rogzitve values so the history dump can be compared. A null QVariant day gives a
// line without a date.
void addLine(Database& db, int item, const char* paid, const char* deleted,
             const QVariant& day = kToday) {
    ExecSql(db,
            QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                           "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, megjegyzes, "
                           "atvisz, knyom, rogzitve) VALUES (?, 1, 3, 2, 7, ?, 2, 450, ?, 'I', ?, "
                           "0, 'szép', 5, 'I', '18:05:00');"),
            {day, item, QString::fromLatin1(paid), QString::fromLatin1(deleted)});
}

// Every row of the statement, fields joined by "|", rows by new lines.
QString rowsText(Database& db, const QString& sql) {
    // The field count comes from the statement's record, so any SELECT can be dumped and two dumps
    // compared as plain strings.
    QStringList rows;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.value(i).toString();
        rows << fields.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

// Unlike rowsText, this prints NULL as "null", so a missing value does not look like an empty one.
// Rows are ordered by rendelesazon, which follows the order the lines were copied into the
// history.
QString history(Database& db) {
    QStringList rows;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT cikkazon, fizetve, torolve, atvisz, megjegyzes, rogzitve, datum FROM rendeles "
        "ORDER BY rendelesazon;"));
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < 7; ++i)
            f << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
        rows << f.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

struct DayFixture : ::testing::Test {
    TestDataFolder f;
    // Every test starts with the day-close right granted.
    void SetUp() override { f.app.jog.napzar = true; }
};

} // namespace

// Yesterday's shift 2 is still open. Asking for today's shift 1 returns true but keeps yesterday's
// shift on screen, and no row is added for today.
TEST_F(DayFixture, StartWithYesterdaysShiftOpenKeepsItOnScreen) {
    addShift(f.db, kToday.addDays(-1), 2, "N");
    EXPECT_TRUE(OpenDayShift(f.app, 1, kToday));
    EXPECT_EQ(f.app.state.BusinessDate, kToday.addDays(-1));
    EXPECT_EQ(f.app.state.CurrentShift, 2);
    EXPECT_FALSE(f.app.state.DayClosed);
    // The program goes on with the open day: information, not an error.
    EXPECT_TRUE(f.ui.texts(K::Error).isEmpty());
    EXPECT_EQ(f.ui.texts(K::Info), QStringList{QStringLiteral(
                                       "Van még nyitott nap: 2011.01.04 Először le kell zárni.")});
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM naplezar;"), 0), 1);
}

TEST_F(DayFixture, OpeningDaysAndShifts) {
    // A future date is refused and nothing changes.
    EXPECT_FALSE(OpenDayShift(f.app, 1, kToday.addDays(1)));
    EXPECT_FALSE(f.app.state.HasOpenDay());
    EXPECT_FALSE(f.app.state.DayActionsEnabled());
    EXPECT_EQ(f.ui.texts(K::Error),
              QStringList{QStringLiteral("Helytelen dátum, következő nap nem nyitható.")});

    // "Új nap létrehozás" opens today's shift 2.
    f.ui.dayAndShift(kToday, 2);
    EXPECT_TRUE(NewDay(f.app));
    EXPECT_EQ(f.app.state.BusinessDate, kToday);
    EXPECT_EQ(f.app.state.CurrentShift, 2);
    EXPECT_TRUE(f.app.state.DayActionsEnabled());
    EXPECT_FALSE(IsShiftClosed(f.db, 2, kToday));

    // Re-opening the same shift adds no second row.
    EXPECT_TRUE(OpenDayShift(f.app, 2, kToday));
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM naplezar;"), 0), 1);

    // A closed shift is shown read-only.
    ExecSql(f.db, QStringLiteral("UPDATE naplezar SET lezarva='I';"));
    EXPECT_TRUE(OpenDayShift(f.app, 2, kToday));
    EXPECT_TRUE(f.app.state.DayClosed);
    EXPECT_FALSE(f.app.state.DayActionsEnabled());
    EXPECT_TRUE(IsShiftClosed(f.db, 2, kToday));
    EXPECT_FALSE(IsShiftClosed(f.db, 1, kToday));
}

// Both of today's shifts 1 and 2 are closed, and the screen shows shift 2 as closed.
TEST_F(DayFixture, AfterADayClosedByMistakeNewDayOffersAFurtherShiftOfIt) {
    addShift(f.db, kToday, 1, "I");
    addShift(f.db, kToday, 2, "I");
    f.app.state.BusinessDate = kToday;
    f.app.state.CurrentShift = 2;
    f.app.state.DayClosed = true;

    // Declined: the closed shift stays on screen read-only, and the user is told why.
    f.ui.dayAndShift(kToday, 1);
    // Declining the offer of a further shift still returns true. The closed shift 1 is shown
    // read-only with an Info message, and no naplezar row is added.
    f.ui.confirm(false);
    EXPECT_TRUE(NewDay(f.app));
    EXPECT_EQ(f.ui.texts(K::Confirm),
              QStringList{"A(z) 2011.01.05 1. műszak már le van zárva, újra nem nyitható.\r\n"
                          "Megnyissam ugyanennek a napnak egy további műszakját: 2011.01.05 3. "
                          "műszak?"});
    EXPECT_EQ(f.ui.texts(K::Info), QStringList{"A(z) 2011.01.05 1. műszak le van zárva: "
                                               "megtekinthető, de rendelni, fizetni nem lehet "
                                               "rá."});
    EXPECT_TRUE(f.app.state.DayClosed);
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM naplezar;"), 0), 2);

    // Accepted: shift 3 of the same day opens, beyond the shifts the dialog offers.
    f.ui.clear();
    f.ui.dayAndShift(kToday, 1);
    // Accepting the offer opens shift 3, one past the day's existing shifts 1 and 2, even though
    // the dialog asked for shift 1.
    f.ui.confirm(true);
    EXPECT_TRUE(NewDay(f.app));
    EXPECT_EQ(f.app.state.BusinessDate, kToday);
    EXPECT_EQ(f.app.state.CurrentShift, 3);
    EXPECT_TRUE(f.app.state.DayActionsEnabled());
    EXPECT_FALSE(IsShiftClosed(f.db, 3, kToday));
    EXPECT_TRUE(f.ui.texts(K::Error).isEmpty());

    // The same open shift again: nothing to do, and it says so.
    f.ui.clear();
    f.ui.dayAndShift(kToday, 3);
    // Asking for a shift that is already open returns false and only informs.
    EXPECT_FALSE(NewDay(f.app));
    EXPECT_EQ(f.ui.texts(K::Info),
              QStringList{"A(z) 2011.01.05 3. műszak már nyitva van, rendelni lehet rá."});
    // Each scripted answer was consumed, so no dialog was expected that did not come.
    EXPECT_TRUE(f.ui.allAnswered());
}

TEST_F(DayFixture, NewDayExplainsEveryRefusal) {
    // The two days before kToday are closed, and the screen shows the day before with DayClosed
    // set.
    addShift(f.db, kToday.addDays(-2), 1, "I");
    addShift(f.db, kToday.addDays(-1), 1, "I");
    f.app.state.BusinessDate = kToday.addDays(-1);
    f.app.state.DayClosed = true;

    // Tomorrow: refused, saying what can be done instead.
    f.ui.dayAndShift(kToday.addDays(1), 1);
    EXPECT_FALSE(NewDay(f.app));
    EXPECT_EQ(f.ui.texts(K::Error),
              QStringList{"Helytelen dátum, következő nap nem nyitható.\r\nMa 2011.01.05 van: "
                          "a(z) 2011.01.06 napot csak azon a napon lehet megnyitni. Ha a mai "
                          "napot tévedésből zárta le, válassza a mai dátumot, és a program a nap "
                          "egy további műszakját nyitja meg."});
    EXPECT_EQ(f.app.state.BusinessDate, kToday.addDays(-1));

    // A closed shift of a day with later days: shown read-only, no further shift offered.
    f.ui.clear();
    // kToday − 2 has a later day (kToday − 1), so its closed shift is only shown read-only and no
    // further shift is offered.
    f.ui.dayAndShift(kToday.addDays(-2), 1);
    EXPECT_TRUE(NewDay(f.app));
    EXPECT_EQ(f.app.state.BusinessDate, kToday.addDays(-2));
    EXPECT_TRUE(f.app.state.DayClosed);
    EXPECT_EQ(f.ui.texts(K::Info), QStringList{"A(z) 2011.01.03 1. műszak le van zárva: "
                                               "megtekinthető, de rendelni, fizetni nem lehet "
                                               "rá."});

    // Another shift still open: shown instead, as before.
    f.ui.clear();
    // While today's shift 1 is open, a request for shift 2 shows shift 1 instead and reports the
    // open day as an error.
    addShift(f.db, kToday, 1, "N");
    f.ui.dayAndShift(kToday, 2);
    EXPECT_TRUE(NewDay(f.app));
    EXPECT_EQ(f.app.state.CurrentShift, 1);
    EXPECT_EQ(f.ui.texts(K::Error),
              QStringList{"Van még nyitott nap: 2011.01.05 Először le kell zárni."});
}

// Closing the day copies the paid line (item 10) and the deleted unpaid line (item 11) into the
// history, drops the line without a date and empties rendelma.
TEST_F(DayFixture, DayCloseMovesPaidAndDeletedLinesToHistory) {
    addShift(f.db, kToday, 1, "N");
    f.app.state.BusinessDate = kToday;
    addLine(f.db, 10, "I", "N");
    addLine(f.db, 11, "N", "I");
    addLine(f.db, 12, "I", "N", QVariant()); // a line without date is dropped
    f.ui.confirm(true);
    f.ui.preview(false); // the day summary
    ASSERT_TRUE(CloseDay(f.app));
    EXPECT_EQ(history(f.db).toStdString(),
              "10|I|N|5|szép|18:05:00|2011-01-05\n11|N|I|5|szép|18:05:00|2011-01-05");
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM rendelma;"), -1), 0);
    // With the open lines gone, NextId on these arguments starts again at 1.
    EXPECT_EQ(NextId(f.db, QStringLiteral("rendeles"), QStringLiteral("rendelma")), 1);
    // The day's sums went with the lines, the same as summed from the history.
    const auto summaries = [this] {
        return rowsText(f.db, QStringLiteral("SELECT szempont, datum, muszak, kulcs, fizmod, "
                                             "fizetve, torolve, SUM(db), SUM(osszeg) FROM "
                                             "napforgalom GROUP BY szempont, datum, muszak, kulcs, "
                                             "fizmod, fizetve, torolve ORDER BY 1, 2, 3, 4, 5, 6, "
                                             "7;"));
    };
    const QString closed = summaries();
    EXPECT_EQ(closed.count(QLatin1Char('\n')), 5) << closed.toStdString();
    {
        // Rebuilding the summaries from the history inside a committed UnitOfWork must give
        // exactly the same dump as the close produced.
        UnitOfWork uow(f.db);
        RebuildDaySummaries(f.db);
        uow.commit();
    }
    EXPECT_EQ(summaries(), closed);
    EXPECT_TRUE(f.app.state.DayClosed);
    EXPECT_EQ(f.ui.texts(K::Info), QStringList{QStringLiteral("A nap lezárása kész.")});
}

// The refusals are checked in order: the missing right, the unpaid line, and then a No answer,
// which adds no error text. That is why only two errors are expected, and why the line stays and
// the shift remains open.
TEST_F(DayFixture, DayCloseRefusals) {
    addShift(f.db, kToday, 1, "N");
    addLine(f.db, 10, "N", "N");

    f.app.jog.napzar = false;
    EXPECT_FALSE(CloseDay(f.app));
    f.app.jog.napzar = true;
    EXPECT_FALSE(CloseDay(f.app)); // unpaid line
    ExecSql(f.db, QStringLiteral("UPDATE rendelma SET fizetve='I';"));
    f.ui.confirm(false);
    EXPECT_FALSE(CloseDay(f.app)); // answered No

    EXPECT_EQ(f.ui.texts(K::Error),
              QStringList({QStringLiteral("Nincs hozzá jogosultság"),
                           QStringLiteral("Van még kifizetetlen rendelés. Zárás sikertelen.")}));
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM rendelma;"), -1), 1);
    EXPECT_FALSE(IsShiftClosed(f.db, 1, kToday));
}

// A trigger makes copying the line with item 99 into rendeles fail. TestOnServer picks the
// PL/pgSQL form, otherwise the SQLite RAISE(ABORT) form is used.
TEST_F(DayFixture, AFailureInTheMiddleOfTheCloseChangesNothing) {
    addShift(f.db, kToday, 1, "N");
    addLine(f.db, 10, "I", "N");
    addLine(f.db, 99, "I", "N");
    if (TestOnServer()) {
        ExecSql(f.db, QStringLiteral("CREATE FUNCTION fail_copy() RETURNS trigger LANGUAGE plpgsql "
                                     "AS $$BEGIN IF NEW.cikkazon = 99 THEN RAISE EXCEPTION "
                                     "'lemez megtelt'; END IF; RETURN NEW; END$$;"));
        ExecSql(f.db, QStringLiteral("CREATE TRIGGER fail_copy BEFORE INSERT ON rendeles FOR EACH "
                                     "ROW EXECUTE FUNCTION fail_copy();"));
    } else {
        ExecSql(f.db, QStringLiteral(
                          "CREATE TRIGGER fail_copy BEFORE INSERT ON rendeles WHEN "
                          "NEW.cikkazon = 99 BEGIN SELECT RAISE(ABORT, 'lemez megtelt'); END;"));
    }
    f.ui.confirm(true);
    // The failed close leaves everything as before: both open lines stay, the history is empty and
    // the shift is still open.
    EXPECT_FALSE(CloseDay(f.app));
    // A Hungarian sentence first, then what the engine said.
    EXPECT_EQ(f.ui.texts(K::Error),
              QStringList{QStringLiteral("Az adatbázis-művelet nem sikerült.\r\nlemez megtelt")});
    EXPECT_FALSE(IsShiftClosed(f.db, 1, kToday));
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM rendelma;"), -1), 2);
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM rendeles;"), -1), 0);
}

TEST_F(DayFixture, OldDataDeletion) {
    struct Case {
        QDate today, proposal;
    };
    // The proposal is three months back, held to the end of a shorter month: 2011-05-31 gives
    // 2011-02-28, the leap year 2012 gives 2012-02-29, and 2011-01-05 gives 2010-10-05.
    for (const Case& c : {Case{QDate(2011, 5, 31), QDate(2011, 2, 28)},
                          Case{QDate(2012, 5, 31), QDate(2012, 2, 29)},
                          Case{QDate(2011, 1, 5), QDate(2010, 10, 5)}})
        EXPECT_EQ(OldDataProposal(c.today), c.proposal) << c.today.toString().toStdString();

    f.app.jog.rendszergazda = true;
    // Movements all after the chosen date: N is 0 and no movement goes.
    ExecSql(f.db, QStringLiteral("INSERT INTO mozgas (mozgas, datum) VALUES (1, '2010-12-01'), "
                                 "(2, '2010-12-20');"));
    ExecSql(f.db, QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor) VALUES (1, 1), (2, 1);"));
    addShift(f.db, QDate(2010, 11, 1), 1, "I");
    // The tenders of the deleted days' bills go with them.
    ExecSql(f.db, QStringLiteral("INSERT INTO fizetes (datum, muszak, rendeles, fajta, osszeg) "
                                 "VALUES ('2010-11-10', 1, 1, 'BANKKARTYA', 500), "
                                 "('2010-12-20', 1, 1, 'BANKKARTYA', 700);"));
    // With a limit of 2010-11-15, the 500 tender of 2010-11-10 and the shift of 2010-11-01 go. The
    // 700 tender of 2010-12-20 and both movements, dated in December, stay.
    f.ui.date(QDate(2010, 11, 15));
    f.ui.confirm(true);
    ASSERT_TRUE(DeleteOldData(f.app));
    // The first dialog asked is the date prompt.
    EXPECT_EQ(f.ui.asked().front().caption, QStringLiteral("Dátum megadása"));
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT SUM(osszeg) FROM fizetes;"), -1), 700);
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM mozgas;"), -1), 2);
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM mozgas_sorok;"), -1), 2);
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM naplezar;"), -1), 0);

    // Up to 10 December: movement 1 and its lines go.
    f.ui.date(QDate(2010, 12, 10));
    f.ui.confirm(true);
    ASSERT_TRUE(DeleteOldData(f.app));
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT MIN(mozgas) FROM mozgas;"), -1), 2);
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT MIN(mozgas) FROM mozgas_sorok;"), -1), 2);

    // Without the administrator right the deletion is refused with an error.
    f.app.jog.rendszergazda = false;
    EXPECT_FALSE(DeleteOldData(f.app));
    EXPECT_EQ(f.ui.texts(K::Error), QStringList{QStringLiteral("Nincs jogosultság a művelethez.")});
}

// Room charges a guest has not paid are money owed, not history: they stay,
// paid and deleted ones go.
TEST_F(DayFixture, OldDataDeletionKeepsUnpaidRoomCharges) {
    f.app.jog.rendszergazda = true;
    // With a limit of 2010-12-10, row 1 (unpaid) stays and rows 2 (paid) and 3 (deleted, though
    // unpaid) go. Row 4 is after the limit and stays, which gives MIN 1, COUNT 2 and MAX 4. The
    // Info text counts the two deleted rows.
    ExecSql(f.db, QStringLiteral("INSERT INTO szobarendel (szobarendel, szoba, datum, db, ar, "
                                 "fizetve, torolve) VALUES (1, 4, '2010-11-01', 1, 900, 'N', 'N'), "
                                 "(2, 4, '2010-11-01', 1, 800, 'I', 'N'), "
                                 "(3, 4, '2010-11-01', 1, 700, 'N', 'I'), "
                                 "(4, 4, '2010-12-20', 1, 600, 'I', 'N');"));
    f.ui.date(QDate(2010, 12, 10));
    f.ui.confirm(true);
    ASSERT_TRUE(DeleteOldData(f.app));
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT MIN(szobarendel) FROM szobarendel;"), -1), 1);
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM szobarendel;"), -1), 2);
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT MAX(szobarendel) FROM szobarendel;"), -1), 4);
    EXPECT_TRUE(f.ui.texts(K::Info).value(0).contains(QStringLiteral("szoba számla tétel: 2")));
}

TEST_F(DayFixture, OldDataLimitOnOrAfterTheOpenDayIsRefused) {
    f.app.jog.rendszergazda = true;
    // The shift of 2011-01-03 is open, so every limit on or after that day is refused with the
    // same error. No confirmation is asked, and nothing is deleted.
    addShift(f.db, QDate(2011, 1, 3), 2, "N");
    addLine(f.db, 1, "I", "N");
    ExecSql(f.db, QStringLiteral("INSERT INTO rendeles (datum, cikkazon, db, ar) VALUES "
                                 "('2011-01-02', 1, 1, 100), ('2010-12-30', 1, 1, 100);"));
    for (const QDate& limit : {QDate(2011, 1, 3), QDate(2011, 1, 5), QDate(2011, 2, 1)}) {
        f.ui.clear();
        f.ui.date(limit);
        EXPECT_FALSE(DeleteOldData(f.app));
        EXPECT_EQ(f.ui.texts(K::Error),
                  QStringList{QStringLiteral("A régi adatok csak a nyitott nap (2011.01.03) előtti "
                                             "napig törölhetők. Válasszon korábbi dátumot!")});
        EXPECT_TRUE(f.ui.allAnswered());
    }
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM naplezar;"), -1), 1);
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM rendeles;"), -1), 2);

    // The day before the open one may go; the user is told what went.
    f.ui.clear();
    f.ui.date(QDate(2011, 1, 2));
    f.ui.confirm(true);
    {
        // The day summaries are rebuilt first, giving six rows, so the test can show that the
        // deletion removes the summaries too.
        UnitOfWork uow(f.db);
        RebuildDaySummaries(f.db);
        uow.commit();
    }
    ASSERT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM napforgalom;"), -1), 6);
    // Both history lines (2011-01-02 and 2010-12-30) are on or before the limit and go, along with
    // all summaries. The open shift's row stays, and the Info message reports two items and no
    // days or shifts.
    ASSERT_TRUE(DeleteOldData(f.app));
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM rendeles;"), -1), 0);
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM napforgalom;"), -1), 0);
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM naplezar;"), -1), 1);
    const QStringList info = f.ui.texts(K::Info);
    ASSERT_EQ(info.size(), 1);
    EXPECT_TRUE(info[0].startsWith(QStringLiteral("A régi adatok törölve 2011.01.02 napig.")));
    EXPECT_TRUE(info[0].contains(QStringLiteral("eladott tétel: 2"))) << info[0].toStdString();
    EXPECT_TRUE(info[0].contains(QStringLiteral("nap és műszak: 0"))) << info[0].toStdString();
}

TEST_F(DayFixture, OpenShiftsListGoesToPrinterOne) {
    addShift(f.db, QDate(2011, 1, 4), 2, "N");
    addShift(f.db, QDate(2011, 1, 3), 1, "I");
    // Only the shift still open is listed; the closed shift of 2011-01-03 is left out.
    EXPECT_EQ(OpenShiftLines(f.db), QStringList{QStringLiteral("2011.01.04: 2. műszak")});

    TNyomtato pult;
    pult.nyomtato = 1;
    pult.nyomtato_nev = QStringLiteral("Pult");
    pult.nyomtipus = KindGraphic;
    pult.betutipus = QStringLiteral("DejaVu Sans Mono");
    pult.betumeret = 9;
    pult.szeles = 42;
    pult.hasCutter = false;
    SetDisplayNames(pult);
    WritePrinterFile(PrinterListFile(f.app), {pult});
    f.app.jog.nyomtathat = true;
    // The list opens in the preview first; the user prints it from there.
    f.ui.preview(true);
    PrintOpenShifts(f.app);
    ASSERT_EQ(f.ui.previews().size(), 1u);
    EXPECT_TRUE(f.ui.previews()[0].canPrint);
    EXPECT_EQ(f.ui.previews()[0].printerNo, 1);
    ASSERT_EQ(f.printer.jobs().size(), 1u);
    EXPECT_EQ(f.printer.jobs()[0].name, QStringLiteral("Pult"));
    EXPECT_TRUE(f.printer.jobs()[0].lines.contains(QStringLiteral("2011.01.04: 2. műszak")));
    EXPECT_TRUE(
        f.printer.jobs()[0].lines.join('|').contains(QStringLiteral("Le nem zárt műszakok")));

    // Without the printing right, the list is refused with an error.
    f.app.jog.nyomtathat = false;
    PrintOpenShifts(f.app);
    EXPECT_EQ(f.ui.texts(K::Error), QStringList{QStringLiteral("Nincs jogosultság a művelethez.")});
}

// Every column of an order line reaches the history with its value; the copy
// is built from the schema, so a column added to both tables travels too.
TEST_F(DayFixture, DayCloseKeepsEveryColumnOfALine) {
    const TableDef* open = FindTable(QStringLiteral("rendelma"));
    const TableDef* history = FindTable(QStringLiteral("rendeles"));
    ASSERT_TRUE(open && history);
    QStringList columns;
    QStringList marks;
    QVariantList values;
    int n = 0;
    // Builds one row of rendelma over every column except the auto-increment ones, with a value
    // per type that differs for each column through n. For example, the third column gets
    // "18:03:00", 3.5 or 3. One-character flags get 'I', and every column gets the date kToday, so
    // the line is not dropped as dateless.
    for (const ColumnDef& c : open->columns) {
        if (c.type == ColType::AutoInc)
            continue;
        // The kitchen's printed mark belongs to the open day only.
        if (c.name != QLatin1String("knyom")) {
            EXPECT_TRUE(history->column(c.name)) << c.name.toStdString() << " has no history";
        }
        ++n;
        columns << c.name;
        marks << QStringLiteral("?");
        switch (c.type) {
        case ColType::Date:
            values << kToday;
            break;
        case ColType::Time:
            values << QStringLiteral("18:%1:00").arg(n, 2, 10, QLatin1Char('0'));
            break;
        case ColType::Float:
            values << n + 0.5;
            break;
        case ColType::Char:
            values << (c.width == 1 ? QStringLiteral("I") : QStringLiteral("x%1").arg(n));
            break;
        default:
            values << n;
            break;
        }
    }
    addShift(f.db, kToday, 1, "N");
    f.app.state.BusinessDate = kToday;
    ExecSql(f.db,
            QStringLiteral("INSERT INTO rendelma (%1) VALUES (%2);")
                .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values);
    // The columns both tables share, without rendelesazon, are dumped from rendelma before the
    // close and from rendeles after it, and the two dumps must be equal.
    const QStringList kept = SharedColumns(QStringLiteral("rendelma"), QStringLiteral("rendeles"),
                                           {QStringLiteral("rendelesazon")});
    const QString select =
        QStringLiteral("SELECT %1 FROM %2;").arg(kept.join(QStringLiteral(", ")));
    const QString before = rowsText(f.db, select.arg(QStringLiteral("rendelma")));
    f.ui.confirm(true);
    f.ui.preview(false); // the day summary
    ASSERT_TRUE(CloseDay(f.app));
    EXPECT_EQ(rowsText(f.db, select.arg(QStringLiteral("rendeles"))).toStdString(),
              before.toStdString());
    EXPECT_EQ(kept.size(), columns.size() - 1) << "every column but the kitchen's mark";
}
