#include "core/SqliteJournalFiles.h"

#include <QtGlobal>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::atomic<int> g_directoryFlushes{0};

#ifdef Q_OS_UNIX

sqlite3_vfs* g_base = nullptr; // the file access the layer stands on
sqlite3_vfs g_layer;

std::mutex g_mutex;
// Each journal whose directory entry this process has flushed since the file
// was made, with the file it was then (device, inode). A journal seen missing
// is forgotten, so a file made anew under the same name, even on a reused
// inode, is flushed again.
std::map<std::string, std::pair<dev_t, ino_t>> g_flushed;

bool FlushDirectoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string dir = slash == std::string::npos
                                ? std::string(".")
                                : (slash == 0 ? std::string("/") : path.substr(0, slash));
    const int fd = ::open(dir.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    if (ok)
        ++g_directoryFlushes;
    return ok;
}

// Whether the existing journal at path is known to survive a power loss under
// its name: its directory was flushed by this process after the file was made.
bool EntryIsDurable(const char* name) {
    const std::string path(name);
    struct stat st {};
    std::lock_guard<std::mutex> lock(g_mutex);
    if (::stat(name, &st) != 0 || !S_ISREG(st.st_mode)) {
        g_flushed.erase(path);
        return false;
    }
    const std::pair<dev_t, ino_t> file{st.st_dev, st.st_ino};
    if (const auto it = g_flushed.find(path); it != g_flushed.end() && it->second == file)
        return true;
    if (!FlushDirectoryOf(path))
        return false;
    g_flushed[path] = file;
    return true;
}

int OpenFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    // A writer opens the journal while it holds the store's write lock, so no
    // other connection makes or removes it between the check and the open.
    if (name && (flags & SQLITE_OPEN_MAIN_JOURNAL) && (flags & SQLITE_OPEN_CREATE) &&
        EntryIsDurable(name)) {
        const int rc = g_base->xOpen(g_base, name, file, flags & ~SQLITE_OPEN_CREATE, outFlags);
        if (rc != SQLITE_CANTOPEN)
            return rc;
    }
    return g_base->xOpen(g_base, name, file, flags, outFlags);
}

#endif

} // namespace

void InstallSqliteJournalFiles() {
#ifdef Q_OS_UNIX
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        // Only SQLite's own Unix file access opens an existing file without
        // flushing its directory when it is not asked to create it.
        if (!base || !base->zName || std::strncmp(base->zName, "unix", 4) != 0)
            return;
        g_base = base;
        g_layer = *base;
        g_layer.zName = "zo-unix";
        g_layer.pNext = nullptr;
        g_layer.xOpen = OpenFile;
        sqlite3_vfs_register(&g_layer, 1);
    });
#endif
}

int SqliteJournalDirectoryFlushes() {
    return g_directoryFlushes.load();
}
