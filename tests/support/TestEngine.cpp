/*
 * Chooses the test store engine from ZO_TEST_ENGINE and, for the PostgreSQL run, gives each test
 * its own database on the server named by ZO_TEST_PG_URI. Databases with the schema are cloned
 * from a template database whose name is derived from the schema's DDL. The template is built at
 * most once per server, under an advisory lock. TestServerDatabase drops its database when
 * destroyed, and EmptyTestStore wraps one without the schema, or just a folder on the file run.
 */
#include "TestEngine.h"

#include "core/Database.h"
#include "core/Schema.h"
#include "core/SqlHelpers.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Combined with the process id in database names, so tests within one process and parallel
// processes never share a name.
QAtomicInt g_databases;

// The template's name follows the schema, so a changed schema never reuses a
// stale template left on the server by an earlier build.
QString TemplateName() {
    auto dialect = MakePostgresDialect();
    QByteArray text;
    for (const TableDef& t : SchemaTables()) {
        text += CreateTableSql(*dialect, t).toUtf8();
        for (const QString& c : t.indexes)
            text += CreateIndexSql(*dialect, t, c).toUtf8();
    }
    // The name is "zo_tpl_" followed by the first 12 hex digits of the SHA-1 of all CREATE TABLE
    // and CREATE INDEX text.
    return QStringLiteral("zo_tpl_") +
           QString::fromLatin1(
               QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(12));
}

// The template is built under a "_new" name and renamed only when complete, so a waiting builder
// never sees a half-made template. A leftover "_new" database is dropped first.
void EnsureTemplate(Database& admin, const QString& name) {
    // One builder at a time on the whole server; the others wait and find it.
    admin.exec(QStringLiteral("SELECT pg_advisory_lock(7331);"));
    try {
        if (admin
                .value(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?;"),
                       {name})
                .toInt() == 0) {
            const QString building = name + QStringLiteral("_new");
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(building));
            admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0;").arg(building));
            {
                // The connection is scoped so it closes before the rename, because PostgreSQL will
                // not rename a database that has open connections.
                Database db;
                db.openServer(UriWithDatabase(TestServerUri(), building));
                CreateSchema(db);
            }
            admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2;").arg(building, name));
        }
    } catch (...) {
        admin.exec(QStringLiteral("SELECT pg_advisory_unlock(7331);"));
        throw;
    }
    admin.exec(QStringLiteral("SELECT pg_advisory_unlock(7331);"));
}

} // namespace

bool TestOnServer() {
    return qEnvironmentVariable("ZO_TEST_ENGINE") == QLatin1String("pg");
}

QString TestServerUri() {
    return qEnvironmentVariable("ZO_TEST_PG_URI");
}

QString UriWithDatabase(const QString& uri, const QString& database) {
    const int scheme = uri.indexOf(QStringLiteral("://"));
    const int pathStart = uri.indexOf(QLatin1Char('/'), scheme + 3);
    int query = uri.indexOf(QLatin1Char('?'));
    if (pathStart < 0 || (query >= 0 && pathStart > query)) {
        const int at = query < 0 ? int(uri.size()) : query;
        return uri.left(at) + QLatin1Char('/') + database + uri.mid(at);
    }
    const int pathEnd = query < 0 ? int(uri.size()) : query;
    return uri.left(pathStart + 1) + database + uri.mid(pathEnd);
}

TestServerDatabase::TestServerDatabase(bool withSchema) {
    if (TestServerUri().isEmpty())
        throw std::runtime_error("ZO_TEST_PG_URI is not set");
    name_ = QStringLiteral("zo_t_%1_%2")
                .arg(QCoreApplication::applicationPid())
                .arg(g_databases.fetchAndAddRelaxed(1));
    Database admin;
    admin.openServer(TestServerUri());
    QString from = QStringLiteral("template0");
    if (withSchema) {
        from = TemplateName();
        EnsureTemplate(admin, from);
    }
    // Drops any database left under this name first, since the same pid and counter can recur
    // across runs.
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(name_));
    admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2;").arg(name_, from));
    uri_ = UriWithDatabase(TestServerUri(), name_);
}

TestServerDatabase::~TestServerDatabase() {
    try {
        Database admin;
        admin.openServer(TestServerUri());
        // WITH (FORCE) ends remaining connections so the drop does not fail on them.
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE);").arg(name_));
    } catch (const DbError& e) {
        ADD_FAILURE() << "test database not dropped: " << e.what();
    }
}

// On the file run the location is just the given folder; on the server run it is a new database
// cloned from template0, which carries no schema.
EmptyTestStore::EmptyTestStore(const QString& folder) {
    if (TestOnServer()) {
        server_ = new TestServerDatabase(false);
        location_ = server_->uri();
    } else {
        location_ = folder;
    }
}

EmptyTestStore::~EmptyTestStore() {
    delete server_;
}
