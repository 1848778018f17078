#include "TestDataFolder.h"
#include "core/Defaults.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// The expected layout, written out independently of the schema table in the
// code: "table: column TYPE, ... | primary key columns | indexed columns".
const char* const kExpected[] = {
    "asztal: asztal INT, asztal_nev CHAR(20), pincer INT, foglalt CHAR(1), kiszallitas CHAR(1), "
    "szoba CHAR(1), mostfizet CHAR(1), l INT, t INT, w INT, h INT, torolve CHAR(1)"
    " | asztal | asztal_nev kiszallitas szoba mostfizet",
    "beallit: beallit INT, stornojelszo CHAR(128), vanfigyelmeztetes CHAR(1), csiliviliblokk "
    "CHAR(1), elobbnyomkep CHAR(1), keskenyblokk CHAR(1), vankerdes CHAR(1), pincerbuksza CHAR(1), "
    "vanszervizjelszo CHAR(1), szervizjelszo CHAR(128), extrasor INT, cutter CHAR(1), kedvsor INT, "
    "szervsor INT, defafakulcs FLOAT, pincerfizet CHAR(1), pincerures INT | beallit |",
    "belephiba: felhasznalo CHAR(20), hibak INT, utolso CHAR(23) | felhasznalo |",
    "cassa: cassa AUTOINC, cassatip CHAR(1), datum DATE, ido TIME, pincer INT, osszeg FLOAT, "
    "nyito FLOAT, zaro FLOAT, szoveg CHAR(50) | cassa |",
    "cassatip: cassatip CHAR(1), cassatip_nev CHAR(25), szorzo INT | cassatip |",
    "cikkgyujto: cikkazon INT, gyujto INT, db FLOAT | cikkazon gyujto |",
    "cikkszam: cikkazon INT, cikkszam CHAR(15), cikkszam_nev CHAR(42), mert INT, ar FLOAT, "
    "torolve CHAR(1), port1 CHAR(1), port2 CHAR(1), port3 CHAR(1), port4 CHAR(1), kategoria "
    "CHAR(5), pgepgyujto CHAR(5), kellar CHAR(1), vankedv CHAR(1), vanszerviz CHAR(1), afakulcs "
    "FLOAT, ntakfokat CHAR(30), ntakalkat CHAR(30), ntakegyseg CHAR(30), ntakmennyiseg FLOAT | "
    "cikkazon | cikkszam cikkszam_nev ar kellar vankedv vanszerviz",
    "eszkoz: eszkoz AUTOINC, eszkoz_nev CHAR(40), fajta CHAR(10), allomas INT, token_hash "
    "CHAR(64), letrehozva CHAR(19), utoljara CHAR(19), visszavonva CHAR(1) | eszkoz | token_hash",
    "eszkozmuvelet: muvelet CHAR(64), sikeres CHAR(1), uzenet CHAR(200), sorszam INT, ido "
    "CHAR(19), eredmeny CHAR(2000), kivonat CHAR(64) | muvelet |",
    "felhasznalo: felhasznalo CHAR(20), felhasznalo_nev CHAR(20), jelszo CHAR(128), rendszergazda "
    "CHAR(1), torzsszerkeszt CHAR(1), napzar CHAR(1), nyomtathat CHAR(1), kasszanez CHAR(1), "
    "javithat CHAR(1) | felhasznalo | felhasznalo_nev rendszergazda torzsszerkeszt napzar "
    "nyomtathat",
    "fizetes: fizetes AUTOINC, datum DATE, muszak INT, rendeles INT, asztal INT, fizetesimod "
    "INT, fajta CHAR(12), osszeg FLOAT, borravalo FLOAT, deviza FLOAT, pincer INT, ido TIME, "
    "javitas INT, ellen INT | fizetes | datum_rendeles",
    "fizetesimod: fizetesimod INT, fizetesimod_kod CHAR(3), fizetesimod_nev CHAR(25), fajta "
    "CHAR(12), kasszaba CHAR(1), visszajar CHAR(1), aktiv CHAR(1) | fizetesimod | "
    "fizetesimod_nev",
    "fizetesjavitas: javitas AUTOINC, fajta CHAR(1), datum DATE, muszak INT, rendeles INT, "
    "asztal INT, osszeg FLOAT, felhasznalo CHAR(20), ido CHAR(19), ok CHAR(100), sorok CHAR(1), "
    "tetelek BLOB | javitas | datum_rendeles",
    "gyujto: gyujto INT, gyujto_kod CHAR(15), gyujto_nev CHAR(42), kategoria INT, mert INT, "
    "afakulcs FLOAT, itj CHAR(20), db FLOAT, kelldb CHAR(1), torolve CHAR(1), ar FLOAT, ujdb "
    "FLOAT, "
    "minkeszlet FLOAT | gyujto | gyujto_kod gyujto_nev kategoria minkeszlet mert db ujdb ar",
    "haviforgalom: sor AUTOINC, datum DATE, szempont CHAR(1), kulcs INT, fizmod CHAR(1), "
    "fizetve CHAR(1), torolve CHAR(1), db INT, osszeg FLOAT | sor | szempont_datum",
    "kasszazaras: kasszazaras AUTOINC, datum DATE, muszak INT, ido TIME, felhasznalo CHAR(20), "
    "nyito FLOAT, bevetel FLOAT, berakas FLOAT, kivet FLOAT, egyeb FLOAT, borravalo FLOAT, vart "
    "FLOAT, szamolt FLOAT, elteres FLOAT, cimletek CHAR(100), vak CHAR(1), cassaig INT, fizetesig "
    "INT | kasszazaras | datum",
    "kategoria: kategoria INT, kategoria_nev CHAR(20), ntakfokat CHAR(30), ntakalkat CHAR(30), "
    "ntakegyseg CHAR(30), ntakmennyiseg FLOAT | kategoria | kategoria_nev",
    "konyhaallomas: allomas AUTOINC, allomas_nev CHAR(30), nyomtatok CHAR(8), papir CHAR(1), "
    "keses INT, nagykeses INT | allomas | allomas_nev",
    "konyhakor: kor AUTOINC, asztal INT, pincer INT, felvett CHAR(19), kuldve CHAR(19), allapot "
    "CHAR(1) | kor | allapot_kor asztal",
    "konyhasor: sor AUTOINC, kor INT, rendelesazon INT, asztal INT, cikkazon INT, db INT, "
    "megjegyzes CHAR(100), allapot CHAR(1), kuldve CHAR(19), kesz CHAR(19), nyugtazva CHAR(1), "
    "allomas INT | sor | kor rendelesazon_allapot allapot_kesz",
    "konyhatortenet: sor INT, kor INT, asztal INT, cikkazon INT, db INT, megjegyzes CHAR(100), "
    "allapot CHAR(1), kuldve CHAR(19), kesz CHAR(19), nyugtazva CHAR(1), allomas INT | sor | "
    "kuldve_allapot",
    "mert: mert INT, mert_nev CHAR(20) | mert | mert_nev",
    "mozgas: mozgas INT, datum DATE, ugyfel CHAR(50), konyvelve CHAR(1), storno CHAR(1), prntip "
    "CHAR(1), mozgaz INT, ar FLOAT | mozgas |",
    "mozgas_sorok: mozgas INT, sor INT, gyujto INT, db FLOAT, ar FLOAT | mozgas sor |",
    "napforgalom: sor AUTOINC, datum DATE, muszak INT, szempont CHAR(1), kulcs INT, fizmod "
    "CHAR(1), fizetve CHAR(1), torolve CHAR(1), db INT, osszeg FLOAT | sor | szempont_datum",
    "napiosszesito: sor AUTOINC, datum DATE, sorszam INT, szakasz CHAR(40), megnevezes CHAR(60), "
    "darab INT, osszeg FLOAT | sor | datum",
    "naplezar: nap DATE, muszak INT, lezarva CHAR(1) | nap muszak |",
    "naplo: az AUTOINC, datum DATE, felhasznalo CHAR(10), sikeres CHAR(1), ido TIME | az |",
    "ntakbeallit: ntakbeallit INT, bekapcsolva CHAR(1), kezdonap DATE, adoszam CHAR(11), regszam "
    "CHAR(30), rmsazon CHAR(60), rmsverzio CHAR(30), tanusitvany CHAR(255), kulcs CHAR(255), cim "
    "CHAR(255), mentes CHAR(1), hitelmod CHAR(30), riasztas INT | ntakbeallit |",
    "ntakberlet: berlet INT, birtokos CHAR(80), lejar CHAR(19) | berlet |",
    "ntakuzenet: uzenet AUTOINC, fajta CHAR(12), azonosito CHAR(40), targynap DATE, muszak INT, "
    "rendeles INT, letrehozva CHAR(19), allapot CHAR(12), tartalom BLOB, hiba BLOB, feldolgozas "
    "CHAR(64), kiserlet INT, kovetkezo CHAR(19), valasz BLOB | uzenet | unique:azonosito "
    "allapot_uzenet",
    "nyomtatohiba: sorszam INT, uzenet CHAR(200), ido CHAR(19) | sorszam |",
    "parositas: parositas AUTOINC, kod_hash CHAR(64), fajta CHAR(10), allomas INT, lejar "
    "CHAR(19), felhasznalva CHAR(1), eszkoz INT | parositas | kod_hash",
    "pincer: pincer INT, pincer_nev CHAR(20), pin CHAR(128), pinlenyomat CHAR(64) | pincer | "
    "pincer_nev pin unique:pinlenyomat",
    "rendeles: rendelesazon AUTOINC, datum DATE, muszak INT, asztal INT, pincer INT, rendeles INT, "
    "cikkazon INT, db INT, ar FLOAT, fizetve CHAR(1), nyomtatva CHAR(1), torolve CHAR(1), storno "
    "INT, megjegyzes CHAR(100), atvisz INT, rogzitve TIME, fizmod CHAR(1), kuldve CHAR(19), kesz "
    "CHAR(19) | rendelesazon | datum",
    "rendelma: rendelesazon AUTOINC, datum DATE, muszak INT, asztal INT, pincer INT, rendeles INT, "
    "cikkazon INT, db INT, ar FLOAT, fizetve CHAR(1), nyomtatva CHAR(1), torolve CHAR(1), storno "
    "INT, megjegyzes CHAR(100), atvisz INT, knyom CHAR(1), rogzitve TIME, fizmod CHAR(1) | "
    "rendelesazon | asztal fizetve_asztal rendeles",
    "rendszer: nev CHAR(20), ertek CHAR(100) | nev |",
    "storno: storno INT, storno_nev CHAR(20) | storno | storno_nev",
    "szoba: szoba INT, szoba_nev CHAR(25), ugyfel INT, foglalt CHAR(1), tol DATE, ig DATE, "
    "megjegyzes CHAR(255), osszeg FLOAT | szoba |",
    "szobafoglal: datum DATE | datum |",
    "szobarendel: szobarendel INT, szoba INT, asztal INT, datum DATE, muszak INT, pincer INT, "
    "rendeles INT, cikkazon INT, db INT, ar FLOAT, fizetve CHAR(1), torolve CHAR(1), megjegyzes "
    "CHAR(100) | szobarendel |",
    "tulajdonos: tulajdonos CHAR(100), telefon CHAR(25), mobil CHAR(25), fax CHAR(25), irsz "
    "CHAR(5), varos CHAR(25), cim CHAR(50), adoszam CHAR(11), bankszamlaszam CHAR(24)"
    " | tulajdonos |",
    "ugyfel: ugyfel AUTOINC, ugyfel_nev CHAR(25), telefon CHAR(25), megjegyzes BLOB, osszeg FLOAT, "
    "torolve CHAR(1), kedv FLOAT | ugyfel | ugyfel_nev kedv telefon osszeg",
    "ugyfel_ados: ugyfel_ados AUTOINC, ugyfel INT, hiteltip CHAR(1), datum DATE, blokk BLOB, nyito "
    "FLOAT, osszeg FLOAT, zaro FLOAT | ugyfel_ados |",
    "valtozas: sorszam AUTOINC, tipus CHAR(12), asztal INT, ido CHAR(19) | sorszam |",
};

// Reads one table back from the store's own catalogue in the same notation.
QString describe(Database& db, const QString& table) {
    // Columns come in declaration order (cid) as "name TYPE"; for example the mert table yields
    // "mert: mert INT, mert_nev CHAR(20) | mert | mert_nev".
    QStringList cols, pk;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid;"), {table});
    const QString createSql =
        db.value(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?;"),
                 {table})
            .toString();
    std::vector<std::pair<int, QString>> keyCols;
    while (q.next()) {
        const QString name = q.value(0).toString();
        QString type = q.value(1).toString();
        // Only a column declared as "name INTEGER PRIMARY KEY AUTOINCREMENT" becomes AUTOINC; any
        // other INTEGER column keeps its type.
        if (type == QLatin1String("INTEGER") &&
            createSql.contains(name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")))
            type = QStringLiteral("AUTOINC");
        cols << name + QLatin1Char(' ') + type;
        // The pk value is 0 for a column outside the primary key and otherwise the column's
        // 1-based place in the key.
        if (q.value(2).toInt() > 0)
            keyCols.emplace_back(q.value(2).toInt(), name);
    }
    // Sorting by that place gives the key's own order, such as cikkazon then gyujto for
    // cikkgyujto, whatever order the columns were declared in.
    std::sort(keyCols.begin(), keyCols.end());
    for (const auto& k : keyCols)
        pk << k.second;
    // Secondary indexes in creation order: NOCASE for one text column unless unique.
    QStringList idx;
    // sql IS NOT NULL leaves out the indexes SQLite creates itself for PRIMARY KEY and UNIQUE
    // constraints, which have no statement.
    QSqlQuery qi = db.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='index' "
                                          "AND tbl_name=? AND sql IS NOT NULL ORDER BY rowid;"),
                           {table});
    while (qi.next()) {
        const QString name = qi.value(0).toString();
        const QString sql = qi.value(1).toString();
        EXPECT_TRUE(name.startsWith(table + QStringLiteral("_idx_"))) << name.toStdString();
        const bool unique = sql.contains(QLatin1String("UNIQUE"));
        // 5 is the length of "_idx_", so this strips the table name and the separator;
        // fizetes_idx_datum_rendeles leaves datum_rendeles.
        const QString col = name.mid(table.size() + 5);
        // The suffix counts as text only when it names one CHAR column; a suffix such as
        // datum_rendeles names no column, so its index must not use NOCASE.
        const bool text = cols.contains(col + QStringLiteral(" CHAR"), Qt::CaseSensitive) ||
                          std::any_of(cols.begin(), cols.end(), [&](const QString& c) {
                              return c.startsWith(col + QStringLiteral(" CHAR("));
                          });
        // A unique index compares exactly.
        EXPECT_EQ(sql.contains(QLatin1String("COLLATE NOCASE")), text && !unique)
            << sql.toStdString();
        // "unique:" marks a unique index in the notation, as in pincer's unique:pinlenyomat.
        idx << (unique ? QStringLiteral("unique:") : QString()) + col;
    }
    // %4 is either empty or a blank followed by the index list, so a table without indexes ends in
    // "|" exactly as its kExpected line does.
    return QStringLiteral("%1: %2 | %3 |%4")
        .arg(table, cols.join(QStringLiteral(", ")), pk.join(QLatin1Char(' ')),
             idx.isEmpty() ? QString() : QLatin1Char(' ') + idx.join(QLatin1Char(' ')));
}

// The same from the server's catalogue, in its own type names.
QString describeOnServer(Database& db, const QString& table) {
    QStringList cols, pk;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT column_name::text, data_type::text, character_maximum_length, "
                       "is_identity::text "
                       "FROM information_schema.columns WHERE table_schema = current_schema() AND "
                       "table_name = ? ORDER BY ordinal_position;"),
        {table});
    while (q.next()) {
        QString type = q.value(1).toString();
        // An identity column reads as AUTOINC, and character varying gets its length, so a
        // CHAR(20) expectation compares as varchar(20) after serverTypes.
        if (q.value(3).toString() == QLatin1String("YES"))
            type = QStringLiteral("AUTOINC");
        else if (type == QLatin1String("character varying"))
            type = QStringLiteral("varchar(%1)").arg(q.value(2).toInt());
        cols << q.value(0).toString() + QLatin1Char(' ') + type;
    }
    // array_position finds each column's place in the index's indkey array, so the key columns
    // come out in key order.
    QSqlQuery k = db.exec(
        QStringLiteral(
            "SELECT a.attname::text FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
            "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = ?::regclass AND i.indisprimary "
            "ORDER BY array_position(i.indkey::int2[], a.attnum);"),
        {table});
    while (k.next())
        pk << k.value(0).toString();
    QStringList idx;
    // Unlike describe, the server check looks only at uniqueness, not collation, and takes the
    // index order from db.indexes.
    for (const QString& name : db.indexes(table)) {
        EXPECT_TRUE(name.startsWith(table + QStringLiteral("_idx_"))) << name.toStdString();
        const QString def = SqlStr(
            db, QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = ?;"), {}, {name});
        idx << (def.contains(QLatin1String("UNIQUE")) ? QStringLiteral("unique:") : QString()) +
                   name.mid(table.size() + 5);
    }
    return QStringLiteral("%1: %2 | %3 |%4")
        .arg(table, cols.join(QStringLiteral(", ")), pk.join(QLatin1Char(' ')),
             idx.isEmpty() ? QString() : QLatin1Char(' ') + idx.join(QLatin1Char(' ')));
}

// The layout in the server's type names: text is varchar (no padding), dates
// and times ISO text, memo text.
QString serverTypes(QString layout) {
    // Patterns are case-sensitive and begin with a blank, so they change only the upper-case type
    // words after a column name, never lower-case names such as datum in the key or index parts;
    // "az AUTOINC, datum DATE" becomes "az AUTOINC, datum varchar(10)".
    static const std::pair<QRegularExpression, QString> words[] = {
        {QRegularExpression(QStringLiteral(" CHAR\\((\\d+)\\)")), QStringLiteral(" varchar(\\1)")},
        {QRegularExpression(QStringLiteral(" INT\\b")), QStringLiteral(" integer")},
        {QRegularExpression(QStringLiteral(" FLOAT\\b")), QStringLiteral(" double precision")},
        {QRegularExpression(QStringLiteral(" DATE\\b")), QStringLiteral(" varchar(10)")},
        {QRegularExpression(QStringLiteral(" TIME\\b")), QStringLiteral(" varchar(8)")},
        {QRegularExpression(QStringLiteral(" BLOB\\b")), QStringLiteral(" text")},
    };
    // Each pattern replaces all of its matches before the next one runs.
    for (const auto& [re, to] : words)
        layout.replace(re, to);
    return layout;
}

} // namespace

TEST(Schema, NewDatabaseMatchesTheLayoutTableByTable) {
    TestDataFolder f;
    QStringList expectedTables;
    for (const char* e : kExpected) {
        const QString exp = QString::fromUtf8(e);
        // The table name is the text before the first colon.
        const QString table = exp.section(QLatin1Char(':'), 0, 0);
        expectedTables << table;
        if (TestOnServer())
            EXPECT_EQ(describeOnServer(f.db, table).toStdString(), serverTypes(exp).toStdString());
        else
            EXPECT_EQ(describe(f.db, table).toStdString(), exp.toStdString());
    }
    // The table list must match kExpected entry for entry and in the same order, so a new table
    // needs its own line in the right place as well as a changed count.
    EXPECT_EQ(f.db.tables(), expectedTables);
    EXPECT_EQ(expectedTables.size(), 45);
}

TEST(Schema, CatalogueLookupsIgnoreCase) {
    TestDataFolder f;
    // Upper-case and mixed-case names must find the lower-case tables and columns.
    EXPECT_TRUE(f.db.hasTable(QStringLiteral("ASZTAL")));
    EXPECT_TRUE(f.db.hasColumn(QStringLiteral("Naplo"), QStringLiteral("AZ")));
    EXPECT_TRUE(f.db.hasColumn(QStringLiteral("felhasznalo"), QStringLiteral("Kasszanez")));
    EXPECT_FALSE(f.db.hasColumn(QStringLiteral("asztal"), QStringLiteral("nincs")));
    // A table that does not exist must be reported absent.
    EXPECT_FALSE(f.db.hasTable(QStringLiteral("r0001")));
}

TEST(Schema, NewDataFolderHasItsSeedRows) {
    TestDataFolder f;
    QSqlQuery q = f.db.exec(
        QStringLiteral("SELECT cassatip, cassatip_nev, szorzo FROM cassatip ORDER BY cassatip;"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    // The seven cassatip rows, ordered by their one-letter code, each with szorzo 1.
    EXPECT_EQ(rows, QStringList(
                        {QStringLiteral("B Kp berakás 1"), QStringLiteral("E Beszerzés fizetés 1"),
                         QStringLiteral("F Bevétel forgalomból 1"),
                         QStringLiteral("H Hitel törlesztés 1"), QStringLiteral("K Kp kivétel 1"),
                         QStringLiteral("T Borravaló kifizetés 1"),
                         QStringLiteral("Z Kasszazárás eltérés 1")}));

    // beallit holds exactly one row.
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM beallit;"), -1), 1);
    QSqlQuery b = f.db.exec(QStringLiteral(
        "SELECT stornojelszo, vanfigyelmeztetes, csiliviliblokk, elobbnyomkep, keskenyblokk, "
        "vankerdes, pincerbuksza, vanszervizjelszo, extrasor, cutter, kedvsor, szervsor, "
        "defafakulcs, szervizjelszo FROM beallit;"));
    ASSERT_TRUE(b.next());
    // stornojelszo starts out NULL.
    EXPECT_TRUE(b.value(0).isNull());
    QStringList flags;
    for (int i = 1; i <= 12; ++i)
        flags << b.value(i).toString();
    // Columns 1 to 12 of the query, vanfigyelmeztetes to defafakulcs, joined in select order.
    EXPECT_EQ(flags.join(QLatin1Char(',')), QStringLiteral("I,N,N,N,N,N,N,0,N,0,0,27"));
    // The service-charge password is kept only as a hash of the default.
    const QString hash = b.value(13).toString();
    // A value that differs from the plain default yet verifies against it shows the column holds a
    // derived value; a different word must fail to verify.
    EXPECT_NE(hash, QString::fromLatin1(kDefaultServiceChargePassword));
    EXPECT_TRUE(VerifySecret(hash, QString::fromLatin1(kDefaultServiceChargePassword)));
    EXPECT_FALSE(VerifySecret(hash, QStringLiteral("PUKR")));

    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM tulajdonos;"), -1), 1);
    // tulajdonos has its single row, and no users are created.
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM felhasznalo;"), -1), 0);

    // The payment methods: code, name, kind, into the drawer, change, active.
    QSqlQuery m = f.db.exec(QStringLiteral(
        "SELECT fizetesimod_kod, fizetesimod_nev, fajta, kasszaba, visszajar, aktiv FROM "
        "fizetesimod ORDER BY fizetesimod;"));
    QStringList methods;
    while (m.next()) {
        QStringList row;
        for (int i = 0; i < 6; ++i)
            row << m.value(i).toString();
        methods << row.join(QLatin1Char('|'));
    }
    // Rows come ordered by fizetesimod, each one the six selected columns joined with "|".
    EXPECT_EQ(methods, QStringList({"K|Készpénz|KESZPENZHUF|I|I|I", "B|Bankkártya|BANKKARTYA|N|N|I",
                                    "S|SZÉP kártya|SZEPKARTYA|N|N|I", "U|Utalvány|VOUCHER|N|N|I",
                                    "E|Euró|KESZPENZEUR|I|I|I", "A|Átutalás|ATUTALAS|N|N|I"}));
}
