#include "core/ModuleLoader.h"

#include <QCoreApplication>
#include <QLibrary>

void* ModuleFunction(const char* module, const char* function) {
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString& folder :
         {here, here + QStringLiteral("/.."), QStringLiteral(ZO_MODULE_DIR)}) {
        QLibrary lib(folder + QLatin1Char('/') + QString::fromLatin1(module));
        if (void* fn = reinterpret_cast<void*>(lib.resolve(function)))
            return fn;
    }
    return nullptr;
}
