#pragma once

#include "app/PoswebSettings.h"
#include "web/Origins.h"
#include "web/WebReply.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHttpServerRequest>
#include <QList>
#include <QPair>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ChangeWatch;
class HttpListener;
class KitchenFeed;
class StoreWorkers;
class WaiterApi;
struct AppContext;
struct PairedDevice;

// The web program's server: the pages (from the resources under ":/web"),
// the pairing call, and the kitchen screens' WebSocket. Nothing but the
// pairing page and what it needs is served without a device token (the
// cookie "zo_eszkoz" or "Authorization: Bearer"). Errors are JSON objects
// {"hiba": Hungarian message} with a fitting status.
class PoswebServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    PoswebServer(AppContext& app, PoswebSettings settings, QObject* parent = nullptr);
    ~PoswebServer() override;

    // Listens (port 0: a free one), loads the certificate for HTTPS and
    // starts watching the store; false with a Hungarian message otherwise.
    bool start(QString& error);
    quint16 port() const { return port_; }
    // Where the devices reach this server.
    QString baseUrl() const;
    KitchenFeed& feed() { return *feed_; }
    WaiterApi& waiters() { return *waiters_; }

    using Reply = WebReply;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    // Who may reach a route: everybody; a paired device (a page without
    // one is sent to the pairing page, a call is answered 401); a kitchen
    // screen only (403 for another device).
    enum class Access { Public, Device, DevicePage, KitchenPage };
    struct Call;
    using Answer = std::optional<Reply>;
    struct Route {
        const char* path;
        QHttpServerRequest::Method method;
        Access access;
        std::function<Answer(PoswebServer&, const Call&)> run;
    };
    static const std::vector<Route>& routes();
    // nullopt: the answer comes later (a waiter's long poll holds the socket).
    std::optional<Reply> route(const QHttpServerRequest& request, QTcpSocket* socket);
    // nullopt: the code is being checked and answered later.
    std::optional<Reply> pair(const QHttpServerRequest& request, QTcpSocket* socket);
    Reply page(const QString& resource, bool cacheable = false);
    std::optional<PairedDevice> device(const QHttpServerRequest& request);
    void respond(const QHttpServerRequest& request, QTcpSocket* socket, const Reply& reply);
    void respond(bool get, bool head, QTcpSocket* socket, const Reply& reply);

    AppContext& app_;
    PoswebSettings settings_;
    AllowedOrigins origins_;
    HttpListener* listener_ = nullptr;
    std::unique_ptr<KitchenFeed> feed_;
    std::unique_ptr<ChangeWatch> watch_;
    // The one worker that checks typed secrets in turn; it outlives the
    // waiters' calls that use it.
    std::unique_ptr<StoreWorkers> checks_;
    std::unique_ptr<WaiterApi> waiters_;
    quint16 port_ = 0;
};
