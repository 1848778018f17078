/*
 * Checks the database gateway on the store that TestDataFolder opens, which can be SQLite or a
 * server. The tests cover the key and single-value helpers, reading rows by name and in slices,
 * the Hungarian error texts, and the rollback and nesting of UnitOfWork. They also cover write
 * locking between two connections to the same store, both with and without retries within a
 * budget, and the reuse of cached statements. The last tests check the SQL text builders, the
 * reading of stored times and Hungarian name sorting.
 */
#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/ListSource.h"
#include "core/RowReader.h"
#include "core/RowStream.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

TEST(Database, NextIdStartsAtOneAndCountsDeletedRows) {
    TestDataFolder f;
    // An empty table starts the keys at 1.
    EXPECT_EQ(NextId(f.db, QStringLiteral("asztal")), 1);
    ExecSql(f.db, QStringLiteral(
                      "INSERT INTO asztal (asztal, asztal_nev, torolve) VALUES (41, 'A', 'I');"));
    // The deleted row 41 still counts, so the next key is 42, not 1.
    EXPECT_EQ(NextId(f.db, QStringLiteral("asztal"), QStringLiteral("asztal")), 42);
    // A table name containing statement text throws DbError instead of running.
    EXPECT_THROW(NextId(f.db, QStringLiteral("asztal; DROP TABLE asztal")), DbError);
}

TEST(Database, SingleValueHelpersFallBackToTheDefault) {
    TestDataFolder f;
    const QString none = QStringLiteral("SELECT asztal FROM asztal WHERE asztal = 99;");
    EXPECT_EQ(SqlInt(f.db, none, -7), -7);
    EXPECT_EQ(SqlFloat(f.db, none, 1.5), 1.5);
    EXPECT_EQ(SqlStr(f.db, none, QStringLiteral("x")), QStringLiteral("x"));
    // MAX on an empty table yields NULL, which also falls back to the default.
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT MAX(asztal) FROM asztal;"), 3), 3);

    ExecSql(f.db, QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES (?, 2, 'N');"),
            {QDate(2011, 1, 5)});
    // A bound QDate is stored as ISO text, so it reads back both as a string and as a date.
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT nap FROM naplezar;"), {}),
              QStringLiteral("2011-01-05"));
    EXPECT_EQ(SqlDateTime(f.db, QStringLiteral("SELECT nap FROM naplezar;"), {}).date(),
              QDate(2011, 1, 5));
    // Dates compare as text through the ISO literal.
    EXPECT_EQ(SqlInt(f.db,
                     QStringLiteral("SELECT COUNT(*) FROM naplezar WHERE nap BETWEEN %1 AND %2;")
                         .arg(SqlDateLit(QDate(2010, 12, 31)), SqlDateLit(QDate(2011, 1, 5))),
                     0),
              1);
}

// Fields are found by name in any letter case, aliases included; a name the
// statement does not select fails instead of reading as null.
TEST(Database, RowsAreReadByColumnName) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (7, 'db');"));
    QSqlQuery q = f.db.exec(QStringLiteral("SELECT m.mert_nev, m.mert AS kulcs, COUNT(*) AS n FROM "
                                           "mert m GROUP BY m.mert, m.mert_nev;"));
    // The reader is made before the first next() and reads whichever row the query currently
    // stands on.
    const RowReader field(q);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(field["kulcs"].toInt(), 7);
    EXPECT_EQ(field["MERT_NEV"].toString(), QStringLiteral("db"));
    EXPECT_EQ(field["n"].toInt(), 1);
    // The column is selected only under the alias kulcs, so its own name is not found.
    EXPECT_THROW(field["mert"], DbError);
}

// A long result comes in slices while other statements run on the same
// connection between its rows; every row arrives once, in order.
TEST(Database, StreamedRowsSurviveStatementsInBetween) {
    TestDataFolder f;
    for (int i = 1; i <= 25; ++i)
        ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (?, ?);"),
                {i, QStringLiteral("m%1").arg(i)});
    QList<int> seen;
    {
        // A slice size of 4 fetches the 25 rows in seven slices.
        RowStream rows(f.db, QStringLiteral("SELECT mert, mert_nev FROM mert ORDER BY mert"), 4);
        EXPECT_EQ(rows.record().fieldName(1).toLower(), QStringLiteral("mert_nev"));
        while (rows.next()) {
            seen << rows.value(0).toInt();
            EXPECT_EQ(rows.value(1).toString(), QStringLiteral("m%1").arg(seen.last()));
            // A full statement runs on the same connection between two streamed rows without
            // disturbing the stream.
            EXPECT_EQ(f.db.value(QStringLiteral("SELECT COUNT(*) FROM mert;")).toInt(), 25);
        }
    }
    QList<int> expected;
    for (int i = 1; i <= 25; ++i)
        expected << i;
    EXPECT_EQ(seen, expected);

    RowStream early(f.db, QStringLiteral("SELECT mert FROM mert ORDER BY mert"), 4);
    ASSERT_TRUE(early.next());
    // After close() the stream yields no further rows.
    early.close();
    EXPECT_FALSE(early.next());
    RowStream none(f.db, QStringLiteral("SELECT mert FROM mert WHERE mert < 0"), 4);
    EXPECT_FALSE(none.next());
}

// Engine errors start with a Hungarian sentence and keep the engine's own text.
TEST(Database, EngineErrorsStartInHungarianAndCarryTheEngineMessage) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (1, 'db');"));
    const struct {
        const char* sql;
        const char* sentence;
        const char* engineWord;
    } cases[] = {
        {"SELECT * FROM nincsilyen;", "Az adatbázis-művelet nem sikerült.", "nincsilyen"},
        {"INSERT INTO mert (mert, mert_nev) VALUES (1, 'kg');",
         "Ez az adat már szerepel az adatbázisban, ezért nem menthető el még egyszer.", "mert"},
        {"INSERT INTO mert (mert, mert_nev) VALUES (NULL, 'kg');",
         "Egy kötelező adat hiányzik, ezért a sor nem menthető.", "mert"},
    };
    for (const auto& c : cases) {
        try {
            ExecSql(f.db, QString::fromUtf8(c.sql));
            ADD_FAILURE() << "no exception: " << c.sql;
        } catch (const DbError& e) {
            // The first line, split at CRLF, must be the sentence alone; the engine's text follows
            // on later lines.
            const QStringList lines = e.message().split(QStringLiteral("\r\n"));
            EXPECT_EQ(lines.first(), QString::fromUtf8(c.sentence)) << c.sql;
            EXPECT_TRUE(e.message().contains(QLatin1String(c.engineWord))) << e.what();
        }
    }
}

TEST(Database, UpperFoldsHungarianLetters) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (1, 'árvíztűrő');"));
    // UPPER must fold í to Í for the bound pattern %ÍZT% to match.
    EXPECT_EQ(SqlInt(f.db,
                     QStringLiteral("SELECT COUNT(*) FROM mert WHERE UPPER(mert_nev) LIKE ?;"), 0,
                     {QStringLiteral("%ÍZT%")}),
              1);
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT UPPER(mert_nev) FROM mert;"), {}),
              QStringLiteral("ÁRVÍZTŰRŐ"));
}

TEST(UnitOfWork, RollsBackWhenLeftByAnException) {
    TestDataFolder f;
    try {
        UnitOfWork uow(f.db);
        ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (1, 'db');"));
        // The duplicate key throws before commit(), so leaving the scope rolls back the first
        // insert as well.
        ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (1, 'kg');"));
        uow.commit();
    } catch (const DbError&) {
    }
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM mert;"), -1), 0);
    // No unit stays open after the rollback.
    EXPECT_EQ(f.db.unitDepth(), 0);
}

TEST(UnitOfWork, InnerUnitRollsBackAloneAndOuterCommits) {
    TestDataFolder f;
    {
        UnitOfWork outer(f.db);
        ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (1, 'db');"));
        try {
            UnitOfWork inner(f.db);
            ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (2, 'kg');"));
            // Leaving the inner scope by this throw undoes only the insert of key 2; the outer
            // unit still holds key 1.
            throw DbError(QStringLiteral("teszt"));
        } catch (const DbError&) {
        }
        outer.commit();
    }
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM mert;"), -1), 1);
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT mert_nev FROM mert;"), {}), QStringLiteral("db"));
}

TEST(Database, ALockedStoreGivesAHungarianMessageInsteadOfHanging) {
    TestDataFolder f;
    if (!f.db.isServer()) {
        // Another till working with the store, named in the message.
        const QString folder = QDir(f.store()).filePath(QStringLiteral("Jelenlet"));
        QDir().mkpath(folder);
        // On SQLite a presence mark in the Jelenlet folder names kassza2 as another till, and the
        // lock message is expected to list it.
        QFile mark(QDir(folder).filePath(QStringLiteral("kassza2-4243.jel")));
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        mark.write(QStringLiteral("kassza2\n4243\n%1\n")
                       .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                       .toUtf8());
    }
    Database other;
    OpenDataFolder(other, f.store());
    // 200 ms, far below the time the holder keeps its unit open, so this connection's wait runs
    // out.
    other.setLockBudget(200);
    UnitOfWork holder(f.db);
    ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (1, 'db');"));
    try {
        // Creating the unit is what fails, so no unit is left open on the second connection.
        UnitOfWork uow(other);
        FAIL() << "the second writer was let in";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.locked());
        EXPECT_TRUE(
            e.message().startsWith(QStringLiteral("Az adatbázist egy másik munkaállomás zárolja")))
            << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Várakozás a zárolás feloldására: ")));
        if (!f.db.isServer()) {
            EXPECT_TRUE(e.message().contains(
                QStringLiteral("Az adatbázissal dolgozó munkaállomások: kassza2")))
                << e.what();
        }
    }
    EXPECT_EQ(other.unitDepth(), 0);
    holder.commit();
    // Once the holder commits, the second connection sees the row and can write within its own
    // unit.
    EXPECT_EQ(SqlInt(other, QStringLiteral("SELECT COUNT(*) FROM mert;"), -1), 1);
    // The connection waits as long as before for what it does outside units.
    UnitOfWork after(other);
    ExecSql(other, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (2, 'kg');"));
    after.commit();
}

// A writer whose first wait runs out while another till still works tries
// again within its budget instead of failing at once.
TEST(Database, AWriterTriesAgainWithinItsBudget) {
    TestDataFolder f;
    std::atomic<bool> holding = false;
    std::thread neighbour([&] {
        Database db;
        OpenDataFolder(db, f.store());
        UnitOfWork uow(db);
        holding = true;
        // The neighbour keeps its unit open for 1.3 s, longer than one 1 s try, so the writer's
        // first wait runs out.
        QThread::msleep(1300);
        ExecSql(db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (1, 'db');"));
        uow.commit();
    });
    // The writer starts only once the neighbour holds its unit; otherwise the race would prove
    // nothing.
    while (!holding)
        QThread::msleep(5);
    f.db.setLockBudget(4000); // 1 s a try
    try {
        UnitOfWork uow(f.db);
        ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (2, 'kg');"));
        uow.commit();
    } catch (const DbError& e) {
        ADD_FAILURE() << e.what();
    }
    neighbour.join();
    // Both inserts arrived, so the retry succeeded within the 4 s budget.
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM mert;"), -1), 2);
}

// Statements kept prepared by the gateway: a nested run of the same SQL gets
// its own query, a finished one holds no lock, a schema change and a rolled
// back unit leave no stale statement behind.
TEST(Database, CachedStatementsAreReusedSafely) {
    TestDataFolder f;
    const QString insert = QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (?, ?);");
    for (int i = 1; i <= 3; ++i)
        ExecSql(f.db, insert, {i, QStringLiteral("m%1").arg(i)});
    const QString from = QStringLiteral("SELECT mert FROM mert WHERE mert >= ? ORDER BY mert;");
    QStringList seen;
    {
        CachedQuery outer = f.db.execCached(from, {1});
        while (outer.next()) {
            // The same SQL is still open in the outer query, so the inner run needs its own
            // statement. Each outer key v counts the keys from v upwards: 1:3, 2:2, 3:1.
            CachedQuery inner = f.db.execCached(from, {outer.value(0).toInt()});
            int rows = 0;
            while (inner.next())
                ++rows;
            seen << QStringLiteral("%1:%2").arg(outer.value(0).toInt()).arg(rows);
        }
    }
    EXPECT_EQ(seen, QStringList({"1:3", "2:2", "3:1"}));

    // Read half-way and let go: another till can write at once.
    {
        CachedQuery q = f.db.execCached(from, {1});
        ASSERT_TRUE(q.next());
    }
    Database other;
    OpenDataFolder(other, f.store());
    other.setLockBudget(500);
    {
        UnitOfWork uow(other);
        ExecSql(other, insert, {4, QStringLiteral("m4")});
        uow.commit();
    }
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM mert WHERE mert >= ?;"), 0, {1}),
              4);

    // A table made again with other columns is read as it is now.
    ExecSql(f.db, QStringLiteral("CREATE TABLE probe (a INT);"));
    ExecSql(f.db, QStringLiteral("INSERT INTO probe (a) VALUES (?);"), {1});
    const QString probe = QStringLiteral("SELECT * FROM probe WHERE a = ?;");
    // The first statement sees one column; after the drop and re-create, the same SQL must see the
    // new column b.
    EXPECT_EQ(f.db.execCached(probe, {1}).query().record().count(), 1);
    ExecSql(f.db, QStringLiteral("DROP TABLE probe;"));
    ExecSql(f.db, QStringLiteral("CREATE TABLE probe (a INT, b INT);"));
    ExecSql(f.db, QStringLiteral("INSERT INTO probe (a, b) VALUES (?, ?);"), {1, 2});
    {
        CachedQuery q = f.db.execCached(probe, {1});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toInt(), 2);
    }

    // First prepared inside a unit that rolls back, then used again.
    const QString name = QStringLiteral("SELECT mert_nev FROM mert WHERE mert = ?;");
    try {
        UnitOfWork uow(f.db);
        EXPECT_EQ(SqlStr(f.db, name, {}, {2}), QStringLiteral("m2"));
        throw DbError(QStringLiteral("megszakítva"));
    } catch (const DbError&) {
    }
    // A statement first prepared inside a unit that rolled back must still work afterwards.
    EXPECT_EQ(SqlStr(f.db, name, {}, {3}), QStringLiteral("m3"));
}

// A neighbour whose units follow each other without a pause does not keep a
// writer out past its budget: the writer gets in at one of the gaps.
TEST(Database, AWriterGetsInBetweenANeighboursBackToBackUnits) {
    TestDataFolder f;
    std::atomic<bool> running = false;
    std::atomic<bool> stop = false;
    std::thread neighbour([&] {
        Database db;
        OpenDataFolder(db, f.store());
        QElapsedTimer t;
        t.start();
        // Back-to-back units for at most 20 s or until stop. Its keys start at 100, so they never
        // clash with the writer's 1 to 5.
        for (int n = 100; !stop && t.elapsed() < 20000; ++n) {
            UnitOfWork uow(db);
            ExecSql(db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (?, 'db');"), {n});
            running = true;
            uow.commit();
        }
    });
    while (!running)
        QThread::msleep(5);
    // Each of the five writer units gets a 2 s budget and must find a gap between the neighbour's
    // units.
    f.db.setLockBudget(2000);
    for (int n = 1; n <= 5; ++n) {
        try {
            UnitOfWork uow(f.db);
            ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (?, 'kg');"),
                    {n});
            uow.commit();
        } catch (const DbError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    stop = true;
    neighbour.join();
    // Exactly the writer's five rows lie at or below key 5.
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM mert WHERE mert <= 5;"), -1), 5);
}

TEST(SqlText, HelpersBuildTheExpectedText) {
    EXPECT_EQ(SqlDateLit(QDate(2011, 1, 5)), QStringLiteral("'2011-01-05'"));
    EXPECT_EQ(SqlDateLit(QDate(2010, 12, 31)), QStringLiteral("'2010-12-31'"));
    // The store's date text is Qt's "yyyy-MM-dd", outside the usual years too.
    for (const QDate& d : {QDate(1, 1, 1), QDate(999, 9, 9), QDate(2024, 2, 29),
                           QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-5, 3, 4), QDate()})
        EXPECT_EQ(DateToStore(d), d.toString(QStringLiteral("yyyy-MM-dd"))) << d.year();
    EXPECT_EQ(SqlFloatLit(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(SqlFloatLit(-1234.125), QStringLiteral("-1234.125"));
    EXPECT_EQ(RecPosText(12, 3), QStringLiteral("12: 3"));

    QStringList lines = {QStringLiteral("SELECT * FROM asztal"),
                         QStringLiteral("where torolve='N'"), QStringLiteral("order by asztal;")};
    // SetOrderBy rewrites lines in place, which is why the later results still end in "ORDER BY
    // asztal_nev".
    EXPECT_EQ(SetOrderBy(lines, QStringLiteral("asztal_nev")),
              QStringLiteral("SELECT * FROM asztal\nwhere torolve='N'\nORDER BY asztal_nev;"));
    // SetWhere replaces the whole where line, and AppendWhere adds to it.
    EXPECT_EQ(SetWhere(lines, QStringLiteral("pincer=1")),
              QStringLiteral("SELECT * FROM asztal\nWHERE pincer=1\nORDER BY asztal_nev;"));
    EXPECT_EQ(AppendWhere(lines, QStringLiteral(" AND torolve='N'")),
              QStringLiteral(
                  "SELECT * FROM asztal\nWHERE pincer=1 AND torolve='N'\nORDER BY asztal_nev;"));
    QStringList noOrder = {QStringLiteral("SELECT 1")};
    // Without an order line, the text is left as it was.
    EXPECT_EQ(SetOrderBy(noOrder, QStringLiteral("x")), QStringLiteral("SELECT 1"));
}

// Stored times come back as text on SQLite and as times on PostgreSQL; the
// digit-by-digit reading of "HH:mm:ss" must agree with the pattern parser
// for every other shape.
TEST(SqlText, TimesAreReadFromEveryStoredShape) {
    const struct {
        QVariant stored;
        QTime expected;
    } cases[] = {
        {QStringLiteral("20:05:09"), QTime(20, 5, 9)},
        {QStringLiteral("00:00:00"), QTime(0, 0, 0)},
        {QStringLiteral("23:59:59.250"), QTime(23, 59, 59)},
        {QStringLiteral("09:03"), QTime(9, 3)},
        {QStringLiteral("24:00:00"), QTime()},
        {QStringLiteral("12:61:00"), QTime()},
        {QStringLiteral("1:02:03x"), QTime()},
        {QStringLiteral("ab:cd:ef"), QTime()},
        {QStringLiteral("2026-03-02 20:00:00"), QTime()},
        {QString(), QTime()},
        {QVariant(), QTime()},
        {QVariant(QTime(7, 8, 9)), QTime(7, 8, 9)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeFromStore(c.stored), c.expected) << c.stored.toString().toStdString();
}

// Lists sort names in Hungarian alphabetical order on both engines.
TEST(ListSource, NamesSortInHungarianOrder) {
    TestDataFolder f;
    const char* names[] = {"Konyha", "Csésze", "Kávé és tea", "Cukor", "Ital", "ízlelő"};
    int key = 0;
    for (const char* n : names)
        ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (?, ?);"),
                {++key, QString::fromUtf8(n)});
    ListRows rows = ReadList(f.db, TableListQuery("mert", "mert", "mert_nev", true, false));
    // Sorted in place. Cu comes before Cs, and í sorts with i, so Ital comes before ízlelő.
    SortRowsHungarian(rows, "mert_nev");
    QStringList got;
    for (int i = 0; i < rows.size(); ++i)
        got << rows.value(i, "mert_nev").toString();
    EXPECT_EQ(got, (QStringList{"Cukor", "Csésze", "Ital", "ízlelő", "Kávé és tea", "Konyha"}));
}
