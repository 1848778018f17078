/*
 * Keeps kitchen display stations and the kitchen lines that tills send to them in SQL tables, and
 * serves both the tills and the cooks' screens. A till first calls TakeKitchenRun, which opens a
 * run and copies the table's due order lines into it in state 'F'. It then calls FinishKitchenRun
 * with the same run id, which marks the delivered lines 'K' and drops the rest so they become due
 * again. Screens read open cards through StationCards, choosing lines by the printer ports of each
 * item. Cooks' bump, recall and void-acknowledge calls go through ChangeLines and RunOnce, so a
 * repeated client operation id returns the stored result instead of acting twice. Every change is
 * recorded with LogChange, per table, and the last sequence number it returns goes back to the
 * caller.
 */
#include "service/KitchenFlow.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/KitchenHistory.h"
#include "core/RowReader.h"
#include "core/UnitOfWork.h"
#include "core/Values.h"
#include "service/OperationDigest.h"
#include "service/ReadyLines.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <map>

namespace {

// Printers are numbered 1 to kPrinterCount and are matched against the item columns port1 to
// port4; ParsePrinters, RoutedTo, ReadRunLine and PaperlessPrinters all loop over this range.
constexpr int kPrinterCount = 4;
// Upper bound for a station's very-late threshold in SaveStation; the late threshold must be
// strictly below it.
constexpr int kMaxThreshold = 999;
constexpr int kStationNameWidth = 30;
// Stored messages in eszkozmuvelet are cut to this many characters in RunOnce; the caller's live
// result keeps the full text.
constexpr int kMessageWidth = 200;

// Writes a second-resolution stamp with no zone, which FromStamp reads back as ISO. Every field is
// fixed width and zero padded, most significant first, so comparing these strings in SQL (felvett
// < ?, ido < ?) follows time order.
QString Stamp(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// Empty or blank text gives an invalid QDateTime rather than a parse attempt, so absent stamps
// stay distinguishable from real ones.
QDateTime FromStamp(const QVariant& v) {
    const QString s = VarStr(v).trimmed();
    return s.isEmpty() ? QDateTime() : QDateTime::fromString(s, Qt::ISODate);
}

// The most lines one statement names: well within every engine's limit of
// bound values.
constexpr qsizetype kLinesPerStatement = 500;

// Builds n comma-separated placeholders for an IN list; Marks(3) gives "?,?,?". Callers append
// exactly n values in the same order.
QString Marks(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// Keeps only integers in 1..kPrinterCount, each once, then sorts them. For example, "3, 1,x,3,7"
// yields [1,3]: x does not parse, 7 is out of range and the second 3 is a duplicate.
QList<int> ParsePrinters(const QString& text) {
    QList<int> out;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok && n >= 1 && n <= kPrinterCount && !out.contains(n))
            out << n;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The inverse of ParsePrinters for storage: [1,3] becomes "1,3".
QString PrintersText(const QList<int>& printers) {
    QStringList parts;
    for (int n : printers)
        parts << QString::number(n);
    return parts.join(QLatin1Char(','));
}

// Maps one konyhaallomas row onto a KitchenStation. Paper is on unless the stored text is exactly
// "N", so any other value counts as having paper.
KitchenStation ReadStation(const RowReader& field) {
    KitchenStation s;
    s.id = VarInt(field["allomas"]);
    s.name = VarStr(field["allomas_nev"]).trimmed();
    s.printers = ParsePrinters(VarStr(field["nyomtatok"]));
    s.paper = VarStr(field["papir"]) != QLatin1String("N");
    s.lateMinutes = VarInt(field["keses"]);
    s.veryLateMinutes = VarInt(field["nagykeses"]);
    return s;
}

// Ends in a space so callers can append either a WHERE clause or an ORDER BY directly.
const QString kStationColumns =
    QStringLiteral("SELECT allomas, allomas_nev, nyomtatok, papir, keses, nagykeses "
                   "FROM konyhaallomas ");

// The condition that a kitchen line's item (cikkszam c) names one of the
// printers, with its parameters appended to params.
QString RoutedTo(const QList<int>& printers, QVariantList& params) {
    // The printer numbers become text because each is compared with the trimmed text of a port
    // column.
    QStringList ports;
    for (int n : printers)
        ports << QString::number(n);
    QStringList ors;
    // Each of the four port columns gets its own IN list repeating every printer, so params grows
    // by printers.size() times 4. Printers [1,3] produce eight values and "(TRIM(c.port1) IN (?,?)
    // OR ... OR TRIM(c.port4) IN (?,?))".
    for (int i = 1; i <= kPrinterCount; ++i) {
        ors << QStringLiteral("TRIM(c.port%1) IN (%2)").arg(i).arg(Marks(ports.size()));
        for (const QString& p : ports)
            params << p;
    }
    // The parentheses keep the ORs together when the caller joins this condition with AND.
    return QLatin1Char('(') + ors.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Anything other than "E" or "S" reads as Sent, including 'K' and 'F'; StationCards keeps 'F'
// lines out in its query instead.
KitchenCardLine::State StateOf(const QString& allapot) {
    if (allapot == QLatin1String("E"))
        return KitchenCardLine::Ready;
    if (allapot == QLatin1String("S"))
        return KitchenCardLine::Voided;
    return KitchenCardLine::Sent;
}

// Leaves out FROM so StationCards can add the card-head columns before kCardLines.
const QString kCardColumns =
    QStringLiteral("SELECT s.sor, s.kor, s.rendelesazon, s.asztal, s.db, s.megjegyzes, s.allapot, "
                   "s.kuldve, s.kesz, s.nyugtazva, c.cikkszam_nev");
const QString kCardLines =
    QStringLiteral(" FROM konyhasor s INNER JOIN cikkszam c ON (s.cikkazon = c.cikkazon) ");
// The full select used by RecentlyBumped, which needs no card head.
const QString kCardLineColumns = kCardColumns + kCardLines;

// Per table among tables, the first run with a line still on its way or
// made for an open order line (a move keeps both sides' table alike): a
// card of a later run is an addition. Read from the tables' open order
// lines, each looking up its kitchen line.
QHash<int, qint64> FirstOpenRuns(Database& db, const QList<int>& tables) {
    QHash<int, qint64> out;
    // Tables are queried in chunks of kLinesPerStatement; 1200 tables take three statements of
    // 500, 500 and 200.
    for (qsizetype from = 0; from < tables.size(); from += kLinesPerStatement) {
        const QList<int> part = tables.mid(from, kLinesPerStatement);
        QVariantList params;
        for (int t : part)
            params << t;
        // Only unpaid order lines count, and only kitchen lines still on the same table in state
        // 'K' or 'E'. MIN(s.kor) is the earliest such run per table.
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT r.asztal, MIN(s.kor) FROM rendelma r INNER JOIN konyhasor s ON "
                           "(s.rendelesazon = r.rendelesazon) WHERE r.asztal IN (%1) AND "
                           "r.fizetve = 'N' AND s.asztal = r.asztal AND s.allapot IN ('K', 'E') "
                           "GROUP BY r.asztal;")
                .arg(Marks(part.size())),
            params);
        // A table with no matching line is absent from the hash, and StationCards then falls back
        // to the card's own run.
        while (q.next())
            out.insert(q.value(0).toInt(), q.value(1).toLongLong());
    }
    return out;
}

// Reads one card line; the void counts as acknowledged only when nyugtazva is exactly "I".
KitchenCardLine ReadCardLine(const RowReader& field) {
    KitchenCardLine l;
    l.lineId = VarInt(field["sor"]);
    l.orderLineId = VarInt(field["rendelesazon"]);
    l.itemName = VarStr(field["cikkszam_nev"]).trimmed();
    l.qty = VarInt(field["db"]);
    l.remark = VarStr(field["megjegyzes"]).trimmed();
    l.state = StateOf(VarStr(field["allapot"]));
    l.sentAt = FromStamp(field["kuldve"]);
    l.readyAt = FromStamp(field["kesz"]);
    l.voidAcked = VarStr(field["nyugtazva"]) == QLatin1String("I");
    return l;
}

// Sets only the message; every other field keeps the KitchenResult default.
KitchenResult Refused(const QString& message) {
    KitchenResult r;
    r.message = message;
    return r;
}

// id carries the saved station's key in SaveStation and DeleteStation, and the number of sent
// lines in FinishKitchenRun.
KitchenResult Done(qint64 seq, int id = 0) {
    KitchenResult r;
    r.ok = true;
    r.seq = seq;
    r.id = id;
    return r;
}

// Runs a cooks' operation once per client operation id: a stored id answers
// with its first result; a new one runs the body and stores its result and
// the request's digest in the same unit of work. An id stored by another
// request (other lines, another operation, a waiter's) is refused as a
// conflict and nothing changes.
KitchenResult RunOnce(AppContext& app, const QString& clientOpId, const QString& digest,
                      const std::function<KitchenResult()>& body) {
    // Checked before any unit of work opens, so an id that is too long is refused without running
    // or storing anything.
    if (clientOpId.size() > kClientOpIdWidth)
        return Refused(QStringLiteral("A műveletazonosító túl hosszú (legfeljebb %1 karakter).")
                           .arg(kClientOpIdWidth));
    // The lookup, the body's writes and the stored result share this unit of work and take effect
    // together at commit.
    UnitOfWork uow(app.db);
    // With an empty id there is no lookup and nothing is stored, so the body runs on every call.
    if (!clientOpId.isEmpty()) {
        QSqlQuery q = app.db.exec(QStringLiteral("SELECT sikeres, uzenet, sorszam, eredmeny, "
                                                 "kivonat FROM eszkozmuvelet WHERE muvelet = ?;"),
                                  {clientOpId});
        const RowReader field(q);
        if (q.next()) {
            const QString stored = VarStr(field["kivonat"]).trimmed();
            // A waiter's operation keeps its result; a cook's never does.
            const bool waiters = !VarStr(field["eredmeny"]).trimmed().isEmpty();
            // An empty stored digest is accepted for any request; a differing non-empty one, or a
            // waiter's stored result, makes this a conflict.
            if (waiters || (!stored.isEmpty() && stored != digest)) {
                KitchenResult r = Refused(ReusedOperationIdMessage());
                r.conflict = true;
                return r;
            }
            // A replay returns only ok, message and seq from the stored row; id and conflict keep
            // their defaults.
            KitchenResult r;
            r.ok = VarStr(field["sikeres"]) == QLatin1String("I");
            r.message = VarStr(field["uzenet"]);
            r.seq = VarInt(field["sorszam"]);
            return r;
        }
    }
    // The body's result is stored whether or not it succeeded, so a refusal is replayed under the
    // same id as well.
    KitchenResult r = body();
    if (!clientOpId.isEmpty())
        app.db.run(QStringLiteral("INSERT INTO eszkozmuvelet (muvelet, sikeres, uzenet, sorszam, "
                                  "ido, kivonat) VALUES (?, ?, ?, ?, ?, ?);"),
                   {clientOpId, r.ok ? QStringLiteral("I") : QStringLiteral("N"),
                    r.message.left(kMessageWidth), r.seq, Stamp(app.clock.now()), digest});
    // Committed on both paths, so a refused body's result row is kept too.
    uow.commit();
    return r;
}

// Holds just the fields ChangeLines needs from a kitchen line: its key, its table and its state
// text.
struct StationLine {
    int sor = 0;
    int asztal = 0;
    QString allapot;
};

// The station's kitchen lines among ids, by key.
QHash<int, StationLine> StationLinesOf(Database& db, const KitchenStation& st,
                                       const QList<int>& ids) {
    QHash<int, StationLine> out;
    // An empty id list or a station without printers returns nothing, which makes ChangeLines
    // refuse every requested id.
    if (ids.isEmpty() || st.printers.isEmpty())
        return out;
    QVariantList params;
    for (int id : ids)
        params << id;
    // The id placeholders come first and RoutedTo appends the port values after them, matching the
    // order of the placeholders in the text.
    const QString sql =
        QStringLiteral("SELECT s.sor, s.asztal, s.allapot FROM konyhasor s INNER JOIN cikkszam c "
                       "ON (s.cikkazon = c.cikkazon) WHERE s.sor IN (%1) AND ")
            .arg(Marks(ids.size())) +
        RoutedTo(st.printers, params) + QLatin1Char(';');
    QSqlQuery q = db.exec(sql, params);
    const RowReader field(q);
    while (q.next()) {
        StationLine l;
        l.sor = VarInt(field["sor"]);
        l.asztal = VarInt(field["asztal"]);
        l.allapot = VarStr(field["allapot"]);
        out.insert(l.sor, l);
    }
    return out;
}

// A cooks' operation over lines: the lines in state from change by the
// update; one change per table is logged under kind.
KitchenResult ChangeLines(AppContext& app, int stationId, const QList<int>& lineIds,
                          const QString& clientOpId, const QString& from, const QString& kind,
                          const QString& update, const std::function<QVariantList()>& values) {
    // Sorting makes the digest independent of the order in which ids are given; the same ids in
    // another order replay the same operation. Duplicates stay in the digest.
    QList<int> sortedIds = lineIds;
    std::sort(sortedIds.begin(), sortedIds.end());
    QStringList request{QString::number(stationId)};
    for (int id : sortedIds)
        request << QString::number(id);
    // The body captures by reference and is run synchronously inside RunOnce, so the captured
    // arguments are still alive when it runs.
    return RunOnce(app, clientOpId, OperationDigest(kind, request), [&]() -> KitchenResult {
        const KitchenStation st = LoadStation(app.db, stationId);
        // LoadStation returns a default station with id 0 when the key is missing.
        if (st.id == 0)
            return Refused(QStringLiteral("Nincs ilyen konyhai kijelző."));
        if (lineIds.isEmpty())
            return Refused(QStringLiteral("Nincs kijelölt tétel."));
        const QHash<int, StationLine> lines = StationLinesOf(app.db, st, lineIds);
        // A single id that is not routed to this station refuses the whole operation before any
        // update runs.
        for (int id : lineIds)
            if (!lines.contains(id))
                return Refused(QStringLiteral("A tétel nem ennek a kijelzőnek szól."));
        QSet<int> tables;
        // Lines in any other state are skipped without error. Bumping a line that is already ready
        // changes nothing and logs no table, and the result then has seq 0 when no line changed.
        for (const StationLine& l : lines) {
            if (l.allapot != from)
                continue;
            // values() supplies the update's SET parameters first; sor and from then fill "WHERE
            // sor = ? AND allapot = ?" in that order.
            QVariantList params = values();
            params << l.sor << from;
            // The state condition in the WHERE clause checks the state again at write time, so a
            // line changed by another screen since the read is left as it is.
            app.db.run(update, params);
            tables.insert(l.asztal);
        }
        // Tables are logged in ascending order so the log order is deterministic; seq ends as the
        // sequence of the last table logged.
        QList<int> sorted(tables.begin(), tables.end());
        std::sort(sorted.begin(), sorted.end());
        qint64 seq = 0;
        for (int t : sorted)
            seq = LogChange(app.db, kind, t);
        return Done(seq);
    });
}

KitchenRunLine ReadRunLine(const RowReader& field) {
    KitchenRunLine l;
    l.lineId = VarInt(field["sor"]);
    l.rendelesazon = VarInt(field["rendelesazon"]);
    l.cikkazon = VarInt(field["cikkazon"]);
    l.itemName = VarStr(field["cikkszam_nev"]);
    l.qty = VarInt(field["db"]);
    l.remark = VarStr(field["megjegyzes"]);
    // Port values are trimmed, as in RoutedTo's comparison, so padded column text matches the
    // printer numbers.
    for (int i = 0; i < kPrinterCount; ++i)
        l.ports[i] = VarStr(field[QStringLiteral("port%1").arg(i + 1)]).trimmed();
    return l;
}

const QString kRunLineColumns =
    QStringLiteral("SELECT s.sor, s.rendelesazon, s.cikkazon, c.cikkszam_nev, s.db, s.megjegyzes, "
                   "c.port1, c.port2, c.port3, c.port4");
const QString kRunLineTables =
    QStringLiteral(" FROM konyhasor s INNER JOIN cikkszam c ON (s.cikkazon = c.cikkazon) ");

// withTextMark: each line's text-ticket mark as it is on its order line comes too.
std::vector<KitchenRunLine> RunLines(Database& db, qint64 runId, const QString& states,
                                     int asztal = 0, bool withTextMark = false) {
    QVariantList params = {runId};
    // The left join keeps lines whose order line is gone, for example after day close has set
    // rendelesazon to NULL; knyom is then null and reads as false.
    QString sql = withTextMark ? kRunLineColumns + QStringLiteral(", r.knyom") + kRunLineTables +
                                     QStringLiteral("LEFT OUTER JOIN rendelma r ON "
                                                    "(r.rendelesazon = s.rendelesazon) ")
                               : kRunLineColumns + kRunLineTables;
    // states is pasted into the SQL text, so callers pass ready-quoted literals such as "'F'" or
    // "'K', 'E'".
    sql += QStringLiteral("WHERE s.kor = ? AND s.allapot IN (%1) ").arg(states);
    if (asztal > 0) {
        sql += QStringLiteral("AND s.asztal = ? ");
        params << asztal;
    }
    // The text differs with withTextMark and asztal, so up to four cached forms of this statement
    // exist.
    CachedQuery q = db.execCached(sql + QStringLiteral("ORDER BY s.sor;"), params);
    const RowReader field(q.query());
    std::vector<KitchenRunLine> out;
    while (q.next()) {
        out.push_back(ReadRunLine(field));
        if (withTextMark)
            out.back().knyom = VarStr(field["knyom"]) == QLatin1String("I");
    }
    return out;
}

} // namespace

// ---- Stations ---------------------------------------------------------------

std::vector<KitchenStation> LoadStations(Database& db) {
    // Read at every kitchen send: prepared once per connection.
    CachedQuery q =
        db.execCached(kStationColumns + QStringLiteral("ORDER BY allomas_nev, allomas;"));
    // Every row becomes a KitchenStation in name order, with the key breaking ties between equal
    // names.
    const RowReader field(q.query());
    std::vector<KitchenStation> out;
    while (q.next())
        out.push_back(ReadStation(field));
    return out;
}

// A missing station returns a default KitchenStation, which callers recognise by id 0.
KitchenStation LoadStation(Database& db, int stationId) {
    QSqlQuery q = db.exec(kStationColumns + QStringLiteral("WHERE allomas = ?;"), {stationId});
    const RowReader field(q);
    return q.next() ? ReadStation(field) : KitchenStation{};
}

// Checks run in this order: the name, then the printers, then the thresholds, and only then the
// database. Each failure returns before anything is written.
KitchenResult SaveStation(AppContext& app, const KitchenStation& station) {
    const QString name = station.name.trimmed();
    if (name.isEmpty())
        return Refused(QStringLiteral("Adja meg a kijelző nevét."));
    if (name.size() > kStationNameWidth)
        return Refused(
            QStringLiteral("A kijelző neve legfeljebb %1 karakter lehet.").arg(kStationNameWidth));
    // Unlike ParsePrinters, a printer number out of range refuses the save instead of being
    // dropped; duplicate numbers are dropped.
    QList<int> printers;
    for (int n : station.printers) {
        if (n < 1 || n > kPrinterCount)
            return Refused(QStringLiteral("A nyomtató száma 1 és 4 között lehet."));
        if (!printers.contains(n))
            printers << n;
    }
    if (printers.isEmpty())
        return Refused(QStringLiteral("Válasszon legalább egy nyomtatót a kijelzőhöz."));
    std::sort(printers.begin(), printers.end());
    // Thresholds must satisfy 1 ≤ late < very late ≤ kMaxThreshold. Late 10 with very late 10 is
    // refused, while 10 with 11 is accepted.
    if (station.lateMinutes < 1 || station.veryLateMinutes <= station.lateMinutes ||
        station.veryLateMinutes > kMaxThreshold)
        return Refused(QStringLiteral("A késés határai: 1 ≤ késő < nagyon késő ≤ %1 perc.")
                           .arg(kMaxThreshold));
    // The name check runs inside the unit of work and ignores case through UPPER. It excludes the
    // station's own key, so resaving a station under its own name passes.
    UnitOfWork uow(app.db);
    if (app.db
            .value(QStringLiteral("SELECT COUNT(*) FROM konyhaallomas WHERE "
                                  "UPPER(allomas_nev) = UPPER(?) AND allomas <> ?;"),
                   {name, station.id})
            .toInt() > 0)
        return Refused(QStringLiteral("Már van „%1” nevű kijelző.").arg(name));
    const QVariantList values = {name, PrintersText(printers),
                                 station.paper ? QStringLiteral("I") : QStringLiteral("N"),
                                 station.lateMinutes, station.veryLateMinutes};
    // A positive id updates an existing station; zero or less inserts a new one.
    int id = station.id;
    if (id > 0) {
        QVariantList params = values;
        params << id;
        // No row updated means the station no longer exists, and the save is refused.
        if (app.db.run(QStringLiteral("UPDATE konyhaallomas SET allomas_nev = ?, nyomtatok = ?, "
                                      "papir = ?, keses = ?, nagykeses = ? WHERE allomas = ?;"),
                       params) == 0)
            return Refused(QStringLiteral("A kijelzőt közben törölték."));
    } else {
        app.db.run(QStringLiteral("INSERT INTO konyhaallomas (allomas_nev, nyomtatok, papir, "
                                  "keses, nagykeses) VALUES (?, ?, ?, ?, ?);"),
                   values);
        // The new key is read as MAX(allomas) within the same unit of work as the insert.
        id = app.db.value(QStringLiteral("SELECT MAX(allomas) FROM konyhaallomas;")).toInt();
    }
    // Station changes are logged with table 0 under the kind "allomas".
    const qint64 seq = LogChange(app.db, QStringLiteral("allomas"), 0);
    uow.commit();
    return Done(seq, id);
}

KitchenResult DeleteStation(AppContext& app, int stationId) {
    UnitOfWork uow(app.db);
    // A delete that removes no row is refused and logs nothing.
    if (app.db.run(QStringLiteral("DELETE FROM konyhaallomas WHERE allomas = ?;"), {stationId}) ==
        0)
        return Refused(QStringLiteral("Nincs ilyen konyhai kijelző."));
    const qint64 seq = LogChange(app.db, QStringLiteral("allomas"), 0);
    uow.commit();
    return Done(seq, stationId);
}

// ---- What the screens show ------------------------------------------------

std::vector<KitchenCard> StationCards(Database& db, int stationId) {
    // A missing station, or one without printers, shows no cards.
    const KitchenStation st = LoadStation(db, stationId);
    if (st.id == 0 || st.printers.isEmpty())
        return {};
    QVariantList params;
    // The routed condition's values are the only parameters this query binds.
    const QString routed = RoutedTo(st.printers, params);
    // The lines of every run that still has a line to make or a void to see,
    // read by run (a sent run has no line in 'F'): the state's index would
    // lead through every line made today. Each line brings its card's head:
    // the run's send and waiter, the table's name.
    QSqlQuery q = db.exec(
        kCardColumns +
            QStringLiteral(", k.kor AS fej, k.kuldve AS fej_kuldve, a.asztal_nev, p.pincer_nev") +
            kCardLines +
            QStringLiteral("LEFT JOIN konyhakor k ON (k.kor = s.kor) LEFT JOIN asztal a ON "
                           "(a.asztal = s.asztal) LEFT JOIN pincer p ON (p.pincer = k.pincer) "
                           "WHERE s.allapot <> 'F' AND s.kor IN (SELECT kor FROM konyhasor WHERE "
                           "allapot = 'K' OR (allapot = 'S' AND nyugtazva = 'N')) AND ") +
            routed + QStringLiteral(" ORDER BY s.kor, s.asztal, s.sor;"),
        params);
    const RowReader field(q);
    // Keying by run and then table orders the cards the same way. A single run can yield several
    // cards when some of its lines were moved to another table.
    std::map<std::pair<qint64, int>, KitchenCard> cards;
    while (q.next()) {
        const qint64 run = field["kor"].toLongLong();
        const int table = VarInt(field["asztal"]);
        KitchenCard& card = cards[{run, table}];
        // The head is read from the first line of each card only. If the run row is missing, fej
        // is null, and the head stays empty because later lines find the card already filled.
        if (card.lines.empty() && !IsNullValue(field["fej"])) {
            card.sentAt = FromStamp(field["fej_kuldve"]);
            card.tableName = VarStr(field["asztal_nev"]).trimmed();
            card.waiterName = VarStr(field["pincer_nev"]).trimmed();
        }
        card.runId = run;
        card.tableId = table;
        card.lines.push_back(ReadCardLine(field));
    }
    std::vector<KitchenCard> out;
    QList<int> tables;
    // A card is kept only if one of its lines is still Sent or is an unacknowledged void. Its run
    // may have passed the subquery only because of another station's lines or another table's.
    for (auto& [key, card] : cards) {
        const bool open = std::any_of(card.lines.begin(), card.lines.end(), [](const auto& l) {
            return l.state == KitchenCardLine::Sent ||
                   (l.state == KitchenCardLine::Voided && !l.voidAcked);
        });
        if (!open)
            continue;
        if (!tables.contains(card.tableId))
            tables << card.tableId;
        out.push_back(std::move(card));
    }
    // A later send while the table's earlier lines are still open.
    const QHash<int, qint64> firstRuns = FirstOpenRuns(db, tables);
    // A card is an addition when its table's first open run is earlier than its own. A table
    // missing from firstRuns defaults to the card's own run, which gives false.
    for (KitchenCard& card : out)
        card.addition = firstRuns.value(card.tableId, card.runId) < card.runId;
    // The stable sort keeps the run and table order among cards with the same send time.
    std::stable_sort(out.begin(), out.end(), [](const KitchenCard& a, const KitchenCard& b) {
        return a.sentAt < b.sentAt;
    });
    return out;
}

// A missing station, one without printers, or a limit of zero or less returns nothing.
std::vector<KitchenCardLine> RecentlyBumped(Database& db, int stationId, int limit) {
    const KitchenStation st = LoadStation(db, stationId);
    if (st.id == 0 || st.printers.isEmpty() || limit <= 0)
        return {};
    QVariantList params;
    const QString routed = RoutedTo(st.printers, params);
    // The limit is bound after the routed values because its placeholder comes last in the text.
    params << limit;
    QSqlQuery q = db.exec(kCardLineColumns + QStringLiteral("WHERE s.allapot = 'E' AND ") + routed +
                              QStringLiteral(" ORDER BY s.kesz DESC, s.sor DESC LIMIT ?;"),
                          params);
    const RowReader field(q);
    std::vector<KitchenCardLine> out;
    while (q.next())
        out.push_back(ReadCardLine(field));
    return out;
}

// ---- Cooks' operations ------------------------------------------------------

KitchenResult BumpLines(AppContext& app, int stationId, const QList<int>& lineIds,
                        const QString& clientOpId) {
    // One stamp is taken for the whole operation, so every bumped line gets the same ready time.
    const QString now = Stamp(app.clock.now());
    // Moves lines from 'K' to 'E', stamps kesz and records the bumping station in allomas.
    return ChangeLines(app, stationId, lineIds, clientOpId, QStringLiteral("K"),
                       QStringLiteral("kesz"),
                       QStringLiteral("UPDATE konyhasor SET allapot = 'E', kesz = ?, allomas = ? "
                                      "WHERE sor = ? AND allapot = ?;"),
                       [&] {
                           return QVariantList{now, stationId};
                       });
}

KitchenResult RecallLines(AppContext& app, int stationId, const QList<int>& lineIds,
                          const QString& clientOpId) {
    // Moves ready lines back to 'K' and clears both the ready stamp and the station.
    return ChangeLines(app, stationId, lineIds, clientOpId, QStringLiteral("E"),
                       QStringLiteral("visszahiv"),
                       QStringLiteral("UPDATE konyhasor SET allapot = 'K', kesz = NULL, allomas = "
                                      "NULL WHERE sor = ? AND allapot = ?;"),
                       [] { return QVariantList{}; });
}

KitchenResult AckVoids(AppContext& app, int stationId, const QList<int>& lineIds,
                       const QString& clientOpId) {
    // Marks voided lines acknowledged. A line already acknowledged is left alone by the extra
    // nyugtazva condition, but its table is still logged, because ChangeLines does not check the
    // row count.
    return ChangeLines(
        app, stationId, lineIds, clientOpId, QStringLiteral("S"), QStringLiteral("nyugta"),
        QStringLiteral("UPDATE konyhasor SET nyugtazva = 'I' WHERE sor = ? AND allapot = ? AND "
                       "nyugtazva = 'N';"),
        [] { return QVariantList{}; });
}

// ---- The till side --------------------------------------------------------

QList<int> ReadyOrderLines(Database& db, int asztal) {
    // Returns the order-line ids for this till table, matched through the order line's table,
    // whose kitchen lines are in 'E'.
    QSqlQuery q = db.exec(QStringLiteral("SELECT s.rendelesazon FROM konyhasor s INNER JOIN "
                                         "rendelma r ON (r.rendelesazon = s.rendelesazon) WHERE "
                                         "r.asztal = ? AND s.allapot = 'E' ORDER BY 1;"),
                          {asztal});
    QList<int> out;
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

QList<int> TablesWithReadyLines(Database& db) {
    // The FROM clause comes from ReadyOpenLinesFrom; DISTINCT lists each table once.
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT r.asztal") + ReadyOpenLinesFrom() +
                          QStringLiteral(" ORDER BY 1;"));
    QList<int> out;
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

KitchenRun TakeKitchenRun(AppContext& app, int asztal) {
    KitchenRun run;
    run.tableId = asztal;
    run.takenAt = app.clock.now();
    UnitOfWork uow(app.db);
    // The table's lines no run has handled and none holds now.
    const QString due = QStringLiteral(
        "FROM rendelma r WHERE r.nyomtatva = 'N' AND r.torolve = 'N' AND r.fizetve = 'N' AND "
        "r.asztal = ? AND NOT EXISTS (SELECT 1 FROM konyhasor h WHERE h.rendelesazon = "
        "r.rendelesazon AND h.allapot = 'F')");
    {
        // The run is made only when a line waits; the table's name for the
        // tickets comes back with its key.
        CachedQuery q = app.db.execCached(
            QStringLiteral("INSERT INTO konyhakor (asztal, pincer, felvett, allapot) SELECT "
                           "CAST(? AS INTEGER), w.pincer, ?, 'F' FROM (SELECT MIN(r.pincer) AS "
                           "pincer, COUNT(*) AS n ") +
                due +
                QStringLiteral(") w WHERE w.n > 0 RETURNING kor, (SELECT a.asztal_nev FROM "
                               "asztal a WHERE a.asztal = konyhakor.asztal) AS asztal_nev;"),
            {asztal, Stamp(run.takenAt), asztal});
        // With nothing due, the run keeps runId 0 and no lines, and no commit is made.
        if (!q.next())
            return run;
        run.runId = q.value(0).toLongLong();
        run.tableName = VarStr(q.value(1));
    }
    // Copies each due order line into the run in 'F' with an unacknowledged void mark, in
    // order-line order. The table placeholder appears in due.
    app.db.run(
        QStringLiteral("INSERT INTO konyhasor (kor, rendelesazon, asztal, cikkazon, db, "
                       "megjegyzes, allapot, nyugtazva) SELECT CAST(? AS INTEGER), r.rendelesazon, "
                       "r.asztal, r.cikkazon, r.db, r.megjegyzes, 'F', 'N' ") +
            due + QStringLiteral(" ORDER BY r.rendelesazon;"),
        {run.runId, asztal});
    // The text-ticket mark is fetched so the till knows each line's knyom as its order line holds
    // it.
    run.lines = RunLines(app.db, run.runId, QStringLiteral("'F'"), 0, true);
    uow.commit();
    return run;
}

KitchenResult FinishKitchenRun(AppContext& app, qint64 runId, const QList<int>& delivered) {
    const QString now = Stamp(app.clock.now());
    UnitOfWork uow(app.db);
    // The run is marked sent first, which also tells whether another till
    // ended it meanwhile, and how many of its lines wait.
    int table = 0;
    int waiting = 0;
    {
        CachedQuery q = app.db.execCached(
            QStringLiteral("UPDATE konyhakor SET allapot = 'K', kuldve = ? WHERE kor = ? AND "
                           "allapot = 'F' RETURNING asztal, (SELECT COUNT(*) FROM konyhasor s "
                           "WHERE s.kor = konyhakor.kor AND s.allapot = 'F') AS varakozo;"),
            {now, runId});
        if (q.next()) {
            table = q.value(0).toInt();
            waiting = q.value(1).toInt();
        }
    }
    // Table 0 means no row was updated: the run is missing or has already left state 'F', and the
    // call is refused with nothing written.
    if (table == 0)
        return Refused(QStringLiteral("Ezt a konyhai blokkot közben már elküldték."));
    QSet<int> tables = {table};
    int sent = 0;
    // The delivered lines are marked together, two statements for an order of
    // any size (each a round trip on the server); every line changed comes
    // back with its order line and table.
    for (qsizetype from = 0; from < delivered.size(); from += kLinesPerStatement) {
        const QList<int> part = delivered.mid(from, kLinesPerStatement);
        QVariantList params{now, runId};
        for (int line : part)
            params << line;
        QVariantList orderLines;
        {
            CachedQuery q = app.db.execCached(
                QStringLiteral("UPDATE konyhasor SET allapot = 'K', kuldve = ? WHERE kor = ? AND "
                               "allapot = 'F' AND sor IN (%1) RETURNING rendelesazon, asztal;")
                    .arg(Marks(part.size())),
                params);
            while (q.next()) {
                orderLines << q.value(0);
                tables.insert(q.value(1).toInt());
            }
        }
        // A chunk that changed no line skips the order-line update, which avoids an empty IN list.
        if (orderLines.isEmpty())
            continue;
        sent += int(orderLines.size());
        // Marking the order lines as printed takes them out of the due set for later runs.
        app.db.run(QStringLiteral("UPDATE rendelma SET nyomtatva = 'I', knyom = 'I' WHERE "
                                  "rendelesazon IN (%1);")
                       .arg(Marks(orderLines.size())),
                   orderLines);
    }
    // The lines not delivered leave the run and wait for the next one.
    if (sent < waiting)
        app.db.run(QStringLiteral("DELETE FROM konyhasor WHERE kor = ? AND allapot = 'F';"),
                   {runId});
    // When no line was delivered, the run row itself is removed, even though it was marked sent
    // above. Its table is still logged below.
    if (sent == 0)
        app.db.run(QStringLiteral("DELETE FROM konyhakor WHERE kor = ?;"), {runId});
    QList<int> sorted(tables.begin(), tables.end());
    std::sort(sorted.begin(), sorted.end());
    qint64 seq = 0;
    for (int t : sorted)
        seq = LogChange(app.db, QStringLiteral("kuldes"), t);
    uow.commit();
    return Done(seq, sent);
}

// A printer counts as paperless only if at least one station uses it and none of those stations
// has paper. A printer used by one station with paper and one without is not listed; a printer no
// station uses is not listed either.
QList<int> PaperlessPrinters(Database& db) {
    QHash<int, bool> anyPaper;
    for (const KitchenStation& s : LoadStations(db))
        for (int n : s.printers)
            anyPaper[n] = anyPaper.value(n, false) || s.paper;
    QList<int> out;
    for (int n = 1; n <= kPrinterCount; ++n)
        if (anyPaper.contains(n) && !anyPaper.value(n))
            out << n;
    return out;
}

std::vector<KitchenRun> UnfinishedKitchenRuns(Database& db) {
    // An invalid time and table 0 apply no filter, so this returns every run still in 'F'.
    return UnfinishedKitchenRuns(db, QDateTime(), 0);
}

std::vector<KitchenRun> UnfinishedKitchenRuns(Database& db, const QDateTime& takenBefore,
                                              int asztal) {
    std::vector<KitchenRun> out;
    {
        QString sql = QStringLiteral("SELECT kor, asztal, felvett FROM konyhakor WHERE allapot = "
                                     "'F'");
        QVariantList params;
        if (takenBefore.isValid()) {
            // The comparison is between stamp strings, which follow time order as described at
            // Stamp.
            sql += QStringLiteral(" AND felvett < ?");
            params << Stamp(takenBefore);
        }
        if (asztal > 0) {
            sql += QStringLiteral(" AND asztal = ?");
            params << asztal;
        }
        QSqlQuery q = db.exec(sql + QStringLiteral(" ORDER BY kor;"), params);
        const RowReader field(q);
        while (q.next()) {
            KitchenRun r;
            r.runId = field["kor"].toLongLong();
            r.tableId = VarInt(field["asztal"]);
            r.takenAt = FromStamp(field["felvett"]);
            out.push_back(r);
        }
    }
    // Lines are read only after the run query has been fully read, with one query per run.
    for (KitchenRun& r : out)
        r.lines = RunLines(db, r.runId, QStringLiteral("'F'"));
    return out;
}

KitchenRun LastKitchenRun(Database& db, int asztal) {
    KitchenRun run;
    run.tableId = asztal;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT MAX(s.kor) AS kor FROM konyhasor s WHERE s.asztal = ? AND "
                               "s.allapot IN ('K', 'E');"),
                {asztal});
    const RowReader field(q);
    // MAX over no rows still returns one row holding NULL, so the null check is what detects a
    // table with no sent lines.
    if (!q.next() || IsNullValue(field["kor"]))
        return run;
    run.runId = field["kor"].toLongLong();
    // takenAt stays invalid if the run row no longer exists.
    run.takenAt = FromStamp(
        db.value(QStringLiteral("SELECT felvett FROM konyhakor WHERE kor = ?;"), {run.runId}));
    // Lines are limited to this table, because the run may also hold lines that were moved to
    // other tables.
    run.lines = RunLines(db, run.runId, QStringLiteral("'K', 'E'"), asztal);
    return run;
}

bool VoidKitchenLine(AppContext& app, int rendelesazon) {
    QSqlQuery q = app.db.exec(QStringLiteral("SELECT sor, asztal, allapot FROM konyhasor WHERE "
                                             "rendelesazon = ? AND allapot IN ('F', 'K', 'E');"),
                              {rendelesazon});
    const RowReader field(q);
    bool voided = false;
    std::vector<std::pair<int, int>> sent;
    while (q.next()) {
        // Lines still in 'F' have not reached any screen yet, so they are deleted outright rather
        // than voided.
        if (VarStr(field["allapot"]) == QLatin1String("F"))
            app.db.run(QStringLiteral("DELETE FROM konyhasor WHERE sor = ?;"),
                       {VarInt(field["sor"])});
        else
            sent.push_back({VarInt(field["sor"]), VarInt(field["asztal"])});
    }
    // Sent and ready lines become unacknowledged voids, with one log entry per line, so a table
    // can be logged several times. The function returns true only if at least one line was voided
    // this way.
    for (const auto& [sor, table] : sent) {
        app.db.run(
            QStringLiteral("UPDATE konyhasor SET allapot = 'S', nyugtazva = 'N' WHERE sor = ?;"),
            {sor});
        LogChange(app.db, QStringLiteral("storno"), table);
        voided = true;
    }
    return voided;
}

void KitchenLinesMoved(Database& db, const QList<int>& rendelesazon, int to) {
    if (rendelesazon.isEmpty())
        return;
    QVariantList params = {to};
    for (int k : rendelesazon)
        params << k;
    db.run(QStringLiteral("UPDATE konyhasor SET asztal = ? WHERE rendelesazon IN (%1);")
               .arg(Marks(rendelesazon.size())),
           params);
}

// Copies every kitchen line of the original order line under the copy's id and the target table,
// with copyQty. Splitting a line of 5 with 2 going to another table gives a copy with 2 and leaves
// the original with 3.
void KitchenLineSplit(Database& db, int original, int copy, int copyQty, int restQty, int to) {
    if (db.run(QStringLiteral("INSERT INTO konyhasor (kor, rendelesazon, asztal, cikkazon, db, "
                              "megjegyzes, allapot, kuldve, kesz, nyugtazva, allomas) SELECT kor, "
                              "CAST(? AS INTEGER), CAST(? AS INTEGER), cikkazon, CAST(? AS "
                              "INTEGER), megjegyzes, allapot, kuldve, kesz, nyugtazva, allomas "
                              "FROM konyhasor WHERE rendelesazon = ?;"),
               {copy, to, copyQty, original}) == 0)
        return;
    db.run(QStringLiteral("UPDATE konyhasor SET db = ? WHERE rendelesazon = ?;"),
           {restQty, original});
}

void KitchenDayClosed(Database& db, const QDateTime& now) {
    // Detaches all kitchen lines from order lines before the finished ones are moved away.
    db.run(QStringLiteral("UPDATE konyhasor SET rendelesazon = NULL WHERE rendelesazon IS NOT "
                          "NULL;"));
    // The finished lines go to the history; a card still on a screen stays.
    MoveFinishedKitchenLines(db);
    // The close is logged with table 0 under the kind "napzaras"; its sequence sets the cut-off
    // for trimming the change log.
    const qint64 seq = LogChange(db, QStringLiteral("napzaras"), 0);
    // Keeps only the change entries whose sequence is within kChangeLogKept of the close.
    db.run(QStringLiteral("DELETE FROM valtozas WHERE sorszam <= ?;"), {seq - kChangeLogKept});
    // Operation ids older than two days are dropped; a later request with such an id runs again
    // rather than replaying.
    db.run(QStringLiteral("DELETE FROM eszkozmuvelet WHERE ido < ?;"), {Stamp(now.addDays(-2))});
}
