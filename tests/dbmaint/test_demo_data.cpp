#include "ScriptedDialogs.h"
#include "TestEngine.h"
#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/SearchFold.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "core/StoreValues.h"
#include "print/PrinterCsv.h"
#include "stock/Consumption.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

int count(Database& db, const char* sql) {
    return SqlInt(db, QString::fromUtf8(sql), -1);
}

} // namespace

TEST(DemoData, CreateWithDemoGivesAUsableRestaurant) {
    QTemporaryDir dir;
    const EmptyTestStore store(QDir(dir.path()).filePath(QStringLiteral("Data")));
    const QString data = store.location();
    QProcess p;
    p.start(QStringLiteral(ZO_DBMAINT_PATH),
            {QStringLiteral("--create"), data, QStringLiteral("--demo")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    Database db;
    OpenDataFolder(db, data);
    // The README's demo login works: admin / admin, with every right.
    const QString hash = SqlStr(db,
                                QStringLiteral("SELECT jelszo FROM felhasznalo WHERE "
                                               "felhasznalo = 'admin' AND rendszergazda = 'I';"),
                                QString());
    EXPECT_TRUE(VerifySecret(hash, QStringLiteral("admin")));
    // A printer list next to the data folder: receipts go to the FILE port.
    // A server database has no folder of its own: the printer list stays per
    // workstation, as always.
    if (!TestOnServer()) {
        const QList<TNyomtato> printers =
            ReadPrinterFile(QDir(dir.path()).filePath(QStringLiteral("Nyomtato.csv")));
        ASSERT_EQ(printers.size(), 2);
        EXPECT_EQ(printers[0].nyomtato, 1);
        EXPECT_EQ(printers[0].nyomtipus, int(KindPort));
        EXPECT_EQ(printers[0].nyomtato_nev, QStringLiteral("FILE"));
        EXPECT_EQ(printers[0].szeles, 42);
    }
    // Regular guests, one of them owing what her debt history says; a new
    // customer gets the next key.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM ugyfel;"), 3);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM ugyfel u WHERE osszeg = (SELECT zaro FROM "
                        "ugyfel_ados a WHERE a.ugyfel = u.ugyfel) AND osszeg > 0;"),
              1);
    db.exec(
        QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, osszeg, torolve) VALUES ('Új', 0, 'N');"));
    EXPECT_EQ(count(db, "SELECT MAX(ugyfel) FROM ugyfel;"), 4);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM asztal WHERE torolve = 'N';"), 12);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM asztal WHERE kiszallitas = 'I';"), 1);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM asztal WHERE mostfizet = 'I';"), 1);
    // The folder holds the store and the journal files of its open connection
    // (a rollback journal, or WAL's two files), nothing left from making it.
    if (!TestOnServer()) {
        QStringList files = QDir(data).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        EXPECT_TRUE(files.removeOne(QStringLiteral("zelmoone.sqlite")));
        const QStringList journals = {QStringLiteral("zelmoone.sqlite-journal"),
                                      QStringLiteral("zelmoone.sqlite-wal"),
                                      QStringLiteral("zelmoone.sqlite-shm")};
        for (const QString& j : journals)
            files.removeOne(j);
        EXPECT_EQ(files, QStringList());
    }
    // The README's search examples find their items in the demo price list.
    for (const auto& [typed, found] : {std::pair{"retes", "Túrós rétes"}, {"sor", "sör"}}) {
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE %1 LIKE ? "
                           "ORDER BY cikkszam_nev;")
                .arg(FoldedSql(QStringLiteral("cikkszam_nev"))),
            {QLatin1Char('%') + FoldForSearch(QString::fromUtf8(typed)) + QLatin1Char('%')});
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                                [&](const QString& n) {
                                    return n.contains(QString::fromUtf8(found),
                                                      Qt::CaseInsensitive);
                                }))
            << typed << ": " << names.join(", ").toStdString();
    }
    const int items = count(db, "SELECT COUNT(*) FROM cikkszam;");
    EXPECT_GE(items, 30);
    EXPECT_LE(items, 40);
    const int collectors = count(db, "SELECT COUNT(*) FROM gyujto;");
    EXPECT_GE(collectors, 15);
    EXPECT_LE(collectors, 20);
    EXPECT_GT(count(db, "SELECT COUNT(*) FROM storno;"), 0);
    EXPECT_GT(count(db, "SELECT COUNT(*) FROM kategoria;"), 0);
    // The categories are named as the items' category codes the reports print.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM cikkszam WHERE kategoria NOT IN "
                        "(SELECT kategoria_nev FROM kategoria);"),
              0);
    // Every recipe row names an existing collector and item; every item has a
    // unit that exists.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM cikkgyujto WHERE gyujto NOT IN "
                        "(SELECT gyujto FROM gyujto) OR cikkazon NOT IN "
                        "(SELECT cikkazon FROM cikkszam);"),
              0);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM cikkszam WHERE mert NOT IN (SELECT mert FROM mert);"),
              0);
    // The discount and service-charge items are set.
    EXPECT_GT(count(db, "SELECT kedvsor FROM beallit;"), 0);
    EXPECT_GT(count(db, "SELECT szervsor FROM beallit;"), 0);

    // The five PINs of the README, stored as keyed digests only.
    const QStringList pins = {"1111", "2222", "3333", "4444", "5555"};
    const QByteArray key = StorePinKey(db);
    QSqlQuery q = db.exec(QStringLiteral("SELECT pin, pinlenyomat FROM pincer ORDER BY pincer;"));
    int n = 0;
    while (q.next()) {
        ASSERT_LT(n, pins.size());
        EXPECT_TRUE(q.value(0).isNull());
        EXPECT_EQ(q.value(1).toString(), PinDigest(key, pins[n]));
        ++n;
    }
    EXPECT_EQ(n, 5);

    // Selling three shots of pálinka takes 0.12 l off its collector.
    ScriptedDialogs ui;
    AppContext app(db, ui);
    const int item = SqlInt(db,
                            QStringLiteral("SELECT cikkazon FROM cikkszam WHERE cikkszam = "
                                           "'PALINKA';"),
                            -1);
    const double before =
        SqlFloat(db, QStringLiteral("SELECT db FROM gyujto WHERE gyujto_kod = 'PALINKA';"), 0);
    ConsumeStock(app, item, 3);
    EXPECT_NEAR(
        SqlFloat(db, QStringLiteral("SELECT db FROM gyujto WHERE gyujto_kod = 'PALINKA';"), 0),
        before - 0.12, 1e-9);
}
