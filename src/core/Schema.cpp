#include "core/Schema.h"
#include "core/RowReader.h"

#include "core/Database.h"
#include "core/Defaults.h"
#include "core/Secrets.h"
#include "core/SqlDialect.h"
#include "core/UnitOfWork.h"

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
    s.push_back(
        {"beallit",
         {integer("beallit"), chr("stornojelszo", kSecretHashWidth), chr("vanfigyelmeztetes", 1),
          chr("csiliviliblokk", 1), chr("elobbnyomkep", 1), chr("keskenyblokk", 1),
          chr("vankerdes", 1), chr("pincerbuksza", 1), chr("vanszervizjelszo", 1),
          chr("szervizjelszo", kSecretHashWidth), integer("extrasor"), chr("cutter", 1),
          integer("kedvsor"), integer("szervsor"), flt("defafakulcs")},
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
                  chr("kellar", 1), chr("vankedv", 1), chr("vanszerviz", 1), flt("afakulcs")},
                 L({"cikkazon"}),
                 L({"cikkszam", "cikkszam_nev", "ar", "kellar", "vankedv", "vanszerviz"})});
    s.push_back(
        {"felhasznalo",
         {chr("felhasznalo", 20), chr("felhasznalo_nev", 20), chr("jelszo", kSecretHashWidth),
          chr("rendszergazda", 1), chr("torzsszerkeszt", 1), chr("napzar", 1), chr("nyomtathat", 1),
          chr("kasszanez", 1)},
         L({"felhasznalo"}),
         L({"felhasznalo_nev", "rendszergazda", "torzsszerkeszt", "napzar", "nyomtathat"})});
    s.push_back(
        {"gyujto",
         {integer("gyujto"), chr("gyujto_kod", 15), chr("gyujto_nev", 42), integer("kategoria"),
          integer("mert"), flt("afakulcs"), chr("itj", 20), flt("db"), chr("kelldb", 1),
          chr("torolve", 1), flt("ar"), flt("ujdb"), flt("minkeszlet")},
         L({"gyujto"}),
         L({"gyujto_kod", "gyujto_nev", "kategoria", "minkeszlet", "mert", "db", "ujdb", "ar"})});
    s.push_back({"kategoria",
                 {integer("kategoria"), chr("kategoria_nev", 20)},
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
                 {integer("pincer"), chr("pincer_nev", 20), chr("pin", kSecretHashWidth)},
                 L({"pincer"}),
                 L({"pincer_nev", "pin"})});
    // The history is read by date: the reports of a day, a shift or a period.
    s.push_back({"rendeles", orderLineColumns(false), L({"rendelesazon"}), L({"datum"})});
    // The open lines are read by table and paid flag (the board, the bill),
    // and all of them by paid flag (the day close).
    s.push_back(
        {"rendelma", orderLineColumns(true), L({"rendelesazon"}), L({"asztal", "fizetve,asztal"})});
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
    s.push_back({"tulajdonos",
                 {chr("tulajdonos", 100), chr("telefon", 25), chr("mobil", 25), chr("fax", 25),
                  chr("irsz", 5), chr("varos", 25), chr("cim", 50), chr("adoszam", 11),
                  chr("bankszamlaszam", 24)},
                 L({"tulajdonos"}),
                 {}});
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

QStringList IndexColumns(const QString& index) {
    return index.split(QLatin1Char(','));
}

QString IndexName(const QString& table, const QString& index) {
    return table + QStringLiteral("_idx_") + IndexColumns(index).join(QLatin1Char('_'));
}

QString CreateIndexSql(const SqlDialect& d, const TableDef& t, const QString& index) {
    const QStringList columns = IndexColumns(index);
    QList<bool> text;
    for (const QString& column : columns) {
        const ColumnDef* c = t.column(column);
        text << (columns.size() == 1 && c && c->type == ColType::Char);
    }
    return d.createIndex(IndexName(t.name, index), t.name, columns, text);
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
    static const Seed seeds[] = {{"B", "Kp berakás"},
                                 {"E", "Beszerzés fizetés"},
                                 {"F", "Bevétel forgalomból"},
                                 {"K", "Kp kivétel"},
                                 {"H", "Hitel törlesztés"}};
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
    db.exec(QStringLiteral(
                "INSERT INTO beallit (beallit, stornojelszo, vanfigyelmeztetes, csiliviliblokk, "
                "elobbnyomkep, keskenyblokk, vankerdes, pincerbuksza, vanszervizjelszo, "
                "szervizjelszo, extrasor, cutter, kedvsor, szervsor, defafakulcs) "
                "VALUES (1, NULL, 'I', 'N', 'N', 'N', 'N', 'N', 'N', ?, 0, 'N', 0, 0, 27);"),
            {HashSecret(QString::fromUtf8(kDefaultServiceChargePassword))});
    db.exec(QStringLiteral("INSERT INTO tulajdonos (tulajdonos) VALUES ('');"));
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
        }
        if (balancesNew && db.hasTable(QStringLiteral("ugyfel")))
            RecomputeDebtBalances(db, progress.balances);
        // Indexes added to the schema later (a long history needs them),
        // once the table has all its columns.
        if (!t.indexes.isEmpty()) {
            const QStringList indexes = db.indexes(t.name);
            for (const QString& col : t.indexes)
                if (!indexes.contains(IndexName(t.name, col), Qt::CaseInsensitive))
                    db.exec(CreateIndexSql(db.dialect(), t, col));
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
    uow.commit();
    return done;
}
