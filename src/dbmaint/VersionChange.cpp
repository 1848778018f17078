/*
 * Brings a store up to the current schema. It refuses a location with a password, a missing
 * location or a store in use. It then turns the order tables' keys into auto-increment keys and
 * runs UpgradeSchema, reporting progress through the view. Every change is listed in `done`,
 * including after a failure.
 */
#include "dbmaint/VersionChange.h"

#include "core/ColumnRestructure.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Schema.h"
#include "core/SqlDialect.h"
#include "dbmaint/InUse.h"
#include "dbmaint/MaintenanceView.h"

#include <QDir>

// A server location counts as existing without connecting; a blank folder location never does.
bool LocationExists(const QString& location) {
    return IsServerLocation(location) || (!location.trimmed().isEmpty() && QDir(location).exists());
}

bool RunVersionChange(const QString& location, Dialogs& ui, MaintenanceView& view,
                      QStringList* done, bool ignoreStale) {
    // All refusals happen before the store is opened, so a refused run changes nothing.
    if (RefusePasswordInLocation(location, ui))
        return false;
    if (!LocationExists(location)) {
        ui.ErrorBox(QString::fromUtf8(kMissingDataFolder));
        return false;
    }
    if (RefuseWhileInUse(location, ui, ignoreStale))
        return false;
    QStringList changed;
    // Starts after the refusals, so the view is finished on every path that may have started it.
    struct Finish {
        MaintenanceView& v;
        ~Finish() { v.finish(); }
    } finish{view};
    Database db;
    try {
        OpenDataFolder(db, location);
        RequireStoreTables(db);
        // Each schema table is one step, plus one step for each of the two order tables. With 20
        // schema tables the maximum is 22.
        const int total = int(SchemaTables().size()) + 2;
        view.start(total);
        view.status(QStringLiteral("Táblák ellenőrzése, létrehozása"));
        int value = 0;
        // The order lines are numbered by the store: an old integer key
        // becomes the auto-increment key, keeping every line. A missing
        // order-line table is made whole by the schema step below.
        for (const char* name : {"rendelma", "rendeles"}) {
            const QString table = QString::fromLatin1(name);
            const QString key = QStringLiteral("rendelesazon");
            if (db.hasTable(table) && !IsAutoIncrementKey(db, table, key)) {
                ChangeColumnToAutoIncrement(db, table, key);
                changed << table + QLatin1Char('.') + key;
            }
            view.step(++value);
        }
        view.status(QStringLiteral("Táblák létrehozása, mezők ellenőrzése, létrehozása"));
        UpgradeProgress progress;
        // `value` is captured by copy (2 after the loop), so schema table n is shown as step 2 +
        // n.
        progress.tables = [&view, value](int n, int) { view.step(value + n); };
        progress.balances = [&view](int n, int max) { view.subStep(n, max); };
        changed << UpgradeSchema(db, progress);
    } catch (const DbError& e) {
        ui.ErrorBox(QStringLiteral("Hiba: %1\r\nA verzióváltás megállt; az ok elhárítása után "
                                   "futtassa újra.")
                        .arg(e.message()));
        // On an error, `done` still lists the changes finished before the failing step.
        if (done)
            *done = changed;
        return false;
    }
    // This message appears only in the run that adds the column.
    if (changed.contains(QStringLiteral("gyujto.ar")))
        ui.InfoBox(QStringLiteral("Célszerűen beállítani a gyűjtők beszerzési árait,\r\nmivel a "
                                  "program innentől súlyozva fogja számítani."));
    if (done)
        *done = changed;
    return true;
}
