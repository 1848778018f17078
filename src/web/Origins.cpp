#include "web/Origins.h"

#include "app/PoswebSettings.h"

#include <QHostAddress>
#include <QNetworkInterface>

AllowedOrigins::AllowedOrigins(const PoswebSettings& settings, quint16 port) {
    const QString scheme = settings.https() ? QStringLiteral("https") : QStringLiteral("http");
    QStringList hosts = {QStringLiteral("localhost"), QStringLiteral("127.0.0.1"),
                         QStringLiteral("[::1]"), settings.address};
    if (!settings.publicHost.isEmpty())
        hosts << settings.publicHost;
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        QHostAddress plain = a;
        plain.setScopeId({});
        hosts << (a.protocol() == QAbstractSocket::IPv6Protocol
                      ? QLatin1Char('[') + plain.toString() + QLatin1Char(']')
                      : plain.toString());
    }
    for (const QString& h : hosts)
        origins_.insert(QStringLiteral("%1://%2:%3").arg(scheme, h.toLower()).arg(port));
}

bool AllowedOrigins::allows(const QString& origin) const {
    return origin.isEmpty() || origins_.contains(origin.toLower());
}
