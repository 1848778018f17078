#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

struct ColumnDef;
class QSqlDatabase;

// What differs between the two engines behind the gateway. Flows and windows
// write plain SQL that both engines run alike; everything an engine spells in
// its own way lives here and nowhere else.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // The Qt SQL driver.
    virtual QString driver() const = 0;
    // True for a database server (several tills on one store), false for the
    // embedded file store.
    virtual bool isServer() const = 0;

    // Declared column type for a column of the schema table. An AUTOINC column
    // carries its primary key in its type.
    virtual QString columnType(const ColumnDef& c) const = 0;
    // Secondary index over one or more columns; a column marked in text is
    // indexed without regard to case where the engine can do so on a plain
    // column.
    virtual QString createIndex(const QString& index, const QString& table,
                                const QStringList& columns, const QList<bool>& text) const = 0;

    // A condition that a text column equals a bound text exactly (letter case
    // and blanks count) in a form the column's index from createIndex can
    // serve, so a lookup by code stays quick on a large table. The text is
    // bound twice, once for each "?".
    virtual QString exactTextMatch(const QString& column) const = 0;

    // Catalogue: table names (one column); a table's column names in creation
    // order (one bound parameter: the table); a table's secondary index names.
    virtual QString tablesQuery() const = 0;
    virtual QString columnsQuery() const = 0;
    virtual QString indexesQuery() const = 0;

    // Whether a column is its table's auto-increment key: one count from two
    // bound parameters, the table and the column.
    virtual QString autoIncrementQuery() const = 0;
    // A table's columns as declared: columns "name" and "type", one bound
    // parameter (the table).
    virtual QString columnDeclarationsQuery() const = 0;
    // Statements that make an integer key column the table's auto-increment
    // key in place: the column keeps its name and position, every row keeps
    // its values. declarations: every column as "name type", in order.
    virtual QStringList makeAutoIncrement(const QString& table, const QString& column,
                                          const QStringList& declarations) const = 0;
    // Statements that make the next generated key of an auto-increment column
    // follow the highest key there is, after rows were inserted with keys.
    virtual QStringList followAutoIncrement(const QString& table, const QString& column) const = 0;
    // Statements that rebuild every index of a table (the primary key too)
    // and refresh the planner's statistics of it.
    virtual QStringList rebuildIndexes(const QString& table) const = 0;
    // A check of the whole store's structure: rows of findings, one row "ok"
    // when sound; empty when the engine checks itself.
    virtual QString integrityCheck() const = 0;

    // Presence of a running till on a server: a statement that names this
    // connection (one bound parameter: the name), and a query of the names of
    // the store's other connections (one column, "application_name"). Empty where the store keeps
    // no connections (the file store keeps marks in files instead).
    virtual QString markPresence() const = 0;
    virtual QString presenceQuery() const = 0;

    // Statements that start a writing unit of work. Every unit holds the
    // store's write lock until it ends, so a read-then-write step inside a
    // unit (next number, running balance) never races another till. Taking
    // the lock waits at most waitMs; once it is held, statements wait as long
    // as the connection's default (lockWait(Database::kBusyTimeoutMs)). On a
    // server one text may hold several statements (sent in one round trip).
    virtual QStringList beginUnit(int waitMs) const = 0;
    // The statement that sets how long a statement of this connection waits
    // for another connection's lock before it fails as locked.
    virtual QString lockWait(int ms) const = 0;
    // Run once on every new connection: engine functions and settings.
    virtual void setUpConnection(QSqlDatabase& db) const = 0;
    virtual QStringList connectionSetup() const = 0;

    // Whether result sets can be read row by row while other statements run
    // on the same connection (long scans then need not sit in memory).
    virtual bool streamsResults() const = 0;

    // A select-list item that signals a channel to the store's other
    // connections when the writing unit of work commits, for the RETURNING
    // list of the insert that logs the change (so the signal costs no round
    // trip of its own); empty where the store has no such signal (the file
    // store: its other connections see the change in the file's data version
    // instead). channel is our own identifier.
    virtual QString notifyColumn(const QString& channel) const = 0;
};

std::unique_ptr<SqlDialect> MakeSqliteDialect();
std::unique_ptr<SqlDialect> MakePostgresDialect();

// The store location names a database server instead of a data folder.
bool IsServerLocation(const QString& location);
