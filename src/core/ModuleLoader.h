#pragma once

// The program's own modules (zelmoone-piechart, zelmoone-codeeditor): parts
// that need a large library used in one window only, opened on first use so
// that the till does not load that library at every start.

// The function of that name in the module, or nullptr when the module or the
// function is missing. The module is looked for beside the program (a build
// folder), one folder above it (the tests), then where the package installs
// it; once opened it stays.
void* ModuleFunction(const char* module, const char* function);
