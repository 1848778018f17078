#include "core/Database.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QTime>
#include <sqlite3.h>

namespace {

QAtomicInt g_connectionCounter;

// Unicode-aware UPPER and LOWER: SQLite's own fold only ASCII, so a search for
// "ÍZT" would not find "árvíztűrő".
void sqlCaseFold(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool upper) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int len = sqlite3_value_bytes(argv[0]);
    const QString s = QString::fromUtf8(text, len);
    const QByteArray out = (upper ? s.toUpper() : s.toLower()).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void sqlUpper(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlCaseFold(ctx, argc, argv, true);
}

void sqlLower(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlCaseFold(ctx, argc, argv, false);
}

bool isLockedError(const QSqlError& err) {
    const QString code = err.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6") ||
           err.databaseText().contains(QLatin1String("locked"), Qt::CaseInsensitive);
}

} // namespace

void RequireIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch())
        throw DbError(QStringLiteral("Érvénytelen azonosító az SQL utasításban: %1").arg(name));
}

Database::Database()
    : name_(QStringLiteral("zo_db_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1))) {}

Database::~Database() {
    close();
}

void Database::open(const QString& file) {
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        const QString msg = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw DbError(msg);
    }
    file_ = file;
    depth_ = 0;
    registerFunctions();
    // Several workstations share the folder: classic rollback journal, so the
    // file stays a single self-contained file on a network share.
    exec(QStringLiteral("PRAGMA journal_mode=DELETE;"));
    // Touch the file so that a database that is not SQLite fails here.
    exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master;"));
}

void Database::close() {
    if (!QSqlDatabase::contains(name_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    file_.clear();
    depth_ = 0;
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

QSqlDatabase Database::connection() const {
    return QSqlDatabase::database(name_, false);
}

void Database::registerFunctions() {
    QVariant handle = connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3* h = *static_cast<sqlite3**>(handle.data());
    if (!h)
        return;
    sqlite3_create_function_v2(h, "UPPER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlUpper,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "LOWER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlLower,
                               nullptr, nullptr, nullptr);
}

QVariant Database::toEngine(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString))
                          : QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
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
    throw DbError(text, sql);
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& params) {
    if (!isOpen())
        throw DbError(QStringLiteral("Az adatbázis nincs megnyitva."), sql);
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    for (const QVariant& p : params)
        q.addBindValue(toEngine(p));
    if (!q.exec())
        fail(q.lastError(), sql);
    return q;
}

QVariant Database::value(const QString& sql, const QVariantList& params) {
    QSqlQuery q = exec(sql, params);
    if (!q.next())
        return {};
    QVariant v = q.value(0);
    q.finish();
    return v;
}

QStringList Database::tables() {
    QStringList out;
    QSqlQuery q = exec(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
        "ORDER BY name;"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList Database::columns(const QString& table) {
    RequireIdentifier(table);
    QStringList out;
    QSqlQuery q = exec(QStringLiteral("SELECT name FROM pragma_table_info(?);"), {table});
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
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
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

void Database::beginUnit() {
    if (depth_ == 0)
        exec(QStringLiteral("BEGIN IMMEDIATE;"));
    else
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
}

void Database::rollbackUnit() {
    if (depth_ <= 0)
        return;
    const int level = depth_ - 1;
    depth_ = level;
    try {
        if (level == 0) {
            exec(QStringLiteral("ROLLBACK;"));
        } else {
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT uow%1;").arg(level));
            exec(QStringLiteral("RELEASE SAVEPOINT uow%1;").arg(level));
        }
    } catch (const DbError&) {
        // The engine may already have rolled back (e.g. after a failed COMMIT).
    }
}
