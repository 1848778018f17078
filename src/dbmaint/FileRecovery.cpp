/*
 * Checks a file store's database and replaces a damaged one with a rebuilt copy, with
 * CheckDatabaseFile as the test used both before recovery and on its result. RecoverDatabaseFile
 * first pipes the sqlite3 program's .recover output into a second sqlite3 that writes a fresh file
 * beside the original. If that program is absent or its result fails the check, SalvageCopy builds
 * the fresh file over a normal connection instead. The fresh file takes the original's name only
 * after it passes the check, and the damaged file with its journal and log is renamed aside rather
 * than deleted.
 */
#include "dbmaint/FileRecovery.h"

#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/RowReader.h"
#include "core/SqlDialect.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <limits>
#include <vector>

QStringList CheckDatabaseFile(const QString& file) {
    // A file that fails the store's basic test is reported with that single problem, before any
    // connection is opened.
    if (const QString problem = StoreFileProblem(file); !problem.isEmpty())
        return {problem};
    QStringList findings;
    try {
        Database db;
        db.open(file);
        // The check statement comes from the SQL dialect; an empty one means the dialect has none,
        // and the file then counts as sound.
        const QString check = db.dialect().integrityCheck();
        if (check.isEmpty())
            return {};
        QSqlQuery q = db.exec(check);
        // Each result row is one finding, read from its first column.
        while (q.next())
            findings << q.value(0).toString();
    } catch (const DbError& e) {
        return {e.message()};
    }
    // A sound file answers with the single row "ok"; anything else is a list of findings, and a
    // check that returned no rows still yields one generic finding, so an empty result always
    // means sound.
    if (findings == QStringList{QStringLiteral("ok")})
        return {};
    return findings.isEmpty() ? QStringList{QStringLiteral("ismeretlen hiba")} : findings;
}

namespace {

// Copies what can still be read of every table into the fresh file, table by
// table and in key order; a part that cannot be read is skipped by seeking
// past it. The tables' indexes are then built anew from their definitions.
// Used when the sqlite3 program cannot recover (some builds lack ".recover").
bool SalvageCopy(const QString& file, const QString& fresh, QStringList& damaged, QString& error) {
    // Schema entries read from sqlite_master: tables first, then indexes and the other objects,
    // each group in creation order.
    struct Object {
        QString type;
        QString name;
        QString sql;
    };
    std::vector<Object> objects;
    try {
        Database src;
        src.open(file);
        {
            QSqlQuery q = src.exec(QStringLiteral(
                "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT "
                "LIKE 'sqlite_%' ORDER BY type = 'table' DESC, rowid;"));
            const RowReader field(q);
            while (q.next())
                objects.push_back(
                    {field["type"].toString(), field["name"].toString(), field["sql"].toString()});
        }
        {
            // Only the tables are created before copying; this connection is closed at the end of
            // the block, before the fresh file is attached to the source connection as uj.
            Database dst;
            dst.open(fresh);
            for (const Object& o : objects)
                if (o.type == QLatin1String("table"))
                    dst.exec(o.sql);
        }
        src.exec(QStringLiteral("ATTACH DATABASE ? AS uj;"), {fresh});
        for (const Object& o : objects) {
            if (o.type != QLatin1String("table"))
                continue;
            // The name goes straight into the SQL text, so it must pass the identifier check
            // first.
            RequireIdentifier(o.name);
            // %2 is the chunk size, filled in per call: 1000 on the fast path, 1 when stepping row
            // by row.
            const QString copy =
                QStringLiteral("INSERT INTO uj.%1 SELECT * FROM main.%1 WHERE rowid > ? ORDER BY "
                               "rowid LIMIT %2;")
                    .arg(o.name);
            const QString last = QStringLiteral("SELECT MAX(rowid) FROM uj.%1;").arg(o.name);
            const QString next =
                QStringLiteral("SELECT rowid FROM main.%1 WHERE rowid > ? ORDER BY rowid LIMIT 1;")
                    .arg(o.name);
            // The starting bound lies below every rowid, so the first chunk begins at the table's
            // lowest row.
            qint64 from = std::numeric_limits<qint64>::min();
            bool skipped = false;
            for (;;) {
                try {
                    if (src.exec(copy.arg(1000), {from}).numRowsAffected() == 0)
                        break;
                    // The next chunk starts after the highest rowid now in the copy.
                    from = src.value(last).toLongLong();
                    continue;
                } catch (const DbError&) {
                }
                // A chunk met an unreadable part: row by row up to it, then
                // past it.
                try {
                    // Copies single rows until the unreadable one throws; reaching the table's end
                    // without an error finishes the table.
                    while (src.exec(copy.arg(1), {from}).numRowsAffected() > 0)
                        from = src.value(last).toLongLong();
                    break;
                } catch (const DbError&) {
                    skipped = true;
                }
                bool found = false;
                // Probes ever further past the unreadable row for the next readable rowid,
                // doubling the distance: from 50 with row 51 unreadable, the probes after 51, 52
                // and 54 may fail until the one after 58 returns 60, and from becomes 59, so
                // copying resumes at row 60. The 2^62 bound keeps the doubling from overflowing.
                for (qint64 gap = 1; gap > 0 && gap < (qint64(1) << 62); gap *= 2) {
                    try {
                        const QVariant v = src.value(next, {from + gap});
                        // No row above the probe: the rest of the table is finished.
                        if (!v.isValid())
                            break;
                        from = v.toLongLong() - 1;
                        found = true;
                        break;
                    } catch (const DbError&) {
                    }
                }
                // Every probe failed, so the remainder of this table is given up.
                if (!found)
                    break;
            }
            if (skipped)
                damaged << o.name;
        }
        try {
            // Raises each AUTOINCREMENT counter of the fresh file to the damaged file's value
            // where that is higher, so new keys do not repeat ones already recorded in the damaged
            // file.
            src.exec(QStringLiteral(
                "UPDATE uj.sqlite_sequence SET seq = (SELECT MAX(s.seq) FROM main.sqlite_sequence "
                "s WHERE s.name = uj.sqlite_sequence.name) WHERE seq < (SELECT MAX(s.seq) FROM "
                "main.sqlite_sequence s WHERE s.name = uj.sqlite_sequence.name);"));
        } catch (const DbError&) {
            // The numbers then go on from the highest key recovered.
        }
        src.exec(QStringLiteral("DETACH DATABASE uj;"));
        // Indexes and the other non-table objects are created only after the rows are in, from the
        // damaged file's own definitions.
        Database dst;
        dst.open(fresh);
        for (const Object& o : objects)
            if (o.type != QLatin1String("table"))
                dst.exec(o.sql);
    } catch (const DbError& e) {
        error = e.message();
        return false;
    }
    return true;
}

} // namespace

FileRecovery RecoverDatabaseFile(const QString& file) {
    FileRecovery r;
    // The fresh file sits beside the damaged one under a fixed suffix; a leftover from an earlier
    // run is removed so neither path starts on old content.
    const QString fresh = file + QStringLiteral(".helyreallitas");
    QFile::remove(fresh);
    bool recovered = false;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!program.isEmpty()) {
        QProcess dump;
        QProcess load;
        // dump's standard output feeds load's standard input, so the recovered SQL text is
        // executed straight into the fresh file.
        dump.setStandardOutputProcess(&load);
        dump.start(program, {file, QStringLiteral(".recover")});
        load.start(program, {fresh});
        // Both processes are waited for without a timeout; this path counts only if both exit
        // normally with code 0 and the fresh file passes the check.
        const bool dumped = dump.waitForFinished(-1) && dump.exitStatus() == QProcess::NormalExit &&
                            dump.exitCode() == 0;
        load.waitForFinished(-1);
        recovered = dumped && load.exitStatus() == QProcess::NormalExit && load.exitCode() == 0 &&
                    CheckDatabaseFile(fresh).isEmpty();
    }
    if (!recovered) {
        // A partial file left by the failed sqlite3 path is removed so the salvage copy starts on
        // an empty file.
        QFile::remove(fresh);
        QString error;
        if (!SalvageCopy(file, fresh, r.unreadable, error)) {
            r.error =
                QStringLiteral("A sérült adatbázis helyreállítása nem sikerült:\r\n%1").arg(error);
            QFile::remove(fresh);
            return r;
        }
    }
    // Checked again whichever path produced the file.
    const QStringList freshFindings = CheckDatabaseFile(fresh);
    if (!freshFindings.isEmpty()) {
        r.error = QStringLiteral("A helyreállított adatbázis sem ép:\r\n%1")
                      .arg(freshFindings.join(QStringLiteral("\r\n")));
        QFile::remove(fresh);
        return r;
    }
    r.keptFile = file + QStringLiteral(".serult-") +
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The journal and the write-ahead log go with the damaged file: left
    // beside the fresh one, SQLite would apply them to it. The log's index
    // is made again from the log.
    const auto keepBeside = [&](const char* suffix) {
        const QString from = file + QLatin1String(suffix);
        return !QFile::exists(from) || QFile::rename(from, r.keptFile + QLatin1String(suffix));
    };
    // The renames run in order and stop at the first failure; if the original name is then left
    // empty, the damaged file is moved back so the store still has a file.
    if (!QFile::rename(file, r.keptFile) || !keepBeside("-journal") || !keepBeside("-wal") ||
        !QFile::rename(fresh, file)) {
        r.error =
            QStringLiteral("A helyreállított adatbázis nem tehető a sérült helyére: %1").arg(file);
        if (!QFile::exists(file))
            QFile::rename(r.keptFile, file);
        QFile::remove(fresh);
        return r;
    }
    // The log's shared-memory index belonged to the damaged file and is removed.
    QFile::remove(file + QStringLiteral("-shm"));
    try {
        Database db;
        db.open(file);
        // Each table's row count is collected for the report.
        for (const QString& t : db.tables()) {
            RequireIdentifier(t);
            r.counts << QStringLiteral("%1: %2").arg(
                t, db.value(QStringLiteral("SELECT COUNT(*) FROM %1;").arg(t)).toString());
        }
    } catch (const DbError&) {
        // The counts are only shown; the file itself was checked above.
    }
    r.ok = true;
    return r;
}
