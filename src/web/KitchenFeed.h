#pragma once

#include "service/Devices.h"
#include "web/Origins.h"
#include "web/StoreWorkers.h"

#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <map>
#include <memory>
#include <vector>

class QWebSocket;
struct AppContext;

// The live side of the kitchen screens, over WebSockets on "/ws".
//
// A screen opens the socket and says hello with its token (or the device
// cookie of the handshake) and the last sequence it has seen. It gets its
// station, then either "current" (it missed nothing) or the station's whole
// state under the store's latest change sequence. Whenever the store changes
// (the change watcher, or an operation of a screen), every station with a
// screen is read once and its state goes to its screens with the new
// sequence. A screen's bump, recall or void acknowledgement carries an id the
// screen made; the flow applies an id once, and "done" with that id goes back
// only after the commit, so the screen sends it again until it hears. The
// operations run on a store worker of their own, one after the other in the
// order they came, so a locked store never holds up the event loop.
//
// Messages are JSON objects with a type in "t":
//   screen → server: hello {token?, since}, bump|recall|ack {op, lines}
//   server → screen: welcome {device, station}, current {seq},
//                    state {seq, now, cards, recent}, done {op, ok, message, seq},
//                    error {message}, alive {}
class KitchenFeed : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxMessage = 16 * 1024;
    static constexpr int kHelloSeconds = 10;
    static constexpr int kAliveSeconds = 10;

    KitchenFeed(AppContext& app, AllowedOrigins origins, QObject* parent = nullptr);
    ~KitchenFeed() override;

    void accept(std::unique_ptr<QWebSocket> socket);
    // Reads the change log after the last sequence sent; when there is
    // anything new, sends the new state to every station's screens.
    void refresh();

    // A message every paired screen shows (a printer that does not answer).
    void alert(const QString& message);

    int screenCount() const;
    qint64 sequence() const { return seq_; }

private:
    struct Screen;

    void onMessage(Screen* s, const QString& text);
    void onHello(Screen* s, const QJsonObject& msg);
    void onOperation(Screen* s, const QString& type, const QJsonObject& msg);
    // Says why and closes; unpaired tells the screen to pair again.
    void refuse(Screen* s, const QString& message, bool unpaired = false);
    // The station's state to the screens; with onlyChanged, a station whose
    // cards are as last sent gets just the new sequence ("current"), so
    // its screens need not draw again.
    void sendState(int stationId, const std::vector<Screen*>& to, bool onlyChanged = false);
    void send(Screen* s, const QJsonObject& msg);
    void drop(Screen* s);
    // Whether the screen is still connected (serial: which one it was).
    bool connected(const Screen* s, quint64 serial) const;
    void checkDevices();

    AppContext& app_;
    AllowedOrigins origins_;
    std::vector<std::unique_ptr<Screen>> screens_;
    std::map<int, QByteArray> lastSent_; // per station: what its cards looked like
    QTimer alive_;
    qint64 seq_ = 0;
    quint64 serials_ = 0;
    StoreWorkers operations_;
};
