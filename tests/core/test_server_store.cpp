#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <gtest/gtest.h>

// What only a store on a database server does: passwords asked at the start,
// connections the server drops.
namespace {

struct ServerStore : ::testing::Test {
    void SetUp() override {
        if (!TestOnServer())
            GTEST_SKIP() << "a database server only";
    }
};

} // namespace

TEST_F(ServerStore, APasswordTheServerWantsIsAskedOnceAndKeptOnlyInMemory) {
    TestDataFolder f;
    const QString role = QStringLiteral("zo_pw_%1").arg(QCoreApplication::applicationPid());
    ExecSql(f.db, QStringLiteral("DROP ROLE IF EXISTS %1;").arg(role));
    ExecSql(f.db, QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'Titok1';").arg(role));
    // No password file of the user running the tests may answer for us.
    qputenv("PGPASSFILE", QDir(f.folder()).filePath(QStringLiteral("nincs.pgpass")).toUtf8());
    QString uri = f.store();
    uri.replace(QStringLiteral("user=zo_test"), QStringLiteral("user=") + role);

    int asked = 0;
    QString answer = QStringLiteral("rossz");
    const PasswordPrompt ask = [&](QString& password) {
        ++asked;
        password = answer;
        return !answer.isEmpty();
    };
    {
        Database db;
        EXPECT_THROW(OpenDataFolder(db, uri, ask), DbError);
        EXPECT_EQ(asked, 1);
        answer.clear(); // cancelled
        try {
            OpenDataFolder(db, uri, ask);
            ADD_FAILURE() << "opened without a password";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Az adatbázis-kiszolgáló jelszavát nem adták meg."));
        }
        answer = QStringLiteral("Titok1");
        OpenDataFolder(db, uri, ask);
        EXPECT_EQ(asked, 3);
        EXPECT_EQ(SqlStr(db, QStringLiteral("SELECT current_user;"), {}), role);
        // Opening again in the same run asks no more.
        db.close();
        OpenDataFolder(db, uri, ask);
        EXPECT_EQ(asked, 3);
    }
    qunsetenv("PGPASSFILE");
    ExecSql(f.db, QStringLiteral("DROP ROLE %1;").arg(role));
}

TEST_F(ServerStore, ALostConnectionLosesTheUnitInFlightOnlyAndIsOpenedAgain) {
    TestDataFolder f;
    Database admin;
    OpenDataFolder(admin, f.store());
    // As a server restart or an administrator does; returns once the
    // connection is gone on the server's side.
    const auto dropConnection = [&] {
        const QString others =
            QStringLiteral("FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                           "pg_backend_pid() AND backend_type = 'client backend';");
        ExecSql(admin, QStringLiteral("SELECT pg_terminate_backend(pid) ") + others);
        for (int i = 0; i < 500 && SqlInt(admin, QStringLiteral("SELECT COUNT(*) ") + others, 0);
             ++i)
            QThread::msleep(10);
    };
    ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (1, 'db');"));

    // In the middle of a unit: the unit is gone, with a Hungarian sentence first.
    try {
        UnitOfWork uow(f.db);
        ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (2, 'kg');"));
        dropConnection();
        ExecSql(f.db, QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (3, 'l');"));
        uow.commit();
        ADD_FAILURE() << "the unit went on over a lost connection";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Megszakadt a kapcsolat az adatbázis-kiszolgálóval")))
            << e.what();
    }
    EXPECT_EQ(f.db.unitDepth(), 0);
    // The next action works on a new connection; what was committed is there.
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT string_agg(mert_nev, ',') FROM mert;"), {}),
              QStringLiteral("db"));

    // Between two actions: at most the first statement reports the loss, the
    // next one runs on a new connection.
    dropConnection();
    try {
        ExecSql(f.db, QStringLiteral("SELECT 1;"));
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Megszakadt a kapcsolat az adatbázis-kiszolgálóval")))
            << e.what();
    }
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM mert;"), -1), 1);
}
