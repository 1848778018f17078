#pragma once

#include <QSet>
#include <QString>

struct PoswebSettings;

// The origins a page of this server can have: its scheme and port with the
// listen address, the public host, the loopback names and every address of
// this machine. A WebSocket or a form from any other origin is refused, so a
// page elsewhere cannot talk to the server through a kitchen's browser.
class AllowedOrigins {
public:
    AllowedOrigins() = default;
    AllowedOrigins(const PoswebSettings& settings, quint16 port);
    // An empty origin (a client that is not a browser) passes: it has no
    // cookie to abuse and must present a token anyway.
    bool allows(const QString& origin) const;

private:
    QSet<QString> origins_;
};
