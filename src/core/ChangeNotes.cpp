/*
 * Reads and writes the change log table valtozas. LogChange appends a row inside an open unit of
 * work and returns its sequence, and LastChangeSeq and ChangesSince let a reader catch up from the
 * last sequence it saw. WatchedTableWritten tells the gateway which watched table a statement
 * writes, and NoteUnnotedWrites turns such a write into a note for any table when the unit itself
 * named none.
 */
#include "core/ChangeNotes.h"

#include "core/Database.h"
#include "core/RowReader.h"
#include "core/SqlDialect.h"
#include "core/Values.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

qint64 LastChangeSeq(Database& db) {
    // Every refresh of the till's panel asks: prepared once.
    CachedQuery q = db.execCached(QStringLiteral("SELECT MAX(sorszam) FROM valtozas;"));
    // On an empty log MAX gives one row holding NULL, which toLongLong reads as 0.
    return q.next() ? q.value(0).toLongLong() : 0;
}

std::vector<ChangeEntry> ChangesSince(Database& db, qint64 seq, int limit) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT sorszam, tipus, asztal FROM valtozas WHERE "
                                         "sorszam > ? ORDER BY sorszam LIMIT ?;"),
                          {seq, std::max(limit, 1)});
    const RowReader field(q);
    std::vector<ChangeEntry> out;
    while (q.next())
        out.push_back({field["sorszam"].toLongLong(), VarStr(field["tipus"]).trimmed(),
                       VarInt(field["asztal"])});
    return out;
}

qint64 LogChange(Database& db, const QString& kind, int tableId) {
    // Units of work hold the store's write lock until they end, so the
    // sequence numbers become visible in the order they were taken.
    if (db.unitDepth() == 0)
        throw DbError(QStringLiteral("A változásnapló csak egy munkaegységen belül írható."));
    QString returning = QStringLiteral("sorszam");
    // When the dialect names an expression for the channel, the RETURNING list gets it as well; an
    // empty one leaves only sorszam.
    if (const QString signal = db.dialect().notifyColumn(QString::fromLatin1(kChangeChannel));
        !signal.isEmpty())
        returning += QStringLiteral(", ") + signal;
    const qint64 seq =
        db.value(QStringLiteral("INSERT INTO valtozas (tipus, asztal) VALUES (?, ?) RETURNING ") +
                     returning + QLatin1Char(';'),
                 {kind, tableId})
            .toLongLong();
    // The gateway is told this unit noted a change, so the commit adds no note for any table in
    // its place.
    db.noteOwnChange(seq);
    return seq;
}

bool ConcernsEveryTable(const ChangeEntry& change) {
    // Only table 0 counts, and not for the station, device and printer kinds, whose 0 means no
    // table at all.
    return change.tableId == 0 && change.kind != QLatin1String("allomas") &&
           change.kind != QLatin1String("eszkoz") && change.kind != QLatin1String("nyomtato");
}

const QStringList& WatchedTables() {
    static const QStringList tables = {QStringLiteral("asztal"), QStringLiteral("rendelma"),
                                       QStringLiteral("konyhakor"), QStringLiteral("konyhasor")};
    return tables;
}

QString WatchedTableWritten(const QString& sql) {
    // Most statements are reads: only the first letter is looked at for them.
    qsizetype i = 0;
    // Leading blanks are skipped; an empty or all-blank statement writes nothing.
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    if (i == sql.size())
        return {};
    const QChar first = sql.at(i).toUpper();
    if (first != QLatin1Char('I') && first != QLatin1Char('U') && first != QLatin1Char('D'))
        return {};
    static const QRegularExpression write(
        QStringLiteral("^\\s*(?:INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = write.match(sql);
    if (!m.hasMatch())
        return {};
    // The name is lowercased before the lookup, so "UPDATE Asztal" gives asztal; a quoted or
    // schema-qualified name captures no watched table.
    const QString table = m.captured(1).toLower();
    return WatchedTables().contains(table) ? table : QString();
}

void NoteUnnotedWrites(Database& db) {
    const QString table = db.unnotedWatchedWrite();
    if (table.isEmpty() || !db.hasTable(QStringLiteral("valtozas")))
        return;
    // konyhakor and konyhasor give kuldes, asztal gives asztal and rendelma gives rendeles; the
    // note is always for any table (0).
    QString kind = QStringLiteral("kuldes");
    if (table == QLatin1String("asztal"))
        kind = QStringLiteral("asztal");
    else if (table == QLatin1String("rendelma"))
        kind = QStringLiteral("rendeles");
    LogChange(db, kind, 0);
}
