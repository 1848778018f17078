#include "core/Database.h"

#include "core/ChangeNotes.h"
#include "core/DataFolder.h"
#include "core/Presence.h"
#include "core/SqlHelpers.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QTime>
#include <algorithm>
#include <initializer_list>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

QAtomicInt g_connectionCounter;

// Whether the driver's handle is a server connection. Its type is named as
// the driver declared it or, where a program's own copy of the type's
// description stands in, by the structure's name.
bool IsServerHandle(const QVariant& handle) {
    return handle.isValid() && (qstrcmp(handle.typeName(), "PGconn*") == 0 ||
                                qstrcmp(handle.typeName(), "pg_conn*") == 0);
}

// The server connection a driver's handle holds, or null.
PGconn* ServerHandle(const QVariant& handle) {
    return IsServerHandle(handle) ? *static_cast<PGconn* const*>(handle.data()) : nullptr;
}

bool isLockedError(const QSqlError& err) {
    const QString code = err.nativeErrorCode();
    // SQLite: SQLITE_BUSY, SQLITE_LOCKED; PostgreSQL: lock_not_available.
    return code == QLatin1String("5") || code == QLatin1String("6") ||
           code == QLatin1String("55P03") ||
           err.databaseText().contains(QLatin1String("locked"), Qt::CaseInsensitive);
}

// The Hungarian sentence that goes before an engine's own message, so that the
// user first reads what happened in words a waiter understands.
QString FailureSentence(const QSqlError& err) {
    const QString code = err.nativeErrorCode();
    const QString text = err.databaseText();
    // SQLite: SQLITE_CONSTRAINT_PRIMARYKEY / _UNIQUE / _NOTNULL; PostgreSQL: SQLSTATE.
    if (code == QLatin1String("1555") || code == QLatin1String("2067") ||
        code == QLatin1String("23505") || text.contains(QLatin1String("UNIQUE constraint")))
        return QStringLiteral(
            "Ez az adat már szerepel az adatbázisban, ezért nem menthető el még egyszer.");
    if (code == QLatin1String("1299") || code == QLatin1String("23502") ||
        text.contains(QLatin1String("NOT NULL constraint")))
        return QStringLiteral("Egy kötelező adat hiányzik, ezért a sor nem menthető.");
    // SQLite: SQLITE_CORRUPT, SQLITE_NOTADB (with their extended codes).
    if (const int primary = code.toInt() & 0xff;
        !code.isEmpty() && (primary == 11 || primary == 26) && code.size() <= 4 &&
        code.front().isDigit() && !code.startsWith(QLatin1Char('0')))
        return QString::fromUtf8(kDamagedFileSentence) +
               QStringLiteral(" Zárja be a programot minden gépen, majd futtassa a karbantartást "
                              "(dbmaint --repair ADATMAPPA), vagy állítsa vissza a legutóbbi "
                              "biztonsági mentést (dbmaint --restore ARCHÍVUM ADATMAPPA).");
    if (code == QLatin1String("22001") || code == QLatin1String("22003"))
        return QStringLiteral("Egy beírt érték túl hosszú vagy túl nagy az adatbázis mezőjéhez.");
    return QStringLiteral("Az adatbázis-művelet nem sikerült.");
}

const QString kConnectionLost = QStringLiteral(
    "Megszakadt a kapcsolat az adatbázis-kiszolgálóval; a folyamatban lévő művelet nem "
    "történt meg, a korábban rögzített adatok megmaradtak.");

// The driver hands libpq a keyword/value string; the URI's parts become one.
QString ConninfoFromUri(const QString& uri) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.toUtf8().constData(), &error);
    if (!options) {
        const QString message = error ? QString::fromUtf8(error) : QString();
        PQfreemem(error);
        throw DbError(
            QStringLiteral("Hibás adatbázis-kiszolgáló cím: %1\r\n%2").arg(uri, message.trimmed()));
    }
    QStringList parts;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val || !*o->val)
            continue;
        QString value = QString::fromUtf8(o->val);
        value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        parts << QStringLiteral("%1='%2'").arg(QString::fromUtf8(o->keyword), value);
    }
    PQconninfoFree(options);
    return parts.join(QLatin1Char(' '));
}

// The server's report without its severity word, statement position and
// context lines: the message itself and its detail.
QString ServerMessage(const QString& report) {
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    const QStringList lines = report.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return report;
    QStringList kept{lines.first().trimmed().remove(severity)};
    for (const QString& line : lines.mid(1)) {
        if (line.startsWith(QLatin1String("DETAIL:")))
            kept << line.trimmed();
    }
    return kept.join(QStringLiteral("\r\n"));
}

// Whether the statement's first word (after any blanks) is one of the words,
// in any letter case. The gateway asks this of every statement it runs: a
// look at a few characters, no pattern matching.
bool FirstWordIs(const QString& sql, std::initializer_list<QLatin1String> words) {
    const auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || (c.unicode() >= 9 && c.unicode() <= 13);
    };
    const auto wordChar = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
               u == u'_';
    };
    qsizetype i = 0;
    while (i < sql.size() && blank(sql.at(i)))
        ++i;
    const QStringView rest = QStringView(sql).mid(i);
    for (const QLatin1String word : words)
        if (rest.startsWith(word, Qt::CaseInsensitive) &&
            (rest.size() == word.size() || !wordChar(rest.at(word.size()))))
            return true;
    return false;
}

// Statements the cache may keep: plain data statements, which both engines
// can prepare. Anything else (BEGIN, PRAGMA, SET, DDL ...) runs as it is.
bool IsCacheable(const QString& sql) {
    return FirstWordIs(sql, {QLatin1String("SELECT"), QLatin1String("INSERT"),
                             QLatin1String("UPDATE"), QLatin1String("DELETE")});
}

// Statements that change the schema: prepared statements may then describe
// tables that are no longer there.
bool ChangesSchema(const QString& sql) {
    return FirstWordIs(sql,
                       {QLatin1String("CREATE"), QLatin1String("ALTER"), QLatin1String("DROP")});
}

constexpr size_t kCachedStatements = 64;

} // namespace

void RequireIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch())
        throw DbError(QStringLiteral("Érvénytelen azonosító az SQL utasításban: %1").arg(name));
}

Database::Database()
    : name_(QStringLiteral("zo_db_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1))),
      dialect_(MakeSqliteDialect()) {}

Database::~Database() {
    close();
}

void Database::open(const QString& file) {
    openWith(MakeSqliteDialect(), file, {});
    file_ = file;
}

void Database::openServer(const QString& uri, const QString& password) {
    openWith(MakePostgresDialect(), uri.trimmed(), password);
    uri_ = uri.trimmed();
    passwordUri_ = uri_;
    password_ = password;
}

void Database::openWith(std::unique_ptr<SqlDialect> dialect, const QString& databaseName,
                        const QString& password) {
    close();
    dialect_ = std::move(dialect);
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect_->driver(), name_);
    if (dialect_->isServer())
        db.setConnectOptions(ConninfoFromUri(databaseName));
    else
        db.setDatabaseName(databaseName);
    if (!password.isEmpty())
        db.setPassword(password);
    if (!dialect_->isServer())
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        const QString msg = dialect_->isServer() && !error.databaseText().isEmpty()
                                ? ServerMessage(error.databaseText())
                                : error.text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw DbError(msg);
    }
    depth_ = 0;
    try {
        dialect_->setUpConnection(db);
        for (const QString& sql : dialect_->connectionSetup())
            exec(sql).finish();
    } catch (...) {
        close();
        throw;
    }
}

void Database::close() {
    // Prepared statements go before their connection.
    forgetCachedStatements();
    pendingChanges_.clear();
    ownChanges_.clear();
    watchedWrites_.clear();
    if (!QSqlDatabase::contains(name_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    file_.clear();
    uri_.clear();
    depth_ = 0;
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

QSqlDatabase Database::connection() const {
    return QSqlDatabase::database(name_, false);
}

QVariant Database::toEngine(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString))
                          : QVariant(DateToStore(v.toDate()));
    case QMetaType::QTime:
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString))
                          : QVariant(v.toTime().toString(QStringLiteral("HH:mm:ss")));
    case QMetaType::QDateTime:
        return v.isNull()
                   ? QVariant(QMetaType(QMetaType::QString))
                   : QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    default:
        return v;
    }
}

bool Database::connectionLost() const {
    if (!dialect_->isServer() || uri_.isEmpty())
        return false;
    if (!isOpen())
        return true;
    const QVariant handle = connection().driver()->handle();
    if (!IsServerHandle(handle))
        return false;
    PGconn* conn = ServerHandle(handle);
    if (!conn)
        return true;
    // Reads what the server sent meanwhile without waiting: a connection it
    // closed (restart, administrator) shows up here before the next statement.
    // (The first read may take the server's farewell message, the second the
    // end of the stream.)
    for (int i = 0; i < 2 && PQstatus(conn) == CONNECTION_OK && !PQisBusy(conn); ++i)
        PQconsumeInput(conn);
    return PQstatus(conn) == CONNECTION_BAD;
}

// A connection the server dropped between two actions is opened again; the
// unit of work it had open is gone (the server rolled it back), so inside a
// unit the loss is reported instead.
void Database::reconnectIfLost() {
    if (!connectionLost())
        return;
    if (depth_ > 0)
        throw DbError(kConnectionLost);
    const QString uri = uri_;
    try {
        openServer(uri, serverPassword(uri));
    } catch (const DbError& e) {
        uri_ = uri;
        throw DbError(kConnectionLost + QStringLiteral("\r\n") + e.message());
    }
}

// The driver reads the first result of a text and drops the rest unread, the
// errors of its later statements with them; the server's client library runs
// every statement of the text in one round trip and answers with the first
// that failed.
void Database::execStatements(const QString& sql) {
    reconnectIfLost();
    if (trace_)
        trace_(sql);
    PGconn* conn = ServerHandle(connection().driver()->handle());
    if (!conn)
        throw DbError(kConnectionLost, sql);
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    if (r && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)) {
        PQclear(r);
        return;
    }
    const QString text =
        QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed();
    const char* code = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QString nativeCode = code ? QString::fromLatin1(code) : QString();
    PQclear(r);
    fail(QSqlError(QString(), text, QSqlError::StatementError, nativeCode), sql);
}

void Database::fail(const QSqlError& err, const QString& sql) {
    if (isLockedError(err)) {
        throw DbError(
            QStringLiteral("Az adatbázist egy másik munkaállomás zárolja, a művelet "
                           "nem sikerült. Próbálja meg újra néhány másodperc múlva.\r\n") +
                err.databaseText(),
            sql, true);
    }
    QString text = err.databaseText();
    if (text.isEmpty())
        text = err.text();
    if (dialect_->isServer())
        text = ServerMessage(text);
    if (connectionLost())
        throw DbError(kConnectionLost + QStringLiteral("\r\n") + text, sql);
    throw DbError(FailureSentence(err) + QStringLiteral("\r\n") + text, sql);
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& params) {
    if (!isOpen() && uri_.isEmpty())
        throw DbError(QStringLiteral("Az adatbázis nincs megnyitva."), sql);
    reconnectIfLost();
    if (trace_)
        trace_(sql);
    noteWrite(sql);
    if (ChangesSchema(sql))
        forgetCachedStatements();
    QSqlQuery q(connection());
    q.setForwardOnly(dialect_->streamsResults());
    if (params.isEmpty() && dialect_->isServer()) {
        // The server prepares only plain statements (no BEGIN, CREATE ...);
        // a statement without parameters needs no preparing.
        if (!q.exec(sql))
            fail(q.lastError(), sql);
        return q;
    }
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    for (const QVariant& p : params)
        q.addBindValue(toEngine(p));
    if (!q.exec())
        fail(q.lastError(), sql);
    return q;
}

QVariant Database::value(const QString& sql, const QVariantList& params) {
    if (!params.isEmpty() && IsCacheable(sql)) {
        CachedQuery q = execCached(sql, params);
        return q.next() ? q.value(0) : QVariant();
    }
    QSqlQuery q = exec(sql, params);
    if (!q.next())
        return {};
    QVariant v = q.value(0);
    q.finish();
    return v;
}

int Database::run(const QString& sql, const QVariantList& params) {
    if (!params.isEmpty() && IsCacheable(sql))
        return execCached(sql, params).numRowsAffected();
    QSqlQuery q = exec(sql, params);
    const int changed = q.numRowsAffected();
    q.finish();
    return changed;
}

CachedQuery Database::execCached(const QString& sql, const QVariantList& params) {
    if (!isOpen() && uri_.isEmpty())
        throw DbError(QStringLiteral("Az adatbázis nincs megnyitva."), sql);
    reconnectIfLost();
    if (trace_)
        trace_(sql);
    noteWrite(sql);
    std::shared_ptr<CachedStatement> s;
    const auto found = cache_.find(sql);
    if (found != cache_.end() && !found->second->busy) {
        s = found->second;
    } else {
        s = std::make_shared<CachedStatement>();
        s->query = QSqlQuery(connection());
        s->query.setForwardOnly(dialect_->streamsResults());
        if (!s->query.prepare(sql))
            fail(s->query.lastError(), sql);
        if (found == cache_.end()) {
            if (cache_.size() >= kCachedStatements)
                forgetCachedStatements();
            cache_.emplace(sql, s);
        }
    }
    for (int i = 0; i < params.size(); ++i)
        s->query.bindValue(i, toEngine(params[i]));
    if (!s->query.exec()) {
        // Prepared again next time: the statement may be what went wrong (a
        // table another workstation changed meanwhile).
        const QSqlError error = s->query.lastError();
        const auto it = cache_.find(sql);
        if (it != cache_.end() && it->second == s)
            cache_.erase(it);
        s->query.finish();
        fail(error, sql);
    }
    s->busy = true;
    return CachedQuery(std::move(s));
}

void Database::forgetCachedStatements() {
    // A statement still being read stays with its CachedQuery until it goes.
    cache_.clear();
}

QStringList Database::tables() {
    QStringList out;
    QSqlQuery q = exec(dialect_->tablesQuery());
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList Database::columns(const QString& table) {
    RequireIdentifier(table);
    QStringList out;
    QSqlQuery q = exec(dialect_->columnsQuery(), {table});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList Database::indexes(const QString& table) {
    RequireIdentifier(table);
    QStringList out;
    QSqlQuery q = exec(dialect_->indexesQuery(), {table});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool Database::hasTable(const QString& table) {
    return tables().contains(table, Qt::CaseInsensitive);
}

bool Database::hasColumn(const QString& table, const QString& column) {
    for (const QString& t : tables()) {
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return columns(t).contains(column, Qt::CaseInsensitive);
    }
    return false;
}

void Database::snapshotTo(const QString& file) {
    if (!isOpen())
        throw DbError(QStringLiteral("Az adatbázis nincs megnyitva."));
    QVariant handle = connection().driver()->handle();
    if (dialect_->isServer() || !handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("Az adatbázis nem másolható."));
    sqlite3* source = *static_cast<sqlite3**>(handle.data());
    sqlite3* target = nullptr;
    const QByteArray path = QFile::encodeName(file);
    int rc = sqlite3_open_v2(path.constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    QString error;
    if (rc == SQLITE_OK) {
        // Copied in one step: the copy holds the state of one moment, and a
        // writer on another workstation waits (busy timeout) instead of
        // restarting the copy.
        sqlite3_backup* b = sqlite3_backup_init(target, "main", source, "main");
        if (!b) {
            error = QString::fromUtf8(sqlite3_errmsg(target));
        } else {
            rc = sqlite3_backup_step(b, -1);
            if (rc != SQLITE_DONE)
                error = QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_backup_finish(b);
        }
    } else {
        error = QString::fromUtf8(target ? sqlite3_errmsg(target) : sqlite3_errstr(rc));
    }
    sqlite3_close(target);
    if (!error.isEmpty())
        throw DbError(error);
}

void Database::beginOnce(int waitMs) {
    bool begun = false;
    try {
        for (const QString& sql : dialect_->beginUnit(waitMs)) {
            // A text that opens the block may fail after opening it (the
            // server's block with its lock): it is rolled back all the same.
            begun = begun || sql.startsWith(QLatin1String("BEGIN"));
            // The lock's selects are the same few texts at every unit:
            // prepared once per connection.
            if (IsCacheable(sql))
                execCached(sql, {}).release();
            else if (dialect_->isServer())
                execStatements(sql);
            else
                exec(sql).finish();
        }
    } catch (...) {
        if (begun) {
            try {
                exec(QStringLiteral("ROLLBACK;"));
            } catch (const DbError&) {
            }
        }
        throw;
    }
}

// The locked message names how long this workstation waited and which other
// workstations work with the store.
void Database::failLocked(const DbError& e, qint64 waitedMs) {
    QStringList others;
    try {
        const QString location = isServer() ? uri_ : QFileInfo(file_).absolutePath();
        for (const PresenceEntry& p : PresenceMarks(this, location))
            if (!others.contains(p.workstation))
                others << p.workstation;
    } catch (const DbError&) {
    }
    QString text = e.message() + QStringLiteral("\r\nVárakozás a zárolás feloldására: %1 mp.")
                                     .arg(double(waitedMs) / 1000.0, 0, 'f', 1);
    if (!others.isEmpty())
        text += QStringLiteral("\r\nAz adatbázissal dolgozó munkaállomások: ") +
                others.join(QStringLiteral(", "));
    throw DbError(text, e.statement(), true);
}

void Database::beginUnit() {
    if (depth_ == 0) {
        reconnectIfLost();
        // A till that keeps losing the race for the store's write lock to a
        // busy neighbour tries again after a short random pause instead of
        // waiting once for the whole time: the waits stay within the budget.
        constexpr int kAttempts = 4;
        const int wait = std::max(1, lockBudgetMs_ / kAttempts);
        QElapsedTimer waited;
        waited.start();
        for (int attempt = 1;; ++attempt) {
            try {
                beginOnce(wait);
                break;
            } catch (const DbError& e) {
                if (!e.locked() || attempt == kAttempts) {
                    try {
                        exec(dialect_->lockWait(kBusyTimeoutMs)).finish();
                    } catch (const DbError&) {
                    }
                    if (e.locked())
                        failLocked(e, waited.elapsed());
                    throw;
                }
            }
            QThread::msleep(ulong(QRandomGenerator::global()->bounded(20, 250)));
        }
    } else
        exec(QStringLiteral("SAVEPOINT uow%1;").arg(depth_));
    ++depth_;
}

void Database::commitUnit() {
    if (depth_ <= 0)
        throw DbError(QStringLiteral("Nincs nyitott tranzakció."));
    const int level = depth_ - 1;
    if (level == 0)
        exec(QStringLiteral("COMMIT;"));
    else
        exec(QStringLiteral("RELEASE SAVEPOINT uow%1;").arg(level));
    depth_ = level;
    for (auto& [seq, depth] : pendingChanges_)
        depth = std::min(depth, level);
    for (auto& [table, depth] : watchedWrites_)
        depth = std::min(depth, level);
    if (level == 0) {
        watchedWrites_.clear();
        constexpr size_t kKeptChanges = 256;
        for (const auto& [seq, depth] : pendingChanges_)
            ownChanges_.push_back(seq);
        pendingChanges_.clear();
        if (ownChanges_.size() > kKeptChanges)
            ownChanges_.erase(ownChanges_.begin(),
                              ownChanges_.end() - std::ptrdiff_t(kKeptChanges));
    }
}

void Database::noteOwnChange(qint64 seq) {
    pendingChanges_.emplace_back(seq, depth_);
}

void Database::noteWrite(const QString& sql) {
    // Only inside a unit of work: its commit notes what it wrote.
    if (depth_ == 0)
        return;
    const QString table = WatchedTableWritten(sql);
    if (table.isEmpty())
        return;
    const std::pair<QString, int> write{table, depth_};
    if (std::find(watchedWrites_.begin(), watchedWrites_.end(), write) == watchedWrites_.end())
        watchedWrites_.push_back(write);
}

QString Database::unnotedWatchedWrite() const {
    if (!pendingChanges_.empty() || watchedWrites_.empty())
        return {};
    return watchedWrites_.front().first;
}

bool Database::isOwnChange(qint64 seq) const {
    return std::binary_search(ownChanges_.begin(), ownChanges_.end(), seq);
}

int Database::ownChangesAfter(qint64 seq) const {
    return int(std::count_if(ownChanges_.begin(), ownChanges_.end(),
                             [seq](qint64 own) { return own > seq; }));
}

std::optional<qint64> Database::ownChangesRightAfter(qint64 seq) const {
    auto own = std::upper_bound(ownChanges_.begin(), ownChanges_.end(), seq);
    if (own == ownChanges_.end())
        return std::nullopt;
    for (qint64 next = seq + 1; own != ownChanges_.end(); ++own, ++next)
        if (*own != next)
            return std::nullopt;
    return ownChanges_.back();
}

void Database::rollbackUnit() {
    if (depth_ <= 0)
        return;
    const int level = depth_ - 1;
    depth_ = level;
    // What the rolled-back unit logged was never written.
    std::erase_if(pendingChanges_, [level](const auto& p) { return p.second > level; });
    std::erase_if(watchedWrites_, [level](const auto& w) { return w.second > level; });
    try {
        if (level == 0) {
            // A server that dropped the connection has rolled the unit back.
            if (!connectionLost())
                exec(QStringLiteral("ROLLBACK;"));
        } else {
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT uow%1;").arg(level));
            exec(QStringLiteral("RELEASE SAVEPOINT uow%1;").arg(level));
        }
    } catch (const DbError&) {
        // The engine may already have rolled back (e.g. after a failed COMMIT).
    }
}
