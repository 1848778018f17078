#include "core/Version.h"

// ZO_VERSION comes from CMake for this file alone.
QString ProgramVersion() {
    return QStringLiteral(ZO_VERSION);
}
