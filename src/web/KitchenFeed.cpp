/*
 * Serves the kitchen screens over WebSockets. accept checks the path and origin and creates a
 * Screen that must say hello within the time limit. onHello looks the device up by its token, and
 * onOperation runs bump, recall and ack on the store worker, sending "done" back only if the same
 * screen is still connected. refresh reads the change log from seq_ onward, re-checks devices when
 * device rows changed, and sends each station's state to its screens, replacing an unchanged state
 * with "current". Every send checks the Screen's gone flag, and drop removes a Screen only later,
 * from the event loop.
 */
#include "web/KitchenFeed.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "service/KitchenFlow.h"
#include "web/JsonInput.h"
#include "web/WebReply.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QWebSocket>
#include <limits>
#include <map>
#include <optional>

namespace {

// Takes the device cookie from the handshake's Cookie header. A hello that carries a token
// replaces it.
QString TokenFromCookie(const QNetworkRequest& request) {
    return QString::fromLatin1(CookieValue(request.rawHeader("Cookie"), kDeviceCookie));
}

// An invalid time is sent as 0.
qint64 Ms(const QDateTime& t) {
    return t.isValid() ? t.toMSecsSinceEpoch() : 0;
}

// Sent, and any state not listed above, is named "sent".
QString StateName(KitchenCardLine::State s) {
    switch (s) {
    case KitchenCardLine::Ready:
        return QStringLiteral("ready");
    case KitchenCardLine::Voided:
        return QStringLiteral("voided");
    case KitchenCardLine::Sent:
        break;
    }
    return QStringLiteral("sent");
}

QJsonObject LineJson(const KitchenCardLine& l) {
    return {{QStringLiteral("id"), l.lineId},
            {QStringLiteral("item"), l.itemName},
            {QStringLiteral("qty"), l.qty},
            {QStringLiteral("remark"), l.remark},
            {QStringLiteral("state"), StateName(l.state)},
            {QStringLiteral("acked"), l.voidAcked},
            {QStringLiteral("sentAt"), Ms(l.sentAt)},
            {QStringLiteral("readyAt"), Ms(l.readyAt)}};
}

QJsonObject StationJson(const KitchenStation& st) {
    return {{QStringLiteral("id"), st.id},
            {QStringLiteral("name"), st.name},
            {QStringLiteral("late"), st.lateMinutes},
            {QStringLiteral("veryLate"), st.veryLateMinutes}};
}

} // namespace

// The serial tells this Screen apart from a later one that may be allocated at the same address
// after this one is erased. gone is set by drop, after which socket is null and nothing is sent.
struct KitchenFeed::Screen {
    quint64 serial = 0;
    QWebSocket* socket = nullptr;
    QString token;
    std::optional<PairedDevice> device;
    QTimer helloTimer;
    bool gone = false;
};

KitchenFeed::KitchenFeed(AppContext& app, AllowedOrigins origins, QObject* parent)
    : QObject(parent), app_(app), origins_(std::move(origins)), operations_(app, 1) {
    // Starting from the store's latest sequence means the first refresh reports only changes made
    // after the feed was created.
    seq_ = LastChangeSeq(app_.db);
    // A heartbeat lets a screen tell a silent network from a quiet kitchen.
    connect(&alive_, &QTimer::timeout, this, [this] {
        // Only paired screens that are still live get the heartbeat; a screen that has not said
        // hello yet does not.
        for (auto& s : screens_)
            if (s->device && !s->gone)
                send(s.get(), {{QStringLiteral("t"), QStringLiteral("alive")}});
    });
    alive_.start(kAliveSeconds * 1000);
}

KitchenFeed::~KitchenFeed() {
    for (auto& s : screens_)
        if (s->socket) {
            // Signals are cut before abort, so the disconnected signal cannot call drop on a feed
            // that is being destroyed.
            s->socket->disconnect(this);
            s->socket->abort();
            delete s->socket;
        }
}

// Screens that have not said hello yet, and dropped ones waiting to be erased, are not counted.
int KitchenFeed::screenCount() const {
    int n = 0;
    for (const auto& s : screens_)
        n += s->device && !s->gone ? 1 : 0;
    return n;
}

void KitchenFeed::accept(std::unique_ptr<QWebSocket> socket) {
    QWebSocket* ws = socket.release();
    // Making the feed the parent ties the socket's lifetime to the feed until drop hands it to
    // deleteLater.
    ws->setParent(this);
    // A wrong path or an origin that is not allowed is closed with a policy violation before any
    // Screen is made.
    if (ws->requestUrl().path() != QLatin1String("/ws") || !origins_.allows(ws->origin())) {
        ws->close(QWebSocketProtocol::CloseCodePolicyViolated,
                  QStringLiteral("Nem engedélyezett kapcsolat."));
        ws->deleteLater();
        return;
    }
    ws->setMaxAllowedIncomingMessageSize(kMaxMessage);
    // Both the whole message and a single frame are capped at kMaxMessage, 16 KiB.
    ws->setMaxAllowedIncomingFrameSize(kMaxMessage);
    auto screen = std::make_unique<Screen>();
    Screen* s = screen.get();
    s->socket = ws;
    s->serial = ++serials_;
    s->token = TokenFromCookie(ws->request());
    screens_.push_back(std::move(screen));
    // The lambdas hold a raw Screen pointer. That works because drop disconnects the socket from
    // this and stops the timer before the Screen is erased.
    connect(ws, &QWebSocket::textMessageReceived, this,
            [this, s](const QString& text) { onMessage(s, text); });
    connect(ws, &QWebSocket::binaryMessageReceived, this, [this, s](const QByteArray&) {
        refuse(s, QStringLiteral("Csak szöveges üzenet küldhető."));
    });
    connect(ws, &QWebSocket::disconnected, this, [this, s] { drop(s); });
    s->helloTimer.setSingleShot(true);
    // If the timer fires after a successful hello it does nothing, since device is already set.
    connect(&s->helloTimer, &QTimer::timeout, this, [this, s] {
        if (!s->device)
            refuse(s, QStringLiteral("A kijelző nem jelentkezett be időben."));
    });
    s->helloTimer.start(kHelloSeconds * 1000);
}

void KitchenFeed::onMessage(Screen* s, const QString& text) {
    if (s->gone)
        return;
    // The text is parsed twice: first through JsonInput to require an object with a "t" of at most
    // 20 characters, then again for the raw object that the handlers read.
    JsonInput in = JsonInput::parse(text.toUtf8());
    const QString type = in.text("t", 20);
    if (!in.ok())
        return refuse(s, in.error());
    QJsonObject msg = QJsonDocument::fromJson(text.toUtf8()).object();
    if (type == QLatin1String("hello"))
        return onHello(s, msg);
    // Before hello, any other message type closes the screen.
    if (!s->device)
        return refuse(s, QStringLiteral("Előbb be kell jelentkezni."));
    if (type == QLatin1String("bump") || type == QLatin1String("recall") ||
        type == QLatin1String("ack"))
        return onOperation(s, type, msg);
    refuse(s, QStringLiteral("Ismeretlen üzenet: %1").arg(type));
}

void KitchenFeed::onHello(Screen* s, const QJsonObject& msg) {
    JsonInput in(msg);
    in.onlyFields({"t", "token", "since"});
    const QString token = in.text("token", 64, false);
    // A missing "since" becomes -1, so the full state is sent unless seq_ equals -1.
    const qint64 since = in.integer("since", -1, std::numeric_limits<qint64>::max() / 2, false, -1);
    if (!in.ok())
        return refuse(s, in.error());
    // A second hello on the same socket is refused and closes it.
    if (s->device)
        return refuse(s, QStringLiteral("A kijelző már bejelentkezett."));
    if (!token.isEmpty())
        s->token = token;
    try {
        const std::optional<PairedDevice> device = DeviceByToken(app_.db, s->token);
        // A token that is unknown, revoked, or belongs to another kind of device sets unpaired, so
        // the screen asks to be paired again.
        if (!device || device->kind != kDeviceKitchen)
            return refuse(s,
                          QStringLiteral("Az eszköz nincs párosítva, vagy a párosítását "
                                         "visszavonták. Párosítsa újra a pénztárnál."),
                          true);
        const KitchenStation station = LoadStation(app_.db, device->stationId);
        // A station id of 0 is how a missing station is recognised here.
        if (station.id == 0)
            return refuse(s, QStringLiteral("A kijelző állomása már nem létezik."));
        s->helloTimer.stop();
        TouchDevice(app_, device->id);
        // Anything written since our last look goes to the other screens
        // first, so that this one starts from the same sequence as they.
        refresh();
        s->device = device;
        send(s, {{QStringLiteral("t"), QStringLiteral("welcome")},
                 {QStringLiteral("device"), device->name},
                 {QStringLiteral("station"), StationJson(station)}});
        // A screen that already has the current sequence gets just "current" and keeps the cards
        // it has.
        if (since == seq_)
            send(s,
                 {{QStringLiteral("t"), QStringLiteral("current")}, {QStringLiteral("seq"), seq_}});
        else
            sendState(device->stationId, {s});
    } catch (const DbError& e) {
        // This clears a device that may already have been set, so the refused screen is not
        // counted as paired.
        s->device.reset();
        qWarning().noquote() << "A kijelző bejelentkezése nem sikerült:" << e.message();
        refuse(s, QStringLiteral("Az adatbázis most nem érhető el. Próbálja újra később."));
    }
}

void KitchenFeed::onOperation(Screen* s, const QString& type, const QJsonObject& msg) {
    JsonInput in(msg);
    in.onlyFields({"t", "op", "lines"});
    const QString op = in.text("op", kClientOpIdWidth);
    // At most 200 lines are accepted, and duplicates are dropped.
    const QList<int> lines = in.idList("lines", 200);
    if (!in.ok()) {
        // A malformed operation is answered, not retried for ever.
        send(s, {{QStringLiteral("t"), QStringLiteral("done")},
                 {QStringLiteral("op"), msg.value(QStringLiteral("op")).toString().left(64)},
                 {QStringLiteral("ok"), false},
                 {QStringLiteral("message"), in.error()}});
        return;
    }
    const int station = s->device->stationId;
    struct Outcome {
        KitchenResult r;
        std::optional<QString> failed; // the store's error: nothing committed
    };
    operations_.run<Outcome>(
        [type, station, lines, op](AppContext& app) {
            Outcome o;
            try {
                if (type == QLatin1String("bump"))
                    o.r = BumpLines(app, station, lines, op);
                else if (type == QLatin1String("recall"))
                    o.r = RecallLines(app, station, lines, op);
                else
                    o.r = AckVoids(app, station, lines, op);
            } catch (const DbError& e) {
                // Only DbError is caught; the result is carried back to the event loop as a value.
                o.failed = e.message();
            }
            return o;
        },
        [this, s, serial = s->serial, op](const Outcome& o) {
            // If the screen left, or a new Screen sits at the same address, no reply is sent, but
            // the operation may still have committed, so the other screens are refreshed anyway.
            if (!connected(s, serial)) {
                refresh();
                return;
            }
            if (o.failed) {
                // Not committed: no "done", so the screen sends it again.
                qWarning().noquote() << "Konyhai művelet:" << *o.failed;
                // This error has no "fatal" flag, so the screen stays connected.
                send(s,
                     {{QStringLiteral("t"), QStringLiteral("error")},
                      {QStringLiteral("message"),
                       QStringLiteral("A művelet most nem sikerült, a kijelző újra próbálja.")}});
                return;
            }
            QJsonObject done{{QStringLiteral("t"), QStringLiteral("done")},
                             {QStringLiteral("op"), op},
                             {QStringLiteral("ok"), o.r.ok},
                             {QStringLiteral("message"), o.r.message},
                             {QStringLiteral("seq"), o.r.seq}};
            // The id of another request: refused as HTTP refuses it, nothing changed.
            if (o.r.conflict)
                done.insert(QStringLiteral("status"), 409);
            // "done" goes out before the refresh, so the screen hears its answer before the new
            // state.
            send(s, done);
            refresh();
        });
}

bool KitchenFeed::connected(const Screen* s, quint64 serial) const {
    // A Screen that has already been erased is not found, and false is returned.
    for (const std::unique_ptr<Screen>& p : screens_)
        if (p.get() == s)
            return p->serial == serial && !p->gone;
    return false;
}

void KitchenFeed::alert(const QString& message) {
    for (const std::unique_ptr<Screen>& s : screens_)
        if (s->device && !s->gone)
            send(s.get(), {{QStringLiteral("t"), QStringLiteral("alert")},
                           {QStringLiteral("message"), message}});
}

// If reading fails, seq_ is left unchanged, so the next refresh reads the same changes again.
void KitchenFeed::refresh() {
    qint64 latest = seq_;
    std::vector<ChangeEntry> changes;
    try {
        latest = LastChangeSeq(app_.db);
        // When nothing is new, neither the change log nor any station is read.
        if (latest == seq_)
            return;
        // At most 1000 entries are read. They are only searched for device changes, because each
        // station's state is read whole further down.
        changes = ChangesSince(app_.db, seq_, 1000);
    } catch (const DbError& e) {
        qWarning().noquote() << "A változások olvasása nem sikerült:" << e.message();
        return;
    }
    seq_ = latest;
    for (const ChangeEntry& c : changes)
        if (c.kind == QLatin1String("eszkoz")) {
            // One device change is enough to re-check every paired screen once.
            checkDevices();
            break;
        }
    // Grouping by station means each station is read from the store once, however many screens
    // show it.
    std::map<int, std::vector<Screen*>> byStation;
    for (auto& s : screens_)
        if (s->device && !s->gone)
            byStation[s->device->stationId].push_back(s.get());
    for (const auto& [station, to] : byStation)
        sendState(station, to, true);
}

void KitchenFeed::checkDevices() {
    // The loop can end up in drop through refuse, which is safe only because drop erases the entry
    // later rather than during this iteration.
    for (auto& s : screens_) {
        if (!s->device || s->gone)
            continue;
        std::optional<PairedDevice> d;
        try {
            d = DeviceByToken(app_.db, s->token);
        } catch (const DbError&) {
            // A screen that cannot be checked keeps its device.
            continue; // asked again at the next change
        }
        if (!d) {
            // The device is cleared before refuse, so the Screen no longer counts as paired.
            s->device.reset();
            refuse(s.get(), QStringLiteral("Az eszköz párosítását visszavonták."), true);
        }
    }
}

void KitchenFeed::sendState(int stationId, const std::vector<Screen*>& to, bool onlyChanged) {
    QJsonObject msg;
    QByteArray shown;
    try {
        QJsonArray cards;
        for (const KitchenCard& c : StationCards(app_.db, stationId)) {
            QJsonArray lines;
            for (const KitchenCardLine& l : c.lines)
                lines.append(LineJson(l));
            cards.append(QJsonObject{{QStringLiteral("run"), c.runId},
                                     {QStringLiteral("table"), c.tableId},
                                     {QStringLiteral("tableName"), c.tableName},
                                     {QStringLiteral("waiter"), c.waiterName},
                                     {QStringLiteral("sentAt"), Ms(c.sentAt)},
                                     {QStringLiteral("addition"), c.addition},
                                     {QStringLiteral("lines"), lines}});
        }
        QJsonArray recent;
        for (const KitchenCardLine& l : RecentlyBumped(app_.db, stationId, 20))
            recent.append(LineJson(l));
        const QJsonObject station = StationJson(LoadStation(app_.db, stationId));
        // The comparison key leaves out seq and now, so a state is considered unchanged even
        // though both of those differ on every call.
        shown = QJsonDocument(QJsonArray{cards, recent, station}).toJson(QJsonDocument::Compact);
        msg = {{QStringLiteral("t"), QStringLiteral("state")},
               {QStringLiteral("seq"), seq_},
               {QStringLiteral("now"), QDateTime::currentMSecsSinceEpoch()},
               {QStringLiteral("station"), station},
               {QStringLiteral("cards"), cards},
               {QStringLiteral("recent"), recent}};
    } catch (const DbError& e) {
        qWarning().noquote() << "Az állomás adatai nem olvashatók:" << e.message();
        return;
    }
    // The cache is updated on every call, including a hello to a single screen, so the next
    // refresh compares against whatever the station's screens last received.
    const bool same = lastSent_[stationId] == shown;
    lastSent_[stationId] = shown;
    if (onlyChanged && same)
        msg = {{QStringLiteral("t"), QStringLiteral("current")}, {QStringLiteral("seq"), seq_}};
    const QString text = QString::fromUtf8(QJsonDocument(msg).toJson(QJsonDocument::Compact));
    for (Screen* s : to)
        if (!s->gone)
            s->socket->sendTextMessage(text);
}

void KitchenFeed::send(Screen* s, const QJsonObject& msg) {
    if (!s->gone)
        s->socket->sendTextMessage(
            QString::fromUtf8(QJsonDocument(msg).toJson(QJsonDocument::Compact)));
}

// The close is sent after the error message, so the screen can read why it was refused. drop then
// stops all further handling.
void KitchenFeed::refuse(Screen* s, const QString& message, bool unpaired) {
    if (s->gone)
        return;
    send(s, {{QStringLiteral("t"), QStringLiteral("error")},
             {QStringLiteral("message"), message},
             {QStringLiteral("fatal"), true},
             {QStringLiteral("unpaired"), unpaired}});
    s->socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
    drop(s);
}

void KitchenFeed::drop(Screen* s) {
    if (s->gone)
        return;
    // gone is set first, so sends made during the teardown below are skipped.
    s->gone = true;
    s->helloTimer.stop();
    // Disconnecting makes sure that signals still pending on the socket no longer reach the
    // lambdas holding s.
    s->socket->disconnect(this);
    s->socket->deleteLater();
    s->socket = nullptr;
    // The entry goes once the signal that brought us here has returned.
    QTimer::singleShot(0, this, [this, s] {
        // The erase also waits until any loop over screens_ that called drop, as checkDevices
        // does, has finished.
        std::erase_if(screens_, [s](const std::unique_ptr<Screen>& p) { return p.get() == s; });
    });
}
