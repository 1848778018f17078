/*
 * Finds a function in a module library by trying each folder of ModuleFolders in turn. The first
 * folder where both the library and the function are found wins.
 */
#include "core/ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

QStringList ModuleFolders(const QString& programFolder) {
    const QDir here(programFolder);
    return {here.absolutePath(), QDir::cleanPath(here.absoluteFilePath(QStringLiteral(".."))),
            QDir::cleanPath(here.absoluteFilePath(QStringLiteral(ZO_MODULE_RELATIVE_DIR)))};
}

void* ModuleFunctionFrom(const QString& programFolder, const char* module, const char* function) {
    for (const QString& folder : ModuleFolders(programFolder)) {
        QLibrary lib(folder + QLatin1Char('/') + QString::fromLatin1(module));
        // If the library or the function is missing in this folder, resolve gives null and the
        // next folder is tried.
        if (void* fn = reinterpret_cast<void*>(lib.resolve(function)))
            return fn;
    }
    return nullptr;
}

void* ModuleFunction(const char* module, const char* function) {
    return ModuleFunctionFrom(QCoreApplication::applicationDirPath(), module, function);
}
