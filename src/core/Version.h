#pragma once

#include <QString>

// The program's version, set once in CMakeLists.txt (project VERSION); the
// package, the captions and --version all show it.
QString ProgramVersion();
