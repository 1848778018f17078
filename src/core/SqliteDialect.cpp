#include "core/Schema.h"
#include "core/SqlDialect.h"

#include "core/Database.h"
#include "core/SqliteJournalFiles.h"
#include "core/SqliteJournalMode.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace {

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

// TRANSLATE(text, from, to) as the server has it: every character of from is
// replaced by the one at the same place in to, or dropped when to is shorter.
// The searches fold accents with it (FoldedSql).
void sqlTranslate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 3 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto text = [argv](int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])),
                                 sqlite3_value_bytes(argv[i]));
    };
    const QString from = text(1);
    const QString to = text(2);
    QString out;
    for (const QChar c : text(0)) {
        const qsizetype i = from.indexOf(c);
        if (i < 0)
            out += c;
        else if (i < to.size())
            out += to.at(i);
    }
    const QByteArray bytes = out.toUtf8();
    sqlite3_result_text(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// How long a connection waits for another connection's lock.
struct LockWait {
    int ms = Database::kBusyTimeoutMs;
    QElapsedTimer waited;
};

// SQLite's own busy handler sleeps longer and longer between tries, up to
// 100 ms. A neighbouring till whose units of work follow each other closely
// takes the lock back within such a sleep again and again, and the waiting
// till can lose every try until its time is up. This one tries again after
// a fraction of a millisecond (a random one, so it does not keep step with
// the neighbour's rhythm) and gets in at one of the neighbour's gaps.
int busyHandler(void* arg, int tries) {
    auto* w = static_cast<LockWait*>(arg);
    if (tries == 0)
        w->waited.start();
    if (w->waited.elapsed() >= w->ms)
        return 0;
    std::this_thread::sleep_for(
        std::chrono::microseconds(QRandomGenerator::global()->bounded(100, 1000)));
    return 1;
}

// zo_lock_wait(ms): how long this connection waits from now on.
void sqlLockWait(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc == 1)
        static_cast<LockWait*>(sqlite3_user_data(ctx))->ms = sqlite3_value_int(argv[0]);
    sqlite3_result_null(ctx);
}

class SqliteDialect final : public SqlDialect {
public:
    QString driver() const override { return QStringLiteral("QSQLITE"); }
    bool isServer() const override { return false; }

    QString columnType(const ColumnDef& c) const override {
        switch (c.type) {
        case ColType::AutoInc:
            return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        case ColType::Int:
            return QStringLiteral("INT");
        case ColType::Char:
            return QStringLiteral("CHAR(%1)").arg(c.width);
        case ColType::Float:
            return QStringLiteral("FLOAT");
        case ColType::Date:
            return QStringLiteral("DATE");
        case ColType::Time:
            return QStringLiteral("TIME");
        case ColType::Blob:
            return QStringLiteral("BLOB");
        }
        return {};
    }

    QString createIndex(const QString& index, const QString& table, const QStringList& columns,
                        const QList<bool>& text) const override {
        QStringList parts;
        for (int i = 0; i < columns.size(); ++i)
            parts << columns[i] + (text.value(i) ? QStringLiteral(" COLLATE NOCASE") : QString());
        return QStringLiteral("CREATE INDEX %1 ON %2 (%3);")
            .arg(index, table, parts.join(QStringLiteral(", ")));
    }

    // The index folds case, so the first term finds the candidates through
    // it and the second keeps the exact ones.
    QString exactTextMatch(const QString& column) const override {
        return QStringLiteral("(%1 = ? COLLATE NOCASE AND %1 = ?)").arg(column);
    }

    QString tablesQuery() const override {
        return QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT "
                              "LIKE 'sqlite_%' ORDER BY name;");
    }
    QString columnsQuery() const override {
        return QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid;");
    }
    QString indexesQuery() const override {
        return QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=? "
                              "COLLATE NOCASE AND sql IS NOT NULL ORDER BY rowid;");
    }

    QString autoIncrementQuery() const override {
        return QStringLiteral(
            "SELECT COUNT(*) FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type = "
            "'table' AND m.name = ? COLLATE NOCASE AND p.name = ? COLLATE NOCASE AND p.pk = 1 AND "
            "upper(p.type) = 'INTEGER' AND upper(m.sql) LIKE '%AUTOINCREMENT%';");
    }
    QString columnDeclarationsQuery() const override {
        return QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid;");
    }
    // The file store cannot change a column's type: the table is built anew
    // beside the old one, the rows copied, and the new table takes the name.
    // The engine keeps the highest key of an AUTOINCREMENT table itself.
    QStringList followAutoIncrement(const QString&, const QString&) const override { return {}; }
    QStringList makeAutoIncrement(const QString& table, const QString& column,
                                  const QStringList& declarations) const override {
        const QString building = table + QStringLiteral("_atalakitas");
        QStringList defs;
        QStringList names;
        for (const QString& d : declarations) {
            const QString name = d.section(QLatin1Char(' '), 0, 0);
            names << name;
            defs << (name.compare(column, Qt::CaseInsensitive) == 0
                         ? name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")
                         : d);
        }
        const QString cols = names.join(QStringLiteral(", "));
        return {
            QStringLiteral("DROP TABLE IF EXISTS %1;").arg(building),
            QStringLiteral("CREATE TABLE %1 (%2);").arg(building, defs.join(QStringLiteral(", "))),
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3;").arg(building, cols, table),
            QStringLiteral("DROP TABLE %1;").arg(table),
            QStringLiteral("ALTER TABLE %1 RENAME TO %2;").arg(building, table)};
    }
    QStringList rebuildIndexes(const QString& table) const override {
        return {QStringLiteral("REINDEX %1;").arg(table), QStringLiteral("ANALYZE %1;").arg(table)};
    }
    QString integrityCheck() const override { return QStringLiteral("PRAGMA integrity_check;"); }

    QString markPresence() const override { return {}; }
    QString presenceQuery() const override { return {}; }

    // BEGIN IMMEDIATE takes the write lock at once: a second writer waits
    // (busy timeout) instead of failing half-way through its unit.
    QStringList beginUnit(int waitMs) const override {
        return {lockWait(waitMs), QStringLiteral("BEGIN IMMEDIATE;"),
                lockWait(Database::kBusyTimeoutMs)};
    }
    QString lockWait(int ms) const override {
        return QStringLiteral("SELECT zo_lock_wait(%1);").arg(ms);
    }

    void setUpConnection(QSqlDatabase& db) const override {
        const QVariant handle = db.driver()->handle();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return;
        sqlite3* h = *static_cast<sqlite3* const*>(handle.data());
        if (!h)
            return;
        sqlite3_create_function_v2(h, "UPPER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   sqlUpper, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(h, "LOWER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   sqlLower, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(h, "TRANSLATE", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   sqlTranslate, nullptr, nullptr, nullptr);
        const QString file = db.databaseName();
        if (!file.isEmpty() && file != QLatin1String(":memory:"))
            SetUpJournal(h, file, JournalForStore(file));
        // The wait lives as long as the connection's function.
        auto* wait = new LockWait;
        if (sqlite3_create_function_v2(
                h, "zo_lock_wait", 1, SQLITE_UTF8, wait, sqlLockWait, nullptr, nullptr,
                [](void* p) { delete static_cast<LockWait*>(p); }) == SQLITE_OK)
            sqlite3_busy_handler(h, busyHandler, wait);
    }
    // The journal is chosen with the connection (core/SqliteJournalMode.h):
    // WAL on this machine's own disks, the rollback journal in a folder that
    // workstations share over the network. The count touches the file, so a
    // file that is not SQLite fails here.
    QStringList connectionSetup() const override {
        return {QStringLiteral("SELECT COUNT(*) FROM sqlite_master;")};
    }

    bool streamsResults() const override { return true; }

    QString notifyColumn(const QString&) const override { return {}; }
};

} // namespace

std::unique_ptr<SqlDialect> MakeSqliteDialect() {
    // Before the connection opens: the store's journal goes through it.
    InstallSqliteJournalFiles();
    return std::make_unique<SqliteDialect>();
}

bool IsServerLocation(const QString& location) {
    const QString l = location.trimmed();
    return l.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           l.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}
