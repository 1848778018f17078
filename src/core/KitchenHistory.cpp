#include "core/KitchenHistory.h"

#include "core/Database.h"
#include "core/Schema.h"

namespace {

// Every column of the history, taken from the working table's line.
QString HistoryColumns() {
    return SharedColumns(QStringLiteral("konyhasor"), QStringLiteral("konyhatortenet"))
        .join(QStringLiteral(", "));
}

// The lines that move (s): finished, of a closed day, in a run with no line
// that is still to make or whose void the cook has not seen.
const QString kMoving = QStringLiteral(
    "s.rendelesazon IS NULL AND (s.allapot = 'E' OR (s.allapot = 'S' AND s.nyugtazva = 'I')) "
    "AND NOT EXISTS (SELECT 1 FROM konyhasor o WHERE o.kor = s.kor AND (o.allapot IN ('F', "
    "'K') OR (o.allapot = 'S' AND COALESCE(o.nyugtazva, 'N') <> 'I')))");

} // namespace

int MoveFinishedKitchenLines(Database& db) {
    const int moved =
        db.run(QStringLiteral("INSERT INTO konyhatortenet (%1) SELECT %1 FROM konyhasor s WHERE ")
                   .arg(HistoryColumns()) +
               kMoving + QLatin1Char(';'));
    if (moved == 0)
        return 0;
    // Only what the history holds now leaves the working table.
    db.run(QStringLiteral("DELETE FROM konyhasor WHERE sor IN (SELECT s.sor FROM konyhasor s "
                          "WHERE ") +
           kMoving +
           QStringLiteral(" AND EXISTS (SELECT 1 FROM konyhatortenet h WHERE h.sor = s.sor));"));
    return moved;
}
