#include "service/TableActions.h"

#include "core/AppContext.h"
#include "core/BoundKeys.h"
#include "core/CashChange.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/InputLimits.h"
#include "core/RowReader.h"
#include "core/Secrets.h"
#include "core/UnitOfWork.h"
#include "core/Values.h"
#include "print/GuestBill.h"
#include "service/Board.h"
#include "service/DayCycle.h"
#include "service/KitchenFlow.h"
#include "service/KitchenRuns.h"
#include "service/OperationDigest.h"
#include "service/OrderEntry.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

namespace {

const QString kNothingToPrint = QStringLiteral("Nincs nyomtatható tétel.");
constexpr int kStoredMessageWidth = 200;

TableActionResult Refused(ActionRefusal why, const QString& message) {
    TableActionResult r;
    r.refusal = why;
    r.message = message;
    return r;
}

TableActionResult NoOpenDay() {
    return Refused(ActionRefusal::Conflict,
                   QStringLiteral("Nincs nyitott nap és műszak: előbb nyisson napot a kasszán."));
}

// The day and shift of app.state, not closed in the store meanwhile (by
// another till).
bool DayStillOpen(AppContext& app) {
    return app.state.DayActionsEnabled() &&
           !IsShiftClosed(app.db, app.state.CurrentShift, app.state.BusinessDate);
}

bool TableExists(Database& db, int asztal) {
    return db.value(QStringLiteral("SELECT COUNT(*) FROM asztal WHERE asztal = ? AND "
                                   "(torolve IS NULL OR torolve <> 'I');"),
                    {asztal})
               .toInt() > 0;
}

// ---- Operation ids ------------------------------------------------------------

QString CheckOpId(const QString& opId) {
    if (opId.size() > kClientOpIdWidth)
        return QStringLiteral("A műveletazonosító túl hosszú (legfeljebb %1 karakter).")
            .arg(kClientOpIdWidth);
    return {};
}

QJsonObject ResultJson(const QString& kind, const TableActionResult& r) {
    QJsonObject o{{QStringLiteral("muvelet"), kind}};
    if (!r.lines.isEmpty()) {
        QJsonArray lines;
        for (int l : r.lines)
            lines.append(l);
        o.insert(QStringLiteral("sorok"), lines);
    }
    if (r.run)
        o.insert(QStringLiteral("kor"), r.run);
    if (r.target)
        o.insert(QStringLiteral("cel"), r.target);
    if (r.billNo >= 0) {
        o.insert(QStringLiteral("szamla"), r.billNo);
        o.insert(QStringLiteral("osszeg"), r.total);
    }
    if (r.change)
        o.insert(QStringLiteral("visszajaro"), *r.change);
    return o;
}

// What a repeat says of the paper while it is not known to have printed (the
// first request may have stopped between its commit and its print).
const QString kSendPending = QStringLiteral("A konyhai blokk nyomtatása nem fejeződött be.");
const QString kStornoNotPrinted = QStringLiteral("A STORNÓ blokk nem lett kinyomtatva: szóljon "
                                                 "a konyhának, hogy a tételt ne készítse el.");
const QString kBillNotPrinted = QStringLiteral("A számla nem lett kinyomtatva; a fizetés "
                                               "rögzítve, a számla újranyomtatható.");

// What the paper of a send came to, read from the store when the send is
// repeated: its run may have been left unfinished (the server stopped before
// the ticket printed), finished with lines that did not print, or printed
// since by a restart or a later send.
PrintReport SendPaperNow(Database& db, const TableActionResult& first, const QString& stored) {
    if (first.run == 0)
        return {};
    const QString state =
        VarStr(
            db.value(QStringLiteral("SELECT allapot FROM konyhakor WHERE kor = ?;"), {first.run}))
            .trimmed();
    if (state == QLatin1String("F"))
        return {false, KitchenRunPrinting(first.run)
                           ? QStringLiteral("A konyhai blokk nyomtatása folyamatban.")
                           : UnfinishedRunMessage()};
    int unsent = 0;
    if (!first.lines.isEmpty()) {
        QVariantList keys;
        QStringList marks;
        for (int l : first.lines) {
            keys << l;
            marks << QStringLiteral("?");
        }
        unsent = db.value(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE rendelesazon IN "
                                         "(%1) AND nyomtatva = 'N' AND torolve = 'N' AND "
                                         "fizetve = 'N';")
                              .arg(marks.join(QLatin1Char(','))),
                          keys)
                     .toInt();
    }
    if (unsent == 0)
        return {};
    PrintReport p{false, QStringLiteral("A konyhai blokk nem lett kinyomtatva: %1 tétel küldetlen "
                                        "maradt, a következő küldéssel megy.")
                             .arg(unsent)};
    // What the printer said the first time.
    if (!stored.isEmpty() && stored != p.message && stored != kSendPending)
        p.message += QStringLiteral("\r\n") + stored;
    return p;
}

// The first result of the id, when it was applied before. An id stored by
// another request (another kind of operation, other values) is refused as
// a conflict.
std::optional<TableActionResult> StoredResult(Database& db, const QString& opId,
                                              const QString& kind, const QString& digest) {
    if (opId.isEmpty())
        return std::nullopt;
    QSqlQuery q = db.exec(QStringLiteral("SELECT sorszam, uzenet, eredmeny, kivonat FROM "
                                         "eszkozmuvelet WHERE muvelet = ?;"),
                          {opId});
    const RowReader field(q);
    if (!q.next())
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(VarStr(field["eredmeny"]).toUtf8()).object();
    const QString storedDigest = VarStr(field["kivonat"]).trimmed();
    // Rows stored before the digest was kept compare by kind only.
    if (o.value(QStringLiteral("muvelet")).toString() != kind ||
        (!storedDigest.isEmpty() && storedDigest != digest))
        return Refused(ActionRefusal::Conflict, ReusedOperationIdMessage());
    TableActionResult r;
    r.ok = true;
    r.repeated = true;
    r.seq = VarInt(field["sorszam"]);
    for (const QJsonValue& v : o.value(QStringLiteral("sorok")).toArray())
        r.lines << v.toInt();
    r.target = o.value(QStringLiteral("cel")).toInt();
    r.run = o.value(QStringLiteral("kor")).toInteger();
    if (o.contains(QStringLiteral("szamla"))) {
        r.billNo = o.value(QStringLiteral("szamla")).toInt();
        r.total = o.value(QStringLiteral("osszeg")).toDouble();
    }
    if (o.contains(QStringLiteral("visszajaro")))
        r.change = o.value(QStringLiteral("visszajaro")).toDouble();
    // The prints of the first time, as they came out; a send's ticket as it
    // stands now.
    const QString stored = VarStr(field["uzenet"]).trimmed();
    q.finish();
    if (kind == QLatin1String("kuldes")) {
        r.print = SendPaperNow(db, r, stored);
    } else {
        r.print.message = stored;
        r.print.ok = stored.isEmpty();
    }
    return r;
}

// Stores the id with the result and the request's digest inside the
// caller's unit of work. pendingPrint: what a repeat says of the paper until
// StorePrintReport writes what became of it (the program may stop between
// the commit and the print); empty when the operation prints nothing.
void StoreResult(AppContext& app, const QString& opId, const QString& kind,
                 const TableActionResult& r, const QString& digest,
                 const QString& pendingPrint = {}) {
    if (opId.isEmpty())
        return;
    app.db.run(
        QStringLiteral("INSERT INTO eszkozmuvelet (muvelet, sikeres, uzenet, sorszam, ido, "
                       "eredmeny, kivonat) VALUES (?, 'I', ?, ?, ?, ?, ?);"),
        {opId, pendingPrint.left(kStoredMessageWidth), r.seq,
         app.clock.now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
         QString::fromUtf8(QJsonDocument(ResultJson(kind, r)).toJson(QJsonDocument::Compact)),
         digest});
}

// After the commit: what the prints of the operation came to, for a repeat.
void StorePrintReport(AppContext& app, const QString& opId, const PrintReport& print) {
    if (opId.isEmpty())
        return;
    try {
        app.db.run(QStringLiteral("UPDATE eszkozmuvelet SET uzenet = ? WHERE muvelet = ?;"),
                   {print.ok ? QString() : print.message.left(kStoredMessageWidth), opId});
    } catch (const DbError&) {
        // The booking and its result are stored; only the note of the print is lost.
    }
}

// Runs a booking once per id: a stored id answers with its first result. A
// store error that comes from the same id stored meanwhile by another
// server answers with that result too.
TableActionResult Once(AppContext& app, const QString& opId, const QString& kind,
                       const QString& digest, const std::function<TableActionResult()>& book) {
    if (const QString bad = CheckOpId(opId); !bad.isEmpty())
        return Refused(ActionRefusal::BadInput, bad);
    try {
        return book();
    } catch (const DbError& e) {
        try {
            if (auto first = StoredResult(app.db, opId, kind, digest))
                return *first;
        } catch (const DbError&) {
        }
        return Refused(ActionRefusal::Conflict,
                       QStringLiteral("A művelet nem sikerült, semmi sem változott.\r\n") +
                           e.message());
    }
}

QString Number(double v) {
    return QString::number(v, 'g', 17);
}

// The values that decide what each operation books, for its digest.
QString SendDigest(const OrderDraft& d) {
    QStringList v{QString::number(d.table), QString::number(d.waiter)};
    for (const DraftLine& l : d.lines)
        v << QString::number(l.item) << Number(l.qty) << l.remark
          << (l.price ? Number(*l.price) : QString());
    return OperationDigest(QStringLiteral("kuldes"), v);
}

QString StornoDigest(const StornoRequest& r) {
    return OperationDigest(
        QStringLiteral("storno"),
        {QString::number(r.line), QString::number(r.table), QString::number(r.reason)});
}

QString MoveDigest(int from, int to, int rendeles) {
    return OperationDigest(QStringLiteral("atul"),
                           {QString::number(from), QString::number(to), QString::number(rendeles)});
}

// The shown lines in a fixed order, so the same bill always gives the same digest.
QString ShownLineList(const CashSettleRequest& r) {
    QList<int> lines = r.shown.lines;
    std::sort(lines.begin(), lines.end());
    QStringList parts;
    for (int l : lines)
        parts << QString::number(l);
    return parts.join(QLatin1Char(','));
}

QString SettleDigest(const CashSettleRequest& r) {
    return OperationDigest(QStringLiteral("fizet"),
                           {QString::number(r.table), QString::number(r.payer),
                            r.received ? Number(*r.received) : QString(),
                            QString::number(int(r.how)), Number(r.shown.total), ShownLineList(r)});
}

struct ItemInfo {
    double price = 0;
    bool askPrice = false;
    QString name;          // trimmed, for the messages
    QString storedName;    // as stored, as the order view shows it
    QString code;          // cikkszam
    QString registerGroup; // pgepgyujto
};

// What a draft is checked against, read in one statement: the table (not
// deleted) with its occupied flag, whether the business day's shift is closed,
// and the draft's items that are not deleted.
struct DraftFacts {
    std::optional<bool> occupied; // nothing: no such table
    bool shiftClosed = false;
    QString waiterName;
    QHash<int, ItemInfo> items;
};

DraftFacts ReadDraftFacts(AppContext& app, const OrderDraft& draft) {
    QList<int> keys;
    for (const DraftLine& l : draft.lines)
        if (!keys.contains(l.item))
            keys << l.item;
    const BoundKeys items(keys);
    QVariantList params{app.state.BusinessDate, app.state.CurrentShift, draft.waiter};
    params += items.values;
    params << draft.table;
    CachedQuery q = app.db.execCached(
        QStringLiteral("SELECT COALESCE(a.foglalt, 'N') AS foglalt, (SELECT n.lezarva FROM "
                       "naplezar n WHERE n.nap = ? AND n.muszak = ?) AS lezarva, (SELECT "
                       "p.pincer_nev FROM pincer p WHERE p.pincer = ?) AS pincer_nev, "
                       "c.cikkazon, c.cikkszam, c.cikkszam_nev, c.ar, c.kellar, c.pgepgyujto "
                       "FROM asztal a LEFT OUTER JOIN cikkszam c ON (c.torolve = 'N' AND "
                       "c.cikkazon IN (%1)) WHERE a.asztal = ? AND (a.torolve IS NULL OR "
                       "a.torolve <> 'I');")
            .arg(items.placeholders),
        params);
    const RowReader field(q.query());
    DraftFacts out;
    while (q.next()) {
        out.occupied = VarStr(field["foglalt"]) == QLatin1String("I");
        out.shiftClosed = VarStr(field["lezarva"]) == QLatin1String("I");
        out.waiterName = field["pincer_nev"].toString();
        if (!field["cikkazon"].isNull()) {
            const QString stored = field["cikkszam_nev"].toString();
            out.items.insert(VarInt(field["cikkazon"]),
                             {VarFloat(field["ar"]), VarStr(field["kellar"]) == QLatin1String("I"),
                              stored.trimmed(), stored, field["cikkszam"].toString(),
                              field["pgepgyujto"].toString()});
        }
    }
    return out;
}

} // namespace

// ---- Sending an order ------------------------------------------------------------

namespace {

// The draft's checks and its lines written, inside the caller's unit of work:
// the table marked occupied and one order line per draft line. A refusal
// comes back with nothing written.
TableActionResult WriteDraftLines(AppContext& app, const OrderDraft& draft) {
    if (draft.lines.empty())
        return Refused(ActionRefusal::BadInput, QStringLiteral("Nincs elküldendő tétel."));
    if (draft.lines.size() > size_t(kMaxDraftLines))
        return Refused(
            ActionRefusal::BadInput,
            QStringLiteral("Egy küldésben legfeljebb %1 tétel lehet.").arg(kMaxDraftLines));
    const DraftFacts facts = ReadDraftFacts(app, draft);
    const std::optional<bool> occupied = facts.occupied;
    if (!occupied)
        return Refused(ActionRefusal::NotFound, QStringLiteral("Nincs ilyen asztal."));
    if (!app.state.DayActionsEnabled() || facts.shiftClosed)
        return NoOpenDay();
    const QHash<int, ItemInfo>& items = facts.items;
    struct Line {
        int item;
        int qty;
        double price;
        QString remark;
        const ItemInfo* info;
    };
    std::vector<Line> lines;
    for (size_t i = 0; i < draft.lines.size(); ++i) {
        const DraftLine& d = draft.lines[i];
        const QString where = QStringLiteral("%1. tétel: ").arg(i + 1);
        const auto item = items.constFind(d.item);
        if (item == items.constEnd())
            return Refused(ActionRefusal::BadInput,
                           where + QStringLiteral("nincs ilyen cikk, vagy törölték."));
        int qty = 0;
        if (const QString bad = CheckOrderQuantity(d.qty, app.beall.MaxMennyiseg, qty);
            !bad.isEmpty())
            return Refused(ActionRefusal::BadInput, where + bad);
        double price = item->price;
        if (item->askPrice) {
            if (!d.price)
                return Refused(ActionRefusal::BadInput,
                               where +
                                   QStringLiteral("a(z) %1 árát meg kell adni.").arg(item->name));
            if (const QString bad = CheckPrice(*d.price); !bad.isEmpty())
                return Refused(ActionRefusal::BadInput, where + bad);
            price = *d.price;
        }
        lines.push_back({d.item, qty, price, d.remark, &*item});
    }

    TableActionResult r;
    r.ok = true;
    if (!*occupied)
        app.db.run(QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = ?;"),
                   {draft.table});
    // Every line of the draft is recorded at the same second.
    const QTime now = app.clock.time();
    const QTime recorded(now.hour(), now.minute(), now.second());
    for (const Line& l : lines) {
        const QString remark = OrderLineRemark(l.remark);
        const int id = WriteOrderLine(app, draft.table, draft.waiter, l.item, l.qty, l.price,
                                      remark, recorded);
        r.lines << id;
        OrderLine shown;
        shown.rendelesazon = id;
        shown.cikkazon = l.item;
        shown.cikkszam = l.info->code;
        shown.cikkNev = l.info->storedName;
        shown.pincer = draft.waiter;
        shown.pincerNev = facts.waiterName;
        shown.db = l.qty;
        shown.ar = l.price;
        shown.rogzitve = recorded;
        shown.megjegyzes = remark;
        shown.hasItem = true;
        shown.registerGroup = l.info->registerGroup;
        DeriveOrderLineFields(shown);
        r.written.push_back(std::move(shown));
    }
    r.seq = LogChange(app.db, QStringLiteral("rendeles"), draft.table);
    return r;
}

} // namespace

TableActionResult RecordOrderLines(AppContext& app, const OrderDraft& draft) {
    try {
        UnitOfWork uow(app.db);
        TableActionResult r = WriteDraftLines(app, draft);
        if (r.ok)
            uow.commit();
        return r;
    } catch (const DbError& e) {
        return Refused(ActionRefusal::Conflict,
                       QStringLiteral("A tétel rögzítése nem sikerült.\r\n") + e.message());
    }
}

TableActionResult BookOrderDraft(AppContext& app, const OrderDraft& draft, KitchenRun& run) {
    run = KitchenRun{};
    const QString kind = QStringLiteral("kuldes");
    if (const QString bad = CheckOpId(draft.opId); !bad.isEmpty())
        return Refused(ActionRefusal::BadInput, bad);
    const QString digest = SendDigest(draft);
    UnitOfWork uow(app.db);
    if (auto first = StoredResult(app.db, draft.opId, kind, digest))
        return *first;
    // Whether the guests were seated before this send, read before it seats them.
    const bool seated =
        app.db
            .value(
                QStringLiteral("SELECT COUNT(*) FROM asztal WHERE asztal = ? AND foglalt = 'I';"),
                {draft.table})
            .toInt() > 0;
    TableActionResult r = WriteDraftLines(app, draft);
    if (!r.ok)
        return r;
    // The waiter who seats the guests with a send, or sends to a table nobody
    // serves, takes the table; a colleague adding to a served table does not.
    if (draft.waiter > 0)
        app.db.run(QStringLiteral("UPDATE asztal SET pincer = ? WHERE asztal = ? AND (? = 0 OR "
                                  "COALESCE(pincer, 0) = 0);"),
                   {draft.waiter, draft.table, seated ? 1 : 0});
    // The lines of a run a stopped program left unfinished go with this send.
    for (const KitchenRun& left :
         UnfinishedKitchenRuns(app.db, app.clock.now().addSecs(-kAbandonedRunSeconds), draft.table))
        if (!KitchenRunPrinting(left.runId))
            FinishKitchenRun(app, left.runId, {});
    run = TakeKitchenRun(app, draft.table);
    r.run = run.runId;
    // A run without a paper ticket reaches the kitchen's screens with the
    // booking itself: one commit, and nothing left for after it. A paper
    // ticket prints only after the commit (never a ticket for an order that
    // was not booked).
    FinishPaperlessRun(app, run);
    r.seq = LastChangeSeq(app.db);
    StoreResult(app, draft.opId, kind, r, digest, run.runId != 0 ? kSendPending : QString());
    uow.commit();
    return r;
}

TableActionResult BookOrderDraftOnce(AppContext& app, const OrderDraft& draft, KitchenRun& run) {
    run = KitchenRun{};
    return Once(app, draft.opId, QStringLiteral("kuldes"), SendDigest(draft),
                [&] { return BookOrderDraft(app, draft, run); });
}

void PrintBookedRun(AppContext& app, const OrderDraft& draft, const KitchenRun& run,
                    TableActionResult& r) {
    try {
        const int unsent = SendKitchenRun(app, run);
        // The print and the question about the ticket told the user why.
        if (unsent > 0)
            r.print = {false,
                       QStringLiteral("A konyhai blokk nem lett kinyomtatva: %1 tétel küldetlen "
                                      "maradt, a következő küldéssel megy.")
                           .arg(unsent),
                       true};
        r.seq = std::max(r.seq, LastChangeSeq(app.db));
    } catch (const DbError& e) {
        // The order is booked; its run waits for the next send or start.
        r.print = {false, QStringLiteral("A konyhai küldés nem fejeződött be, a tételek a "
                                         "következő küldéssel mennek.\r\n") +
                              e.message()};
    }
    StorePrintReport(app, draft.opId, r.print);
}

TableActionResult SendOrderDraft(AppContext& app, const OrderDraft& draft,
                                 const std::function<void(const TableActionResult&)>& booked) {
    KitchenRun run;
    TableActionResult r = BookOrderDraftOnce(app, draft, run);
    if (r.ok && booked)
        booked(r);
    if (!r.ok || r.repeated || run.runId == 0)
        return r;
    PrintBookedRun(app, draft, run, r);
    return r;
}

// ---- Storno ---------------------------------------------------------------------

bool StornoNeedsPassword(const AppContext& app) {
    return !app.beall.stornojelszo.isEmpty();
}

bool StornoPasswordAccepted(const AppContext& app, const QString& typed) {
    return PasswordMatches(app.beall.stornojelszo, typed);
}

TableActionResult StornoOrderLine(AppContext& app, const StornoRequest& request) {
    if (!StornoPasswordAccepted(app, request.password))
        return Refused(ActionRefusal::Forbidden, QStringLiteral("Nem megfelelő jelszó"));
    return StornoOrderLineOfAcceptedPassword(app, request);
}

TableActionResult StornoOrderLineOfAcceptedPassword(AppContext& app, const StornoRequest& request) {
    // The till picks the reason from the list; a device names it.
    try {
        if (app.db
                .value(QStringLiteral("SELECT COUNT(*) FROM storno WHERE storno = ?;"),
                       {request.reason})
                .toInt() == 0)
            return Refused(ActionRefusal::BadInput, QStringLiteral("Nincs ilyen sztornó ok."));
    } catch (const DbError& e) {
        return Refused(ActionRefusal::Conflict, e.message());
    }
    return ApplyStorno(app, request);
}

TableActionResult ApplyStorno(AppContext& app, const StornoRequest& request) {
    const QString kind = QStringLiteral("storno");
    bool kitchenHadIt = false;
    int asztal = 0;
    const QString digest = StornoDigest(request);
    TableActionResult r = Once(app, request.opId, kind, digest, [&]() -> TableActionResult {
        UnitOfWork uow(app.db);
        if (auto first = StoredResult(app.db, request.opId, kind, digest))
            return *first;
        QSqlQuery q = app.db.exec(
            QStringLiteral("SELECT asztal FROM rendelma WHERE rendelesazon = ?;"), {request.line});
        if (!q.next() || (request.table != 0 && q.value(0).toInt() != request.table))
            return Refused(ActionRefusal::NotFound,
                           QStringLiteral("Ennél az asztalnál nincs ilyen tétel."));
        q.finish();
        // The view may be stale: only a line that is still open is deleted.
        const int changed = app.db.run(
            QStringLiteral("UPDATE rendelma SET torolve = 'I', storno = ? WHERE rendelesazon = ? "
                           "AND fizetve = 'N' AND torolve = 'N';"),
            {request.reason, request.line});
        if (changed <= 0)
            return Refused(ActionRefusal::Conflict,
                           QStringLiteral("A tételt közben egy másik gépen kifizették vagy "
                                          "törölték, ezért nem változott.\r\nFrissítse a "
                                          "rendelést."));
        asztal = app.db
                     .value(QStringLiteral("SELECT asztal FROM rendelma WHERE rendelesazon = ?;"),
                            {request.line})
                     .toInt();
        // The kitchen is told of a line it already has.
        kitchenHadIt = VoidKitchenLine(app, request.line);
        if (!kitchenHadIt)
            LogChange(app.db, QStringLiteral("storno"), asztal);
        TableActionResult done;
        done.ok = true;
        done.seq = LastChangeSeq(app.db);
        StoreResult(app, request.opId, kind, done, digest,
                    kitchenHadIt ? kStornoNotPrinted : QString());
        uow.commit();
        return done;
    });
    if (!r.ok || r.repeated || !kitchenHadIt)
        return r;
    try {
        // A ticket that did not print was told by the print itself.
        if (!PrintStornoTicket(app, request.line, asztal))
            r.print = {false, kStornoNotPrinted, true};
    } catch (const DbError& e) {
        r.print = {false, kStornoNotPrinted + QStringLiteral("\r\n") + e.message()};
    }
    StorePrintReport(app, request.opId, r.print);
    return r;
}

// ---- Moves --------------------------------------------------------------------------

TableActionResult MoveGuestsTo(AppContext& app, int from, int to, int rendeles,
                               const QString& opId) {
    const QString kind = QStringLiteral("atul");
    const QString digest = MoveDigest(from, to, rendeles);
    return Once(app, opId, kind, digest, [&]() -> TableActionResult {
        UnitOfWork uow(app.db);
        if (auto first = StoredResult(app.db, opId, kind, digest))
            return *first;
        if (!TableExists(app.db, from) || !TableExists(app.db, to))
            return Refused(ActionRefusal::NotFound, QStringLiteral("Nincs ilyen asztal."));
        if (!DayStillOpen(app))
            return NoOpenDay();
        QList<int> moved;
        {
            QSqlQuery q = app.db.exec(QStringLiteral("SELECT rendelesazon FROM rendelma WHERE "
                                                     "asztal = ? AND rendeles = ?;"),
                                      {from, rendeles});
            while (q.next())
                moved << q.value(0).toInt();
        }
        app.db.exec(
            QStringLiteral("UPDATE rendelma SET asztal = ? WHERE asztal = ? AND rendeles = ?;"),
            {to, from, rendeles});
        KitchenLinesMoved(app.db, moved, to);
        LogChange(app.db, QStringLiteral("athelyez"), from);
        TableActionResult r;
        r.ok = true;
        r.target = to;
        r.seq = LogChange(app.db, QStringLiteral("athelyez"), to);
        // Freed first, so a move onto the same table leaves it occupied.
        app.db.exec(QStringLiteral("UPDATE asztal SET foglalt = 'N' WHERE asztal = ?;"), {from});
        app.db.exec(QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = ?;"), {to});
        StoreResult(app, opId, kind, r, digest);
        uow.commit();
        return r;
    });
}

// ---- The guest bill and the settlement -------------------------------------------

PrintReport PrintProForma(AppContext& app, int table) {
    PrintReport report;
    try {
        const BillLines bill = LoadOpenBillLines(app.db, table);
        if (!bill.hasRows()) {
            report.ok = false;
            report.message = kNothingToPrint;
            return report;
        }
        if (PrintGuestBill(app, bill, 0, BillMode::ProForma) != PrintResult::Printed) {
            report = {false, QStringLiteral("A számla nem lett kinyomtatva."), true};
        }
    } catch (const DbError& e) {
        report.ok = false;
        report.message = e.message();
    }
    return report;
}

TableActionResult SettleTableInCash(AppContext& app, const CashSettleRequest& request) {
    const QString kind = QStringLiteral("fizet");
    if (const QString bad = CheckOpId(request.opId); !bad.isEmpty())
        return Refused(ActionRefusal::BadInput, bad);
    std::optional<double> change;
    const QString digest = SettleDigest(request);
    try {
        if (auto first = StoredResult(app.db, request.opId, kind, digest))
            return *first;
        if (!TableExists(app.db, request.table))
            return Refused(ActionRefusal::NotFound, QStringLiteral("Nincs ilyen asztal."));
        if (!DayStillOpen(app))
            return NoOpenDay();
        if (request.received) {
            if (const QString bad = CheckPrice(*request.received); !bad.isEmpty())
                return Refused(ActionRefusal::BadInput, bad);
            change = ChangeToGive(request.shown.total, *request.received);
            if (*change < 0)
                return Refused(ActionRefusal::BadInput,
                               QStringLiteral("A kapott összeg kevesebb a fizetendőnél."));
        }
    } catch (const DbError& e) {
        return Refused(ActionRefusal::Conflict, e.message());
    }
    qint64 seq = 0;
    const SettlementResult s =
        SettleCash(app, request.table, request.payer, request.shown, request.how,
                   [&](AppContext& a, const SettlementResult& inUnit) {
                       TableActionResult r;
                       r.ok = true;
                       // A table with nothing to bill is freed without a
                       // bill.
                       r.billNo = inUnit.groupTotals.empty() ? -1 : inUnit.billNo;
                       r.total = inUnit.total;
                       r.change = change;
                       r.seq = seq = LastChangeSeq(a.db);
                       StoreResult(a, request.opId, kind, r, digest,
                                   r.billNo >= 0 ? kBillNotPrinted : QString());
                   });
    if (!s.settled) {
        // Another server may have stored the same id meanwhile.
        try {
            if (auto first = StoredResult(app.db, request.opId, kind, digest))
                return *first;
        } catch (const DbError&) {
        }
        if (s.changedTotal)
            return Refused(ActionRefusal::Conflict,
                           BillChangedMessage(request.shown.total, *s.changedTotal));
        return Refused(ActionRefusal::Conflict,
                       QStringLiteral("A fizetés nem sikerült, az asztal változatlan maradt."));
    }
    TableActionResult r;
    r.ok = true;
    r.billNo = s.groupTotals.empty() ? -1 : s.billNo;
    r.total = s.total;
    r.change = change;
    r.seq = seq;
    if (s.groupTotals.empty()) {
        r.print = {false, kNothingToPrint};
    } else if (!s.printed) {
        r.print = {false, kBillNotPrinted};
    }
    StorePrintReport(app, request.opId, r.print);
    return r;
}
