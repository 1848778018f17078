#include "core/SqliteJournalMode.h"

#include "core/Database.h"
#include "core/DbError.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <sqlite3.h>

namespace {

// File systems of one machine's disks (and its memory): anything else, or a
// type that cannot be told, counts as shared over a network. Local disks that
// the kernel reads through a user-space driver show as "fuseblk"; the other
// "fuse.*" types (sshfs, rclone …) reach other machines.
bool IsLocalFileSystem(const QByteArray& type) {
    static const char* const kLocal[] = {"ext2",  "ext3",  "ext4",    "xfs",      "btrfs",
                                         "f2fs",  "jfs",   "zfs",     "bcachefs", "reiserfs",
                                         "tmpfs", "ramfs", "overlay", "vfat",     "exfat",
                                         "ntfs",  "ntfs3", "fuseblk", "hfsplus",  "apfs"};
    for (const char* local : kLocal)
        if (type == local)
            return true;
    return false;
}

// One statement on the raw connection; its first value as text. False on an
// error, with the engine's code.
bool Pragma(sqlite3* h, const char* sql, QByteArray& value, int& code) {
    sqlite3_stmt* st = nullptr;
    code = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(st);
        if (code == SQLITE_ROW) {
            value = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            code = SQLITE_OK;
        } else if (code == SQLITE_DONE) {
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return code == SQLITE_OK;
}

void Mark(const QString& file) {
    QFile mark(SharedStoreMark(file));
    if (!mark.exists() && mark.open(QIODevice::WriteOnly))
        mark.write(QStringLiteral("Ezt az adatbázist több gép használja hálózaton, ezért "
                                  "visszagörgető naplóval (rollback journal) fut.\n")
                       .toUtf8());
}

} // namespace

SqliteJournal JournalFor(const QByteArray& fileSystemType, bool sharedMark) {
    return !sharedMark && IsLocalFileSystem(fileSystemType) ? SqliteJournal::Wal
                                                            : SqliteJournal::Rollback;
}

QString SharedStoreMark(const QString& file) {
    return file + QStringLiteral("-megosztott");
}

SqliteJournal JournalForStore(const QString& file) {
    const QStorageInfo storage(QFileInfo(file).absolutePath());
    return JournalFor(storage.isValid() ? storage.fileSystemType() : QByteArray(),
                      QFileInfo::exists(SharedStoreMark(file)));
}

void SetUpJournal(sqlite3* h, const QString& file, SqliteJournal journal) {
    QByteArray mode;
    int code = SQLITE_OK;
    // Changing the mode needs the store to itself for a moment: it is not
    // waited for (another program that has it open keeps it as it is).
    sqlite3_busy_timeout(h, 0);
    if (journal == SqliteJournal::Wal) {
        Pragma(h, "PRAGMA journal_mode=WAL;", mode, code);
    } else {
        Mark(file);
        // The journal is kept between commits with its header cleared (a
        // journal created and deleted on every commit costs the folder's
        // metadata flushes as well) and cut back to 1 MB after a large one.
        const bool changed = Pragma(h, "PRAGMA journal_mode=PERSIST;", mode, code);
        if ((!changed && (code == SQLITE_BUSY || code == SQLITE_LOCKED)) ||
            (changed && mode == "wal"))
            throw DbError(QStringLiteral(
                "Az adatbázist egy másik gép helyi (WAL) naplózással használja, így hálózati "
                "mappából nem nyitható meg biztonságosan. Lépjen ki a programból azon a gépen, "
                "és indítsa el újra: ezután minden gép a hálózatnak való naplózással dolgozik."));
        Pragma(h, "PRAGMA journal_size_limit=1048576;", mode, code);
    }
    Pragma(h, "PRAGMA synchronous=FULL;", mode, code);
    sqlite3_busy_timeout(h, Database::kBusyTimeoutMs);
}
