#pragma once

#include "core/DbError.h"
#include "core/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

// One prepared statement kept by the gateway for reuse.
struct CachedStatement {
    QSqlQuery query;
    bool busy = false; // lent to a CachedQuery
};

// A statement run through the connection's cache of prepared statements
// (Database::execCached). Rows are read through it as through a QSqlQuery;
// when it goes, the statement is reset (its locks and result released) and
// is free for the next run of the same SQL.
class CachedQuery {
public:
    explicit CachedQuery(std::shared_ptr<CachedStatement> s) : s_(std::move(s)) {}
    CachedQuery(CachedQuery&&) noexcept = default;
    CachedQuery& operator=(CachedQuery&&) = delete;
    CachedQuery(const CachedQuery&) = delete;
    ~CachedQuery() { release(); }

    bool next() { return s_->query.next(); }
    QVariant value(int i) const { return s_->query.value(i); }
    QVariant value(const QString& name) const { return s_->query.value(name); }
    int numRowsAffected() const { return s_->query.numRowsAffected(); }
    QSqlQuery& query() { return s_->query; }
    // Resets the statement now instead of at the end of the scope.
    void release() {
        if (!s_)
            return;
        s_->query.finish();
        s_->busy = false;
        s_.reset();
    }

private:
    std::shared_ptr<CachedStatement> s_;
};

// The one gateway to the data store. Every statement of the program runs
// through it; it knows the SQL dialect (types, date literals, catalogue) and
// turns engine errors into DbError exceptions.
class Database {
public:
    static constexpr int kBusyTimeoutMs = 8000;

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating when missing) the database file. Throws DbError.
    void open(const QString& file);
    // Opens a database on a server: uri is a libpq connection URI
    // ("postgresql://host:port/database?..."). The password, when the server
    // wants one that libpq's own means (~/.pgpass, PGPASSFILE, PGSERVICE) do
    // not give, is kept in memory for reconnecting only. Throws DbError.
    void openServer(const QString& uri, const QString& password = {});
    // The password given for this server URI earlier in this process, if any.
    QString serverPassword(const QString& uri) const {
        return uri.trimmed() == passwordUri_ ? password_ : QString();
    }
    void close();
    bool isOpen() const;
    // The database file; empty for a server store.
    QString fileName() const { return file_; }
    // The database file or the server URI.
    QString location() const { return isServer() ? uri_ : file_; }
    bool isServer() const { return dialect_->isServer(); }
    const SqlDialect& dialect() const { return *dialect_; }
    QSqlDatabase connection() const;
    QString connectionName() const { return name_; }

    // Runs one statement with bound parameters and returns the positioned-before-first
    // query. Text from users, files and the network is always passed in params.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    // Queries with parameters are prepared once and reused (see execCached).
    QVariant value(const QString& sql, const QVariantList& params = {});
    // Runs one statement that returns no rows and returns the number of rows
    // it changed; data statements with parameters are prepared once and reused.
    int run(const QString& sql, const QVariantList& params = {});
    // Runs one data statement (SELECT, INSERT, UPDATE, DELETE) of a hot path
    // through the connection's cache of prepared statements: the first run
    // prepares it, later runs only bind and execute, which saves the server
    // two round trips a statement. A run of the same SQL while an earlier one
    // is still being read gets a query of its own. The cache is emptied when
    // the schema changes through this gateway and when the connection closes.
    CachedQuery execCached(const QString& sql, const QVariantList& params = {});

    // Statement tracing for profiling and tests: every statement sent through
    // the gateway is handed to the function first. Empty turns it off.
    void setTrace(std::function<void(const QString& sql)> trace) { trace_ = std::move(trace); }

    // Catalogue of the store itself, names as stored.
    QStringList tables();
    QStringList columns(const QString& table);
    // Case-insensitive membership tests on the catalogue.
    bool hasTable(const QString& table);
    bool hasColumn(const QString& table, const QString& column);
    // Names of a table's secondary indexes, in creation order.
    QStringList indexes(const QString& table);

    // Writes a consistent copy of the whole database to a new file while other
    // connections may go on writing (the backup of the data folder). Throws DbError.
    void snapshotTo(const QString& file);

    // How long the start of a unit of work may wait for other workstations'
    // units in all (kBusyTimeoutMs unless a test sets less).
    void setLockBudget(int ms) { lockBudgetMs_ = ms; }

    // Unit-of-work support, used by UnitOfWork only.
    void beginUnit();
    void commitUnit();
    void rollbackUnit();
    int unitDepth() const { return depth_; }

    // The change-log entries this connection wrote, kept once their unit
    // commits: a window that re-reads only what it changed itself can tell
    // whether any later entry of the log is another workstation's.
    void noteOwnChange(qint64 seq);
    // How many of this connection's committed entries come after seq.
    int ownChangesAfter(qint64 seq) const;
    // The last of this connection's committed entries when they follow seq
    // without a gap (seq + 1, seq + 2, ...): units of work take sequence
    // numbers one at a time, so no other workstation's entry lies between
    // seq and it. Empty when there is no such entry after seq or a number is
    // missing (another writer, or a unit that rolled back).
    std::optional<qint64> ownChangesRightAfter(qint64 seq) const;
    // Whether this connection wrote the change-log entry seq.
    bool isOwnChange(qint64 seq) const;
    // A watched store table (see core/ChangeNotes.h) the open unit of work
    // wrote while noting no change; empty when it noted one or wrote none.
    QString unnotedWatchedWrite() const;

    // Values handed to the engine: dates and times become ISO text.
    static QVariant toEngine(const QVariant& v);

private:
    void openWith(std::unique_ptr<SqlDialect> dialect, const QString& databaseName,
                  const QString& password);
    bool connectionLost() const;
    void beginOnce(int waitMs);
    [[noreturn]] void failLocked(const DbError& e, qint64 waitedMs);
    void reconnectIfLost();
    [[noreturn]] void fail(const QSqlError& err, const QString& sql);
    // Runs a text of several statements on the server (no results kept).
    void execStatements(const QString& sql);
    void forgetCachedStatements();
    // Remembers a watched store table the statement writes inside a unit of work.
    void noteWrite(const QString& sql);

    struct QStringHash {
        size_t operator()(const QString& s) const { return qHash(s); }
    };
    std::unordered_map<QString, std::shared_ptr<CachedStatement>, QStringHash> cache_;
    std::function<void(const QString&)> trace_;

    QString name_;
    QString file_;
    QString uri_;
    QString passwordUri_;
    QString password_;
    std::unique_ptr<SqlDialect> dialect_;
    int depth_ = 0;
    std::vector<std::pair<qint64, int>> pendingChanges_; // seq, unit depth when written
    std::vector<qint64> ownChanges_;                     // committed, oldest first
    std::vector<std::pair<QString, int>> watchedWrites_; // table, unit depth when written
    int lockBudgetMs_ = kBusyTimeoutMs;
};

// Throws unless the text is a plain SQL identifier; guards the helpers that
// splice table and column names (our own, never typed text) into statements.
void RequireIdentifier(const QString& name);
