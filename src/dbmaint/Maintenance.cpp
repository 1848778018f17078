/*
 * Runs the maintenance of a data folder. After the guards, a file store is checked and recovered
 * if damaged; then orders without a date are deleted, every table's indexes are rebuilt, and the
 * day summaries are computed again. Each step reports to a MaintenanceView whose progress counts
 * one step for the deletion, one per table and one for the summaries. An error in one step is
 * shown and counted, but the later steps still run, and the result is true only when none failed.
 */
#include "dbmaint/Maintenance.h"

#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/DaySummary.h"
#include "core/Dialogs.h"
#include "core/Schema.h"
#include "core/SqlDialect.h"
#include "core/UnitOfWork.h"
#include "dbmaint/FileRecovery.h"
#include "dbmaint/InUse.h"
#include "dbmaint/MaintenanceView.h"
#include "dbmaint/VersionChange.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Checks the file store and recovers a damaged file; false when the
// maintenance cannot go on.
bool CheckAndRecover(const QString& file, Dialogs& ui, MaintenanceView& view) {
    // Nothing here to check; the run goes on and opening the folder decides.
    if (!QFileInfo(file).isFile())
        return true;
    view.status(QStringLiteral("Adatbázis ellenőrzése"));
    // An empty file or one that is no database holds nothing to recover.
    if (const QString problem = StoreFileProblem(file); !problem.isEmpty()) {
        ui.ErrorBox(QStringLiteral("Az adatbázisfájl sérült vagy nem adatbázis:\r\n%1\r\n%2\r\n"
                                   "Nincs benne helyreállítható adat: állítsa vissza a legutóbbi "
                                   "biztonsági mentést az Archiv mappából (dbmaint --restore "
                                   "ARCHÍVUM ADATMAPPA, vagy a visszaállítás gomb).")
                        .arg(QDir::toNativeSeparators(file), problem));
        return false;
    }
    const QStringList findings = CheckDatabaseFile(file);
    // A sound file needs no recovery.
    if (findings.isEmpty())
        return true;
    view.status(QStringLiteral("Sérült adatbázis helyreállítása"));
    const FileRecovery r = RecoverDatabaseFile(file);
    if (!r.ok) {
        // At most the first five findings are shown, followed by the reason recovery failed.
        ui.ErrorBox(QStringLiteral("Az adatbázis sérült:\r\n%1\r\n%2")
                        .arg(findings.mid(0, 5).join(QStringLiteral("\r\n")), r.error));
        return false;
    }
    // On success the user sees the findings, where the damaged file was kept, each table's row
    // count and any tables with skipped parts.
    ui.InfoBox(QStringLiteral("Az adatbázis sérült volt:\r\n%1\r\n\r\nA kiolvasható adatok új "
                              "adatbázisfájlba kerültek; a sérült fájl megmaradt:\r\n%2\r\n\r\n"
                              "Helyreállított sorok (lost_and_found: a helyükre nem tehető "
                              "sorok):\r\n%3%4")
                   .arg(findings.mid(0, 5).join(QStringLiteral("\r\n")), r.keptFile,
                        r.counts.join(QStringLiteral("\r\n")),
                        r.unreadable.isEmpty()
                            ? QString()
                            : QStringLiteral("\r\n\r\nOlvashatatlan részek maradtak ki: %1")
                                  .arg(r.unreadable.join(QStringLiteral(", ")))));
    return true;
}

// Rebuilds one table's indexes in its own unit of work: the schema's
// secondary indexes that are missing are created, then every index of the
// table (its primary key too) is rebuilt.
void RebuildTable(Database& db, const QString& table) {
    // The name is formatted into SQL, so it is checked first.
    RequireIdentifier(table);
    UnitOfWork uow(db);
    if (!db.hasTable(table))
        throw DbError(QStringLiteral("A tábla nem található."));
    if (const TableDef* t = FindTable(table)) {
        const QStringList present = db.indexes(table);
        // Present index names are compared case-insensitively with the schema's naming.
        for (const QString& col : t->indexes)
            if (!present.contains(IndexName(t->name, col), Qt::CaseInsensitive))
                db.exec(CreateIndexSql(db.dialect(), *t, col));
    }
    for (const QString& sql : db.dialect().rebuildIndexes(table))
        db.exec(sql);
    uow.commit();
}

} // namespace

bool RunMaintenance(const QString& location, Dialogs& ui, MaintenanceView& view, bool ignoreStale) {
    if (RefusePasswordInLocation(location, ui))
        return false;
    if (!LocationExists(location)) {
        ui.ErrorBox(QString::fromUtf8(kMissingDataFolder));
        return false;
    }
    if (RefuseWhileInUse(location, ui, ignoreStale))
        return false;
    // From here on every return calls view.finish through this guard's destructor; the guards
    // above return before it exists.
    struct Finish {
        MaintenanceView& v;
        ~Finish() { v.finish(); }
    } finish{view};
    // Recovery applies only to the file store; a server store goes straight to opening.
    if (!IsServerLocation(location) && !CheckAndRecover(DatabaseFile(location), ui, view))
        return false;
    Database db;
    try {
        OpenDataFolder(db, location);
    } catch (const DbError& e) {
        ui.ErrorBox(QStringLiteral("Hiba: %1").arg(e.message()));
        return false;
    }
    int errors = 0;
    QStringList plan;
    for (const TableDef& t : SchemaTables())
        plan << t.name;
    QStringList history;
    try {
        const QStringList stored = db.tables();
        // Stored tables whose names start with r0 or r1 are added after the schema tables, all r0
        // tables before all r1 tables.
        for (const char* prefix : {"r0", "r1"})
            for (const QString& t : stored)
                if (t.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
                    history << t;
    } catch (const DbError& e) {
        ui.ErrorBox(QStringLiteral("Hiba: %1").arg(e.message()));
        return false;
    }
    // For example, 12 schema tables and 3 such tables give 2 + 15 = 17 steps.
    view.start(2 + int(plan.size() + history.size()));
    int value = 0;
    view.status(QStringLiteral("Dátum nélküli rendelések törlése"));
    // One table at a time; a failure in one does not stop the other.
    for (const char* table : {"rendeles", "rendelma"}) {
        try {
            db.exec(QStringLiteral("DELETE FROM %1 WHERE datum IS NULL;")
                        .arg(QString::fromLatin1(table)));
        } catch (const DbError& e) {
            ui.ErrorBox(QStringLiteral("Hiba: %1").arg(e.message()));
            ++errors;
        }
    }
    view.step(++value);
    // Each table is rebuilt in its own unit of work, so one failing table does not stop the rest.
    for (const QString& table : plan + history) {
        view.status(QStringLiteral("Index készítés: %1").arg(table));
        try {
            RebuildTable(db, table);
        } catch (const DbError& e) {
            ui.ErrorBox(QStringLiteral("Ismeretlen hiba: %1\r\n%2").arg(table, e.message()));
            ++errors;
        }
        view.step(++value);
    }
    // The day summaries are the history's sums: made again from the lines
    // that are left, whatever changed them.
    view.status(QStringLiteral("Napi összesítők újraszámolása"));
    try {
        // Skipped when the store has no day summary table.
        if (db.hasTable(QString::fromLatin1(kDaySummaryTable))) {
            UnitOfWork uow(db);
            RebuildDaySummaries(db);
            uow.commit();
        }
    } catch (const DbError& e) {
        ui.ErrorBox(QStringLiteral("Hiba: %1").arg(e.message()));
        ++errors;
    }
    view.step(++value);
    return errors == 0;
}
