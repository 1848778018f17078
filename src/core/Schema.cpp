#include "core/Schema.h"
#include "core/RowReader.h"

#include "core/Database.h"
#include "core/DaySummary.h"
#include "core/Defaults.h"
#include "core/KitchenHistory.h"
#include "core/PaymentKinds.h"
#include "core/Secrets.h"
#include "core/SqlDialect.h"
#include "core/StoreValues.h"
#include "core/UnitOfWork.h"

#include <QCryptographicHash>
#include <stdexcept>

namespace {

ColumnDef autoinc(const char* n) {
    return {QString::fromLatin1(n), ColType::AutoInc, 0};
}
ColumnDef integer(const char* n) {
    return {QString::fromLatin1(n), ColType::Int, 0};
}
ColumnDef chr(const char* n, int w) {
    return {QString::fromLatin1(n), ColType::Char, w};
}
ColumnDef flt(const char* n) {
    return {QString::fromLatin1(n), ColType::Float, 0};
}
ColumnDef date(const char* n) {
    return {QString::fromLatin1(n), ColType::Date, 0};
}
ColumnDef time(const char* n) {
    return {QString::fromLatin1(n), ColType::Time, 0};
}
ColumnDef blob(const char* n) {
    return {QString::fromLatin1(n), ColType::Blob, 0};
}

// An ISO date and time "yyyy-MM-ddTHH:mm:ss".
constexpr int kStampWidth = 19;
// An NTAK category, subcategory or unit ("KORNYEZETBARAT_CSOMAGOLAS").
constexpr int kNtakCodeWidth = 30;

QStringList L(std::initializer_list<const char*> xs) {
    QStringList out;
    for (const char* x : xs)
        out << QString::fromLatin1(x);
    return out;
}

std::vector<ColumnDef> orderLineColumns(bool withKnyom) {
    std::vector<ColumnDef> c = {
        autoinc("rendelesazon"), date("datum"),          integer("muszak"),
        integer("asztal"),       integer("pincer"),      integer("rendeles"),
        integer("cikkazon"),     integer("db"),          flt("ar"),
        chr("fizetve", 1),       chr("nyomtatva", 1),    chr("torolve", 1),
        integer("storno"),       chr("megjegyzes", 100), integer("atvisz")};
    if (withKnyom)
        c.push_back(chr("knyom", 1));
    c.push_back(time("rogzitve"));
    // How the line's bill was paid: "K" cash, "H" credit, "S" to a room; empty
    // while open and on lines settled before the column existed.
    c.push_back(chr("fizmod", 1));
    return c;
}

std::vector<TableDef> buildSchema() {
    std::vector<TableDef> s;
    s.push_back({"asztal",
                 {integer("asztal"), chr("asztal_nev", 20), integer("pincer"), chr("foglalt", 1),
                  chr("kiszallitas", 1), chr("szoba", 1), chr("mostfizet", 1), integer("l"),
                  integer("t"), integer("w"), integer("h"), chr("torolve", 1)},
                 L({"asztal"}),
                 L({"asztal_nev", "kiszallitas", "szoba", "mostfizet"})});
    s.push_back({"ugyfel",
                 {autoinc("ugyfel"), chr("ugyfel_nev", 25), chr("telefon", 25), blob("megjegyzes"),
                  flt("osszeg"), chr("torolve", 1), flt("kedv")},
                 L({"ugyfel"}),
                 L({"ugyfel_nev", "kedv", "telefon", "osszeg"})});
    s.push_back({"beallit",
                 {integer("beallit"), chr("stornojelszo", kSecretHashWidth),
                  chr("vanfigyelmeztetes", 1), chr("csiliviliblokk", 1), chr("elobbnyomkep", 1),
                  chr("keskenyblokk", 1), chr("vankerdes", 1), chr("pincerbuksza", 1),
                  chr("vanszervizjelszo", 1), chr("szervizjelszo", kSecretHashWidth),
                  integer("extrasor"), chr("cutter", 1), integer("kedvsor"), integer("szervsor"),
                  flt("defafakulcs"), chr("pincerfizet", 1), integer("pincerures")},
                 L({"beallit"}),
                 {}});
    s.push_back({"ugyfel_ados",
                 {autoinc("ugyfel_ados"), integer("ugyfel"), chr("hiteltip", 1), date("datum"),
                  blob("blokk"), flt("nyito"), flt("osszeg"), flt("zaro")},
                 L({"ugyfel_ados"}),
                 {}});
    s.push_back({"cassa",
                 {autoinc("cassa"), chr("cassatip", 1), date("datum"), time("ido"),
                  integer("pincer"), flt("osszeg"), flt("nyito"), flt("zaro"), chr("szoveg", 50)},
                 L({"cassa"}),
                 {}});
    s.push_back({"cassatip",
                 {chr("cassatip", 1), chr("cassatip_nev", 25), integer("szorzo")},
                 L({"cassatip"}),
                 {}});
    s.push_back({"cikkgyujto",
                 {integer("cikkazon"), integer("gyujto"), flt("db")},
                 L({"cikkazon", "gyujto"}),
                 {}});
    s.push_back({"cikkszam",
                 {integer("cikkazon"), chr("cikkszam", 15), chr("cikkszam_nev", 42),
                  integer("mert"), flt("ar"), chr("torolve", 1), chr("port1", 1), chr("port2", 1),
                  chr("port3", 1), chr("port4", 1), chr("kategoria", 5), chr("pgepgyujto", 5),
                  chr("kellar", 1), chr("vankedv", 1), chr("vanszerviz", 1), flt("afakulcs"),
                  // What the item is for the NTAK data supply (core/NtakCodes.h);
                  // empty: as its category says.
                  chr("ntakfokat", kNtakCodeWidth), chr("ntakalkat", kNtakCodeWidth),
                  chr("ntakegyseg", kNtakCodeWidth), flt("ntakmennyiseg")},
                 L({"cikkazon"}),
                 L({"cikkszam", "cikkszam_nev", "ar", "kellar", "vankedv", "vanszerviz"})});
    s.push_back(
        {"felhasznalo",
         {chr("felhasznalo", 20), chr("felhasznalo_nev", 20), chr("jelszo", kSecretHashWidth),
          chr("rendszergazda", 1), chr("torzsszerkeszt", 1), chr("napzar", 1), chr("nyomtathat", 1),
          chr("kasszanez", 1), chr("javithat", 1)},
         L({"felhasznalo"}),
         L({"felhasznalo_nev", "rendszergazda", "torzsszerkeszt", "napzar", "nyomtathat"})});
    s.push_back(
        {"gyujto",
         {integer("gyujto"), chr("gyujto_kod", 15), chr("gyujto_nev", 42), integer("kategoria"),
          integer("mert"), flt("afakulcs"), chr("itj", 20), flt("db"), chr("kelldb", 1),
          chr("torolve", 1), flt("ar"), flt("ujdb"), flt("minkeszlet")},
         L({"gyujto"}),
         L({"gyujto_kod", "gyujto_nev", "kategoria", "minkeszlet", "mert", "db", "ujdb", "ar"})});
    // The NTAK defaults of the items whose category code is the category's
    // name (see masterdata/NtakMapping.h).
    s.push_back({"kategoria",
                 {integer("kategoria"), chr("kategoria_nev", 20), chr("ntakfokat", kNtakCodeWidth),
                  chr("ntakalkat", kNtakCodeWidth), chr("ntakegyseg", kNtakCodeWidth),
                  flt("ntakmennyiseg")},
                 L({"kategoria"}),
                 L({"kategoria_nev"})});
    s.push_back({"mert", {integer("mert"), chr("mert_nev", 20)}, L({"mert"}), L({"mert_nev"})});
    s.push_back({"mozgas",
                 {integer("mozgas"), date("datum"), chr("ugyfel", 50), chr("konyvelve", 1),
                  chr("storno", 1), chr("prntip", 1), integer("mozgaz"), flt("ar")},
                 L({"mozgas"}),
                 {}});
    s.push_back({"mozgas_sorok",
                 {integer("mozgas"), integer("sor"), integer("gyujto"), flt("db"), flt("ar")},
                 L({"mozgas", "sor"}),
                 {}});
    s.push_back({"naplezar",
                 {date("nap"), integer("muszak"), chr("lezarva", 1)},
                 L({"nap", "muszak"}),
                 {}});
    s.push_back(
        {"naplo",
         {autoinc("az"), date("datum"), chr("felhasznalo", 10), chr("sikeres", 1), time("ido")},
         L({"az"}),
         {}});
    s.push_back({"pincer",
                 {integer("pincer"), chr("pincer_nev", 20), chr("pin", kSecretHashWidth),
                  chr("pinlenyomat", kPinDigestWidth)},
                 L({"pincer"}),
                 L({"pincer_nev", "pin", "unique:pinlenyomat"})});
    // The history is read by date: the reports of a day, a shift or a period.
    // The day close carries each line's kitchen times (sent, ready) along.
    std::vector<ColumnDef> history = orderLineColumns(false);
    history.push_back(chr("kuldve", kStampWidth));
    history.push_back(chr("kesz", kStampWidth));
    s.push_back({"rendeles", history, L({"rendelesazon"}), L({"datum"})});
    // The open lines are read by table and paid flag (the board, the bill),
    // and all of them by paid flag (the day close); the next bill number is
    // the largest one plus one, read from the end of its index.
    s.push_back({"rendelma", orderLineColumns(true), L({"rendelesazon"}),
                 L({"asztal", "fizetve,asztal", "rendeles"})});
    // The closed days summed per day, shift and item, waiter or table (see
    // core/DaySummary.h): the period lists read these few rows, not every line.
    s.push_back(
        {"napforgalom",
         {autoinc("sor"), date("datum"), integer("muszak"), chr("szempont", 1), integer("kulcs"),
          chr("fizmod", 1), chr("fizetve", 1), chr("torolve", 1), integer("db"), flt("osszeg")},
         L({"sor"}),
         L({"szempont,datum"})});
    // The day summaries summed again per calendar month (datum the month's
    // first day): a year's list reads the whole months here and only the
    // days at its two ends from napforgalom.
    s.push_back(
        {"haviforgalom",
         {autoinc("sor"), date("datum"), chr("szempont", 1), integer("kulcs"), chr("fizmod", 1),
          chr("fizetve", 1), chr("torolve", 1), integer("db"), flt("osszeg")},
         L({"sor"}),
         L({"szempont,datum"})});
    // The payment methods: the code's first letter is the method's key in
    // the payment window; fajta is what the method is (core/PaymentKinds.h);
    // kasszaba: its money goes into the drawer (the cash book); visszajar:
    // change may be given when more is handed over (cash only).
    s.push_back({"fizetesimod",
                 {integer("fizetesimod"), chr("fizetesimod_kod", 3), chr("fizetesimod_nev", 25),
                  chr("fajta", 12), chr("kasszaba", 1), chr("visszajar", 1), chr("aktiv", 1)},
                 L({"fizetesimod"}),
                 L({"fizetesimod_nev"})});
    // The tenders of the settled bills: one row per method of a bill (day,
    // shift and bill number name the bill, as the numbers start again after
    // every day close), with the kind read at settlement, the amount of the
    // bill it paid (forints; a cash rounding is a row of its own with no
    // method), the tip paid with it, the euros handed over for a euro
    // tender, the paying waiter and the time. The amounts of a bill's rows
    // add up to its total; the tips are apart.
    // A correction of a settled bill deletes no row: it writes a counter-row
    // per row it takes back (the amounts negated, ellen naming the row) and
    // its new rows, all with its fizetesjavitas key in javitas.
    s.push_back({"fizetes",
                 {autoinc("fizetes"), date("datum"), integer("muszak"), integer("rendeles"),
                  integer("asztal"), integer("fizetesimod"), chr("fajta", 12), flt("osszeg"),
                  flt("borravalo"), flt("deviza"), integer("pincer"), time("ido"),
                  integer("javitas"), integer("ellen")},
                 L({"fizetes"}),
                 L({"datum,rendeles"})});
    // The owner's corrections of settled bills of the open day: fajta "J" the
    // methods corrected ("Fizetés javítása"), "S" the bill cancelled
    // ("Számla sztornó"). The bill is named by its day, shift and number,
    // with its total and table; who did it (the login code), when (ISO date
    // and time) and why. A cancel also keeps what became of its lines (sorok:
    // "A" back on the table, "T" voided) and the bill as it was (tetelek: a
    // JSON array of its lines with key, item, quantity and price). The
    // tenders it took back and wrote are the fizetes rows with its key.
    s.push_back({"fizetesjavitas",
                 {autoinc("javitas"), chr("fajta", 1), date("datum"), integer("muszak"),
                  integer("rendeles"), integer("asztal"), flt("osszeg"), chr("felhasznalo", 20),
                  chr("ido", kStampWidth), chr("ok", 100), chr("sorok", 1), blob("tetelek")},
                 L({"javitas"}),
                 L({"datum,rendeles"})});
    // The drawer counts at the end of a shift ("Kasszazárás"): what the
    // drawer should have held (the balance at the last count, the cash book's
    // movements since by kind, the card tips paid out to the waiters), what
    // was counted (the pieces per denomination, largest first, joined by
    // ";") and the difference booked. cassaig and fizetesig are the last
    // cash book row and tender row the count covered: the next count starts
    // after them.
    s.push_back(
        {"kasszazaras",
         {autoinc("kasszazaras"), date("datum"), integer("muszak"), time("ido"),
          chr("felhasznalo", 20), flt("nyito"), flt("bevetel"), flt("berakas"), flt("kivet"),
          flt("egyeb"), flt("borravalo"), flt("vart"), flt("szamolt"), flt("elteres"),
          chr("cimletek", 100), chr("vak", 1), integer("cassaig"), integer("fizetesig")},
         L({"kasszazaras"}),
         L({"datum"})});
    // The day summaries printed at the day close ("Napi összesítő"), kept
    // line by line for a reprint: the section, the line's name, a count where
    // the line has one, and the amount.
    s.push_back({"napiosszesito",
                 {autoinc("sor"), date("datum"), integer("sorszam"), chr("szakasz", 40),
                  chr("megnevezes", 60), integer("darab"), flt("osszeg")},
                 L({"sor"}),
                 L({"datum"})});
    s.push_back(
        {"storno", {integer("storno"), chr("storno_nev", 20)}, L({"storno"}), L({"storno_nev"})});
    s.push_back({"szoba",
                 {integer("szoba"), chr("szoba_nev", 25), integer("ugyfel"), chr("foglalt", 1),
                  date("tol"), date("ig"), chr("megjegyzes", 255), flt("osszeg")},
                 L({"szoba"}),
                 {}});
    s.push_back({"szobafoglal", {date("datum")}, L({"datum"}), {}});
    s.push_back(
        {"szobarendel",
         {integer("szobarendel"), integer("szoba"), integer("asztal"), date("datum"),
          integer("muszak"), integer("pincer"), integer("rendeles"), integer("cikkazon"),
          integer("db"), flt("ar"), chr("fizetve", 1), chr("torolve", 1), chr("megjegyzes", 100)},
         L({"szobarendel"}),
         {}});
    // The kitchen: stations (screens) with their printer numbers ("1,3"),
    // paper ticket yes/no and age thresholds in minutes.
    s.push_back({"konyhaallomas",
                 {autoinc("allomas"), chr("allomas_nev", 30), chr("nyomtatok", 8), chr("papir", 1),
                  integer("keses"), integer("nagykeses")},
                 L({"allomas"}),
                 L({"allomas_nev"})});
    // Order runs: one send of one table; allapot 'F' taken but not yet sent,
    // 'K' sent. Times are ISO date and time stamps. The kitchen's states are
    // exact letters: their indexes span two columns, which compare exactly on
    // every engine (a text index of one column folds case on SQLite, and an
    // exact "allapot = 'F'" could not use it).
    s.push_back({"konyhakor",
                 {autoinc("kor"), integer("asztal"), integer("pincer"), chr("felvett", kStampWidth),
                  chr("kuldve", kStampWidth), chr("allapot", 1)},
                 L({"kor"}),
                 L({"allapot,kor", "asztal"})});
    // Every line the kitchen has now: allapot 'F' in an unsent run, 'K' sent,
    // 'E' ready, 'S' voided (nyugtazva: the cook saw the void). The row
    // outlives the open order line (rendelesazon is cleared at the day close);
    // the day close then moves the finished ones to konyhatortenet, so this
    // table holds the open day and the runs still on a screen. An order line's
    // state is read by its key (the ready marks), the ready lines newest first
    // (the recall list), the open ones by state.
    const std::vector<ColumnDef> kitchenLine = {
        autoinc("sor"),           integer("kor"),      integer("rendelesazon"),
        integer("asztal"),        integer("cikkazon"), integer("db"),
        chr("megjegyzes", 100),   chr("allapot", 1),   chr("kuldve", kStampWidth),
        chr("kesz", kStampWidth), chr("nyugtazva", 1), integer("allomas")};
    s.push_back(
        {"konyhasor", kitchenLine, L({"sor"}), L({"kor", "rendelesazon,allapot", "allapot,kesz"})});
    // The kitchen's finished lines of closed days (core/KitchenHistory.h), with
    // their keys from konyhasor; the preparation times read them by the time
    // they were sent.
    std::vector<ColumnDef> kitchenHistory;
    for (const ColumnDef& c : kitchenLine)
        if (c.name == QLatin1String("sor"))
            kitchenHistory.push_back(integer("sor"));
        else if (c.name != QLatin1String("rendelesazon"))
            kitchenHistory.push_back(c);
    s.push_back({"konyhatortenet", kitchenHistory, L({"sor"}), L({"kuldve,allapot"})});
    // The change log: one row per change of open lines or kitchen states.
    s.push_back({"valtozas",
                 {autoinc("sorszam"), chr("tipus", 12), integer("asztal"), chr("ido", kStampWidth)},
                 L({"sorszam"}),
                 {}});
    // Printers that did not answer the web program, for the tills: the
    // change that noted each (sorszam), what was said and when.
    s.push_back({"nyomtatohiba",
                 {integer("sorszam"), chr("uzenet", 200), chr("ido", kStampWidth)},
                 L({"sorszam"}),
                 {}});
    // Operations of devices by the id the device made, with their result
    // (eredmeny: what a waiter's operation made, as a JSON object) and the
    // fingerprint of the request (kivonat, SHA-256 in hex).
    s.push_back({"eszkozmuvelet",
                 {chr("muvelet", 64), chr("sikeres", 1), chr("uzenet", 200), integer("sorszam"),
                  chr("ido", kStampWidth), chr("eredmeny", 2000), chr("kivonat", 64)},
                 L({"muvelet"}),
                 {}});
    // Paired browser devices (kitchen screens, waiters' phones): the token
    // only as a hash; a revoked device keeps its row for the list.
    s.push_back(
        {"eszkoz",
         {autoinc("eszkoz"), chr("eszkoz_nev", 40), chr("fajta", 10), integer("allomas"),
          chr("token_hash", 64), chr("letrehozva", 19), chr("utoljara", 19), chr("visszavonva", 1)},
         L({"eszkoz"}),
         L({"token_hash"})});
    // One-time pairing codes, only as hashes, valid until lejar and used once.
    s.push_back({"parositas",
                 {autoinc("parositas"), chr("kod_hash", 64), chr("fajta", 10), integer("allomas"),
                  chr("lejar", 19), chr("felhasznalva", 1), integer("eszkoz")},
                 L({"parositas"}),
                 L({"kod_hash"})});
    s.push_back({"tulajdonos",
                 {chr("tulajdonos", 100), chr("telefon", 25), chr("mobil", 25), chr("fax", 25),
                  chr("irsz", 5), chr("varos", 25), chr("cim", 50), chr("adoszam", 11),
                  chr("bankszamlaszam", 24)},
                 L({"tulajdonos"}),
                 {}});
    // Failed password checks in a row per user code ("?" for codes no user
    // has) and when the last one failed (ISO date and time to the
    // millisecond): the login slow-down survives a restart.
    s.push_back({"belephiba",
                 {chr("felhasznalo", 20), integer("hibak"), chr("utolso", 23)},
                 L({"felhasznalo"}),
                 {}});
    // The NTAK data supply of the store (one row, core/NtakSettings.h).
    s.push_back({"ntakbeallit",
                 {integer("ntakbeallit"), chr("bekapcsolva", 1), date("kezdonap"),
                  chr("adoszam", 11), chr("regszam", 30), chr("rmsazon", 60), chr("rmsverzio", 30),
                  chr("tanusitvany", 255), chr("kulcs", 255), chr("cim", 255), chr("mentes", 1),
                  chr("hitelmod", kNtakCodeWidth), integer("riasztas")},
                 L({"ntakbeallit"}),
                 {}});
    // The messages to NTAK in the order they were booked (service/NtakOutbox.h):
    // fajta what it reports, azonosito its own unique id, tartalom the JSON
    // of the summary or the day close, allapot how far it got, hiba why it
    // cannot be sent or what the answer said.
    s.push_back({"ntakuzenet",
                 {autoinc("uzenet"), chr("fajta", 12), chr("azonosito", 40), date("targynap"),
                  integer("muszak"), integer("rendeles"), chr("letrehozva", kStampWidth),
                  chr("allapot", 12), blob("tartalom"), blob("hiba"), chr("feldolgozas", 64),
                  integer("kiserlet"), chr("kovetkezo", kStampWidth), blob("valasz")},
                 L({"uzenet"}),
                 L({"unique:azonosito", "allapot,uzenet"})});
    // The NTAK sender's lease: one program of the store sends at a time
    // (birtokos), until lejar unless it renews it (service/NtakSender.h).
    s.push_back({"ntakberlet",
                 {integer("berlet"), chr("birtokos", 80), chr("lejar", kStampWidth)},
                 L({"berlet"}),
                 {}});
    // Values of the store itself: the key of the waiters' PIN digests and the
    // schema version the store was last brought to.
    s.push_back({"rendszer", {chr("nev", 20), chr("ertek", 100)}, L({"nev"}), {}});
    return s;
}

} // namespace

const ColumnDef* TableDef::column(const QString& n) const {
    for (const ColumnDef& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const std::vector<TableDef>& SchemaTables() {
    static const std::vector<TableDef> schema = buildSchema();
    return schema;
}

const TableDef* FindTable(const QString& name) {
    for (const TableDef& t : SchemaTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QStringList SharedColumns(const QString& from, const QString& to, const QStringList& except) {
    const TableDef* source = FindTable(from);
    const TableDef* target = FindTable(to);
    if (!source || !target)
        throw std::logic_error("SharedColumns: no such table");
    QStringList out;
    for (const ColumnDef& c : target->columns)
        if (source->column(c.name) && !except.contains(c.name))
            out << c.name;
    return out;
}

int ColumnWidth(const QString& table, const QString& column) {
    const TableDef* t = FindTable(table);
    const ColumnDef* c = t ? t->column(column) : nullptr;
    return c && c->type == ColType::Char ? c->width : 0;
}

QString ColumnTypeSql(const SqlDialect& d, const ColumnDef& c) {
    return d.columnType(c);
}

QString CreateTableSql(const SqlDialect& d, const TableDef& t) {
    QStringList parts;
    bool hasAutoInc = false;
    for (const ColumnDef& c : t.columns) {
        QString def = c.name + QLatin1Char(' ') + d.columnType(c);
        if (c.type == ColType::AutoInc)
            hasAutoInc = true;
        else if (t.primaryKey.contains(c.name))
            def += QStringLiteral(" NOT NULL");
        parts << def;
    }
    if (!hasAutoInc && !t.primaryKey.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(t.primaryKey.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE %1 (%2);").arg(t.name, parts.join(QStringLiteral(", ")));
}

namespace {

const QLatin1String kUniquePrefix("unique:");

bool IsUniqueIndex(const QString& index) {
    return index.startsWith(kUniquePrefix);
}

// Raise when an upgrade gains a data step that the table alone does not show.
// 2: the day summaries are filled from the history.
// 3: the day summaries are written again in date order.
constexpr int kUpgradeRevision = 3;

} // namespace

QStringList IndexColumns(const QString& index) {
    return index.mid(IsUniqueIndex(index) ? kUniquePrefix.size() : 0).split(QLatin1Char(','));
}

QString IndexName(const QString& table, const QString& index) {
    return table + QStringLiteral("_idx_") + IndexColumns(index).join(QLatin1Char('_'));
}

QString CreateIndexSql(const SqlDialect& d, const TableDef& t, const QString& index) {
    const QStringList columns = IndexColumns(index);
    QList<bool> text;
    const bool unique = IsUniqueIndex(index);
    for (const QString& column : columns) {
        const ColumnDef* c = t.column(column);
        text << (!unique && columns.size() == 1 && c && c->type == ColType::Char);
    }
    QString sql = d.createIndex(IndexName(t.name, index), t.name, columns, text);
    if (unique)
        sql.replace(QStringLiteral("CREATE INDEX"), QStringLiteral("CREATE UNIQUE INDEX"));
    return sql;
}

QString SchemaVersion() {
    QByteArray text = QByteArray::number(kUpgradeRevision);
    for (const TableDef& t : SchemaTables()) {
        text += '|' + t.name.toUtf8() + '(' + t.primaryKey.join(QLatin1Char(',')).toUtf8() + ')';
        for (const ColumnDef& c : t.columns)
            text += ' ' + c.name.toUtf8() + ':' + QByteArray::number(int(c.type)) + ':' +
                    QByteArray::number(c.width);
        for (const QString& i : t.indexes)
            text += " #" + i.toUtf8();
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(16));
}

bool SchemaIsCurrent(Database& db) {
    // Every table is there (one dropped by hand is supplied by the upgrade),
    // and the stored version is this one.
    const QStringList present = db.tables();
    for (const TableDef& t : SchemaTables())
        if (!present.contains(t.name, Qt::CaseInsensitive))
            return false;
    return StoreValue(db, QString::fromLatin1(kSchemaVersionName)) == SchemaVersion();
}

QString AddColumnSql(const SqlDialect& d, const QString& table, const QString& column) {
    const TableDef* t = FindTable(table);
    const ColumnDef* c = t ? t->column(column) : nullptr;
    if (!c)
        throw DbError(QStringLiteral("Ismeretlen oszlop: %1.%2").arg(table, column));
    return QStringLiteral("ALTER TABLE %1 ADD %2 %3;").arg(t->name, c->name, d.columnType(*c));
}

QString AddColumnSql(const SqlDialect& d, const QString& table, const ColumnDef& column) {
    RequireIdentifier(table);
    RequireIdentifier(column.name);
    return QStringLiteral("ALTER TABLE %1 ADD %2 %3;")
        .arg(table, column.name, d.columnType(column));
}

QString DropColumnSql(const QString& table, const QString& column) {
    RequireIdentifier(table);
    RequireIdentifier(column);
    return QStringLiteral("ALTER TABLE %1 DROP COLUMN %2;").arg(table, column);
}

void SeedCassaTip(Database& db) {
    struct Seed {
        const char* code;
        const char* name;
    };
    static const Seed seeds[] = {{"B", "Kp berakás"},          {"E", "Beszerzés fizetés"},
                                 {"F", "Bevétel forgalomból"}, {"K", "Kp kivétel"},
                                 {"H", "Hitel törlesztés"},    {"T", "Borravaló kifizetés"},
                                 {"Z", "Kasszazárás eltérés"}};
    for (const Seed& s : seeds) {
        const QString code = QString::fromUtf8(s.code);
        if (db.value(QStringLiteral("SELECT COUNT(*) FROM cassatip WHERE cassatip = ?;"), {code})
                .toInt() == 0) {
            db.exec(QStringLiteral(
                        "INSERT INTO cassatip (cassatip, cassatip_nev, szorzo) VALUES (?, ?, 1);"),
                    {code, QString::fromUtf8(s.name)});
        }
    }
}

void CreateSchema(Database& db) {
    UnitOfWork uow(db);
    for (const TableDef& t : SchemaTables()) {
        db.exec(CreateTableSql(db.dialect(), t));
        for (const QString& col : t.indexes)
            db.exec(CreateIndexSql(db.dialect(), t, col));
    }
    SeedCassaTip(db);
    SeedPaymentMethods(db);
    db.exec(
        QStringLiteral(
            "INSERT INTO beallit (beallit, stornojelszo, vanfigyelmeztetes, csiliviliblokk, "
            "elobbnyomkep, keskenyblokk, vankerdes, pincerbuksza, vanszervizjelszo, "
            "szervizjelszo, extrasor, cutter, kedvsor, szervsor, defafakulcs, pincerfizet, "
            "pincerures) "
            "VALUES (1, NULL, 'I', 'N', 'N', 'N', 'N', 'N', 'N', ?, 0, 'N', 0, 0, 27, 'N', 5);"),
        {HashSecret(QString::fromUtf8(kDefaultServiceChargePassword))});
    db.exec(QStringLiteral("INSERT INTO tulajdonos (tulajdonos) VALUES ('');"));
    EnsureStorePinKey(db);
    SetStoreValue(db, QString::fromLatin1(kDaySummaryRevisionName), DaySummaryRevision());
    SetStoreValue(db, QString::fromLatin1(kSchemaVersionName), SchemaVersion());
    uow.commit();
}

UpgradeFill UpgradeFillOf(const QString& table, const QString& column) {
    struct Fill {
        const char* table;
        const char* column;
        QVariant value;
        const char* expression;
    };
    const QString I = QStringLiteral("I");
    const QString N = QStringLiteral("N");
    static const Fill fills[] = {
        {"rendelma", "knyom", I, nullptr},
        {"felhasznalo", "nyomtathat", I, nullptr},
        {"felhasznalo", "kasszanez", N, nullptr},
        // Correcting settled bills is the owner's: the administrators have it.
        {"felhasznalo", "javithat", {}, "rendszergazda"},
        {"asztal", "torolve", N, nullptr},
        {"asztal", "l", 10, nullptr},
        {"asztal", "t", 10, nullptr},
        {"asztal", "w", 75, nullptr},
        {"asztal", "h", 50, nullptr},
        {"asztal", "mostfizet", N, nullptr},
        {"asztal", "szoba", N, nullptr},
        {"ugyfel", "kedv", 0, nullptr},
        {"ugyfel", "torolve", N, nullptr},
        {"gyujto", "minkeszlet", 1, nullptr},
        {"gyujto", "ujdb", 0, nullptr},
        {"gyujto", "ar", 0, nullptr},
        {"beallit", "vanfigyelmeztetes", I, nullptr},
        {"beallit", "csiliviliblokk", N, nullptr},
        {"beallit", "elobbnyomkep", N, nullptr},
        {"beallit", "keskenyblokk", N, nullptr},
        {"beallit", "vankerdes", N, nullptr},
        {"beallit", "pincerbuksza", N, nullptr},
        {"beallit", "vanszervizjelszo", N, nullptr},
        {"beallit", "extrasor", 0, nullptr},
        {"beallit", "cutter", N, nullptr},
        {"beallit", "kedvsor", 0, nullptr},
        {"beallit", "szervsor", 0, nullptr},
        {"beallit", "defafakulcs", 27, nullptr},
        {"beallit", "pincerfizet", N, nullptr},
        {"beallit", "pincerures", 5, nullptr},
        {"cikkszam", "vankedv", I, nullptr},
        {"cikkszam", "vanszerviz", I, nullptr},
        {"cikkszam", "kellar", N, nullptr},
        {"cikkszam", "afakulcs", 27, nullptr},
        {"mozgas",
         "ar",
         {},
         "(SELECT SUM(mozgas_sorok.ar * mozgas_sorok.db) FROM mozgas_sorok WHERE "
         "mozgas_sorok.mozgas = mozgas.mozgas)"},
        {"mozgas", "prntip", QStringLiteral("B"), nullptr},
        {"mozgas", "mozgaz", {}, "mozgas"},
    };
    // The built-in service-charge password is stored as a hash, as in a new
    // data folder.
    if (table == QLatin1String("beallit") && column == QLatin1String("szervizjelszo"))
        return {HashSecret(QString::fromUtf8(kDefaultServiceChargePassword)), {}};
    for (const Fill& f : fills)
        if (table == QLatin1String(f.table) && column == QLatin1String(f.column))
            return {f.value, f.expression ? QString::fromLatin1(f.expression) : QString()};
    return {};
}

QVariant UpgradeFillValue(const QString& table, const QString& column) {
    return UpgradeFillOf(table, column).value;
}

void RecomputeDebtBalances(Database& db, const std::function<void(int, int)>& progress) {
    std::vector<int> customers;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT ugyfel FROM ugyfel ORDER BY ugyfel;"));
        const RowReader field(q);
        while (q.next())
            customers.push_back(field["ugyfel"].toInt());
    }
    struct Row {
        int key;
        double amount;
        bool plus;
    };
    const int total = int(customers.size());
    for (int i = 0; i < total; ++i) {
        if (progress)
            progress(i + 1, total);
        std::vector<Row> rows;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT ugyfel_ados, osszeg, hiteltip FROM "
                                                 "ugyfel_ados WHERE ugyfel = ? ORDER BY 1;"),
                                  {customers[size_t(i)]});
            const RowReader field(q);
            while (q.next())
                rows.push_back({field["ugyfel_ados"].toInt(), field["osszeg"].toDouble(),
                                field["hiteltip"].toString() == QLatin1String("P")});
        }
        double balance = 0;
        for (const Row& r : rows) {
            const double next = r.plus ? balance + r.amount : balance - r.amount;
            db.exec(
                QStringLiteral("UPDATE ugyfel_ados SET nyito = ?, zaro = ? WHERE ugyfel_ados = ?;"),
                {balance, next, r.key});
            balance = next;
        }
    }
    if (progress)
        progress(0, 0);
}

QStringList UpgradeSchema(Database& db, const UpgradeProgress& progress) {
    QStringList done;
    UnitOfWork uow(db);
    const int total = int(SchemaTables().size());
    int tableNo = 0;
    for (const TableDef& t : SchemaTables()) {
        if (progress.tables)
            progress.tables(++tableNo, total);
        if (!db.hasTable(t.name)) {
            db.exec(CreateTableSql(db.dialect(), t));
            for (const QString& col : t.indexes)
                db.exec(CreateIndexSql(db.dialect(), t, col));
            if (t.name == QLatin1String("cassatip"))
                SeedCassaTip(db);
            if (t.name == QLatin1String("fizetesimod"))
                SeedPaymentMethods(db);
            done << t.name;
            continue;
        }
        const QStringList present = db.columns(t.name);
        auto has = [&present](const QString& c) {
            return present.contains(c, Qt::CaseInsensitive);
        };
        bool balancesNew = false;
        for (const ColumnDef& c : t.columns) {
            if (has(c.name))
                continue;
            db.exec(AddColumnSql(db.dialect(), t.name, c.name));
            const UpgradeFill fill = UpgradeFillOf(t.name, c.name);
            if (!fill.expression.isEmpty())
                db.exec(
                    QStringLiteral("UPDATE %1 SET %2 = %3;").arg(t.name, c.name, fill.expression));
            else if (!fill.value.isNull())
                db.exec(QStringLiteral("UPDATE %1 SET %2 = ?;").arg(t.name, c.name), {fill.value});
            if (t.name == QLatin1String("ugyfel_ados") && c.name == QLatin1String("nyito"))
                balancesNew = true;
            done << t.name + QLatin1Char('.') + c.name;
            // The items are mapped for NTAK from now on: the first start
            // lists the ones without a mapping.
            if (t.name == QLatin1String("cikkszam") && c.name == QLatin1String("ntakfokat"))
                SetStoreValue(db, QString::fromLatin1(kNtakListPendingName), QStringLiteral("I"));
        }
        if (balancesNew && db.hasTable(QStringLiteral("ugyfel")))
            RecomputeDebtBalances(db, progress.balances);
        // Indexes added to the schema later (a long history needs them),
        // once the table has all its columns; ours that it no longer lists
        // (named by the table's prefix) go, as every write would keep them.
        const QStringList indexes = db.indexes(t.name);
        QStringList wanted;
        for (const QString& col : t.indexes) {
            wanted << IndexName(t.name, col);
            if (!indexes.contains(wanted.back(), Qt::CaseInsensitive))
                db.exec(CreateIndexSql(db.dialect(), t, col));
        }
        const QString ours = t.name + QStringLiteral("_idx_");
        for (const QString& index : indexes)
            if (index.startsWith(ours, Qt::CaseInsensitive) &&
                !wanted.contains(index, Qt::CaseInsensitive)) {
                RequireIdentifier(index);
                db.exec(QStringLiteral("DROP INDEX %1;").arg(index));
                done << index + QStringLiteral(" (régi index)");
            }
    }
    // An old cassatip keeps its own rows; only the debt repayment type is
    // added when it is missing.
    if (db.value(QStringLiteral("SELECT COUNT(*) FROM cassatip WHERE cassatip = 'H';")).toInt() ==
        0) {
        db.exec(QStringLiteral(
                    "INSERT INTO cassatip (cassatip, cassatip_nev, szorzo) VALUES ('H', ?, 1);"),
                {QStringLiteral("Hitel törlesztés")});
        done << QStringLiteral("cassatip.H");
    }
    // The drawer count's movements: the card tips paid out and the difference.
    for (const auto& [code, name] :
         {std::pair{"T", "Borravaló kifizetés"}, std::pair{"Z", "Kasszazárás eltérés"}}) {
        if (db.value(QStringLiteral("SELECT COUNT(*) FROM cassatip WHERE cassatip = ?;"),
                     {QString::fromLatin1(code)})
                .toInt() > 0)
            continue;
        db.exec(QStringLiteral(
                    "INSERT INTO cassatip (cassatip, cassatip_nev, szorzo) VALUES (?, ?, 1);"),
                {QString::fromLatin1(code), QString::fromUtf8(name)});
        done << QStringLiteral("cassatip.") + QString::fromLatin1(code);
    }
    // Turnover history tables of earlier versions ("r0" and the period).
    const ColumnDef atvisz =
        *FindTable(QStringLiteral("rendeles"))->column(QStringLiteral("atvisz"));
    for (const QString& t : db.tables()) {
        if (!t.startsWith(QLatin1String("r0"), Qt::CaseInsensitive) || db.hasColumn(t, atvisz.name))
            continue;
        RequireIdentifier(t);
        db.exec(QStringLiteral("ALTER TABLE %1 ADD %2 %3;")
                    .arg(t, atvisz.name, db.dialect().columnType(atvisz)));
        done << t + QStringLiteral(".atvisz");
    }
    // The day summaries of a history that has none yet (an older store, an
    // import), or that were made by an earlier definition.
    const QString summaries = QString::fromLatin1(kDaySummaryRevisionName);
    if (StoreValue(db, summaries) != DaySummaryRevision()) {
        if (progress.tables)
            progress.tables(total, total);
        RebuildDaySummaries(db);
        SetStoreValue(db, summaries, DaySummaryRevision());
        done << QStringLiteral("napforgalom (napi összesítők)");
    }
    // The kitchen's finished lines of the days closed before the history
    // table existed.
    if (const int moved = MoveFinishedKitchenLines(db); moved > 0)
        done << QStringLiteral("konyhatortenet (%1 konyhai sor)").arg(moved);
    EnsureStorePinKey(db);
    SetStoreValue(db, QString::fromLatin1(kSchemaVersionName), SchemaVersion());
    uow.commit();
    return done;
}
