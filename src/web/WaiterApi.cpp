/*
 * Serves the waiter device's JSON calls under kPrefix. handle checks the device kind and content
 * type, matches the path against the routes table, resolves the session and table number, and then
 * calls the row's handler. A handler either answers at once from the store, or returns nullopt and
 * answers later through respond_ with the socket. PIN and storno password checks go to checks_,
 * bookings and other table actions to workers_, and kitchen tickets of a send to printing_. Worker
 * results come back in done callbacks, which update checking_, sessions_ and troubleNoted_. Long
 * polls wait in polls_ until changed() answers them or expirePolls times them out.
 */
#include "web/WaiterApi.h"

#include "app/DbSettings.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/InputLimits.h"
#include "service/DeviceAction.h"
#include "service/Devices.h"
#include "service/KitchenFlow.h"
#include "service/KitchenRuns.h"
#include "service/PrinterNotices.h"
#include "service/SecretGuesses.h"
#include "service/TableActions.h"
#include "service/WaiterPin.h"
#include "service/WaiterViews.h"
#include "web/JsonInput.h"

#include <QDebug>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTcpSocket>
#include <QUrlQuery>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// handle strips this prefix before splitting the path. "/api/pincer/asztal/12/kuldes" becomes
// ["asztal", "12", "kuldes"].
const QString kPrefix = QStringLiteral("/api/pincer/");
// How often the server looks for kitchen runs a stopped program left.
constexpr int kRunCheckSeconds = 15;
// The most order lines a payment may name as shown (well within a request's size).
constexpr int kMaxShownLines = 5000;

WebReply NotAllowed() {
    return ErrorReply(405, QStringLiteral("Nem támogatott kérés."));
}

WebReply NoSession() {
    WebReply r = JsonReply({{QStringLiteral("hiba"), QStringLiteral("Lépjen be a PIN kódjával.")},
                            {QStringLiteral("belepes"), true}});
    r.status = 401;
    return r;
}

// Any refusal other than the three named ones is answered 409.
int StatusOf(ActionRefusal why) {
    switch (why) {
    case ActionRefusal::BadInput:
        return 400;
    case ActionRefusal::NotFound:
        return 404;
    case ActionRefusal::Forbidden:
        return 403;
    default:
        return 409;
    }
}

// On success only "ok" is sent. On failure the report's message and the dialog's messages are
// joined by newlines without repeats: message "X" with dialog messages ["X", "Y"] gives "X\nY".
QJsonObject PrintJson(const PrintReport& p, const DeviceDialogs& ui) {
    QJsonObject o{{QStringLiteral("ok"), p.ok}};
    if (!p.ok) {
        QStringList parts;
        if (!p.message.isEmpty())
            parts << p.message;
        // What the printer said, once.
        for (const QString& m : ui.messages())
            if (!parts.contains(m))
                parts << m;
        o.insert(QStringLiteral("uzenet"), parts.join(QStringLiteral("\n")));
    }
    return o;
}

QJsonArray ItemsJson(const std::vector<ItemChoice>& items) {
    QJsonArray out;
    for (const ItemChoice& c : items)
        out.append(QJsonObject{{QStringLiteral("id"), c.id},
                               {QStringLiteral("nev"), c.name},
                               {QStringLiteral("kod"), c.code},
                               {QStringLiteral("ar"), c.price},
                               {QStringLiteral("kellar"), c.askPrice}});
    return out;
}

// The store failed under a request: the client hears that much, the log the
// details.
WebReply StoreDown(const DbError& e) {
    qWarning().noquote() << "Adatbázis hiba:" << e.message();
    return ErrorReply(503, QStringLiteral("Az adatbázis most nem érhető el. Próbálja újra."));
}

// Answered while a PIN or storno password check of the same device is still running on checks_.
WebReply Checking() {
    WebReply r = ErrorReply(429, QStringLiteral("Az előző ellenőrzés még tart. Próbálja újra."));
    r.headers << qMakePair(QByteArray("Retry-After"), QByteArray("1"));
    return r;
}

// The early timed-out reply and the final reply of a send share this shape, so the page reads both
// the same way.
WebReply SendReply(const TableActionResult& r, const QString& op, const QJsonObject& print) {
    QJsonArray ids;
    for (int id : r.lines)
        ids.append(id);
    return JsonReply({{QStringLiteral("ok"), true},
                      {QStringLiteral("op"), op},
                      {QStringLiteral("sorok"), ids},
                      {QStringLiteral("seq"), r.seq},
                      {QStringLiteral("ismetles"), r.repeated},
                      {QStringLiteral("nyomtatas"), print}});
}

// The messages of printers that did not answer in time.
QStringList NotAnswering(const QStringList& said) {
    // Splits each message into lines and keeps every trimmed line that carries PrintWorkers'
    // not-responding phrase, once each.
    QStringList out;
    for (const QString& m : said)
        for (const QString& line : m.split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("nyomtató nem válaszol")) &&
                !out.contains(line.trimmed()))
                out << line.trimmed();
    return out;
}

// A prefix test, so "application/json; charset=utf-8" also passes.
bool IsJson(const QHttpServerRequest& request) {
    return RequestHeader(request, "Content-Type").startsWith("application/json");
}

} // namespace

// A send on its way: answered once, by its end or kReplyWaitMs after its
// booking, whichever comes first.
struct WaiterApi::PendingSend {
    // Becomes null if the socket goes away, and every reply checks it first.
    QPointer<QTcpSocket> socket;
    QString op;
    // Set by whichever comes first, the reply-wait timer or the send's end, so only one answer is
    // written.
    bool answered = false;
    TableActionResult booked;
};

WaiterApi::WaiterApi(AppContext& app, bool https, StoreWorkers& checks, Responder respond,
                     QObject* parent)
    : QObject(parent), app_(app), https_(https), respond_(std::move(respond)), checks_(checks),
      views_(app), workers_(app), printing_(app) {
    // Each second, polls past their deadline are answered.
    connect(&pollTimer_, &QTimer::timeout, this, &WaiterApi::expirePolls);
    pollTimer_.start(1000);
    connect(&runTimer_, &QTimer::timeout, this, &WaiterApi::handOnUnfinishedRuns);
    runTimer_.start(kRunCheckSeconds * 1000);
    // Runs once at start as well, so runs left by a stopped program are picked up without waiting
    // for the first tick.
    handOnUnfinishedRuns();
}

void WaiterApi::handOnUnfinishedRuns() {
    // At most one search is in flight; the done callback clears the flag.
    if (handingOn_)
        return;
    handingOn_ = true;
    workers_.run<QStringList>(
        [](AppContext& base) {
            QStringList said;
            try {
                DeviceAction act(base);
                // Messages are gathered only when some run was handed on.
                if (HandOnAbandonedKitchenRuns(act.app()) > 0)
                    said = act.ui().messages();
            } catch (const DbError& e) {
                said << QStringLiteral("A félbemaradt konyhai blokkok nem nyomtathatók: ") +
                            e.message();
            }
            return said;
        },
        [this](const QStringList& said) {
            handingOn_ = false;
            for (const QString& m : said)
                qWarning().noquote() << "Konyhai blokk:" << m;
            // Every message is logged, but only not-responding lines go on as printer trouble.
            reportPrinterTrouble(NotAnswering(said));
        });
}

void WaiterApi::reportPrinterTrouble(const QStringList& messages) {
    for (const QString& m : messages) {
        emit printerTrouble(m);
        // The tills hear of it through the store, once a while per message:
        // a printer that stays silent is offered its run again and again.
        const auto last = troubleNoted_.constFind(m);
        // troubleNoted_ is keyed by the message text. The store note is written again only once
        // the entry's kTroubleNoteSeconds deadline has passed, while the signal is emitted every
        // time.
        if (last != troubleNoted_.constEnd() && !last->hasExpired())
            continue;
        troubleNoted_.insert(m, QDeadlineTimer(kTroubleNoteSeconds * 1000));
        // The result is ignored, and a store error is only logged.
        workers_.run<bool>(
            [m](AppContext& app) {
                try {
                    NotePrinterTrouble(app, m);
                    return true;
                } catch (const DbError& e) {
                    qWarning().noquote() << "A nyomtató hibája nem jegyezhető fel:" << e.message();
                    return false;
                }
            },
            [](bool) {});
    }
}

// Runs work on workers_ and turns a DbError into a 503. The reply is written only if the socket
// still exists when the done callback runs.
void WaiterApi::later(QTcpSocket* socket, std::function<WebReply(AppContext&)> work) {
    QPointer<QTcpSocket> to(socket);
    workers_.run<WebReply>(
        [work = std::move(work)](AppContext& app) {
            try {
                return work(app);
            } catch (const DbError& e) {
                return StoreDown(e);
            }
        },
        [this, to](const WebReply& reply) {
            if (to)
                respond_(to, reply);
        });
}

bool WaiterApi::handles(const QString& path) {
    return path.startsWith(kPrefix);
}

// What a call's handler gets: the request, its device, the waiter's session
// (none for the login), the table number of a table's call (0 otherwise)
// and the socket for a later answer.
struct WaiterApi::Call {
    // session is null only for routes that need no session; table is 0 on routes without "#".
    const QHttpServerRequest& request;
    const PairedDevice& device;
    const WaiterSessions::Session* session;
    int table;
    QTcpSocket* socket;
};

// The calls under kPrefix: the path ("#" a table number), the method, whether
// it needs the waiter's session and counts as the waiter's activity, and the
// handler. A new call is one row here and one handler.
const std::vector<WaiterApi::Route>& WaiterApi::routes() {
    using M = QHttpServerRequest::Method;
    // Built once. Row order matters: handle takes the first row whose path matches when deciding
    // between 404 and 405.
    static const std::vector<Route> table = {
        {"belepes", M::Post, false, true,
         [](WaiterApi& a, const Call& c) { return a.login(c.request, c.device, c.socket); }},
        {"kilepes", M::Post, true, true,
         [](WaiterApi& a, const Call& c) -> Answer { return a.logout(c.device); }},
        {"asztalok", M::Get, true, true,
         [](WaiterApi& a, const Call& c) -> Answer { return a.floor(*c.session); }},
        {"csoportok", M::Get, true, true,
         [](WaiterApi& a, const Call&) -> Answer { return a.categories(); }},
        {"cikkek", M::Get, true, true,
         [](WaiterApi& a, const Call& c) -> Answer { return a.items(c.request); }},
        {"stornookok", M::Get, true, true,
         [](WaiterApi& a, const Call&) -> Answer { return a.reasons(); }},
        // Waiting for changes is not the waiter's activity: an open page must
        // not keep the session alive forever.
        {"valtozasok", M::Get, true, false,
         [](WaiterApi& a, const Call& c) { return a.poll(c.request, c.device, c.socket); }},
        {"asztal/#", M::Get, true, true,
         [](WaiterApi& a, const Call& c) -> Answer { return a.table(c.table); }},
        {"asztal/#/kuldes", M::Post, true, true,
         [](WaiterApi& a, const Call& c) {
             return a.send(c.request, *c.session, c.table, c.socket);
         }},
        {"asztal/#/storno", M::Post, true, true,
         [](WaiterApi& a, const Call& c) {
             return a.storno(c.request, c.device, c.table, c.socket);
         }},
        {"asztal/#/atul", M::Post, true, true,
         [](WaiterApi& a, const Call& c) { return a.move(c.request, c.table, c.socket); }},
        {"asztal/#/szamla", M::Post, true, true,
         [](WaiterApi& a, const Call& c) { return a.bill(c.request, c.table, c.socket); }},
        {"asztal/#/fizet", M::Post, true, true,
         [](WaiterApi& a, const Call& c) {
             return a.pay(c.request, *c.session, c.table, c.socket);
         }},
    };
    return table;
}

namespace {

// Whether the path's parts are the route's ("#" takes any part).
bool Matches(const char* route, const QStringList& parts) {
    // "asztal/#" matches ["asztal", "7"] but not ["asztal", "7", "kuldes"]. "#" also takes an
    // empty or non-numeric part, which TableNumber then turns into 0.
    const QList<QByteArray> want = QByteArray(route).split('/');
    if (want.size() != parts.size())
        return false;
    for (qsizetype i = 0; i < want.size(); ++i)
        if (want[i] != "#" && QLatin1String(want[i]) != parts[i])
            return false;
    return true;
}

// The table number of a "#" part, only as the floor writes it: no sign,
// blank or leading zero; 0 when it is none.
int TableNumber(const char* route, const QStringList& parts) {
    // Only the first "#" is read. "12" gives 12. "012", "+12", "0", "-3" and "2147483648" (toInt
    // fails) all give 0, because toInt must succeed and the number must print back as the same
    // text.
    const QList<QByteArray> want = QByteArray(route).split('/');
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want[i] != "#")
            continue;
        bool ok = false;
        const int n = parts[i].toInt(&ok);
        return ok && n > 0 && QString::number(n) == parts[i] ? n : 0;
    }
    return 0;
}

} // namespace

std::optional<WebReply> WaiterApi::handle(const QHttpServerRequest& request,
                                          const PairedDevice& device, QTcpSocket* socket) {
    if (device.kind != kDeviceWaiter)
        return ErrorReply(403, QStringLiteral("Ez az eszköz nem pincér eszköz."));
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    // Runs before routing, so a POST that is not JSON gets 415 even on an unknown path and without
    // a session.
    if (post && !IsJson(request))
        return ErrorReply(415, QStringLiteral("A kérés tartalma JSON kell legyen."));
    const QStringList parts = request.url().path().mid(kPrefix.size()).split(QLatin1Char('/'));
    // The path's route, and the one of its method among the routes of the path.
    const Route* path = nullptr;
    const Route* route = nullptr;
    for (const Route& r : routes()) {
        if (!Matches(r.path, parts))
            continue;
        // path keeps the first row whose path matches; the loop stops at the row whose method
        // matches as well.
        path = path ? path : &r;
        if (r.method == request.method()) {
            route = &r;
            break;
        }
    }
    const Route* known = route ? route : path;
    std::optional<WaiterSessions::Session> session;
    // An unknown path also needs a session, so a device without one gets 401 there, not 404, and
    // its call counts as activity. The idle limit is read from the store on every call: 15 minutes
    // becomes 900 seconds.
    if (!known || known->session) {
        session = sessions_.use(device.id, RequestCookie(request, kSessionCookie), app_.clock.now(),
                                qint64(ReadWaiterDeviceSettings(app_.db).idleMinutes) * 60,
                                !known || known->activity);
        if (!session)
            return NoSession();
    }
    if (!known)
        return ErrorReply(404, QStringLiteral("Nincs ilyen pincér funkció."));
    const int asztal = TableNumber(known->path, parts);
    // A table route with a malformed number gets 404 before any 405 for a wrong method.
    if (std::strchr(known->path, '#') && asztal == 0)
        return ErrorReply(404, QStringLiteral("Nincs ilyen asztal."));
    // The path exists, but not for this method.
    if (!route)
        return NotAllowed();
    return route->run(*this, Call{request, device, session ? &*session : nullptr, asztal, socket});
}

std::optional<WebReply> WaiterApi::login(const QHttpServerRequest& request,
                                         const PairedDevice& device, QTcpSocket* socket) {
    // One check per device at a time; checking_ is shared with storno.
    if (checking_.contains(device.id))
        return Checking();
    JsonInput in = JsonInput::parse(request.body());
    in.onlyFields({"pin"});
    const QString pin = in.text("pin", 20);
    if (!in.ok())
        return ErrorReply(400, in.error());
    // The PIN is checked, under the store's count of wrong guesses, by the
    // checks' worker; the sessions stay on this thread.
    struct Check {
        // waiter -1 with no failed reply means a wrong PIN. failed holds a slowed or store-error
        // reply.
        int waiter = -1;
        QString name;
        WaiterDeviceSettings settings;
        bool stornoPassword = false;
        std::optional<WebReply> failed;
    };
    const int deviceId = device.id;
    // Added before the work starts and removed in the done callback, even when the socket has
    // gone.
    checking_.insert(deviceId);
    QPointer<QTcpSocket> to(socket);
    // The done callback may run after this object is gone, so it checks self first.
    QPointer<WaiterApi> self(this);
    checks_.run<Check>(
        [pin, deviceId](AppContext& app) {
            Check c;
            try {
                // While the wait lasts, the PIN is not even looked up, so guesses made during it
                // record nothing.
                if (const qint64 wait = GuessWaitMs(app, GuessedSecret::Pin, deviceId); wait > 0) {
                    c.failed = SlowedReply(wait, QStringLiteral("hibás PIN kód"));
                    return c;
                }
                c.waiter = FindWaiterByPin(app.db, pin);
                if (c.waiter < 0) {
                    RecordWrongGuess(app, GuessedSecret::Pin, deviceId);
                    return c;
                }
                c.name = WaiterName(app.db, c.waiter);
                TouchDevice(app, deviceId);
                c.settings = ReadWaiterDeviceSettings(app.db);
                // Read from the store into a copy; only whether a storno password is set reaches
                // the page, never the password itself.
                TBeall beall = app.beall;
                ReadDbSettings(app.db, beall);
                c.stornoPassword = !beall.stornojelszo.isEmpty();
            } catch (const DbError& e) {
                c.failed = StoreDown(e);
            }
            return c;
        },
        [self, to, deviceId](const Check& c) {
            if (!self)
                return;
            WaiterApi* api = self;
            // Cleared before the socket check, so the device may try again even if this reply
            // cannot be delivered.
            api->checking_.remove(deviceId);
            if (!to)
                return;
            if (c.failed) {
                api->respond_(to, *c.failed);
                return;
            }
            if (c.waiter < 0) {
                api->respond_(to, ErrorReply(401, QStringLiteral("Hibás PIN kód.")));
                return;
            }
            const QDateTime now = api->app_.clock.now();
            // The session is opened here, on this object's thread, not by the worker.
            const QByteArray id = api->sessions_.open(deviceId, c.waiter, c.name, now);
            WebReply r =
                JsonReply({{QStringLiteral("pincer"), QJsonObject{{QStringLiteral("id"), c.waiter},
                                                                  {QStringLiteral("nev"), c.name}}},
                           {QStringLiteral("ures_perc"), c.settings.idleMinutes},
                           {QStringLiteral("fizethet"), c.settings.payOnDevice},
                           {QStringLiteral("stornojelszo"), c.stornoPassword}});
            // The cookie is never readable by scripts and never sent cross-site; Secure is added
            // only when serving over HTTPS.
            QByteArray cookie = kSessionCookie + '=' + id + "; Path=/; HttpOnly; SameSite=Strict";
            if (api->https_)
                cookie += "; Secure";
            r.headers << qMakePair(QByteArray("Set-Cookie"), cookie);
            api->respond_(to, r);
        });
    // The answer comes later through respond_.
    return std::nullopt;
}

WebReply WaiterApi::logout(const PairedDevice& device) {
    // Max-Age=0 makes the client drop the session cookie.
    sessions_.close(device.id);
    WebReply r = JsonReply({});
    r.headers << qMakePair(QByteArray("Set-Cookie"),
                           kSessionCookie + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict");
    return r;
}

WebReply WaiterApi::floor(const WaiterSessions::Session& s) {
    QJsonObject reply = views_.floor();
    // Who is logged in: a page that did not see the login shows that waiter's
    // drafts only.
    reply.insert(QStringLiteral("pincer"), QJsonObject{{QStringLiteral("id"), s.waiter},
                                                       {QStringLiteral("nev"), s.waiterName}});
    return JsonReply(reply);
}

WebReply WaiterApi::table(int asztal) {
    const std::optional<QJsonObject> view = views_.table(asztal);
    if (!view)
        return ErrorReply(404, QStringLiteral("Nincs ilyen asztal."));
    return JsonReply(*view);
}

WebReply WaiterApi::categories() {
    QJsonArray out;
    for (const ItemCategory& c : ItemCategories(app_.db))
        out.append(QJsonObject{{QStringLiteral("kod"), c.code}, {QStringLiteral("nev"), c.name}});
    return JsonReply({{QStringLiteral("csoportok"), out}});
}

WebReply WaiterApi::items(const QHttpServerRequest& request) {
    const QUrlQuery query = request.query();
    const QString search = query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
    const QString category =
        query.queryItemValue(QStringLiteral("csoport"), QUrl::FullyDecoded).trimmed();
    // The search text is capped at 40 characters and the category code at 5; control characters
    // are refused too.
    if (search.size() > 40 || category.size() > 5)
        return ErrorReply(400, QStringLiteral("A keresett szöveg túl hosszú."));
    for (const QChar c : search + category)
        if (c.category() == QChar::Other_Control)
            return ErrorReply(400,
                              QStringLiteral("A keresett szöveg érvénytelen karaktert tartalmaz."));
    const std::vector<ItemChoice> found =
        category.isEmpty() ? FindItems(app_.db, search) : ItemsOfCategory(app_.db, category);
    return JsonReply({{QStringLiteral("cikkek"), ItemsJson(found)}});
}

WebReply WaiterApi::reasons() {
    QJsonArray out;
    for (const StornoReason& r : StornoReasons(app_.db))
        out.append(QJsonObject{{QStringLiteral("id"), r.id}, {QStringLiteral("nev"), r.name}});
    return JsonReply({{QStringLiteral("okok"), out}});
}

std::optional<WebReply> WaiterApi::send(const QHttpServerRequest& request,
                                        const WaiterSessions::Session& s, int asztal,
                                        QTcpSocket* socket) {
    JsonInput in = JsonInput::parse(request.body());
    in.onlyFields({"op", "sorok"});
    OrderDraft draft;
    draft.table = asztal;
    draft.waiter = s.waiter;
    draft.opId = in.opId();
    const QList<QJsonObject> lines = in.objects("sorok", kMaxDraftLines);
    for (const QJsonObject& o : lines) {
        JsonInput line(o);
        line.onlyFields({"cikk", "db", "megj", "ar"});
        DraftLine d;
        // Item ids run from 1 to INT_MAX. A price is read only when the line names one.
        d.item = int(line.integer("cikk", 1, 2147483647));
        d.qty = line.number("db", -1e9, 1e9);
        d.remark = line.text("megj", 100, false);
        if (line.has("ar"))
            d.price = line.number("ar", -1e12, 1e12);
        // Errors are numbered from 1: the third line's error reads "3. tétel: …", because the line
        // is pushed only after this check.
        if (!line.ok())
            in.fail(QStringLiteral("%1. tétel: %2").arg(draft.lines.size() + 1).arg(line.error()));
        // An invalid line is still pushed; the whole request is refused below.
        draft.lines.push_back(d);
    }
    if (!in.ok())
        return ErrorReply(400, in.error());
    // Shared by the reply-wait timer and the end callback, so whichever runs first answers.
    auto pending = std::make_shared<PendingSend>();
    pending->socket = socket;
    pending->op = draft.opId;
    // The booking on a store worker; its paper tickets on a printing worker,
    // so a printer that does not answer holds up no other booking or read.
    struct Booked {
        SendEnd end;
        TableActionResult r;
        KitchenRun run;
        bool print = false;
    };
    workers_.run<Booked>(
        [draft](AppContext& base) -> Booked {
            Booked b;
            try {
                DeviceAction act(base);
                b.r = BookOrderDraftOnce(act.app(), draft, b.run);
                if (!b.r.ok) {
                    b.end.reply = ErrorReply(StatusOf(b.r.refusal), b.r.message);
                    return b;
                }
                // Tickets are printed only for a new booking that created a kitchen run; otherwise
                // the booking's own reply ends the send.
                b.print = !b.r.repeated && b.run.runId != 0;
                b.end.reply = SendReply(b.r, draft.opId, PrintJson(b.r.print, act.ui()));
                // A repeated send whose earlier ticket never printed; sendEnded then starts the
                // search for unfinished runs.
                b.end.unprintedRepeat = b.r.repeated && !b.r.print.ok;
                b.end.trouble = NotAnswering(act.ui().messages());
            } catch (const DbError& e) {
                b.end.reply = StoreDown(e);
            }
            return b;
        },
        [this, draft, pending](const Booked& b) {
            if (!b.print)
                return sendEnded(pending, b.end);
            // Stored before the timer starts, so an early reply can already name the booked lines.
            pending->booked = b.r;
            sendBooked(pending);
            // PrintBookedRun fills the print report of a copy of the booking's result, and its
            // reply replaces the early one if that has not been sent.
            printing_.run<SendEnd>(
                [draft, run = b.run, booked = b.r](AppContext& base) -> SendEnd {
                    SendEnd end;
                    try {
                        DeviceAction act(base);
                        TableActionResult r = booked;
                        PrintBookedRun(act.app(), draft, run, r);
                        end.reply = SendReply(r, draft.opId, PrintJson(r.print, act.ui()));
                        end.trouble = NotAnswering(act.ui().messages());
                    } catch (const DbError& e) {
                        end.reply = StoreDown(e);
                    }
                    return end;
                },
                [this, pending](const SendEnd& end) { sendEnded(pending, end); });
        });
    return std::nullopt;
}

void WaiterApi::sendBooked(const std::shared_ptr<PendingSend>& pending) {
    if (pending->booked.repeated || pending->booked.run == 0)
        return; // nothing to print: the end comes at once
    // If printing has not ended after kReplyWaitMs, the page gets its booked lines with
    // "folyamatban". The end then finds answered set and writes nothing.
    QTimer::singleShot(kReplyWaitMs, this, [this, pending] {
        if (pending->answered)
            return;
        pending->answered = true;
        if (!pending->socket)
            return;
        const QJsonObject printing{
            {QStringLiteral("ok"), false},
            {QStringLiteral("folyamatban"), true},
            {QStringLiteral("uzenet"), QStringLiteral("A konyhai blokk nyomtatása folyamatban.")}};
        respond_(pending->socket, SendReply(pending->booked, pending->op, printing));
    });
}

void WaiterApi::sendEnded(const std::shared_ptr<PendingSend>& pending, const SendEnd& end) {
    // Trouble is reported even when the page was already answered.
    reportPrinterTrouble(end.trouble);
    // A repeat that finds its ticket unprinted: a stopped server left it.
    if (end.unprintedRepeat)
        handOnUnfinishedRuns();
    if (pending->answered)
        return; // the page learns the rest from the table and a repeat
    pending->answered = true;
    if (pending->socket)
        respond_(pending->socket, end.reply);
}

std::optional<WebReply> WaiterApi::storno(const QHttpServerRequest& request,
                                          const PairedDevice& device, int asztal,
                                          QTcpSocket* socket) {
    // The same set as login, so a PIN check in progress also holds back a storno on that device.
    if (checking_.contains(device.id))
        return Checking();
    JsonInput in = JsonInput::parse(request.body());
    in.onlyFields({"op", "sor", "jelszo", "ok"});
    StornoRequest req;
    req.table = asztal;
    req.opId = in.opId();
    req.line = int(in.integer("sor", 1, 2147483647));
    req.password = in.text("jelszo", 64, false);
    // Reason 0 is allowed, while the line must be 1 or more.
    req.reason = int(in.integer("ok", 0, 2147483647));
    if (!in.ok())
        return ErrorReply(400, in.error());
    // The password is checked, under the store's count of wrong guesses, by
    // the checks' worker; the storno itself (it may wait for a printer) runs
    // on the other workers.
    const int deviceId = device.id;
    checking_.insert(deviceId);
    QPointer<QTcpSocket> to(socket);
    QPointer<WaiterApi> self(this);
    checks_.run<std::optional<WebReply>>(
        [req, deviceId](AppContext& app) -> std::optional<WebReply> {
            try {
                if (const qint64 wait = GuessWaitMs(app, GuessedSecret::StornoPassword, deviceId);
                    wait > 0)
                    return SlowedReply(wait, QStringLiteral("hibás jelszó"));
                DeviceAction act(app);
                // An accepted password gives nullopt, meaning the storno may go ahead.
                if (StornoPasswordAccepted(act.app(), req.password))
                    return std::nullopt;
                RecordWrongGuess(act.app(), GuessedSecret::StornoPassword, deviceId);
                return ErrorReply(403, QStringLiteral("Nem megfelelő jelszó"));
            } catch (const DbError& e) {
                return StoreDown(e);
            }
        },
        [self, to, deviceId, req](const std::optional<WebReply>& refused) {
            if (!self)
                return;
            self->checking_.remove(deviceId);
            if (!to)
                return;
            if (refused) {
                self->respond_(to, *refused);
                return;
            }
            // The storno goes to workers_ through later, where a DbError becomes a 503.
            self->later(to, [req](AppContext& base) {
                DeviceAction act(base);
                const TableActionResult r = StornoOrderLineOfAcceptedPassword(act.app(), req);
                if (!r.ok)
                    return ErrorReply(StatusOf(r.refusal), r.message);
                return JsonReply({{QStringLiteral("ok"), true},
                                  {QStringLiteral("seq"), r.seq},
                                  {QStringLiteral("ismetles"), r.repeated},
                                  {QStringLiteral("nyomtatas"), PrintJson(r.print, act.ui())}});
            });
        });
    return std::nullopt;
}

std::optional<WebReply> WaiterApi::move(const QHttpServerRequest& request, int asztal,
                                        QTcpSocket* socket) {
    JsonInput in = JsonInput::parse(request.body());
    in.onlyFields({"op", "cel"});
    const QString op = in.opId();
    const int target = int(in.integer("cel", 1, 2147483647));
    if (!in.ok())
        return ErrorReply(400, in.error());
    // Refused here, before any work is queued.
    if (target == asztal)
        return ErrorReply(400, QStringLiteral("Másik asztalt kell választani."));
    later(socket, [asztal, target, op](AppContext& base) {
        DeviceAction act(base);
        const TableActionResult r = MoveGuestsTo(act.app(), asztal, target, 0, op);
        if (!r.ok)
            return ErrorReply(StatusOf(r.refusal), r.message);
        return JsonReply({{QStringLiteral("ok"), true},
                          {QStringLiteral("cel"), r.target},
                          {QStringLiteral("seq"), r.seq},
                          {QStringLiteral("ismetles"), r.repeated}});
    });
    return std::nullopt;
}

std::optional<WebReply> WaiterApi::bill(const QHttpServerRequest& request, int asztal,
                                        QTcpSocket* socket) {
    JsonInput in = JsonInput::parse(request.body());
    in.onlyFields({"op"});
    // Read only so a malformed op fails the request.
    in.opId();
    if (!in.ok())
        return ErrorReply(400, in.error());
    later(socket, [asztal](AppContext& base) {
        DeviceAction act(base);
        FloorTable t;
        int ready = 0;
        // The table must exist before its pro forma bill is printed.
        if (!LoadWaiterTable(act.app().db, asztal, t, ready))
            return ErrorReply(404, QStringLiteral("Nincs ilyen asztal."));
        const PrintReport p = PrintProForma(act.app(), asztal);
        return JsonReply(
            {{QStringLiteral("ok"), true}, {QStringLiteral("nyomtatas"), PrintJson(p, act.ui())}});
    });
    return std::nullopt;
}

std::optional<WebReply> WaiterApi::pay(const QHttpServerRequest& request,
                                       const WaiterSessions::Session& s, int asztal,
                                       QTcpSocket* socket) {
    // Checked when the call arrives, before the body is read.
    if (!ReadWaiterDeviceSettings(app_.db).payOnDevice)
        return ErrorReply(403, QStringLiteral("A pincér eszközén a fizetés nincs engedélyezve."));
    JsonInput in = JsonInput::parse(request.body());
    in.onlyFields({"op", "kapott", "osszeg", "sorok"});
    CashSettleRequest req;
    req.table = asztal;
    req.opId = in.opId();
    // The amount received is optional; when given, it must lie between 0 and kMaxPrice.
    if (in.has("kapott"))
        req.received = in.number("kapott", 0, kMaxPrice);
    // What the phone showed: its total and its lines (none on an empty table).
    req.shown.total = in.number("osszeg", -1e12, 1e12);
    if (in.has("sorok"))
        req.shown.lines = in.idList("sorok", kMaxShownLines);
    if (!in.ok())
        return ErrorReply(400, in.error());
    const int waiter = s.waiter;
    later(socket, [req, waiter](AppContext& base) mutable {
        DeviceAction act(base);
        // With "pincerbuksza" the paying waiter is the one logged in: no PIN asked.
        req.payer = act.app().beall.pincerbuksza ? waiter : -1;
        const TableActionResult r = SettleTableInCash(act.app(), req);
        if (!r.ok)
            return ErrorReply(StatusOf(r.refusal), r.message);
        return JsonReply(
            {{QStringLiteral("ok"), true},
             {QStringLiteral("szamla"), r.billNo >= 0 ? QJsonValue(r.billNo) : QJsonValue()},
             {QStringLiteral("osszeg"), r.total},
             {QStringLiteral("visszajaro"), r.change ? QJsonValue(*r.change) : QJsonValue()},
             {QStringLiteral("seq"), r.seq},
             {QStringLiteral("ismetles"), r.repeated},
             {QStringLiteral("nyomtatas"), PrintJson(r.print, act.ui())}});
    });
    return std::nullopt;
}

WebReply WaiterApi::changesAfter(qint64 since) {
    return changesIn(ChangesSince(app_.db, since), since);
}

// With since 10 and entries seq 11 (table 3), 12 (table 5) and 13 (table 3), the reply has seq 13
// and tables [3, 5]. Entries at or below since are skipped, and table ids of 0 or less are not
// listed.
WebReply WaiterApi::changesIn(const std::vector<ChangeEntry>& log, qint64 since) {
    QJsonArray tables;
    QSet<int> seen;
    qint64 last = since;
    bool every = false;
    for (const ChangeEntry& c : log) {
        if (c.seq <= since)
            continue;
        last = std::max(last, c.seq);
        every = every || ConcernsEveryTable(c);
        if (c.tableId > 0 && !seen.contains(c.tableId)) {
            seen.insert(c.tableId);
            tables.append(c.tableId);
        }
    }
    // A long backlog comes in slices: the page asks again from the last one.
    QJsonObject reply{{QStringLiteral("seq"), last}, {QStringLiteral("asztalok"), tables}};
    // A change of any table (the day close, a table edited): the page reads
    // everything again.
    if (every)
        reply.insert(QStringLiteral("mind"), true);
    return JsonReply(reply);
}

std::optional<WebReply> WaiterApi::poll(const QHttpServerRequest& request,
                                        const PairedDevice& device, QTcpSocket* socket) {
    bool ok = false;
    // A missing or non-numeric since fails toLongLong, which gives 400.
    const qint64 since = request.query().queryItemValue(QStringLiteral("since")).toLongLong(&ok);
    if (!ok || since < 0)
        return ErrorReply(400, QStringLiteral("A since paraméter nemnegatív egész szám kell "
                                              "legyen."));
    const qint64 seq = LastChangeSeq(app_.db);
    if (since > seq)
        // The page saw a sequence this store never had (a restored store):
        // it starts again from the present.
        return JsonReply({{QStringLiteral("seq"), seq},
                          {QStringLiteral("asztalok"), QJsonArray()},
                          {QStringLiteral("mind"), true}});
    // A page that is behind is answered at once, without waiting.
    if (since < seq)
        return changesAfter(since);
    // A page that polls again before its last poll is answered frees that one.
    int mine = 0;
    // Counting from the newest, every existing poll of this device after the first
    // kMaxPollsPerDevice - 1 gets an expired deadline. With the new poll, the device then has at
    // most kMaxPollsPerDevice waiting.
    for (auto it = polls_.rbegin(); it != polls_.rend(); ++it)
        if (it->deviceId == device.id && ++mine >= kMaxPollsPerDevice)
            it->deadline = QDeadlineTimer(0);
    // Answers the polls just expired before the new one is queued.
    expirePolls();
    polls_.push_back({socket, device.id, since, QDeadlineTimer(kPollSeconds * 1000)});
    return std::nullopt;
}

void WaiterApi::changed() {
    // With nobody waiting, the store is not read at all.
    if (polls_.empty())
        return;
    // One read of the log answers every waiting page.
    std::vector<ChangeEntry> log;
    try {
        // Starts from the lowest since among waiting polls, so one read covers every page.
        qint64 from = std::numeric_limits<qint64>::max();
        for (const Poll& p : polls_)
            from = std::min(from, p.since);
        log = ChangesSince(app_.db, from);
    } catch (const DbError&) {
        return; // the next change or the fallback timer tries again
    }
    if (log.empty())
        return;
    // The log's last entry counts as the newest sequence.
    const qint64 seq = log.back().seq;
    // A revoked device's poll is ended, not told of the changes.
    QSet<int> revoked;
    // The device list is read only when the log holds a device change.
    if (std::any_of(log.begin(), log.end(),
                    [](const ChangeEntry& c) { return c.kind == QLatin1String("eszkoz"); })) {
        try {
            for (const PairedDevice& d : ListDevices(app_.db))
                if (d.revoked)
                    revoked.insert(d.id);
        } catch (const DbError&) {
            return;
        }
    }
    std::vector<Poll> waiting;
    for (Poll& p : polls_) {
        // Polls whose socket has gone are dropped.
        if (!p.socket)
            continue;
        if (revoked.contains(p.deviceId)) {
            sessions_.close(p.deviceId);
            respond_(p.socket, ErrorReply(401, QStringLiteral("Az eszköz párosítását "
                                                              "visszavonták.")));
            continue;
        }
        // A poll already at the newest sequence keeps waiting; the others are answered from the
        // shared log.
        if (p.since >= seq)
            waiting.push_back(p);
        else
            respond_(p.socket, changesIn(log, p.since));
    }
    polls_ = std::move(waiting);
}

void WaiterApi::expirePolls() {
    std::vector<Poll> waiting;
    for (Poll& p : polls_) {
        if (!p.socket)
            continue;
        if (p.deadline.hasExpired()) {
            // An expired poll is answered with its own seq and no tables, so the page simply polls
            // again.
            respond_(p.socket, JsonReply({{QStringLiteral("seq"), p.since},
                                          {QStringLiteral("asztalok"), QJsonArray()}}));
            continue;
        }
        waiting.push_back(p);
    }
    polls_ = std::move(waiting);
}
