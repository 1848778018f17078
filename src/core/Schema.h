#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class Database;

// The schema as data: every table with its columns (type, width), primary key
// and secondary indexes. It drives CREATE, the upgrade checks, the index
// rebuild and the maximum lengths of edit fields.
enum class ColType { AutoInc, Int, Char, Float, Date, Time, Blob };

struct ColumnDef {
    QString name;
    ColType type;
    int width = 0; // CHAR width in characters; 0 for other types
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    QStringList primaryKey;
    // Secondary indexes in creation order: a column, or columns joined by
    // commas ("fizetve,asztal") for an index over several. "unique:" before
    // the columns makes a unique index that compares exactly.
    QStringList indexes;

    const ColumnDef* column(const QString& name) const;
};

// Width of the password, PIN and storno/service-charge password columns: they
// hold libsodium hash strings, never the secret itself.
inline constexpr int kSecretHashWidth = 128;
// Width of a waiter's PIN digest (hexadecimal, see PinDigest).
inline constexpr int kPinDigestWidth = 64;

// Where a long upgrade reports how far it is: after each table of the schema,
// and per customer while debt balances are recomputed (the second is called
// with 0, 0 when that work ends).
struct UpgradeProgress {
    std::function<void(int done, int total)> tables;
    std::function<void(int done, int total)> balances;
};

// Brings an older database up to the schema, in one unit of work: a missing
// table is created with its indexes, a missing secondary index of the schema
// is created on a table already there, a missing column is added, and the rows
// already there get the column's upgrade fill. A new cassatip table gets its
// seed rows and an old one the "H" row when it lacks it; a new fizetesimod
// table gets the default payment methods; debt rows that get
// their balance columns have their running balances recomputed; history
// tables "r0*" get the column atvisz. Every step tests first: running it again
// changes nothing. Returns "table.column" of every column added, the name of
// every table created and "cassatip.H" when that row was added.
QStringList UpgradeSchema(Database& db, const UpgradeProgress& progress = {});

// The version of the schema table: a digest of every table, column, type,
// width and index, and of the revision of the upgrade's data steps. The store
// keeps the version it was created or last upgraded with.
QString SchemaVersion();
// True when the store was brought to this program's schema and still has all
// its tables: a start-up then skips the upgrade. Two cheap reads.
bool SchemaIsCurrent(Database& db);

// How old rows get a column the upgrade adds: a value, or an SQL expression
// over the row's own columns (our own constant text); both empty: null.
struct UpgradeFill {
    QVariant value;
    QString expression;
};
UpgradeFill UpgradeFillOf(const QString& table, const QString& column);
// The plain value of UpgradeFillOf; null when none or an expression.
QVariant UpgradeFillValue(const QString& table, const QString& column);

// Recomputes the running balances (nyito, zaro) of every customer's debt rows
// in key order: "P" adds the amount, anything else subtracts it.
void RecomputeDebtBalances(Database& db, const std::function<void(int, int)>& progress = {});

// All tables, in the order of the index plan of the maintenance program.
const std::vector<TableDef>& SchemaTables();
const TableDef* FindTable(const QString& name);
// CHAR width of a column, for limiting edit fields; 0 when not a CHAR column.
int ColumnWidth(const QString& table, const QString& column);
// The columns of table `to` that table `from` has too, in `to`'s order,
// without `except`: the column list of an INSERT ... SELECT that copies rows
// of one table into the other, so that a column added to both travels along.
QStringList SharedColumns(const QString& from, const QString& to, const QStringList& except = {});

class SqlDialect;

// The declared column type as the store writes it.
QString ColumnTypeSql(const SqlDialect& d, const ColumnDef& c);
QString CreateTableSql(const SqlDialect& d, const TableDef& t);
// ALTER TABLE that adds one column of the schema table to an existing table.
QString AddColumnSql(const SqlDialect& d, const QString& table, const QString& column);
// ALTER TABLE that adds or drops a column the schema table does not list (the
// booking grid's column of each room). Names are checked as plain identifiers.
QString AddColumnSql(const SqlDialect& d, const QString& table, const ColumnDef& column);
QString DropColumnSql(const QString& table, const QString& column);
// The columns of an entry of TableDef::indexes.
QStringList IndexColumns(const QString& index);
// Name of a secondary index in the store: index names are global there, so
// the table name prefixes the logical name "idx_<column>" ("idx_<c1>_<c2>"
// for several columns).
QString IndexName(const QString& table, const QString& index);
// An index of one text column serves searches by name and ignores case; an
// index of several columns serves filters on flags and keys, compared exactly.
QString CreateIndexSql(const SqlDialect& d, const TableDef& t, const QString& index);

// Creates the whole schema with its seed rows in an empty database.
void CreateSchema(Database& db);
// Writes the seed rows of cassatip that are missing.
void SeedCassaTip(Database& db);
