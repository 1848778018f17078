/*
 * Fills a freshly created database with demonstration data. The data covers units, categories,
 * cancellation reasons, waiters, a floor plan of tables, stock collectors, sellable items with
 * recipes, three customers, settings and the owner's details. Lookup tables are filled first, with
 * keys counted from 1, so the Unit and Category enums can be used as their keys. Collectors are
 * inserted before items, and their keys are kept by code so recipes can refer to collectors by
 * code. DemoPrinters supplies the two ticket printers that the items' printer choices refer to.
 */
#include "dbmaint/DemoData.h"

#include "core/Database.h"
#include "core/Secrets.h"
#include "core/StoreValues.h"
#include "core/UnitOfWork.h"

#include <QDate>
#include <QHash>

namespace {

// Every literal here is UTF-8 source text with accents, so all of them pass through this helper.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// One table of the floor plan. takeAway and paysAtOnce are 'I'/'N' flags; l, t, w and h give its
// left, top, width and height on the plan.
struct Table {
    const char* name;
    const char* takeAway;
    const char* paysAtOnce;
    int l, t, w, h;
};

// Tables get keys 1..12 in this order. Only one table is a take-away and only one pays at once.
const Table kTables[] = {
    {"ASZTAL 1", "N", "N", 30, 30, 150, 110},   {"ASZTAL 2", "N", "N", 200, 30, 150, 110},
    {"ASZTAL 3", "N", "N", 370, 30, 150, 110},  {"ASZTAL 4", "N", "N", 540, 30, 150, 110},
    {"ASZTAL 5", "N", "N", 30, 170, 150, 110},  {"ASZTAL 6", "N", "N", 200, 170, 150, 110},
    {"ASZTAL 7", "N", "N", 370, 170, 150, 110}, {"ASZTAL 8", "N", "N", 540, 170, 150, 110},
    {"TERASZ 1", "N", "N", 30, 330, 200, 120},  {"TERASZ 2", "N", "N", 250, 330, 200, 120},
    {"BÁRPULT", "N", "I", 720, 30, 130, 420},   {"ELVITEL", "I", "N", 490, 350, 200, 100},
};

// A waiter's display name and PIN. The PIN is stored only as a digest (see FillDemoData).
struct Waiter {
    const char* name;
    const char* pin;
};

const Waiter kWaiters[] = {{"Kovács Anna", "1111"},
                           {"Nagy Péter", "2222"},
                           {"Szabó Eszter", "3333"},
                           {"Tóth Gábor", "4444"},
                           {"Varga Zsófia", "5555"}};

// insertNames gives these keys 1..8 in this order, matching the Unit enum below, so "db" is 1 (Db)
// and "szelet" is 8 (Szelet).
const char* const kUnits[] = {"db", "adag", "pohár", "üveg", "kg", "liter", "csésze", "szelet"};
// Starting at 1 keeps each value equal to the key of its name in kUnits. Reordering one list
// without the other would shift every unit.
enum Unit { Db = 1, Adag, Pohar, Uveg, Kg, Liter, Csesze, Szelet };

// The category names are the codes the items carry (cikkszam.kategoria) and
// the reports by category print, so the stock lists and the turnover lists
// name the same groups.
const char* const kCategories[] = {"KAVE", "UDITO", "SZESZ", "ETEL", "SUTI", "EGYEB"};
// Matches kCategories in the same way: CatKave is 1 and CatEgyeb is 6.
enum Category { CatKave = 1, CatUdito, CatSzesz, CatEtel, CatSuti, CatEgyeb };

// Inserted as the storno table, with keys 1..5.
const char* const kStornoReasons[] = {"Téves rögzítés", "Vendég visszamondta", "Minőségi kifogás",
                                      "Elfogyott", "Rossz asztalra ütve"};

// A stock collector, the raw material the items' recipes draw on.
struct Collector {
    const char* code;
    const char* name;
    // category and unit are keys from the enums above, stored in the kategoria and mert columns.
    int category;
    int unit;
    // vat goes to afakulcs unchanged, stock to db, tracked ('I'/'N') to kelldb, price to ar and
    // minimum to minkeszlet.
    double vat;
    double stock;
    const char* tracked;
    double price;
    double minimum;
};

// Collectors get keys 1..20 in this order. Their codes are what the item recipes name.
const Collector kCollectors[] = {
    {"KAVE", "Kávébab", CatKave, Kg, 27, 4.5, "I", 6500, 1},
    {"TEJ", "Tej 2,8%", CatKave, Liter, 27, 24, "I", 380, 6},
    {"CUKOR", "Kristálycukor", CatSuti, Kg, 27, 10, "I", 450, 2},
    {"TEA", "Filteres tea", CatKave, Db, 27, 200, "I", 40, 50},
    {"SORCSAP", "Csapolt sör (hordó)", CatSzesz, Liter, 27, 100, "I", 900, 30},
    {"SORUV", "Üveges sör 0,5 l", CatSzesz, Uveg, 27, 96, "I", 380, 24},
    {"BORV", "Vörösbor", CatSzesz, Liter, 27, 30, "I", 1400, 5},
    {"BORF", "Fehérbor", CatSzesz, Liter, 27, 30, "I", 1300, 5},
    {"PALINKA", "Szilvapálinka", CatSzesz, Liter, 27, 6, "I", 7000, 1},
    {"KOLA", "Kóla", CatUdito, Liter, 27, 40, "I", 420, 10},
    {"ASV", "Ásványvíz 0,5 l", CatUdito, Uveg, 27, 96, "I", 120, 24},
    {"SZODA", "Szóda", CatUdito, Liter, 27, 50, "I", 80, 10},
    {"NARANCS", "Narancslé", CatUdito, Liter, 27, 20, "I", 600, 5},
    {"LISZT", "Liszt", CatSuti, Kg, 5, 25, "I", 250, 5},
    {"TOJAS", "Tojás", CatSuti, Db, 5, 180, "I", 60, 30},
    {"MARHA", "Marhahús", CatEtel, Kg, 5, 8, "I", 4200, 2},
    {"CSIRKE", "Csirkemell", CatEtel, Kg, 5, 10, "I", 2600, 2},
    {"BURGONYA", "Burgonya", CatEtel, Kg, 5, 40, "I", 300, 10},
    {"PAPRIKA", "Fűszerpaprika", CatEtel, Kg, 5, 1, "I", 5200, 0.2},
    {"SO", "Só", CatEtel, Kg, 5, 5, "N", 150, 0},
};

// One recipe line: a collector code, and how much of the collector, in the collector's unit, one
// unit of the item uses.
struct Ingredient {
    const char* collector;
    double quantity;
};

struct Item {
    const char* code;
    const char* name;
    int unit;
    double price;
    double vat;
    const char* category; // free text code of the item
    const char* group;    // cash-register group
    const char* printer;  // ticket printer choice 1 ("0" none)
    // askPrice goes to kellar, discount to vankedv and service to vanszerviz, each as 'I'/'N'.
    const char* askPrice;
    const char* discount;
    const char* service;
    // Each entry becomes a cikkgyujto row. For example, Cappuccino uses 0.008 of KAVE (kg) and
    // 0.12 of TEJ (liter). An empty recipe adds no rows.
    std::initializer_list<Ingredient> recipe;
};

// Drinks go to the bar's printer (choice 1), food to the kitchen's (choice 2).
const Item kItems[] = {
    {"ESZP", "Eszpresszó", Csesze, 450, 27, "KAVE", "A", "1", "N", "I", "I", {{"KAVE", 0.008}}},
    {"DUPLA",
     "Dupla eszpresszó",
     Csesze,
     750,
     27,
     "KAVE",
     "A",
     "1",
     "N",
     "I",
     "I",
     {{"KAVE", 0.016}}},
    {"HOSSZU", "Hosszú kávé", Csesze, 480, 27, "KAVE", "A", "1", "N", "I", "I", {{"KAVE", 0.008}}},
    {"CAPP",
     "Cappuccino",
     Csesze,
     690,
     27,
     "KAVE",
     "A",
     "1",
     "N",
     "I",
     "I",
     {{"KAVE", 0.008}, {"TEJ", 0.12}}},
    {"LATTE",
     "Caffe latte",
     Pohar,
     790,
     27,
     "KAVE",
     "A",
     "1",
     "N",
     "I",
     "I",
     {{"KAVE", 0.008}, {"TEJ", 0.2}}},
    {"TEJESK",
     "Tejeskávé",
     Csesze,
     590,
     27,
     "KAVE",
     "A",
     "1",
     "N",
     "I",
     "I",
     {{"KAVE", 0.008}, {"TEJ", 0.1}}},
    {"TEA",
     "Tea citrommal",
     Csesze,
     490,
     27,
     "KAVE",
     "A",
     "1",
     "N",
     "I",
     "I",
     {{"TEA", 1}, {"CUKOR", 0.01}}},
    {"FCSOKI",
     "Forró csokoládé",
     Csesze,
     790,
     27,
     "KAVE",
     "A",
     "1",
     "N",
     "I",
     "I",
     {{"TEJ", 0.2}, {"CUKOR", 0.02}}},
    {"KOLA", "Kóla 0,3 l", Pohar, 590, 27, "UDITO", "B", "1", "N", "I", "I", {{"KOLA", 0.3}}},
    {"ASV", "Ásványvíz 0,5 l", Uveg, 450, 27, "UDITO", "B", "1", "N", "I", "I", {{"ASV", 1}}},
    {"NARANCS",
     "Narancslé 0,3 l",
     Pohar,
     690,
     27,
     "UDITO",
     "B",
     "1",
     "N",
     "I",
     "I",
     {{"NARANCS", 0.3}}},
    {"LIMO",
     "Házi limonádé 0,5 l",
     Pohar,
     890,
     27,
     "UDITO",
     "B",
     "1",
     "N",
     "I",
     "I",
     {{"SZODA", 0.4}, {"CUKOR", 0.03}}},
    {"SOR05",
     "Csapolt sör 0,5 l",
     Pohar,
     990,
     27,
     "SZESZ",
     "C",
     "1",
     "N",
     "I",
     "I",
     {{"SORCSAP", 0.5}}},
    {"SOR03",
     "Csapolt sör 0,3 l",
     Pohar,
     690,
     27,
     "SZESZ",
     "C",
     "1",
     "N",
     "I",
     "I",
     {{"SORCSAP", 0.3}}},
    {"SORUV", "Üveges sör 0,5 l", Uveg, 890, 27, "SZESZ", "C", "1", "N", "I", "I", {{"SORUV", 1}}},
    {"VBOR", "Vörösbor 1 dl", Pohar, 490, 27, "SZESZ", "C", "1", "N", "I", "I", {{"BORV", 0.1}}},
    {"FBOR", "Fehérbor 1 dl", Pohar, 450, 27, "SZESZ", "C", "1", "N", "I", "I", {{"BORF", 0.1}}},
    {"NAGYFR",
     "Nagyfröccs",
     Pohar,
     690,
     27,
     "SZESZ",
     "C",
     "1",
     "N",
     "I",
     "I",
     {{"BORF", 0.2}, {"SZODA", 0.1}}},
    {"KISFR",
     "Kisfröccs",
     Pohar,
     390,
     27,
     "SZESZ",
     "C",
     "1",
     "N",
     "I",
     "I",
     {{"BORF", 0.1}, {"SZODA", 0.1}}},
    {"PALINKA",
     "Szilvapálinka 4 cl",
     Pohar,
     990,
     27,
     "SZESZ",
     "C",
     "1",
     "N",
     "I",
     "I",
     {{"PALINKA", 0.04}}},
    {"GULYAS",
     "Gulyásleves",
     Adag,
     1890,
     5,
     "ETEL",
     "D",
     "2",
     "N",
     "I",
     "I",
     {{"MARHA", 0.08}, {"BURGONYA", 0.1}, {"PAPRIKA", 0.002}, {"SO", 0.003}}},
    {"HUSLEVES",
     "Újházi tyúkhúsleves",
     Adag,
     1490,
     5,
     "ETEL",
     "D",
     "2",
     "N",
     "I",
     "I",
     {{"CSIRKE", 0.08}, {"SO", 0.003}}},
    {"PORKOLT",
     "Marhapörkölt galuskával",
     Adag,
     3490,
     5,
     "ETEL",
     "D",
     "2",
     "N",
     "I",
     "I",
     {{"MARHA", 0.2}, {"LISZT", 0.1}, {"TOJAS", 1}, {"PAPRIKA", 0.005}, {"SO", 0.004}}},
    {"PAPCSIRKE",
     "Paprikás csirke galuskával",
     Adag,
     3190,
     5,
     "ETEL",
     "D",
     "2",
     "N",
     "I",
     "I",
     {{"CSIRKE", 0.2}, {"LISZT", 0.1}, {"TOJAS", 1}, {"PAPRIKA", 0.004}}},
    {"RANTOTT",
     "Rántott csirkemell hasábburgonyával",
     Adag,
     3290,
     5,
     "ETEL",
     "D",
     "2",
     "N",
     "I",
     "I",
     {{"CSIRKE", 0.18}, {"LISZT", 0.03}, {"TOJAS", 1}, {"BURGONYA", 0.25}}},
    {"HASAB",
     "Hasábburgonya",
     Adag,
     890,
     5,
     "ETEL",
     "D",
     "2",
     "N",
     "I",
     "I",
     {{"BURGONYA", 0.25}, {"SO", 0.002}}},
    {"LANGOS",
     "Sajtos-tejfölös lángos",
     Db,
     1290,
     5,
     "ETEL",
     "D",
     "2",
     "N",
     "I",
     "I",
     {{"LISZT", 0.15}, {"SO", 0.002}}},
    {"RANTSAJT",
     "Rántott sajt rizzsel",
     Adag,
     2490,
     5,
     "ETEL",
     "D",
     "2",
     "N",
     "I",
     "I",
     {{"LISZT", 0.03}, {"TOJAS", 1}}},
    {"TOJASR",
     "Tojásrántotta kenyérrel",
     Adag,
     1290,
     5,
     "ETEL",
     "D",
     "2",
     "N",
     "I",
     "I",
     {{"TOJAS", 3}, {"SO", 0.001}}},
    {"PALACS",
     "Palacsinta (2 db)",
     Adag,
     990,
     5,
     "SUTI",
     "E",
     "2",
     "N",
     "I",
     "I",
     {{"LISZT", 0.06}, {"TOJAS", 1}, {"TEJ", 0.15}, {"CUKOR", 0.01}}},
    {"SOMLOI",
     "Somlói galuska",
     Adag,
     1490,
     5,
     "SUTI",
     "E",
     "2",
     "N",
     "I",
     "I",
     {{"TOJAS", 2}, {"CUKOR", 0.04}, {"TEJ", 0.1}}},
    {"DOBOS",
     "Dobostorta",
     Szelet,
     1190,
     5,
     "SUTI",
     "E",
     "1",
     "N",
     "I",
     "I",
     {{"LISZT", 0.03}, {"TOJAS", 1}, {"CUKOR", 0.04}}},
    {"KREMES",
     "Krémes",
     Szelet,
     990,
     5,
     "SUTI",
     "E",
     "1",
     "N",
     "I",
     "I",
     {{"TEJ", 0.1}, {"TOJAS", 1}, {"LISZT", 0.03}}},
    {"RETES",
     "Túrós rétes",
     Szelet,
     690,
     5,
     "SUTI",
     "E",
     "1",
     "N",
     "I",
     "I",
     {{"LISZT", 0.02}, {"TOJAS", 1}, {"CUKOR", 0.02}}},
    {"KENYER",
     "Kenyér (2 szelet)",
     Adag,
     250,
     5,
     "ETEL",
     "D",
     "0",
     "N",
     "I",
     "I",
     {{"LISZT", 0.05}}},
    {"NAPIMENU", "Napi menü", Adag, 2790, 5, "ETEL", "D", "2", "I", "N", "I", {}},
    {"KEDV", "Kedvezmény", Db, 0, 27, "EGYEB", "F", "0", "I", "N", "N", {}},
    {"SZERVIZ", "Szervizdíj", Db, 0, 27, "EGYEB", "F", "0", "I", "N", "N", {}},
};

// Fills a table whose key column bears its name and whose one other column
// is <table>_nev, keys counted from 1.
template <size_t N>
void insertNames(Database& db, const char* table, const char* const (&names)[N]) {
    // For example, table "mert" gives "INSERT INTO mert (mert, mert_nev) VALUES (?, ?);".
    const QString sql = u("INSERT INTO %1 (%1, %1_nev) VALUES (?, ?);").arg(u(table));
    // Keys follow array order from 1. This is the rule that ties the Unit and Category enums to
    // their names.
    int key = 0;
    for (const char* name : names)
        db.exec(sql, {++key, u(name)});
}

} // namespace

// Runs every insert and update in one unit of work and commits only after the last update.
void FillDemoData(Database& db) {
    UnitOfWork uow(db);
    insertNames(db, "mert", kUnits);
    insertNames(db, "kategoria", kCategories);
    insertNames(db, "storno", kStornoReasons);
    int key = 0;
    // The waiters' PINs are hashed with this key, and only PinDigest's result is inserted into
    // pinlenyomat.
    const QByteArray pinKey = StorePinKey(db);
    for (const Waiter& w : kWaiters)
        db.exec(u("INSERT INTO pincer (pincer, pincer_nev, pinlenyomat) VALUES (?, ?, ?);"),
                {++key, u(w.name), PinDigest(pinKey, u(w.pin))});
    key = 0;
    // Every table starts with waiter 0, not reserved and not deleted. Its take-away flag goes to
    // kiszallitas and its pays-at-once flag to mostfizet.
    for (const Table& t : kTables)
        db.exec(u("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, kiszallitas, szoba, "
                  "mostfizet, l, t, w, h, torolve) VALUES (?, ?, 0, 'N', ?, 'N', ?, ?, ?, ?, ?, "
                  "'N');"),
                {++key, u(t.name), u(t.takeAway), u(t.paysAtOnce), t.l, t.t, t.w, t.h});

    // Maps each collector code to the key it received. Item recipes are inserted later and look up
    // their collectors here.
    QHash<QString, int> collectorKeys;
    key = 0;
    for (const Collector& c : kCollectors) {
        // An ingredient code missing from kCollectors would get key 0 from QHash::value, so recipe
        // codes must match collector codes exactly.
        collectorKeys.insert(u(c.code), ++key);
        db.exec(u("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, kategoria, mert, afakulcs, "
                  "db, kelldb, torolve, ar, minkeszlet) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'N', ?, "
                  "?);"),
                {key, u(c.code), u(c.name), c.category, c.unit, c.vat, c.stock, u(c.tracked),
                 c.price, c.minimum});
    }

    key = 0;
    int discountItem = 0;
    int serviceItem = 0;
    for (const Item& i : kItems) {
        ++key;
        // Only the first printer port comes from the item; ports 2 to 4 are always '0'.
        db.exec(u("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, mert, ar, torolve, "
                  "port1, port2, port3, port4, kategoria, pgepgyujto, kellar, vankedv, "
                  "vanszerviz, afakulcs) VALUES (?, ?, ?, ?, ?, 'N', ?, '0', '0', '0', ?, ?, ?, "
                  "?, ?, ?);"),
                {key, u(i.code), u(i.name), i.unit, i.price, u(i.printer), u(i.category),
                 u(i.group), u(i.askPrice), u(i.discount), u(i.service), i.vat});
        // Recipe rows use the item key that was just inserted, so they must follow its cikkszam
        // row.
        for (const Ingredient& r : i.recipe)
            db.exec(u("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (?, ?, ?);"),
                    {key, collectorKeys.value(u(r.collector)), r.quantity});
        // The keys of the discount and service charge items are kept for the kedvsor and szervsor
        // settings below. If either code were missing, its key would stay 0.
        if (u(i.code) == u("KEDV"))
            discountItem = key;
        if (u(i.code) == u("SZERVIZ"))
            serviceItem = key;
    }
    // Regular guests: one with an open debt, one with a standing discount.
    db.exec(u("INSERT INTO ugyfel (ugyfel, ugyfel_nev, telefon, megjegyzes, osszeg, torolve, kedv) "
              "VALUES (1, ?, ?, ?, 4500, 'N', 0), (2, ?, ?, '', 0, 'N', 0), "
              "(3, ?, ?, ?, 0, 'N', 10);"),
            {u("Kiss Ilona"), u("+36 30 555 0101"), u("Pénteken fizet."), u("Nagy Péter"),
             u("+36 20 555 0102"), u("Szabó és Társa Kft."), u("+36 1 555 0103"),
             u("Céges ebédek, 10% kedvezmény.")});
    // The three customers were inserted with explicit keys 1..3. The dialect's statements then
    // bring the ugyfel auto-increment in line with them.
    for (const QString& sql : db.dialect().followAutoIncrement(u("ugyfel"), u("ugyfel")))
        db.exec(sql);
    // Customer 1's opening debt is dated today. It runs from 0 to 4500, matching the 4500 balance
    // stored on that customer.
    db.exec(u("INSERT INTO ugyfel_ados (ugyfel, hiteltip, datum, blokk, nyito, osszeg, zaro) "
              "VALUES (1, 'P', ?, ?, 0, 4500, 4500);"),
            {QDate::currentDate(), u("Nyitó tartozás")});
    // There is no WHERE clause, so every existing beallit row is updated. An empty table stays
    // empty.
    db.exec(u("UPDATE beallit SET kedvsor = ?, szervsor = ?, defafakulcs = 27;"),
            {discountItem, serviceItem});
    // Likewise, every tulajdonos row gets these owner details.
    db.exec(u("UPDATE tulajdonos SET tulajdonos = ?, telefon = ?, irsz = ?, varos = ?, cim = ?;"),
            {u("Hársfa Kávéház és Étterem"), u("+36 1 555 0100"), u("1052"), u("Budapest"),
             u("Váci utca 1.")});
    uow.commit();
}

// Two ticket printers, numbered 1 and 2, matching the printer choices "1" and "2" used by the demo
// items.
QList<TNyomtato> DemoPrinters() {
    QList<TNyomtato> list;
    for (int n : {1, 2}) {
        TNyomtato p;
        p.nyomtato = n;
        // Both printers are named "FILE", use the port kind and code page 1250, and are 42
        // characters wide, with no cutter and no font size of their own.
        p.nyomtato_nev = QStringLiteral("FILE");
        p.nyomtipus = KindPort;
        p.kodlapkonv = CodePageWin1250;
        p.hasBetumeret = false;
        p.betumeret = 0;
        p.szeles = 42;
        p.extrasor = 0;
        p.marka = BrandOther;
        p.cutter = false;
        // Called after every other field is set, so the display names are derived from the final
        // values.
        SetDisplayNames(p);
        list << p;
    }
    return list;
}
