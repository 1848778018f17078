/*
 * Returns a fixed SQL fragment that starts with a space, for a caller to append after its SELECT
 * list.
 */
#include "service/ReadyLines.h"

QString ReadyOpenLinesFrom() {
    return QStringLiteral(" FROM rendelma r INNER JOIN konyhasor s ON (s.rendelesazon = "
                          "r.rendelesazon) WHERE r.fizetve = 'N' AND r.torolve = 'N' AND "
                          "s.allapot = 'E'");
}
