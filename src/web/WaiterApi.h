#pragma once

#include "web/FloorViews.h"
#include "web/StoreWorkers.h"
#include "web/WaiterSessions.h"
#include "web/WebReply.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QHttpServerRequest>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

struct ChangeEntry;
class QTcpSocket;
struct AppContext;
struct PairedDevice;

// The waiters' phones: the JSON calls under "/api/pincer/" (see the README,
// "Waiters' phones: the JSON API"). Every call needs a paired device of the
// waiter kind; all but the login need the device's waiter session (the
// cookie "zo_pincer"). The handlers only turn JSON into the flows' data-in
// entry points (service/TableActions.h) and their results back into JSON.
//
// "valtozasok" is a long poll: it is answered as soon as the change log has
// anything after the sequence the page has seen, or empty after
// kPollSeconds; the socket waits meanwhile, the event loop does not. The
// answer names the changed tables, and says "mind" when a change concerns
// every table (the day close, a table edited).
//
// The calls that write, print or check a PIN or password run on the store's
// worker threads (StoreWorkers) and are answered when they end: a locked
// store, a slow password hash or a printer that does not answer holds up
// only its own request. A send is answered at the latest kReplyWaitMs after
// its booking, with "nyomtatás folyamatban" when its ticket is still
// printing.
class WaiterApi : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollSeconds = 25;
    static constexpr int kMaxPollsPerDevice = 4;
    static constexpr int kReplyWaitMs = 800;
    static inline const QByteArray kSessionCookie = "zo_pincer";
    // How long the same printer message is not noted for the tills again.
    static constexpr int kTroubleNoteSeconds = 60;

    // respond writes a reply that was held back (a long poll) to its socket.
    using Responder = std::function<void(QTcpSocket* socket, const WebReply& reply)>;
    // checks: the one worker that checks the secrets devices type (PINs, the
    // storno password, pairing codes) in turn, so that the store's count of
    // wrong guesses sees each before the next (service/SecretGuesses.h).
    WaiterApi(AppContext& app, bool https, StoreWorkers& checks, Responder respond,
              QObject* parent = nullptr);

    static bool handles(const QString& path);
    // The answer; nullopt when it comes later through the responder.
    std::optional<WebReply> handle(const QHttpServerRequest& request, const PairedDevice& device,
                                   QTcpSocket* socket);
    // The store changed: answers the polls that wait for it.
    void changed();

    // Prints the kitchen runs a stopped program left unfinished (at start-up,
    // now and then, and when a repeated send finds its run unprinted).
    void handOnUnfinishedRuns();

    int waitingPolls() const { return int(polls_.size()); }
    WaiterSessions& sessions() { return sessions_; }

signals:
    // A printer did not answer (the message names it): for the kitchen's
    // screens. The tills hear of it through the store (PrinterNotices).
    void printerTrouble(const QString& message);

private:
    struct Poll {
        QPointer<QTcpSocket> socket;
        int deviceId = 0;
        qint64 since = 0;
        QDeadlineTimer deadline; // real time, whatever the program's clock says
    };

    struct Call;
    using Answer = std::optional<WebReply>;
    struct Route {
        const char* path;
        QHttpServerRequest::Method method;
        bool session;  // needs the waiter's session
        bool activity; // counts as the waiter's activity
        std::function<Answer(WaiterApi&, const Call&)> run;
    };
    static const std::vector<Route>& routes();

    struct PendingSend;
    struct SendEnd {
        WebReply reply;
        bool unprintedRepeat = false; // a repeat whose ticket has not printed
        QStringList trouble;          // what printers that do not answer said
    };
    std::optional<WebReply> login(const QHttpServerRequest& request, const PairedDevice& device,
                                  QTcpSocket* socket);
    WebReply logout(const PairedDevice& device);
    WebReply floor(const WaiterSessions::Session& s);
    WebReply table(int asztal);
    WebReply categories();
    WebReply items(const QHttpServerRequest& request);
    WebReply reasons();
    std::optional<WebReply> send(const QHttpServerRequest& request,
                                 const WaiterSessions::Session& s, int asztal, QTcpSocket* socket);
    // Tells the kitchen's screens and, through the store, the tills.
    void reportPrinterTrouble(const QStringList& messages);
    void sendBooked(const std::shared_ptr<PendingSend>& pending);
    void sendEnded(const std::shared_ptr<PendingSend>& pending, const SendEnd& end);
    std::optional<WebReply> storno(const QHttpServerRequest& request, const PairedDevice& device,
                                   int asztal, QTcpSocket* socket);
    std::optional<WebReply> move(const QHttpServerRequest& request, int asztal, QTcpSocket* socket);
    std::optional<WebReply> bill(const QHttpServerRequest& request, int asztal, QTcpSocket* socket);
    std::optional<WebReply> pay(const QHttpServerRequest& request, const WaiterSessions::Session& s,
                                int asztal, QTcpSocket* socket);
    // Runs work on a store worker and answers the socket with its reply.
    void later(QTcpSocket* socket, std::function<WebReply(AppContext&)> work);
    std::optional<WebReply> poll(const QHttpServerRequest& request, const PairedDevice& device,
                                 QTcpSocket* socket);
    WebReply changesAfter(qint64 since);
    // The tables changed in log after since, and the last sequence.
    WebReply changesIn(const std::vector<ChangeEntry>& log, qint64 since);
    void expirePolls();

    AppContext& app_;
    bool https_ = false;
    Responder respond_;
    WaiterSessions sessions_;
    StoreWorkers& checks_;
    // The floor and the tables as every phone sees them, read once per change.
    FloorViews views_;
    std::vector<Poll> polls_;
    QTimer pollTimer_;
    QTimer runTimer_;
    bool handingOn_ = false;
    // The devices whose PIN or storno password is being checked: one check
    // at a time per device.
    QSet<int> checking_;
    // When each printer message may be noted for the tills again.
    QHash<QString, QDeadlineTimer> troubleNoted_;
    StoreWorkers workers_;
    // The paper tickets of sends, apart from the bookings and reads.
    StoreWorkers printing_;
};
