/*
 * Drives RunVersionChange against test data folders set up in older layouts, by dropping tables,
 * indexes or rendszer marks or by rebuilding tables with OldTable. It then checks the tables,
 * columns, indexes, fill values and messages the run leaves behind. Each test runs the upgrade at
 * least twice. The done list from the first run names what was added. A later run must return an
 * empty list, show no messages and leave the owner's edits in place. The Upgrade helper wraps each
 * run with a fresh RecordingView and expects exactly one finish per run.
 */
#include "OldLayout.h"
#include "TestDataFolder.h"
#include "cash/Tenders.h"
#include "core/ColumnRestructure.h"
#include "core/NtakSettings.h"
#include "core/Secrets.h"
#include "core/StoreValues.h"
#include "dbmaint/VersionChange.h"
#include "reports/PrepTimes.h"

#include <QDir>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// The tables the first test drops together; each must come back with exactly the column order
// FindTable gives for it.
const QStringList kSevenTables = {"szobafoglal", "szoba",  "szobarendel", "cassa",
                                  "cassatip",    "ugyfel", "ugyfel_ados"};

// Records a test failure unless the run's result equals expectOk and the view saw exactly one
// finish, then returns the step names the run put into done so callers can compare them.
QStringList Upgrade(TestDataFolder& f, bool expectOk = true) {
    RecordingView view;
    QStringList done;
    EXPECT_EQ(RunVersionChange(f.store(), f.ui, view, &done), expectOk);
    EXPECT_EQ(view.finished, 1);
    return done;
}

} // namespace

// With all seven tables gone, each comes back as a whole-table step and cassatip is created with
// its seven rows, so no separate cassatip.H row step appears.
TEST(VersionChange, BaseTablesGetTheSevenTablesWithTheCassaTipRowsOnce) {
    TestDataFolder f;
    for (const QString& t : kSevenTables)
        ExecSql(f.db, QStringLiteral("DROP TABLE %1;").arg(t));

    const QStringList done = Upgrade(f);
    for (const QString& t : kSevenTables) {
        EXPECT_TRUE(done.contains(t)) << t.toStdString();
        QStringList expected;
        // Column names in the order FindTable lists them; the database must report the same names
        // in the same order, not just the same set.
        for (const ColumnDef& c : FindTable(t)->columns)
            expected << c.name;
        EXPECT_EQ(f.db.columns(t), expected) << t.toStdString();
    }
    EXPECT_FALSE(done.contains(QStringLiteral("cassatip.H")));
    QStringList rows;
    QSqlQuery q = f.db.exec(
        QStringLiteral("SELECT cassatip, cassatip_nev, szorzo FROM cassatip ORDER BY cassatip;"));
    while (q.next())
        rows << QStringLiteral("%1:%2:%3")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    // Each row is read as code:name:szorzo in code order; all seven carry szorzo 1.
    EXPECT_EQ(rows,
              (QStringList{"B:Kp berakás:1", "E:Beszerzés fizetés:1", "F:Bevétel forgalomból:1",
                           "H:Hitel törlesztés:1", "K:Kp kivétel:1", "T:Borravaló kifizetés:1",
                           "Z:Kasszazárás eltérés:1"}));

    // A second run finds everything done.
    EXPECT_EQ(Upgrade(f), QStringList());
    // Still seven rows, so the rerun added no duplicates.
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM cassatip;"), 0), 7);
    EXPECT_TRUE(f.ui.messages().empty());

    // An old cassatip of the owner's own rows gets only the "H" row and the
    // drawer count's "T" and "Z".
    ExecSql(f.db, QStringLiteral("DELETE FROM cassatip WHERE cassatip IN ('H', 'K', 'T', 'Z');"));
    // After the delete only B, E and F remain; the run puts back H, T and Z but not K, giving 3 +
    // 3 = 6 rows.
    EXPECT_EQ(Upgrade(f), QStringList({"cassatip.H", "cassatip.T", "cassatip.Z"}));
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM cassatip;"), 0), 6);
    // The K row stays missing on a further run as well.
    EXPECT_EQ(Upgrade(f), QStringList());
}

// A store from before payment methods gets the default methods once; its
// bills keep reading as cash, credit or room from their lines.
TEST(VersionChange, PaymentTablesComeWithTheDefaultMethodsOnceAndOldBillsReadAsTheyWerePaid) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("DROP TABLE fizetes;"));
    ExecSql(f.db, QStringLiteral("DROP TABLE fizetesimod;"));
    // Four bills of one day and shift. Bill 1 has a 2 × 500 line plus a deleted 300 line that must
    // not count, so 1000. Bill 2 pays by H, bill 3 by S for 3 × 500 = 1500, and bill 4 has a NULL
    // fizmod.
    ExecSql(f.db,
            QStringLiteral(
                "INSERT INTO rendeles (datum, muszak, asztal, pincer, rendeles, cikkazon, db, "
                "ar, fizetve, torolve, fizmod) VALUES "
                "('2010-03-01', 1, 2, 1, 1, 7, 2, 500, 'I', 'N', 'K'), "
                "('2010-03-01', 1, 2, 1, 1, 8, 1, 300, 'I', 'I', 'K'), "
                "('2010-03-01', 1, 3, 1, 2, 7, 1, 500, 'I', 'N', 'H'), "
                "('2010-03-01', 1, 4, 1, 3, 7, 3, 500, 'I', 'N', 'S'), "
                "('2010-03-01', 1, 5, 1, 4, 7, 1, 450, 'I', 'N', NULL);"));

    const QStringList done = Upgrade(f);
    EXPECT_TRUE(done.contains("fizetes"));
    EXPECT_TRUE(done.contains("fizetesimod"));
    EXPECT_EQ(SqlStr(f.db,
                     QStringLiteral("SELECT fizetesimod_nev FROM fizetesimod WHERE "
                                    "fizetesimod_kod = 'S';"),
                     {}),
              QStringLiteral("SZÉP kártya"));
    // Six default methods come with the newly created table.
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM fizetesimod;"), 0), 6);
    // The owner's changes stay.
    ExecSql(f.db, QStringLiteral("DELETE FROM fizetesimod WHERE fizetesimod_kod = 'A';"));
    // With the table already present, the owner's deleted A row is not put back: 6 − 1 = 5.
    EXPECT_EQ(Upgrade(f), QStringList());
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM fizetesimod;"), 0), 5);

    // Each bill must read as exactly one tender of the given kind and whole amount. K gives
    // CashHuf, H gives Credit, S gives Room, and the NULL of bill 4 also gives CashHuf.
    struct Case {
        int bill;
        PaymentKind kind;
        qint64 amount;
    } cases[] = {{1, PaymentKind::CashHuf, 1000},
                 {2, PaymentKind::Credit, 500},
                 {3, PaymentKind::Room, 1500},
                 {4, PaymentKind::CashHuf, 450}};
    for (const Case& c : cases) {
        const std::vector<BillTender> t = LoadBillTenders(f.db, QDate(2010, 3, 1), 1, c.bill);
        // ASSERT ends the test here, so t[0] is never read from an empty vector.
        ASSERT_EQ(t.size(), 1u) << c.bill;
        EXPECT_EQ(t[0].kind, c.kind) << c.bill;
        EXPECT_EQ(t[0].amount.whole(), c.amount) << c.bill;
    }
}

// Rebuilds seven tables with OldTable and adds a bare year table r0_2010. Rows are seeded so the
// run must fill new columns on existing rows and keep every order line.
TEST(VersionChange, OldLayoutGetsItsColumnsWithFillValuesAndKeepsEveryOrderLine) {
    TestDataFolder f;
    Database& db = f.db;
    // The run reports rendelesazon steps for this table and rendeles although that column is not
    // in their lists here.
    OldTable(db, "rendelma", {"knyom", "rogzitve"}, true);
    OldTable(db, "rendeles", {"rogzitve", "atvisz"}, true);
    OldTable(db, "asztal", {"l", "t", "w", "h", "torolve", "mostfizet", "szoba"});
    OldTable(db, "beallit", {"szervizjelszo", "vanszervizjelszo", "cutter"});
    OldTable(db, "mozgas", {"ar", "prntip", "mozgaz"});
    OldTable(db, "gyujto", {"ar", "ujdb", "minkeszlet"});
    OldTable(db, "felhasznalo", {"nyomtathat", "kasszanez"});
    ExecSql(db, QStringLiteral("CREATE TABLE r0_2010 (rendelesazon INT, datum DATE);"));
    ExecSql(db, QStringLiteral("INSERT INTO rendelma (rendelesazon, datum, asztal, cikkazon, db, "
                               "megjegyzes) VALUES (5, '2010-03-01', 2, 7, 3, 'árvíztűrő'), "
                               "(9, '2010-03-02', 4, 8, 1, NULL);"));
    ExecSql(db, QStringLiteral("INSERT INTO rendeles (rendelesazon, datum, db) VALUES (12, "
                               "'2009-12-31', 2);"));
    ExecSql(db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev) VALUES (1, 'Terasz');"));
    ExecSql(db, QStringLiteral("INSERT INTO beallit (beallit) VALUES (1);"));
    ExecSql(db, QStringLiteral("INSERT INTO mozgas (mozgas, datum) VALUES (3, '2010-01-01'), "
                               "(4, '2010-01-02');"));
    // Move 3 has two lines, and its expected ar below is their sum, 2 × 100 + 1 × 50 = 250; move 4
    // has no lines.
    ExecSql(db, QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, gyujto, db, ar) VALUES "
                               "(3, 1, 1, 2, 100), (3, 2, 2, 1, 50);"));
    ExecSql(db, QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_nev) VALUES (1, 'Liszt');"));
    ExecSql(db, QStringLiteral("INSERT INTO felhasznalo (felhasznalo) VALUES ('anna');"));

    const QStringList done = Upgrade(f);
    EXPECT_TRUE(done.contains("rendelma.rendelesazon"));
    EXPECT_TRUE(done.contains("rendeles.rendelesazon"));
    EXPECT_TRUE(done.contains("r0_2010.atvisz"));
    EXPECT_TRUE(done.contains("rendeles.rogzitve"));
    // The collector price notice is the only info message, with its CR LF line break.
    EXPECT_EQ(f.ui.texts(K::Info),
              QStringList{"Célszerűen beállítani a gyűjtők beszerzési árait,\r\nmivel a program "
                          "innentől súlyozva fogja számítani."});
    // On failure, prints every error text joined by | so the cause shows in the test output.
    EXPECT_TRUE(f.ui.texts(K::Error).isEmpty()) << f.ui.texts(K::Error).join("|").toStdString();

    struct Case {
        const char* sql;
        QString expected;
    } cases[] = {
        {"SELECT knyom FROM rendelma WHERE rendelesazon = 5;", "I"},
        {"SELECT torolve || l || '/' || t || '/' || w || '/' || h || mostfizet || szoba FROM "
         "asztal;",
         "N10/10/75/50NN"},
        {"SELECT vanszervizjelszo || cutter FROM beallit;", "NN"},
        {"SELECT prntip || mozgaz FROM mozgas WHERE mozgas = 4;", "B4"},
        {"SELECT ar FROM mozgas WHERE mozgas = 3;", "250"},
        {"SELECT ujdb || '/' || minkeszlet || '/' || ar FROM gyujto;", "0/1/0"},
        {"SELECT nyomtathat || kasszanez FROM felhasznalo;", "IN"},
        // The lines keep their keys and values; a new line is numbered after them.
        {"SELECT rendelesazon || datum || asztal || cikkazon || db || megjegyzes FROM rendelma "
         "WHERE rendelesazon = 5;",
         "52010-03-01273árvíztűrő"},
        {"SELECT COUNT(*) FROM rendelma;", "2"},
        {"SELECT rendelesazon || datum FROM rendeles;", "122009-12-31"},
    };
    // Numbers may come back in float form such as 10.0. Dropping every .0 lets one expected string
    // cover both forms, so l, t, w and h read as 10/10/75/50.
    for (const Case& c : cases)
        EXPECT_EQ(SqlStr(db, QString::fromUtf8(c.sql), {}).replace(QStringLiteral(".0"), QString()),
                  c.expected)
            << c.sql;
    EXPECT_TRUE(VerifySecret(SqlStr(db, QStringLiteral("SELECT szervizjelszo FROM beallit;"), {}),
                             QStringLiteral("pukr")))
        << "the built-in service-charge password is stored as a hash";
    // The key becomes auto-increment and the first column. Because the kept keys are 5 and 9, the
    // next insert gets MAX + 1 = 10.
    EXPECT_TRUE(IsAutoIncrementKey(db, "rendelma", "rendelesazon"));
    EXPECT_EQ(db.columns("rendelma").first(), "rendelesazon");
    ExecSql(db, QStringLiteral("INSERT INTO rendelma (datum) VALUES ('2010-03-03');"));
    EXPECT_EQ(SqlInt(db, QStringLiteral("SELECT MAX(rendelesazon) FROM rendelma;"), 0), 10);
    EXPECT_TRUE(db.indexes("rendelma").contains(IndexName("rendelma", "asztal")));
    EXPECT_TRUE(db.indexes("rendelma").contains(IndexName("rendelma", "fizetve,asztal")));

    // A second run finds everything done and keeps what the owner changed.
    ExecSql(db, QStringLiteral("UPDATE asztal SET w = 120;"));
    // Clears the first run's info message so the empty-messages check covers only the second run.
    f.ui.clear();
    EXPECT_EQ(Upgrade(f), QStringList());
    EXPECT_TRUE(f.ui.messages().empty());
    // w keeps the owner's 120 rather than the fill value 75.
    EXPECT_EQ(SqlInt(db, QStringLiteral("SELECT w FROM asztal;"), 0), 120);
}

// Adding nyito and zaro to ugyfel_ados recomputes them per client in row order. Each client starts
// at 0, P rows add, M rows subtract and a NULL amount counts as 0. Kiss goes 0 → 100 → 70 → 120;
// Nagy goes 0 → 10 → 10.
TEST(VersionChange, NewDebtColumnsGetTheRunningBalancesRecomputed) {
    TestDataFolder f;
    OldTable(f.db, "ugyfel_ados", {"nyito", "zaro"});
    ExecSql(f.db, QStringLiteral("INSERT INTO ugyfel (ugyfel_nev) VALUES ('Kiss'), ('Nagy');"));
    const int kiss = SqlInt(f.db, QStringLiteral("SELECT MIN(ugyfel) FROM ugyfel;"), 0);
    ExecSql(f.db,
            QStringLiteral("INSERT INTO ugyfel_ados (ugyfel, hiteltip, osszeg) VALUES (?, 'P', "
                           "100), (?, 'M', 30), (?, 'P', 50), (?, 'P', 10), (?, 'M', NULL);"),
            {kiss, kiss, kiss, kiss + 1, kiss + 1});

    // Called without the Upgrade helper so the sub-steps this view records can be inspected.
    RecordingView view;
    ASSERT_TRUE(RunVersionChange(f.store(), f.ui, view));
    QStringList balances;
    QSqlQuery q = f.db.exec(
        QStringLiteral("SELECT nyito, zaro FROM ugyfel_ados ORDER BY ugyfel, ugyfel_ados;"));
    while (q.next())
        balances << QStringLiteral("(%1,%2)").arg(q.value(0).toDouble()).arg(q.value(1).toDouble());
    EXPECT_EQ(balances, (QStringList{"(0,100)", "(100,70)", "(70,120)", "(0,10)", "(10,10)"}));
    // The two clients give the pairs {1,2} and {2,2}, followed by a {0,0} pair.
    EXPECT_EQ(view.subSteps, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {0, 0}}));

    // Balances kept since are never recomputed again.
    ExecSql(f.db, QStringLiteral("UPDATE ugyfel_ados SET zaro = 999;"));
    ASSERT_TRUE(RunVersionChange(f.store(), f.ui, view));
    // A minimum of 999 shows no row was recomputed on the second run.
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT MIN(zaro) FROM ugyfel_ados;"), 0), 999);
}

// Without the two order-line tables and cassa, the run must create them before any later step
// reads them; an ordering slip would surface as Error texts.
TEST(VersionChange, MissingOrderLineTablesAreCreatedBeforeAnythingNeedsThem) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("DROP TABLE rendelma;"));
    ExecSql(f.db, QStringLiteral("DROP TABLE rendeles;"));
    ExecSql(f.db, QStringLiteral("DROP TABLE cassa;"));
    const QStringList done = Upgrade(f);
    EXPECT_TRUE(f.ui.texts(K::Error).isEmpty()) << f.ui.texts(K::Error).join("|").toStdString();
    for (const char* t : {"rendelma", "rendeles", "cassa"})
        EXPECT_TRUE(done.contains(QLatin1String(t))) << t;
    // A created rendelma gets the same auto-increment key and asztal index as an upgraded one.
    EXPECT_TRUE(IsAutoIncrementKey(f.db, "rendelma", "rendelesazon"));
    EXPECT_TRUE(f.db.indexes("rendelma").contains(IndexName("rendelma", "asztal")));
    // A row in the new table gives the rerun nothing to do.
    ExecSql(f.db, QStringLiteral("INSERT INTO rendelma (datum) VALUES ('2010-03-03');"));
    EXPECT_EQ(Upgrade(f), QStringList());

    f.ui.clear();
    RecordingView view;
    // A path to a folder that does not exist fails with a single error message.
    EXPECT_FALSE(RunVersionChange(QDir(f.folder()).filePath("nincs"), f.ui, view));
    EXPECT_EQ(f.ui.texts(K::Error), QStringList{"Nem létező adatbázis mappa."});
}

// Dropping both the table and its rendszer mark makes SchemaIsCurrent false; the run then builds
// napforgalom once from the rendeles lines already stored.
TEST(VersionChange, AnOlderStoreGetsTheDaySummariesOfItsHistoryOnce) {
    TestDataFolder f;
    // A store of the version before the summaries: the table and its mark
    // are missing, the history is there.
    ExecSql(f.db, QStringLiteral("DROP TABLE napforgalom;"));
    ExecSql(f.db, QStringLiteral("DELETE FROM rendszer WHERE nev = 'napforgalom';"));
    // Three lines of one day, item 5, waiter 1 and table 2 at 450 each: two live lines of 2 and 1
    // pieces, and one deleted line of 1 piece.
    ExecSql(f.db, QStringLiteral("INSERT INTO rendeles (datum, muszak, asztal, pincer, cikkazon, "
                                 "db, ar, fizetve, torolve, fizmod) VALUES ('2011-01-03', 1, 2, "
                                 "1, 5, 2, 450, 'I', 'N', 'K'), ('2011-01-03', 1, 2, 1, 5, 1, "
                                 "450, 'I', 'N', 'K'), ('2011-01-03', 1, 2, 1, 5, 1, 450, 'I', "
                                 "'I', 'K');"));
    EXPECT_FALSE(SchemaIsCurrent(f.db));
    const QStringList done = Upgrade(f);
    EXPECT_TRUE(done.contains("napforgalom")) << done.join("|").toStdString();
    EXPECT_TRUE(done.contains(QStringLiteral("napforgalom (napi összesítők)")));
    EXPECT_TRUE(SchemaIsCurrent(f.db));
    // Paid and deleted apart, per item, waiter and table.
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM napforgalom;"), 0), 6);
    EXPECT_EQ(SqlFloat(f.db,
                       QStringLiteral("SELECT osszeg FROM napforgalom WHERE szempont = 'C' "
                                      "AND torolve = 'N';"),
                       0),
              1350);
    EXPECT_EQ(SqlInt(f.db,
                     QStringLiteral("SELECT db FROM napforgalom WHERE szempont = 'P' AND "
                                    "torolve = 'I';"),
                     0),
              1);
    // Filled once: a second run leaves them as they are.
    ExecSql(f.db, QStringLiteral("DELETE FROM napforgalom WHERE szempont = 'A';"));
    EXPECT_EQ(Upgrade(f), QStringList());
    // The two deleted A rows are not rebuilt: 6 − 2 = 4.
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM napforgalom;"), 0), 4);
}

// A store of the version before the kitchen's history: the finished lines of
// closed days are in the kitchen's working table under the old state index.
TEST(VersionChange, KitchenLinesOfClosedDaysMoveToTheirHistoryOnce) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("DROP TABLE konyhatortenet;"));
    // Replaces the two current konyhasor indexes with three single-column ones. The run must
    // report these as old indexes and drop them.
    for (const char* index : {"rendelesazon_allapot", "allapot_kesz"})
        ExecSql(f.db, QStringLiteral("DROP INDEX konyhasor_idx_%1;").arg(index));
    for (const char* column : {"rendelesazon", "allapot", "kuldve"})
        ExecSql(f.db, f.db.dialect().createIndex(QStringLiteral("konyhasor_idx_%1").arg(column),
                                                 QStringLiteral("konyhasor"), {column},
                                                 {QString(column) != "rendelesazon"}));
    ExecSql(f.db, QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar) "
                                 "VALUES (10, '10', 'Gulyásleves', 100);"));
    ExecSql(f.db, QStringLiteral("INSERT INTO konyhaallomas (allomas_nev, nyomtatok, papir, keses, "
                                 "nagykeses) VALUES ('Konyha', '1', 'N', 10, 20);"));
    // Run 1 is done (made, voided and seen); run 2 is still on the screen;
    // run 3 is of the open day.
    ExecSql(f.db,
            QStringLiteral(
                "INSERT INTO konyhasor (kor, rendelesazon, asztal, cikkazon, db, allapot, kuldve, "
                "kesz, nyugtazva, allomas) VALUES "
                "(1, NULL, 3, 10, 1, 'E', '2011-01-04T18:00:00', '2011-01-04T18:20:00', 'N', 1), "
                "(1, NULL, 3, 10, 2, 'S', '2011-01-04T18:00:00', NULL, 'I', NULL), "
                "(2, NULL, 4, 10, 1, 'E', '2011-01-04T19:00:00', '2011-01-04T19:10:00', 'N', 1), "
                "(2, NULL, 4, 10, 1, 'K', '2011-01-04T19:00:00', NULL, 'N', NULL), "
                "(3, 7, 4, 10, 1, 'E', '2011-01-05T12:00:00', '2011-01-05T12:30:00', 'N', 1);"));
    // Formats each prep-time row for 4 and 5 January as station, item, count, average minutes and
    // p90 minutes.
    const auto times = [&f] {
        QStringList out;
        for (const PrepTimeRow& r : PrepTimes(f.db, QDate(2011, 1, 4), QDate(2011, 1, 5)))
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(r.stationName, r.itemName)
                       .arg(r.count)
                       .arg(r.averageMinutes)
                       .arg(r.p90Minutes);
        return out;
    };
    EXPECT_FALSE(SchemaIsCurrent(f.db));

    const QStringList done = Upgrade(f);
    EXPECT_TRUE(done.contains("konyhatortenet")) << done.join("|").toStdString();
    for (const char* index : {"rendelesazon", "allapot", "kuldve"})
        EXPECT_TRUE(done.contains(QStringLiteral("konyhasor_idx_%1 (régi index)").arg(index)))
            << index;
    // Only the two lines of run 1 move. Run 2 still holds a K line, and run 3 is dated 5 January.
    EXPECT_TRUE(done.contains("konyhatortenet (2 konyhai sor)"));
    EXPECT_TRUE(SchemaIsCurrent(f.db));
    QStringList indexes = f.db.indexes(QStringLiteral("konyhasor"));
    indexes.sort();
    // None of the three single-column indexes is left; the current two are back and
    // konyhasor_idx_kor is added.
    EXPECT_EQ(indexes, QStringList({"konyhasor_idx_allapot_kesz", "konyhasor_idx_kor",
                                    "konyhasor_idx_rendelesazon_allapot"}));
    EXPECT_EQ(SqlStr(f.db,
                     QStringLiteral("SELECT MIN(kor) || '-' || MAX(kor) || ':' || COUNT(*) FROM "
                                    "konyhatortenet;"),
                     {}),
              "1-1:2");
    // Of the five lines, 5 − 2 = 3 remain in the working table.
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM konyhasor;"), -1), 3);
    // The times read both tables: made in 20, 10 and 30 minutes, as before.
    EXPECT_EQ(times(), QStringList{"Konyha Gulyásleves 3 20 30"});
    EXPECT_EQ(Upgrade(f), QStringList());
    // A rerun moves nothing twice, so the history still holds 2 lines.
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM konyhatortenet;"), -1), 2);
}

// A store from before the NTAK mapping gets its columns on the items and the
// categories, the items keep their rows, and the next start lists them.
TEST(VersionChange, NtakMappingColumnsComeWithTheListOfItemsForTheNextStart) {
    TestDataFolder f;
    const QStringList ntakColumns = {"ntakfokat", "ntakalkat", "ntakegyseg", "ntakmennyiseg"};
    OldTable(f.db, "cikkszam", ntakColumns);
    OldTable(f.db, "kategoria", ntakColumns);
    ExecSql(f.db, QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                                 "afakulcs, torolve) VALUES (1, 'KV', 'kávé', 350, 27, 'N');"));
    ExecSql(f.db, QStringLiteral("INSERT INTO kategoria (kategoria, kategoria_nev) VALUES (1, "
                                 "'ITAL');"));

    const QStringList done = Upgrade(f);
    for (const QString& c : ntakColumns) {
        EXPECT_TRUE(done.contains("cikkszam." + c)) << c.toStdString();
        EXPECT_TRUE(done.contains("kategoria." + c)) << c.toStdString();
    }
    // The existing item keeps its row, with the new columns left NULL.
    EXPECT_EQ(SqlStr(f.db,
                     QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE ntakfokat IS "
                                    "NULL AND ntakmennyiseg IS NULL;"),
                     {}),
              QStringLiteral("kávé"));
    EXPECT_EQ(StoreValue(f.db, QString::fromLatin1(kNtakListPendingName)), QStringLiteral("I"));
    EXPECT_EQ(Upgrade(f), QStringList());
}

// NTAK settings saved before the status mark's setting keep their values and
// mark messages after the default 30 minutes.
TEST(VersionChange, NtakSettingsGetTheAlertMinutesWithTheirDefault) {
    TestDataFolder f;
    OldTable(f.db, "ntakbeallit", {"riasztas"});
    ExecSql(f.db, QStringLiteral("INSERT INTO ntakbeallit (ntakbeallit, bekapcsolva, adoszam) "
                                 "VALUES (1, 'I', '12345678');"));

    EXPECT_TRUE(Upgrade(f).contains("ntakbeallit.riasztas"));
    const NtakSettings s = ReadNtakSettings(f.db);
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.taxNumber, "12345678");
    // The missing column reads as the default 30 while the saved values stay as they were.
    EXPECT_EQ(s.alertMinutes, 30);
}
