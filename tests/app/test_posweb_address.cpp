#include "app/PoswebSettings.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <gtest/gtest.h>

namespace {

// What Qt Network takes for the machine's first LAN address: the oracle of
// the address read through the C library.
QString QtFirstLanAddress() {
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    return QStringLiteral("127.0.0.1");
}

} // namespace

TEST(PoswebAddress, TheDevicesGetThePublicHostTheListenAddressOrTheFirstLanAddress) {
    const QString lan = QStringLiteral("http://%1:8080").arg(QtFirstLanAddress());
    const struct {
        const char* listen;
        const char* publicHost;
        const char* url; // nullptr: the first LAN address
    } cases[] = {
        {"0.0.0.0", "", nullptr},
        {"::", "", nullptr},
        {"0:0:0:0:0:0:0:0", "", nullptr},
        {"127.0.0.1", "", "http://127.0.0.1:8080"},
        {"192.168.1.20", "", "http://192.168.1.20:8080"},
        {"fe80::1", "", "http://[fe80::1]:8080"},
        {"0.0.0.0", "kassza.local", "http://kassza.local:8080"},
        {"kassza", "", "http://kassza:8080"},
    };
    for (const auto& c : cases) {
        PoswebSettings s;
        s.address = QString::fromLatin1(c.listen);
        s.publicHost = QString::fromLatin1(c.publicHost);
        EXPECT_EQ(PoswebBaseUrl(s), c.url ? QString::fromLatin1(c.url) : lan) << c.listen;
    }
}
