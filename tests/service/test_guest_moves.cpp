/*
 * Checks three operations, each driven by ScriptedDialogs: moving guests to another table
 * (MoveGuests), setting a table's waiter (SetTableWaiter), and splitting a bill onto another table
 * (SplitBill). The queued picks, split quantities and cancels answer the prompts in the order they
 * are asked. The fixture seeds two waiters, tables 3–5 and two items. line() inserts one order
 * line and returns its key, while lines() and occupied() take snapshots of the order rows and the
 * busy marks to compare against. Several tests make the operation fail on purpose: an insert
 * forced to fail by a trigger, a change from another connection while the split window is open,
 * locked lines and a closed day. In each case the tables and lines must come out as they went in.
 */
#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/SqlHelpers.h"
#include "service/GuestMoves.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// Tables 3 "Terasz" (occupied, Anna's), 4 "Pult" and 5 "Kert" (both free),
// waiters Anna 1 and Béla 2, goulash 10 and beer 11.
class GuestMoves : public ::testing::Test {
protected:
    // The business date matches the datum that line() writes on every test line.
    void SetUp() override {
        t.app.state.BusinessDate = QDate(2011, 1, 5);
        ExecSql(t.db, QStringLiteral("INSERT INTO pincer (pincer, pincer_nev) VALUES "
                                     "(1, 'Anna'), (2, 'Béla');"));
        ExecSql(t.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                                     "torolve) VALUES (3, 'Terasz', 1, 'I', 'N'), "
                                     "(4, 'Pult', 1, 'N', 'N'), (5, 'Kert', 1, 'N', 'N');"));
        // Item 10 costs 1200 and item 11 costs 650, which are the prices line() writes in ar.
        ExecSql(t.db, QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                                     "torolve) VALUES (10, 'GUL', 'Gulyásleves', 1200, 'N'), "
                                     "(11, 'SOR', 'Sör', 650, 'N');"));
    }
    // line() always writes shift 2, waiter 2 and a knyom mark. A non-zero rendeles makes the line
    // paid, because fizetve is derived from it. torolve 'I' marks the line deleted.
    int line(int asztal, int cikkazon, int db, const char* torolve = "N", int rendeles = 0,
             const QString& remark = {}) {
        ExecSql(t.db,
                QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                               "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, "
                               "megjegyzes, knyom, rogzitve) VALUES ('2011-01-05', 2, ?, 2, ?, ?, "
                               "?, ?, ?, 'I', ?, -1, ?, 'I', '17:30:00');"),
                {asztal, rendeles, cikkazon, db, cikkazon == 10 ? 1200 : 650,
                 QString::fromLatin1(rendeles ? "I" : "N"), QString::fromLatin1(torolve), remark});
        // The highest key is the row just inserted, since the rows in these tests are only ever
        // appended.
        return SqlInt(t.db, QStringLiteral("SELECT MAX(rendelesazon) FROM rendelma;"), 0);
    }
    // "key:asztal:db" per line in key order.
    QStringList lines() {
        QStringList out;
        // Ordering by key keeps the list stable, so two snapshots can be compared whole.
        QSqlQuery q = t.db.exec(
            QStringLiteral("SELECT rendelesazon, asztal, db FROM rendelma ORDER BY rendelesazon;"));
        while (q.next())
            out << QStringLiteral("%1:%2:%3")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toInt());
        return out;
    }
    // Gives the foglalt marks of tables 3, 4 and 5 in that order. For example, "INN" means only
    // table 3 is busy.
    QString occupied() {
        QString s;
        for (int a : {3, 4, 5})
            s += SqlStr(t.db, QStringLiteral("SELECT foglalt FROM asztal WHERE asztal = ?;"), {},
                        {a});
        return s;
    }
    // The test folder owns the database, the AppContext and the scripted dialogs that every test
    // drives.
    TestDataFolder t;
};

TEST_F(GuestMoves, TheWholeOpenBillMovesWithItsDeletedLines) {
    const int a = line(3, 10, 2);
    const int b = line(3, 11, 1, "I");
    const int paid = line(3, 11, 1, "N", 7);
    const int other = line(4, 11, 1);
    // The queued pick answers MoveGuests' table prompt with table 5. The second argument to
    // MoveGuests is 0 in every test.
    t.ui.pick(PickList::Table, 5);
    // On success MoveGuests returns the target table's key.
    EXPECT_EQ(MoveGuests(t.app, 3, 0), 5);
    // The prompt text "3" shows that the table list opened positioned on the source table.
    EXPECT_EQ(t.ui.asked().back().prompt, QStringLiteral("3")); // positioned on the table
    // Both unpaid lines move to 5, including the deleted one. The paid line (rendeles 7) stays on
    // 3, and table 4's line is not touched.
    EXPECT_EQ(
        lines(),
        QStringList({QStringLiteral("%1:5:2").arg(a), QStringLiteral("%1:5:1").arg(b),
                     QStringLiteral("%1:3:1").arg(paid), QStringLiteral("%1:4:1").arg(other)}));
    // The source is freed and the target taken, while table 4 stays free: "NNI".
    EXPECT_EQ(occupied(), "NNI");
    EXPECT_EQ(t.ui.texts(K::Info), QStringList{QStringLiteral("Kész.")});
}

TEST_F(GuestMoves, MovesOntoTheSameTableOrFromAnEmptyOneOrCancelled) {
    const int a = line(3, 10, 2);
    const QStringList before = lines();
    t.ui.pick(PickList::Table, 3);
    // Picking the source table itself returns 3 but moves nothing and changes no mark.
    EXPECT_EQ(MoveGuests(t.app, 3, 0), 3);
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(occupied(), "INN");

    // -1 stands for a cancelled pick, and MoveGuests answers it with -1.
    t.ui.pick(PickList::Table, -1);
    EXPECT_EQ(MoveGuests(t.app, 3, 0), -1);
    EXPECT_EQ(occupied(), "INN");

    // Table 5 has no lines: it is freed and the target taken.
    ExecSql(t.db, "UPDATE asztal SET foglalt = 'I' WHERE asztal = 5;");
    t.ui.pick(PickList::Table, 4);
    EXPECT_EQ(MoveGuests(t.app, 5, 0), 4);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("%1:3:2").arg(a)});
    EXPECT_EQ(occupied(), "IIN");
}

TEST_F(GuestMoves, TobrinSetsTheTablesWaiterOnly) {
    line(3, 10, 2);
    t.ui.pick(PickList::Waiter, 2);
    EXPECT_TRUE(SetTableWaiter(t.app, 3));
    // "-1" means the waiter list opened without a position.
    EXPECT_EQ(t.ui.asked().back().prompt, QStringLiteral("-1")); // no position
    // The second pick is cancelled, so the call returns false and the waiter set by the first call
    // stays.
    t.ui.pick(PickList::Waiter, -1);
    EXPECT_FALSE(SetTableWaiter(t.app, 3));
    // Only table 3 gets waiter 2, while table 4 keeps waiter 1. line() writes waiter 2 on the
    // order line itself.
    EXPECT_EQ(SqlInt(t.db, "SELECT pincer FROM asztal WHERE asztal = 3;", 0), 2);
    EXPECT_EQ(SqlInt(t.db, "SELECT pincer FROM rendelma;", 0), 2);
    EXPECT_EQ(SqlInt(t.db, "SELECT pincer FROM asztal WHERE asztal = 4;", 0), 1);
}

TEST_F(GuestMoves, SplitMovesSplitsOrKeepsEachLineByThePiecesTyped) {
    // db is the line's quantity and atvisz is the quantity typed to carry over.
    struct Case {
        int db, atvisz;
        int stays;                // quantity left on the source, 0: the line moved
        std::optional<int> moved; // quantity of a new line on the target
    };
    // Worked cases. A line of 5 with 2 typed keeps 3, and a copy of 2 goes to the target. Typing
    // the whole quantity moves the line itself. Typing 0, more than there is, or the opposite sign
    // leaves the line alone. A negative line splits with its own sign: −3 with −1 typed keeps −2
    // and sends −1.
    const std::vector<Case> cases = {
        {5, 2, 3, 2},              // split: the rest stays, a copy of 2 goes
        {2, 2, 0, std::nullopt},   // all pieces: the line itself moves
        {3, 0, 3, std::nullopt},   // nothing typed
        {3, 7, 3, std::nullopt},   // more than there is
        {3, -1, 3, std::nullopt},  // the other sign
        {-3, -3, 0, std::nullopt}, // a negative line moves whole
        {-3, -1, -2, -1},          // and splits with its sign
        {0, 0, 0, std::nullopt},   // a line of 0 with nothing typed moves
    };
    // The typed quantities are queued in the same order as the lines, so the split window's i-th
    // row gets the i-th number.
    QList<int> typed;
    std::vector<int> keys;
    for (const Case& c : cases) {
        // Each line carries a remark so that the copies can be checked for it.
        keys.push_back(line(3, 10, c.db, "N", 0, QStringLiteral("csípős")));
        typed << c.atvisz;
    }
    // A deleted line must be neither shown in the split window nor moved.
    const int deleted = line(3, 11, 4, "I");
    // The name given with the pick appears in the split window's caption.
    t.ui.pick(PickList::Table, 4, QStringLiteral("Pult"));
    t.ui.split(typed);

    EXPECT_EQ(SplitBill(t.app, 3), 4);
    // The split takes the lines lock while it works, and it must release it on success too.
    EXPECT_FALSE(t.app.state.LinesLocked);
    EXPECT_EQ(t.ui.asked().back().caption,
              QStringLiteral("Vendég átül, részben visz: Terasz --> Pult"));
    ASSERT_EQ(t.ui.splitLinesShown().size(), cases.size()); // not the deleted line
    EXPECT_EQ(t.ui.splitLinesShown()[0].cikkszam, QStringLiteral("GUL"));
    EXPECT_EQ(t.ui.splitLinesShown()[0].nev, QStringLiteral("Gulyásleves"));
    EXPECT_EQ(t.ui.splitLinesShown()[0].db, 5);

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const int asztal =
            SqlInt(t.db, "SELECT asztal FROM rendelma WHERE rendelesazon = ?;", 0, {keys[i]});
        const int db =
            SqlInt(t.db, "SELECT db FROM rendelma WHERE rendelesazon = ?;", 99, {keys[i]});
        // Three outcomes are checked. A line moved whole sits on 4 with its quantity unchanged,
        // and a zero line also ends up on 4. Any other line stays on 3 with its reduced quantity.
        if (c.stays == 0 && c.db != 0) {
            EXPECT_EQ(asztal, 4);
            EXPECT_EQ(db, c.db);
        } else if (c.db == 0) {
            EXPECT_EQ(asztal, 4);
        } else {
            EXPECT_EQ(asztal, 3);
            EXPECT_EQ(db, c.stays);
        }
    }
    // The deleted line stays on the source table.
    EXPECT_EQ(SqlInt(t.db, "SELECT asztal FROM rendelma WHERE rendelesazon = ?;", 0, {deleted}), 3);
    // The new lines: same day, shift, waiter, price, remark and kitchen marks.
    QSqlQuery q = t.db.exec(
        QStringLiteral("SELECT db, datum, muszak, pincer, rendeles, cikkazon, ar, fizetve, "
                       "nyomtatva, torolve, "
                       "storno, megjegyzes, knyom, rogzitve FROM rendelma WHERE rendelesazon > ? "
                       "ORDER BY rendelesazon;"),
        {deleted});
    QStringList created;
    while (q.next()) {
        QStringList f;
        // The fourteen columns named in the query are read in order and joined with '|' for one
        // comparison.
        for (int c = 0; c < 14; ++c)
            f << q.value(c).toString();
        created << f.join('|');
    }
    // Exactly two copies are made: 2 from the first case and −1 from the seventh. Both copy the
    // day, shift, waiter, price, remark and kitchen marks. rogzitve holds the time of the split,
    // not the 17:30:00 of the source lines.
    EXPECT_EQ(created, QStringList({"2|2011-01-05|2|2|0|10|1200|N|I|N|-1|csípős|I|18:05:00",
                                    "-1|2011-01-05|2|2|0|10|1200|N|I|N|-1|csípős|I|18:05:00"}));
    // Five lines end up on table 4: three moved whole (cases 2, 6 and 8) and two copies.
    EXPECT_EQ(SqlInt(t.db, "SELECT COUNT(*) FROM rendelma WHERE asztal = 4;", 0), 5);
    // Lines remain on table 3, so it stays busy while the target becomes busy too.
    EXPECT_EQ(occupied(), "IIN"); // the source keeps its mark
}

TEST_F(GuestMoves, SplitWithNothingTypedOnlyMarksTheTarget) {
    line(3, 10, 5);
    line(3, 11, 2);
    const QStringList before = lines();

    t.ui.pick(PickList::Table, 4, QStringLiteral("Pult"));
    // Cancelling the split window returns -1. A cancelled table pick on the next call does the
    // same, and neither marks a table.
    t.ui.cancel(K::Split); // "Mégsem"
    EXPECT_EQ(SplitBill(t.app, 3), -1);
    t.ui.pick(PickList::Table, -1);
    EXPECT_EQ(SplitBill(t.app, 3), -1);
    EXPECT_EQ(occupied(), "INN");

    t.ui.pick(PickList::Table, 4, QStringLiteral("Pult"));
    // An empty list of typed quantities still returns the target and marks it busy, but it moves
    // no line, releases the lock and shows no message.
    t.ui.split({});
    EXPECT_EQ(SplitBill(t.app, 3), 4);
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(occupied(), "IIN");
    EXPECT_FALSE(t.app.state.LinesLocked);
    EXPECT_TRUE(t.ui.messages().empty());
}

TEST_F(GuestMoves, AFailureInTheMiddleOfASplitChangesNothing) {
    line(3, 10, 2); // moves first
    line(3, 10, 5); // its copy fails
    line(3, 11, 4);
    const QStringList before = lines();
    // The trigger is written in the syntax of the running back end, PostgreSQL or SQLite. Either
    // way every insert into rendelma fails with the given text.
    if (TestOnServer()) {
        ExecSql(t.db, QStringLiteral("CREATE FUNCTION fail_split() RETURNS trigger LANGUAGE "
                                     "plpgsql AS $$BEGIN RAISE EXCEPTION 'lemez megtelt'; "
                                     "END$$;"));
        ExecSql(t.db, QStringLiteral("CREATE TRIGGER fail_split BEFORE INSERT ON rendelma FOR "
                                     "EACH ROW EXECUTE FUNCTION fail_split();"));
    } else {
        ExecSql(t.db, QStringLiteral("CREATE TRIGGER fail_split BEFORE INSERT ON rendelma BEGIN "
                                     "SELECT RAISE(ABORT, 'lemez megtelt'); END;"));
    }
    t.ui.pick(PickList::Table, 4, QStringLiteral("Pult"));
    // With 2, 3 and 4 typed, the first line's 2 is its whole quantity, so it moves without an
    // insert. The second line needs a copy of 3, and that insert fails. The checks below show that
    // the move already made is undone as well.
    t.ui.split({2, 3, 4});
    EXPECT_EQ(SplitBill(t.app, 3), -1);
    ASSERT_EQ(t.ui.texts(K::Error).size(), 1);
    EXPECT_TRUE(t.ui.texts(K::Error)[0].startsWith(
        QStringLiteral("A megbontás nem sikerült, az asztalok változatlanok maradtak.\r\n")));
    EXPECT_TRUE(t.ui.texts(K::Error)[0].contains(QStringLiteral("lemez megtelt")));
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(occupied(), "INN");
    EXPECT_FALSE(t.app.state.LinesLocked);
}

// The pieces are typed against the lines shown: another till that splits a
// line (its quantity 5 becomes 3) or adds one over its own connection while
// the split window is open voids the split; nothing moves.
TEST_F(GuestMoves, ASplitOfLinesChangedMeanwhileMovesNothing) {
    // Each round changes the data after the split window shows the lines and before the split is
    // applied. The split must then refuse.
    const int soup = line(3, 10, 5);
    line(3, 11, 2);
    const QStringList before = lines();
    // The UPDATE gets the soup's key through arg and takes its quantity from 5 to 3. The INSERT
    // adds a line to table 3 that was not shown.
    const char* changes[] = {"UPDATE rendelma SET db = 3 WHERE rendelesazon = %1;",
                             "INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                             "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, knyom) "
                             "VALUES ('2011-01-05', 2, 3, 1, 0, 11, 1, 650, 'N', 'I', 'N', -1, "
                             "'I');"};
    for (const char* change : changes) {
        const QString sql = QString::fromUtf8(change).arg(soup);
        // Clearing the dialogs keeps the errors of the previous round out of this round's checks.
        t.ui.clear();
        t.ui.pick(PickList::Table, 4, QStringLiteral("Pult"));
        // The callback runs when the split window is asked. It opens a separate Database on the
        // same store, as another till would.
        t.ui.whileAsked(K::Split, [&] {
            Database other;
            OpenDataFolder(other, t.store());
            ExecSql(other, sql);
        });
        t.ui.split({3, 1});
        EXPECT_EQ(SplitBill(t.app, 3), -1) << change;
        EXPECT_EQ(t.ui.texts(K::Error),
                  QStringList({"Az asztal rendelése időközben megváltozott, a megbontás nem "
                               "történt meg.\r\nNézze át a rendelést, és bontsa meg újra."}))
            << change;
        EXPECT_EQ(
            SqlInt(t.db, QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE asztal = 4;"), -1), 0)
            << change;
        EXPECT_EQ(occupied(), "INN") << change;
        EXPECT_FALSE(t.app.state.LinesLocked);
        // This restores the soup's quantity and deletes every row after the beer line (key soup +
        // 1), so that each round starts from the same lines.
        ExecSql(t.db, QStringLiteral("UPDATE rendelma SET db = 5 WHERE rendelesazon = ?;"), {soup});
        ExecSql(t.db, QStringLiteral("DELETE FROM rendelma WHERE rendelesazon > ?;"), {soup + 1});
        EXPECT_EQ(lines(), before);
    }
}

TEST_F(GuestMoves, NothingMovesWhileTheLinesAreLockedOrNoDayIsOpen) {
    line(3, 10, 2);
    t.app.state.LinesLocked = true;
    // Both operations are refused while the lines are locked.
    EXPECT_EQ(MoveGuests(t.app, 3, 0), -1);
    EXPECT_EQ(SplitBill(t.app, 3), -1);
    // A refused call must not clear a lock that another operation holds.
    EXPECT_TRUE(t.app.state.LinesLocked); // someone else's lock stays
    t.app.state.LinesLocked = false;
    t.app.state.DayClosed = true;
    EXPECT_EQ(MoveGuests(t.app, 3, 0), -1);
    // No prompt was shown by any refused call, so the checks come before any dialog.
    EXPECT_TRUE(t.ui.asked().empty());
}

} // namespace
