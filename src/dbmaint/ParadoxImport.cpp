/*
 * Copies every usable ".DB" table of an old folder into a new, empty store. ImportParadoxFolder
 * lists the files, opens the store through OpenEmptyStore and reads every table first: PlanTable
 * maps the table's fields to columns and collects notes on what it leaves out. Only then, inside
 * one UnitOfWork, does it create each table and let CopyRows insert its rows, with each value
 * converted by Convert and secrets hashed according to SecretOf. The `plans` and `tables` vectors
 * are filled together, so the same index names a plan and its open file. A DbError anywhere in
 * that phase closes the store and deletes a database file this call created.
 */
#include "dbmaint/ParadoxImport.h"

#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Schema.h"
#include "core/Secrets.h"
#include "core/SqlDialect.h"
#include "core/UnitOfWork.h"
#include "dbmaint/Maintenance.h"
#include "dbmaint/MaintenanceView.h"
#include "dbmaint/ParadoxTable.h"
#include "dbmaint/VersionChange.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

namespace {

// One old table file and the table it becomes.
struct Plan {
    QString file;
    TableDef table;
    // Parallel to table.columns, because skipped fields leave gaps: file fields "a", "bad name",
    // "c" give the columns a and c with fieldOf {0, 2}.
    std::vector<int> fieldOf; // per column of `table`: its field in the file
};

// A lowercase letter or underscore, then at most 62 letters, digits or underscores, so 63
// characters at most; both table names and lowercased column names must pass.
bool IsSqlName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

// Only the last suffix counts, in any case, and the list is sorted by name ignoring case, which
// fixes the import order; "a.b.DB" is listed but later fails IsSqlName, because its base name
// keeps the dot.
QStringList OldTableFiles(const QString& folder) {
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (QFileInfo(name).suffix().compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0)
            files << dir.filePath(name);
    return files;
}

// A zero-length text field still gets a Char(1) column. Logical becomes Char(1) to hold the
// "I"/"N" that ParadoxTable::row yields, and Timestamp becomes Char(19), the length of TextOf's
// "yyyy-MM-dd HH:mm:ss". Memo and Binary fall through to Blob.
ColumnDef ColumnOfField(const QString& name, const ParadoxField& f) {
    switch (f.kind) {
    case ParadoxField::Kind::Text:
        return {name, ColType::Char, std::max(1, f.length)};
    case ParadoxField::Kind::Integer:
        return {name, ColType::Int, 0};
    case ParadoxField::Kind::Number:
        return {name, ColType::Float, 0};
    case ParadoxField::Kind::Logical:
        return {name, ColType::Char, 1};
    case ParadoxField::Kind::Date:
        return {name, ColType::Date, 0};
    case ParadoxField::Kind::Time:
        return {name, ColType::Time, 0};
    case ParadoxField::Kind::Timestamp:
        return {name, ColType::Char, 19};
    case ParadoxField::Kind::Memo:
    case ParadoxField::Kind::Binary:
        break;
    }
    return {name, ColType::Blob, 0};
}

// The checks run in order: an unusable name, a duplicate after trimming and lowercasing (so "Nev"
// and "nev " collide and only the first is kept), then a binary field. The schema's column
// definition, when the schema knows the table and column, wins over the type derived from the
// field.
Plan PlanTable(const QString& file, const QString& name, ParadoxTable& old, QStringList& notes) {
    Plan plan;
    plan.file = file;
    plan.table.name = name;
    const TableDef* known = FindTable(name);
    const auto& fields = old.fields();
    for (int i = 0; i < int(fields.size()); ++i) {
        const QString column = fields[i].name.trimmed().toLower();
        if (!IsSqlName(column)) {
            notes << QStringLiteral("%1: a(z) \"%2\" mező neve nem használható, kimaradt.")
                         .arg(name, fields[i].name);
            continue;
        }
        if (plan.table.column(column)) {
            notes << QStringLiteral("%1: a(z) %2 mező kétszer szerepel, a második kimaradt.")
                         .arg(name, column);
            continue;
        }
        if (fields[i].kind == ParadoxField::Kind::Binary) {
            notes << QStringLiteral("%1: a(z) %2 mező bináris (kép, OLE), kimaradt.")
                         .arg(name, column);
            continue;
        }
        const ColumnDef* def = known ? known->column(column) : nullptr;
        plan.table.columns.push_back(def ? *def : ColumnOfField(column, fields[i]));
        plan.fieldOf.push_back(i);
    }
    // The schema's primary key is taken over only when every one of its columns survived;
    // otherwise the new table gets no key.
    if (known) {
        bool keyComplete = true;
        for (const QString& k : known->primaryKey)
            keyComplete = keyComplete && plan.table.column(k);
        if (keyComplete)
            plan.table.primaryKey = known->primaryKey;
    }
    // A key column the schema numbers itself but the old table lacks as key
    // stays a plain integer; the version change turns the order-line keys
    // into auto-increment ones.
    for (ColumnDef& c : plan.table.columns)
        if (c.type == ColType::AutoInc && !plan.table.primaryKey.contains(c.name))
            c.type = ColType::Int;
    return plan;
}

// Secrets the old store kept in the clear.
enum class Secret { None, Password, Pin };

// The names compared here are already lowercase, because PlanTable and ImportParadoxFolder
// lowercase both the table and the column names.
Secret SecretOf(const QString& table, const QString& column) {
    if ((table == QLatin1String("felhasznalo") && column == QLatin1String("jelszo")) ||
        (table == QLatin1String("beallit") &&
         (column == QLatin1String("stornojelszo") || column == QLatin1String("szervizjelszo"))))
        return Secret::Password;
    if (table == QLatin1String("pincer") && column == QLatin1String("pin"))
        return Secret::Pin;
    return Secret::None;
}

// Whole doubles below 1e15 are printed as integers, so 12.0 gives "12" rather than a form that
// QString::number's default six-digit 'g' format would give for large values (1234567.0 would
// become "1.23457e+06"). Other doubles keep 15 significant digits, so 12.5 gives "12.5".
QString TextOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double: {
        const double d = v.toDouble();
        return d == std::floor(d) && std::fabs(d) < 1e15 ? QString::number(qint64(d))
                                                         : QString::number(d, 'g', 15);
    }
    default:
        return v.toString();
    }
}

// The old value as the new column holds it; null stays null.
QVariant Convert(const QVariant& v, const ColumnDef& c, Secret secret) {
    // Null stays null for every column type, so an empty old field never turns into 0 or an empty
    // string.
    if (v.isNull())
        return {};
    switch (c.type) {
    case ColType::AutoInc:
    case ColType::Int: {
        // A text value that does not parse as an integer becomes null. A numeric value is rounded
        // half away from zero, so 2.5 becomes 3.
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            const qlonglong n = v.toString().trimmed().toLongLong(&ok);
            return ok ? QVariant(n) : QVariant();
        }
        return qlonglong(std::llround(v.toDouble()));
    }
    case ColType::Float: {
        bool ok = false;
        const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok)
                                                          : (ok = true, v.toDouble());
        return ok ? QVariant(d) : QVariant();
    }
    case ColType::Date:
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date();
        if (v.typeId() == QMetaType::QDate)
            return v;
        // Text is cut to its first 10 characters before the ISO parse, so "2020-01-31 10:00:00"
        // gives the date alone.
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    case ColType::Time:
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().time();
        if (v.typeId() == QMetaType::QTime)
            return v;
        return QTime::fromString(v.toString().left(8), QStringLiteral("HH:mm:ss"));
    case ColType::Char:
    case ColType::Blob: {
        QString text = TextOf(v);
        // A value that already passes IsSecretHash is left alone, so a password stored hashed is
        // not hashed a second time; an empty value stays empty.
        if (secret != Secret::None && !text.isEmpty() && !IsSecretHash(text))
            text = secret == Secret::Pin ? HashPin(text) : HashSecret(text);
        // The width applies only to Char columns, and it is applied after any hashing: a width of
        // 5 turns "abcdefg" into "abcde".
        if (c.type == ColType::Char && text.size() > c.width)
            text.truncate(c.width);
        return text;
    }
    }
    return {};
}

// Builds one parameterised INSERT whose column order is the plan's and reuses it for every row.
// `done` is shared across all tables, so the progress bar counts rows over the whole import and
// moves every 200 rows. A failed insert is rethrown with the table name and the 1-based row
// number, keeping the statement and the lock flag. The returned count is the old table's row
// count, since any failing row throws before the end.
int CopyRows(Database& db, const Plan& plan, ParadoxTable& old, MaintenanceView& view, int& done) {
    const TableDef& t = plan.table;
    QStringList names;
    QStringList marks;
    std::vector<Secret> secrets;
    for (const ColumnDef& c : t.columns) {
        names << c.name;
        marks << QStringLiteral("?");
        secrets.push_back(SecretOf(t.name, c.name));
    }
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
            .arg(t.name, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    const int rows = old.rowCount();
    for (int r = 0; r < rows; ++r) {
        const std::vector<QVariant> values = old.row(r);
        QVariantList params;
        params.reserve(qsizetype(t.columns.size()));
        for (size_t i = 0; i < t.columns.size(); ++i)
            params << Convert(values[size_t(plan.fieldOf[i])], t.columns[i], secrets[i]);
        try {
            db.exec(insert, params);
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("%1, %2. sor: %3").arg(t.name).arg(r + 1).arg(e.message()),
                          e.statement(), e.locked());
        }
        if (++done % 200 == 0)
            view.step(done);
    }
    // The rows carry their own key values, so the dialect's statements to follow an auto-increment
    // column are run only after all rows are in.
    for (const ColumnDef& c : t.columns)
        if (c.type == ColType::AutoInc)
            for (const QString& sql : db.dialect().followAutoIncrement(t.name, c.name))
                db.exec(sql);
    return rows;
}

// Opens the new store; false (with the message shown) when it is not empty.
// `created` receives the database file this call made.
bool OpenEmptyStore(Database& db, const QString& location, Dialogs& ui, QString& created) {
    // `created` is set only in the folder case, so the error path in ImportParadoxFolder removes a
    // file only when this call made it; a server store is never deleted.
    if (IsServerLocation(location)) {
        OpenDataFolder(db, location);
        if (!db.tables().isEmpty()) {
            ui.ErrorBox(QStringLiteral("Az adatbázisban már vannak táblák. Az importálás csak "
                                       "üres adatbázisba történhet."));
            return false;
        }
        return true;
    }
    if (location.trimmed().isEmpty()) {
        ui.ErrorBox(QStringLiteral("Adja meg az új adatmappát."));
        return false;
    }
    if (DataFolderHasDatabase(location)) {
        ui.ErrorBox(QStringLiteral("Az új adatmappában már van adatbázis:\r\n%1\r\nAz importálás "
                                   "csak új, üres mappába történhet.")
                        .arg(QDir::toNativeSeparators(DatabaseFile(location))));
        return false;
    }
    if (!QDir().mkpath(location)) {
        ui.ErrorBox(QStringLiteral("A mappa nem hozható létre:\r\n") +
                    QDir::toNativeSeparators(location));
        return false;
    }
    created = DatabaseFile(location);
    db.open(created);
    return true;
}

} // namespace

bool ImportParadoxFolder(const QString& oldFolder, const QString& location, Dialogs& ui,
                         MaintenanceView& view, std::vector<ImportedTable>* imported,
                         QStringList* notes) {
    // Both checks come before any store is opened, so a wrong old folder leaves `location`
    // untouched.
    if (oldFolder.trimmed().isEmpty() || !QFileInfo(oldFolder).isDir()) {
        ui.ErrorBox(QStringLiteral("A régi adatmappa nem létezik:\r\n%1")
                        .arg(QDir::toNativeSeparators(oldFolder)));
        return false;
    }
    const QStringList files = OldTableFiles(oldFolder);
    if (files.isEmpty()) {
        ui.ErrorBox(QStringLiteral("A(z) %1 mappában nincsenek régi adattáblák (.DB).")
                        .arg(QDir::toNativeSeparators(oldFolder)));
        return false;
    }
    QStringList left;
    std::vector<ImportedTable> counts;
    QString created;
    {
        // The destructor runs on every way out of the block, including the early return and the
        // catch, so the view is always reset.
        struct Finish {
            MaintenanceView& v;
            ~Finish() { v.finish(); }
        } finish{view};
        // The connection lives only inside this block, which ends before RunVersionChange and
        // RunMaintenance are given the location.
        Database db;
        try {
            if (!OpenEmptyStore(db, location, ui, created))
                return false;
            view.status(QStringLiteral("Régi táblák olvasása"));
            std::vector<std::unique_ptr<ParadoxTable>> tables;
            std::vector<Plan> plans;
            int total = 0;
            // Every table is opened here, before anything is written. The ParadoxTable constructor
            // runs CheckParadoxFile, so a damaged file throws DbError and reaches the catch while
            // the new store is still empty.
            for (const QString& file : files) {
                const QString name = QFileInfo(file).completeBaseName().toLower();
                if (!IsSqlName(name)) {
                    left << QStringLiteral("A(z) %1 tábla neve nem használható, kimaradt.")
                                .arg(QFileInfo(file).fileName());
                    continue;
                }
                auto table = std::make_unique<ParadoxTable>(file);
                Plan plan = PlanTable(file, name, *table, left);
                if (plan.table.columns.empty()) {
                    left << QStringLiteral("%1: nincs átvehető mező, kimaradt.").arg(name);
                    continue;
                }
                total += table->rowCount();
                plans.push_back(std::move(plan));
                tables.push_back(std::move(table));
            }
            // The floor of 1 gives the bar a nonzero maximum even when every table is empty.
            view.start(std::max(1, total));
            int done = 0;
            // All CREATE TABLE statements and inserts belong to this one unit; commit is reached
            // only after the last table, so an exception skips it.
            UnitOfWork uow(db);
            for (size_t i = 0; i < plans.size(); ++i) {
                view.status(QStringLiteral("Importálás: %1").arg(plans[i].table.name));
                db.exec(CreateTableSql(db.dialect(), plans[i].table));
                counts.push_back(
                    {plans[i].table.name, CopyRows(db, plans[i], *tables[i], view, done)});
            }
            uow.commit();
        } catch (const DbError& e) {
            db.close();
            if (!created.isEmpty())
                QFile::remove(created);
            ui.ErrorBox(QStringLiteral("Hiba az importálás közben:\r\n%1\r\nAz új adatbázisba "
                                       "nem került semmi; a régi mappa nem változott.")
                            .arg(e.message()));
            return false;
        }
    }
    // The counts and notes are handed out as soon as the copy commits, so they are filled even
    // when the version change or the maintenance then fails.
    if (imported)
        *imported = counts;
    if (notes)
        *notes = left;
    // The new store gets what the old layout lacks, then its indexes.
    if (!RunVersionChange(location, ui, view) || !RunMaintenance(location, ui, view))
        return false;
    QStringList lines;
    for (const ImportedTable& t : counts)
        lines << QStringLiteral("%1: %2 sor").arg(t.table).arg(t.rows);
    ui.InfoBox(QStringLiteral("Az importálás elkészült.\r\n\r\n%1%2")
                   .arg(lines.join(QStringLiteral("\r\n")),
                        left.isEmpty() ? QString()
                                       : QStringLiteral("\r\n\r\nKimaradt:\r\n") +
                                             left.join(QStringLiteral("\r\n"))));
    return true;
}
