#include "TestDataFolder.h"
#include "core/Database.h"
#include "core/SqliteJournalMode.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString JournalMode(Database& db) {
    return db.value(QStringLiteral("PRAGMA journal_mode;")).toString();
}

} // namespace

// WAL only on this machine's own disks; a network folder, a file system that
// cannot be told, or a store a workstation opened over the network keep the
// rollback journal.
TEST(SqliteJournalMode, WalOnlyOnALocalFileSystemOfAStoreNotShared) {
    const std::pair<const char*, SqliteJournal> cases[] = {
        {"ext4", SqliteJournal::Wal},
        {"xfs", SqliteJournal::Wal},
        {"btrfs", SqliteJournal::Wal},
        {"tmpfs", SqliteJournal::Wal},
        {"overlay", SqliteJournal::Wal},
        {"fuseblk", SqliteJournal::Wal},
        {"nfs", SqliteJournal::Rollback},
        {"nfs4", SqliteJournal::Rollback},
        {"cifs", SqliteJournal::Rollback},
        {"smb3", SqliteJournal::Rollback},
        {"fuse.sshfs", SqliteJournal::Rollback},
        {"9p", SqliteJournal::Rollback},
        {"ceph", SqliteJournal::Rollback},
        {"", SqliteJournal::Rollback},
    };
    for (const auto& [type, journal] : cases) {
        EXPECT_EQ(JournalFor(type, false), journal) << type;
        EXPECT_EQ(JournalFor(type, true), SqliteJournal::Rollback) << type;
    }
}

// A store on the test machine's disk runs in WAL with full sync; one that
// bears the mark of a shared store keeps the rollback journal. A workstation
// that comes over the network while another machine holds the store in WAL
// is refused (the mark stays, so that machine changes at its next start),
// and the store is left whole.
TEST(SqliteJournalMode, ALocalStoreRunsInWalAndASharedOneKeepsItsJournal) {
    if (TestOnServer())
        GTEST_SKIP() << "the server keeps its own log";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("store.sqlite"));
    ASSERT_EQ(JournalForStore(file), SqliteJournal::Wal) << "the test folder is on a local disk";
    Database local;
    local.open(file);
    EXPECT_EQ(JournalMode(local), "wal");
    EXPECT_EQ(local.value(QStringLiteral("PRAGMA synchronous;")).toInt(), 2);
    local.exec(QStringLiteral("CREATE TABLE t (n INTEGER);")).finish();
    local.run(QStringLiteral("INSERT INTO t (n) VALUES (1);"));

    // The mark as a workstation on the network leaves it.
    QFile mark(SharedStoreMark(file));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.close();
    Database remote;
    try {
        remote.open(file);
        ADD_FAILURE() << "opened beside a WAL store";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith("Az adatbázist egy másik gép helyi (WAL) naplózással "
                                           "használja"))
            << e.message().toStdString();
    }
    EXPECT_FALSE(remote.isOpen());
    EXPECT_EQ(local.value(QStringLiteral("SELECT COUNT(*) FROM t;")).toInt(), 1);

    // Once the other machine has let go, the store changes to the journal.
    local.close();
    remote.open(file);
    EXPECT_EQ(JournalMode(remote), "persist");
    EXPECT_EQ(remote.value(QStringLiteral("SELECT COUNT(*) FROM t;")).toInt(), 1);
    local.open(file);
    EXPECT_EQ(JournalMode(local), "persist");
    local.run(QStringLiteral("INSERT INTO t (n) VALUES (2);"));
    EXPECT_EQ(remote.value(QStringLiteral("SELECT COUNT(*) FROM t;")).toInt(), 2);
    EXPECT_TRUE(QFile::exists(file + QStringLiteral("-journal")));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
}
