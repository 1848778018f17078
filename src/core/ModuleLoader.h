#pragma once

#include <QStringList>

// The program's own modules (zelmoone-piechart, zelmoone-codeeditor,
// zelmoone-network): parts that need a large library used in one window or
// action only, opened on first use so that the till does not load that
// library at every start.

// The folders a module is looked for in, first to last, for a program in
// programFolder: that folder itself (a build folder), the one above it (the
// test programs of a build folder), then the modules folder of an installation
// relative to the program ("../lib/zelmoone/modules" beside "bin"), so the
// installed programs find their modules under whatever prefix they went.
QStringList ModuleFolders(const QString& programFolder);

// The function of that name in the module, looked for in the ModuleFolders of
// programFolder; nullptr when the module or the function is missing. Once
// opened a module stays.
void* ModuleFunctionFrom(const QString& programFolder, const char* module, const char* function);

// The same for the running program (QCoreApplication::applicationDirPath()).
void* ModuleFunction(const char* module, const char* function);
