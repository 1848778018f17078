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
#include <limits>

namespace {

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

WebReply Slowed(int seconds, const QString& what) {
    WebReply r = JsonReply(
        {{QStringLiteral("hiba"),
          QStringLiteral("Túl sok %1. Próbálja újra %2 másodperc múlva.").arg(what).arg(seconds)},
         {QStringLiteral("varj"), seconds}});
    r.status = 429;
    r.headers << qMakePair(QByteArray("Retry-After"), QByteArray::number(seconds));
    return r;
}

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

QString TableState(const BoardTable& t) {
    if (t.foglalt)
        return QStringLiteral("foglalt");
    if (t.szoba)
        return QStringLiteral("szoba");
    if (t.kiszallitas)
        return QStringLiteral("elvitel");
    if (t.mostfizet)
        return QStringLiteral("mostfizet");
    return QStringLiteral("szabad");
}

QJsonObject TableJson(const FloorTable& t, int ready, const QTime& now) {
    const QRect& p = t.place;
    return {{QStringLiteral("id"), t.board.asztal},
            {QStringLiteral("nev"), t.board.nev.trimmed()},
            {QStringLiteral("allapot"), TableState(t.board)},
            {QStringLiteral("pincer"), t.board.pincerNev.trimmed()},
            {QStringLiteral("osszeg"), t.openTotal},
            {QStringLiteral("perc"),
             t.firstOpen.isValid() ? QJsonValue(MinutesSince(t.firstOpen, now)) : QJsonValue()},
            {QStringLiteral("kesz"), ready},
            {QStringLiteral("hely"), QJsonObject{{QStringLiteral("l"), p.left()},
                                                 {QStringLiteral("t"), p.top()},
                                                 {QStringLiteral("w"), p.width()},
                                                 {QStringLiteral("h"), p.height()}}}};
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

WebReply Checking() {
    WebReply r = ErrorReply(429, QStringLiteral("Az előző ellenőrzés még tart. Próbálja újra."));
    r.headers << qMakePair(QByteArray("Retry-After"), QByteArray("1"));
    return r;
}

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
    QStringList out;
    for (const QString& m : said)
        for (const QString& line : m.split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("nyomtató nem válaszol")) &&
                !out.contains(line.trimmed()))
                out << line.trimmed();
    return out;
}

bool IsJson(const QHttpServerRequest& request) {
    return RequestHeader(request, "Content-Type").startsWith("application/json");
}

} // namespace

// A send on its way: answered once, by its end or kReplyWaitMs after its
// booking, whichever comes first.
struct WaiterApi::PendingSend {
    QPointer<QTcpSocket> socket;
    QString op;
    bool answered = false;
    TableActionResult booked;
};

WaiterApi::WaiterApi(AppContext& app, bool https, Responder respond, QObject* parent)
    : QObject(parent), app_(app), https_(https), respond_(std::move(respond)), workers_(app) {
    connect(&pollTimer_, &QTimer::timeout, this, &WaiterApi::expirePolls);
    pollTimer_.start(1000);
    connect(&runTimer_, &QTimer::timeout, this, &WaiterApi::handOnUnfinishedRuns);
    runTimer_.start(kRunCheckSeconds * 1000);
    handOnUnfinishedRuns();
}

void WaiterApi::handOnUnfinishedRuns() {
    if (handingOn_)
        return;
    handingOn_ = true;
    workers_.run<QStringList>(
        [](AppContext& base) {
            QStringList said;
            try {
                DeviceAction act(base);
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
            for (const QString& m : NotAnswering(said))
                emit printerTrouble(m);
        });
}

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

std::optional<WebReply> WaiterApi::handle(const QHttpServerRequest& request,
                                          const PairedDevice& device, QTcpSocket* socket) {
    if (device.kind != kDeviceWaiter)
        return ErrorReply(403, QStringLiteral("Ez az eszköz nem pincér eszköz."));
    const QStringList parts = request.url().path().mid(kPrefix.size()).split(QLatin1Char('/'));
    const QString call = parts.value(0);
    const bool get = request.method() == QHttpServerRequest::Method::Get;
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    if (post && !IsJson(request))
        return ErrorReply(415, QStringLiteral("A kérés tartalma JSON kell legyen."));
    if (call == QLatin1String("belepes") && parts.size() == 1)
        return post ? login(request, device, socket) : NotAllowed();

    // Waiting for changes is not the waiter's activity: an open page must not
    // keep the session alive forever.
    const bool activity = !(call == QLatin1String("valtozasok") && parts.size() == 1);
    const std::optional<WaiterSessions::Session> session =
        sessions_.use(device.id, RequestCookie(request, kSessionCookie), app_.clock.now(),
                      qint64(ReadWaiterDeviceSettings(app_.db).idleMinutes) * 60, activity);
    if (!session)
        return NoSession();
    if (call == QLatin1String("kilepes") && parts.size() == 1)
        return post ? logout(device) : NotAllowed();
    if (parts.size() == 1) {
        if (!get)
            return NotAllowed();
        if (call == QLatin1String("asztalok"))
            return floor(*session);
        if (call == QLatin1String("csoportok"))
            return categories();
        if (call == QLatin1String("cikkek"))
            return items(request);
        if (call == QLatin1String("stornookok"))
            return reasons();
        if (call == QLatin1String("valtozasok"))
            return poll(request, device, socket);
    }
    if (call == QLatin1String("asztal") && (parts.size() == 2 || parts.size() == 3)) {
        bool ok = false;
        const int asztal = parts[1].toInt(&ok);
        // Only the number as the floor writes it: no sign, blank or leading zero.
        if (!ok || asztal <= 0 || QString::number(asztal) != parts[1])
            return ErrorReply(404, QStringLiteral("Nincs ilyen asztal."));
        if (parts.size() == 2)
            return get ? table(asztal) : NotAllowed();
        if (!post)
            return NotAllowed();
        const QString action = parts[2];
        if (action == QLatin1String("kuldes"))
            return send(request, *session, asztal, socket);
        if (action == QLatin1String("storno"))
            return storno(request, device, asztal, socket);
        if (action == QLatin1String("atul"))
            return move(request, asztal, socket);
        if (action == QLatin1String("szamla"))
            return bill(request, asztal, socket);
        if (action == QLatin1String("fizet"))
            return pay(request, *session, asztal, socket);
    }
    return ErrorReply(404, QStringLiteral("Nincs ilyen pincér funkció."));
}

std::optional<WebReply> WaiterApi::login(const QHttpServerRequest& request,
                                         const PairedDevice& device, QTcpSocket* socket) {
    const QDateTime now = app_.clock.now();
    if (const int wait = throttle_.secondsLeft(device.id, now); wait > 0)
        return Slowed(wait, QStringLiteral("hibás PIN kód"));
    if (checking_.contains(device.id))
        return Checking();
    JsonInput in = JsonInput::parse(request.body());
    in.onlyFields({"pin"});
    const QString pin = in.text("pin", 20);
    if (!in.ok())
        return ErrorReply(400, in.error());
    // The PIN hashes are checked on a worker; the sessions and the throttle
    // stay on this thread.
    struct Check {
        int waiter = -1;
        QString name;
        WaiterDeviceSettings settings;
        bool stornoPassword = false;
        std::optional<WebReply> failed;
    };
    const int deviceId = device.id;
    checking_.insert(deviceId);
    QPointer<QTcpSocket> to(socket);
    workers_.run<Check>(
        [pin, deviceId](AppContext& app) {
            Check c;
            try {
                c.waiter = FindWaiterByPin(app.db, pin);
                if (c.waiter < 0)
                    return c;
                c.name = WaiterName(app.db, c.waiter);
                TouchDevice(app, deviceId);
                c.settings = ReadWaiterDeviceSettings(app.db);
                TBeall beall = app.beall;
                ReadDbSettings(app.db, beall);
                c.stornoPassword = !beall.stornojelszo.isEmpty();
            } catch (const DbError& e) {
                c.failed = StoreDown(e);
            }
            return c;
        },
        [this, to, deviceId](const Check& c) {
            checking_.remove(deviceId);
            if (!to)
                return;
            if (c.failed) {
                respond_(to, *c.failed);
                return;
            }
            const QDateTime now = app_.clock.now();
            if (c.waiter < 0) {
                throttle_.failed(deviceId, now);
                respond_(to, ErrorReply(401, QStringLiteral("Hibás PIN kód.")));
                return;
            }
            throttle_.succeeded(deviceId);
            const QByteArray id = sessions_.open(deviceId, c.waiter, c.name, now);
            WebReply r =
                JsonReply({{QStringLiteral("pincer"), QJsonObject{{QStringLiteral("id"), c.waiter},
                                                                  {QStringLiteral("nev"), c.name}}},
                           {QStringLiteral("ures_perc"), c.settings.idleMinutes},
                           {QStringLiteral("fizethet"), c.settings.payOnDevice},
                           {QStringLiteral("stornojelszo"), c.stornoPassword}});
            QByteArray cookie = kSessionCookie + '=' + id + "; Path=/; HttpOnly; SameSite=Strict";
            if (https_)
                cookie += "; Secure";
            r.headers << qMakePair(QByteArray("Set-Cookie"), cookie);
            respond_(to, r);
        });
    return std::nullopt;
}

WebReply WaiterApi::logout(const PairedDevice& device) {
    sessions_.close(device.id);
    WebReply r = JsonReply({});
    r.headers << qMakePair(QByteArray("Set-Cookie"),
                           kSessionCookie + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict");
    return r;
}

WebReply WaiterApi::floor(const WaiterSessions::Session& s) {
    const qint64 seq = LastChangeSeq(app_.db);
    const WaiterFloor f = LoadWaiterFloor(app_.db);
    const QTime now = app_.clock.time();
    QJsonArray tables;
    int width = 0;
    int height = 0;
    for (const FloorTable& t : f.tables) {
        tables.append(TableJson(t, f.readyLines.value(t.board.asztal), now));
        width = std::max(width, t.place.left() + t.place.width());
        height = std::max(height, t.place.top() + t.place.height());
    }
    // Who is logged in: a page that did not see the login shows that waiter's
    // drafts only.
    return JsonReply(
        {{QStringLiteral("seq"), seq},
         {QStringLiteral("pincer"),
          QJsonObject{{QStringLiteral("id"), s.waiter}, {QStringLiteral("nev"), s.waiterName}}},
         {QStringLiteral("terkep"),
          QJsonObject{{QStringLiteral("szel"), width}, {QStringLiteral("mag"), height}}},
         {QStringLiteral("asztalok"), tables}});
}

WebReply WaiterApi::table(int asztal) {
    const qint64 seq = LastChangeSeq(app_.db);
    FloorTable t;
    int ready = 0;
    if (!LoadWaiterTable(app_.db, asztal, t, ready))
        return ErrorReply(404, QStringLiteral("Nincs ilyen asztal."));
    const QSet<int> sent = SentOrderLines(app_.db, asztal);
    const QList<int> readyLines = ReadyOrderLines(app_.db, asztal);
    QJsonArray lines;
    double total = 0;
    int unsent = 0; // lines the kitchen has not had: "nem nyomtatott blokk"
    for (const OrderLine& l : LoadOrderLines(app_.db, asztal)) {
        total += l.osszar;
        unsent += sent.contains(l.rendelesazon) ? 0 : 1;
        lines.append(
            QJsonObject{{QStringLiteral("id"), l.rendelesazon},
                        {QStringLiteral("cikk"), l.cikkazon},
                        {QStringLiteral("nev"), l.cikkNev.trimmed()},
                        {QStringLiteral("db"), l.db},
                        {QStringLiteral("ar"), l.ar},
                        {QStringLiteral("osszeg"), l.osszar},
                        {QStringLiteral("megj"), l.megjegyzes.trimmed()},
                        {QStringLiteral("pincer"), l.pincerNev.trimmed()},
                        {QStringLiteral("ido"), l.rogzitve.toString(QStringLiteral("HH:mm"))},
                        {QStringLiteral("kuldve"), sent.contains(l.rendelesazon)},
                        {QStringLiteral("kesz"), readyLines.contains(l.rendelesazon)}});
    }
    return JsonReply({{QStringLiteral("seq"), seq},
                      {QStringLiteral("asztal"), TableJson(t, ready, app_.clock.time())},
                      {QStringLiteral("sorok"), lines},
                      {QStringLiteral("osszeg"), total},
                      {QStringLiteral("nemnyomtatott"), unsent}});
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
        d.item = int(line.integer("cikk", 1, 2147483647));
        d.qty = line.number("db", -1e9, 1e9);
        d.remark = line.text("megj", 100, false);
        if (line.has("ar"))
            d.price = line.number("ar", -1e12, 1e12);
        if (!line.ok())
            in.fail(QStringLiteral("%1. tétel: %2").arg(draft.lines.size() + 1).arg(line.error()));
        draft.lines.push_back(d);
    }
    if (!in.ok())
        return ErrorReply(400, in.error());
    auto pending = std::make_shared<PendingSend>();
    pending->socket = socket;
    pending->op = draft.opId;
    QPointer<WaiterApi> self(this);
    workers_.run<SendEnd>(
        [draft, pending, self](AppContext& base) -> SendEnd {
            try {
                DeviceAction act(base);
                // Booked: the answer need not wait for the paper long.
                const auto booked = [pending, self](const TableActionResult& r) {
                    QMetaObject::invokeMethod(
                        self,
                        [pending, self, r] {
                            pending->booked = r;
                            if (self)
                                self->sendBooked(pending);
                        },
                        Qt::QueuedConnection);
                };
                const TableActionResult r = SendOrderDraft(act.app(), draft, booked);
                SendEnd end;
                if (!r.ok) {
                    end.reply = ErrorReply(StatusOf(r.refusal), r.message);
                    return end;
                }
                end.reply = SendReply(r, draft.opId, PrintJson(r.print, act.ui()));
                end.unprintedRepeat = r.repeated && !r.print.ok;
                end.trouble = NotAnswering(act.ui().messages());
                return end;
            } catch (const DbError& e) {
                SendEnd end;
                end.reply = StoreDown(e);
                return end;
            }
        },
        [this, pending](const SendEnd& end) { sendEnded(pending, end); });
    return std::nullopt;
}

void WaiterApi::sendBooked(const std::shared_ptr<PendingSend>& pending) {
    if (pending->booked.repeated || pending->booked.run == 0)
        return; // nothing to print: the end comes at once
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
    for (const QString& m : end.trouble)
        emit printerTrouble(m);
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
    const QDateTime now = app_.clock.now();
    if (const int wait = throttle_.secondsLeft(device.id, now); wait > 0)
        return Slowed(wait, QStringLiteral("hibás jelszó"));
    if (checking_.contains(device.id))
        return Checking();
    JsonInput in = JsonInput::parse(request.body());
    in.onlyFields({"op", "sor", "jelszo", "ok"});
    StornoRequest req;
    req.table = asztal;
    req.opId = in.opId();
    req.line = int(in.integer("sor", 1, 2147483647));
    req.password = in.text("jelszo", 64, false);
    req.reason = int(in.integer("ok", 0, 2147483647));
    if (!in.ok())
        return ErrorReply(400, in.error());
    struct Done {
        WebReply reply;
        bool wrongPassword = false;
    };
    const int deviceId = device.id;
    checking_.insert(deviceId);
    QPointer<QTcpSocket> to(socket);
    workers_.run<Done>(
        [req](AppContext& base) {
            Done d;
            try {
                DeviceAction act(base);
                const TableActionResult r = StornoOrderLine(act.app(), req);
                if (!r.ok) {
                    d.wrongPassword = r.refusal == ActionRefusal::Forbidden;
                    d.reply = ErrorReply(StatusOf(r.refusal), r.message);
                    return d;
                }
                d.reply = JsonReply({{QStringLiteral("ok"), true},
                                     {QStringLiteral("seq"), r.seq},
                                     {QStringLiteral("ismetles"), r.repeated},
                                     {QStringLiteral("nyomtatas"), PrintJson(r.print, act.ui())}});
            } catch (const DbError& e) {
                d.reply = StoreDown(e);
            }
            return d;
        },
        [this, to, deviceId](const Done& d) {
            checking_.remove(deviceId);
            if (d.wrongPassword)
                throttle_.failed(deviceId, app_.clock.now());
            else if (d.reply.status == 200)
                throttle_.succeeded(deviceId);
            if (to)
                respond_(to, d.reply);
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
    in.opId();
    if (!in.ok())
        return ErrorReply(400, in.error());
    later(socket, [asztal](AppContext& base) {
        DeviceAction act(base);
        FloorTable t;
        int ready = 0;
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
    if (!ReadWaiterDeviceSettings(app_.db).payOnDevice)
        return ErrorReply(403, QStringLiteral("A pincér eszközén a fizetés nincs engedélyezve."));
    JsonInput in = JsonInput::parse(request.body());
    in.onlyFields({"op", "kapott", "osszeg", "sorok"});
    CashSettleRequest req;
    req.table = asztal;
    req.opId = in.opId();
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
    if (since < seq)
        return changesAfter(since);
    // A page that polls again before its last poll is answered frees that one.
    int mine = 0;
    for (auto it = polls_.rbegin(); it != polls_.rend(); ++it)
        if (it->deviceId == device.id && ++mine >= kMaxPollsPerDevice)
            it->deadline = QDeadlineTimer(0);
    expirePolls();
    polls_.push_back({socket, device.id, since, QDeadlineTimer(kPollSeconds * 1000)});
    return std::nullopt;
}

void WaiterApi::changed() {
    if (polls_.empty())
        return;
    // One read of the log answers every waiting page.
    std::vector<ChangeEntry> log;
    try {
        qint64 from = std::numeric_limits<qint64>::max();
        for (const Poll& p : polls_)
            from = std::min(from, p.since);
        log = ChangesSince(app_.db, from);
    } catch (const DbError&) {
        return; // the next change or the fallback timer tries again
    }
    if (log.empty())
        return;
    const qint64 seq = log.back().seq;
    // A revoked device's poll is ended, not told of the changes.
    QSet<int> revoked;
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
        if (!p.socket)
            continue;
        if (revoked.contains(p.deviceId)) {
            sessions_.close(p.deviceId);
            respond_(p.socket, ErrorReply(401, QStringLiteral("Az eszköz párosítását "
                                                              "visszavonták.")));
            continue;
        }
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
            respond_(p.socket, JsonReply({{QStringLiteral("seq"), p.since},
                                          {QStringLiteral("asztalok"), QJsonArray()}}));
            continue;
        }
        waiting.push_back(p);
    }
    polls_ = std::move(waiting);
}
