/*
 * Opens a lazily loaded library under one process-wide lock and looks a function up in it;
 * failures become DbError carrying the loader's own text.
 */
#include "core/LazyLibrary.h"

#include "core/DbError.h"

#include <QString>
#include <dlfcn.h>
#include <mutex>

namespace {

// Built on first call, so it exists whatever order the stub files' statics are set up in.
std::mutex& OpenLock() {
    static std::mutex lock;
    return lock;
}

QString LoaderMessage() {
    const char* why = dlerror();
    return why ? QString::fromLocal8Bit(why) : QString();
}

} // namespace

void* LazyLibrary::symbol(const char* name) {
    {
        const std::lock_guard<std::mutex> guard(OpenLock());
        if (!handle_) {
            // Local: its functions are reached only through this handle.
            handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
            // handle_ stays null after a failure, so the next call tries to open again.
            if (!handle_)
                throw DbError(QStringLiteral("A(z) %1 programkönyvtár nem tölthető be, a program "
                                             "telepítése hiányos.\r\n%2")
                                  .arg(QString::fromLatin1(soname_), LoaderMessage()));
        }
    }
    void* fn = dlsym(handle_, name);
    if (!fn)
        throw DbError(
            QStringLiteral("A(z) %1 programkönyvtárból hiányzik a(z) %2 függvény, a "
                           "program telepítése hibás.\r\n%3")
                .arg(QString::fromLatin1(soname_), QString::fromLatin1(name), LoaderMessage()));
    return fn;
}
