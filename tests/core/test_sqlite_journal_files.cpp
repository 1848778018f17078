#include "core/Database.h"
#include "core/SqliteJournalFiles.h"
#include "core/SqliteJournalMode.h"
#include "core/UnitOfWork.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Insert(Database& db, int n) {
    UnitOfWork uow(db);
    db.run(QStringLiteral("INSERT INTO t (n) VALUES (?);"), {n});
    uow.commit();
}

int Count(Database& db) {
    return db.value(QStringLiteral("SELECT COUNT(*) FROM t;")).toInt();
}

} // namespace

// Two tills write in turn through the kept journal: the directory is flushed
// once for the journal file, not at every commit, and again only when the file
// was removed and made anew. Nothing written is lost, and a unit left by an
// error still rolls back through the journal.
TEST(SqliteJournalFiles, TheFolderIsFlushedOncePerJournalFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("store.sqlite"));
    // A store the workstations share keeps the rollback journal.
    QFile mark(SharedStoreMark(file));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.close();
    Database a;
    Database b;
    a.open(file);
    b.open(file);
    a.exec(QStringLiteral("CREATE TABLE t (n INTEGER);")).finish();
    const QString journal = file + QStringLiteral("-journal");

    // SQLite made the journal for the table and flushed the folder itself.
    ASSERT_TRUE(QFile::exists(journal));
    const int before = SqliteJournalDirectoryFlushes();
    Insert(a, 1);
    for (int i = 0; i < 3; ++i) {
        Insert(a, 10 + i);
        Insert(b, 20 + i);
    }
    EXPECT_EQ(SqliteJournalDirectoryFlushes() - before, 1);

    // Another program removed the journal between two commits.
    ASSERT_TRUE(QFile::remove(journal));
    Insert(b, 30);
    Insert(a, 31);
    Insert(b, 32);
    EXPECT_EQ(SqliteJournalDirectoryFlushes() - before, 2);

    try {
        UnitOfWork uow(a);
        a.run(QStringLiteral("INSERT INTO t (n) VALUES (99);"));
        throw DbError(QStringLiteral("hiba"));
    } catch (const DbError&) {
    }
    a.close();
    b.close();
    Database again;
    again.open(file);
    EXPECT_EQ(Count(again), 10);
    EXPECT_EQ(again.value(QStringLiteral("SELECT COUNT(*) FROM t WHERE n = 99;")).toInt(), 0);
}
