#include "OldLayout.h"
#include "ParadoxWriter.h"
#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "dbmaint/CommandLine.h"
#include "dbmaint/ParadoxImport.h"
#include "dbmaint/ParadoxTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

const QString kLongMemo =
    QStringLiteral("Törzsvendég, minden pénteken jön; a számlát a cég nevére kéri: Árvíztűrő Kft. "
                   "Budapest, Fő utca 1.");

// Checksums of every file of a folder, to prove the import changed nothing there.
QStringList FolderPrint(const QString& folder) {
    QStringList print;
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        print << QFileInfo(path).fileName() + QLatin1Char(':') +
                     QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
    }
    print.sort();
    return print;
}

// An old data folder: waiters with clear PINs, users with clear passwords, a
// customer with a long memo, order lines with dates and times, and a
// history table the schema does not name.
void WriteOldFolder(const QString& dir) {
    ASSERT_TRUE(
        WriteOldTable(dir + "/PINCER.DB",
                      {{"pincer", pxfLong, 4}, {"pincer_nev", pxfAlpha, 20}, {"pin", pxfAlpha, 10}},
                      {{1, "Éva", "1234"}, {2, "Ödön", QVariant()}}));
    ASSERT_TRUE(WriteOldTable(
        dir + "/felhasznalo.db",
        {{"felhasznalo", pxfAlpha, 20}, {"jelszo", pxfAlpha, 10}, {"rendszergazda", pxfAlpha, 1}},
        {{"admin", "titok", "I"}}));
    ASSERT_TRUE(WriteOldTable(
        dir + "/Ugyfel.DB",
        {{"ugyfel", pxfLong, 4},
         {"ugyfel_nev", pxfAlpha, 25},
         {"megjegyzes", pxfMemoBLOb, 20},
         {"osszeg", pxfNumber, 8}},
        {{7, "Árvíztűrő tükörfúrógép", kLongMemo, 1250.5}, {8, "Rövid", "kurta", 0.0}}));
    const std::vector<OldField> lines = {
        {"rendelesazon", pxfLong, 4}, {"datum", pxfDate, 4},       {"muszak", pxfShort, 2},
        {"asztal", pxfLong, 4},       {"cikkazon", pxfLong, 4},    {"db", pxfLong, 4},
        {"ar", pxfNumber, 8},         {"megjegyzes", pxfAlpha, 30}};
    ASSERT_TRUE(WriteOldTable(dir + "/RENDELES.DB", lines,
                              {{10, QDate(2009, 12, 31), 1, 3, 5, 2, 450.0, "hagymával"},
                               {11, QDate(2010, 1, 2), 2, 4, 6, 1, 990.0, QVariant()},
                               {12, QVariant(), 2, 4, 6, 1, 990.0, "dátum nélkül"}}));
    ASSERT_TRUE(WriteOldTable(dir + "/RENDELMA.DB", lines, {}));
    ASSERT_TRUE(
        WriteOldTable(dir + "/R0912.DB",
                      {{"datum", pxfDate, 4}, {"rogzitve", pxfTime, 4}, {"osszeg", pxfNumber, 8}},
                      {{QDate(2009, 12, 24), QTime(18, 30, 5), 12400.0}}));
}

} // namespace

TEST(ParadoxImport, OldFolderComesOverWithItsRowsAccentsDatesAndMemos) {
    QTemporaryDir old;
    WriteOldFolder(old.path());
    const QStringList before = FolderPrint(old.path());

    QTemporaryDir work;
    EmptyTestStore store(QDir(work.path()).filePath("Data"));
    ScriptedDialogs ui;
    RecordingView view;
    std::vector<ImportedTable> imported;
    QStringList notes;
    ASSERT_TRUE(ImportParadoxFolder(old.path(), store.location(), ui, view, &imported, &notes))
        << ui.texts(K::Error).join("|").toStdString();
    EXPECT_EQ(FolderPrint(old.path()), before);
    EXPECT_TRUE(notes.isEmpty()) << notes.join("|").toStdString();

    QStringList counts;
    for (const ImportedTable& t : imported)
        counts << QStringLiteral("%1:%2").arg(t.table).arg(t.rows);
    EXPECT_EQ(counts, (QStringList{"felhasznalo:1", "pincer:2", "r0912:1", "rendeles:3",
                                   "rendelma:0", "ugyfel:2"}));
    ASSERT_EQ(ui.texts(K::Info).size(), 1);
    EXPECT_TRUE(ui.texts(K::Info)[0].contains("rendeles: 3 sor"));

    Database db;
    OpenDataFolder(db, store.location());
    EXPECT_EQ(SqlStr(db, "SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = 7;", {}),
              "Árvíztűrő tükörfúrógép");
    EXPECT_EQ(SqlStr(db, "SELECT megjegyzes FROM ugyfel WHERE ugyfel = 7;", {}), kLongMemo);
    EXPECT_EQ(SqlStr(db, "SELECT megjegyzes FROM ugyfel WHERE ugyfel = 8;", {}), "kurta");
    EXPECT_DOUBLE_EQ(db.value("SELECT osszeg FROM ugyfel WHERE ugyfel = 7;").toDouble(), 1250.5);
    // A new customer gets the next key after the imported ones.
    db.exec("INSERT INTO ugyfel (ugyfel_nev) VALUES ('Új');");
    EXPECT_EQ(SqlInt(db, "SELECT ugyfel FROM ugyfel WHERE ugyfel_nev = 'Új';", 0), 9);

    // Secrets are hashed on the way in; an empty PIN stays empty.
    const QString pin = SqlStr(db, "SELECT pin FROM pincer WHERE pincer = 1;", {});
    EXPECT_TRUE(IsSecretHash(pin));
    EXPECT_TRUE(VerifySecret(pin, "1234"));
    EXPECT_TRUE(db.value("SELECT pin FROM pincer WHERE pincer = 2;").isNull());
    EXPECT_TRUE(VerifySecret(
        SqlStr(db, "SELECT jelszo FROM felhasznalo WHERE felhasznalo = 'admin';", {}), "titok"));
    EXPECT_EQ(SqlStr(db, "SELECT pincer_nev FROM pincer WHERE pincer = 2;", {}), "Ödön");

    // Dates and times arrive as the store keeps them; the maintenance after
    // the version change dropped the dateless line.
    EXPECT_EQ(SqlStr(db, "SELECT datum FROM rendeles WHERE rendelesazon = 10;", {}), "2009-12-31");
    EXPECT_EQ(SqlStr(db, "SELECT megjegyzes FROM rendeles WHERE rendelesazon = 10;", {}),
              "hagymával");
    EXPECT_EQ(SqlInt(db, "SELECT COUNT(*) FROM rendeles;", 0), 2);
    // The imported history has its day summaries: per item 2 * 450 and 990.
    EXPECT_EQ(SqlFloat(db, "SELECT SUM(osszeg) FROM napforgalom WHERE szempont = 'C';", 0), 1890);
    EXPECT_EQ(SqlStr(db, "SELECT datum FROM napforgalom WHERE kulcs = 5;", {}), "2009-12-31");
    EXPECT_EQ(SqlStr(db, "SELECT rogzitve FROM r0912;", {}), "18:30:05");
    EXPECT_EQ(SqlStr(db, "SELECT datum FROM r0912;", {}), "2009-12-24");

    // The version change added what the old layout lacks, with fill values.
    EXPECT_TRUE(db.hasTable("szoba"));
    EXPECT_TRUE(db.hasColumn("rendeles", "rogzitve"));
    EXPECT_TRUE(db.hasColumn("r0912", "atvisz"));
    EXPECT_EQ(SqlStr(db, "SELECT torolve FROM ugyfel WHERE ugyfel = 8;", {}), "N");
    // The five movement kinds, the tips paid out and the drawer count's difference.
    EXPECT_EQ(SqlInt(db, "SELECT COUNT(*) FROM cassatip;", 0), 7);
}

TEST(ParadoxImport, RefusesAStoreWithDataAndRollsBackAFailedCopy) {
    QTemporaryDir old;
    WriteOldFolder(old.path());
    // Two waiters with the same key: the copy fails on the second.
    ASSERT_TRUE(WriteOldTable(old.path() + "/PINCER.DB",
                              {{"pincer", pxfLong, 4}, {"pincer_nev", pxfAlpha, 20}},
                              {{1, "Éva"}, {1, "Ödön"}}));
    const QStringList before = FolderPrint(old.path());

    QTemporaryDir work;
    EmptyTestStore store(QDir(work.path()).filePath("Data"));
    {
        ScriptedDialogs ui;
        RecordingView view;
        EXPECT_FALSE(ImportParadoxFolder(old.path(), store.location(), ui, view));
        ASSERT_EQ(ui.texts(K::Error).size(), 1);
        EXPECT_TRUE(
            ui.texts(K::Error)[0].startsWith("Hiba az importálás közben:\r\npincer, 2. sor"))
            << ui.texts(K::Error)[0].toStdString();
        EXPECT_EQ(view.finished, 1);
    }
    EXPECT_EQ(FolderPrint(old.path()), before);
    if (TestOnServer()) {
        Database db;
        OpenDataFolder(db, store.location());
        EXPECT_EQ(db.tables(), QStringList());
    } else {
        EXPECT_FALSE(DataFolderHasDatabase(store.location()));
    }

    // A store that already holds data is never touched.
    TestDataFolder f;
    ScriptedDialogs ui;
    RecordingView view;
    EXPECT_FALSE(ImportParadoxFolder(old.path(), f.store(), ui, view));
    ASSERT_EQ(ui.texts(K::Error).size(), 1);
    EXPECT_TRUE(ui.texts(K::Error)[0].contains("üres")) << ui.texts(K::Error)[0].toStdString();

    // A folder without old tables.
    QTemporaryDir empty;
    EXPECT_FALSE(ImportParadoxFolder(empty.path(), store.location(), ui, view));
    EXPECT_TRUE(ui.texts(K::Error).last().contains("nincsenek régi adattáblák"));
}

TEST(ParadoxImport, CommandLineImportsAndSaysSo) {
    if (TestOnServer())
        GTEST_SKIP() << "the flow itself runs on both engines above";
    QTemporaryDir old;
    WriteOldFolder(old.path());
    QTemporaryDir work;
    const QString target = QDir(work.path()).filePath("Uj");
    QString outText, errText;
    QTextStream in(stdin), out(&outText), err(&errText);
    EXPECT_EQ(RunDbmaintCommandLine({"--import-paradox", old.path(), target}, in, out, err), 0)
        << errText.toStdString();
    EXPECT_TRUE(outText.contains("ugyfel: 2 sor")) << outText.toStdString();
    EXPECT_TRUE(DataFolderHasDatabase(target));
    EXPECT_EQ(RunDbmaintCommandLine({"--import-paradox", old.path()}, in, out, err), 2);
}

TEST(ParadoxImport, AnOldFolderWithoutOrderLinesGetsTheTablesInTheVersionChange) {
    QTemporaryDir old;
    ASSERT_TRUE(WriteOldTable(old.path() + "/PINCER.DB",
                              {{"pincer", pxfLong, 4}, {"pincer_nev", pxfAlpha, 20}},
                              {{1, "Éva"}}));
    QTemporaryDir work;
    EmptyTestStore store(QDir(work.path()).filePath("Data"));
    ScriptedDialogs ui;
    RecordingView view;
    ASSERT_TRUE(ImportParadoxFolder(old.path(), store.location(), ui, view))
        << ui.texts(K::Error).join("|").toStdString();
    Database db;
    OpenDataFolder(db, store.location());
    EXPECT_TRUE(db.hasTable("rendelma"));
    EXPECT_TRUE(db.hasTable("rendeles"));
    EXPECT_EQ(SqlStr(db, "SELECT pincer_nev FROM pincer WHERE pincer = 1;", {}), "Éva");
}
