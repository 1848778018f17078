#include "app/PoswebSettings.h"

#include "core/IniFile.h"

#include <QFileInfo>
#include <algorithm>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

// The addresses are read through the C library, not Qt Network: the till
// would otherwise load Qt Network and the libraries it pulls in at every start.

namespace {

const QString kSection = QString::fromLatin1(kPoswebSection);

// The first IPv4 address of an interface that is up, other than the loopback.
QString FirstLanAddress() {
    ifaddrs* list = nullptr;
    QString found;
    if (getifaddrs(&list) == 0) {
        // The loop stops at the first address it converts, so the result follows the interface
        // list order. Entries without an address, non-IPv4 entries and interfaces that are down
        // are skipped.
        for (const ifaddrs* i = list; i && found.isEmpty(); i = i->ifa_next) {
            if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP))
                continue;
            const in_addr a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
            if ((ntohl(a.s_addr) >> 24) == 127) // 127.0.0.0/8
                continue;
            char text[INET_ADDRSTRLEN] = {};
            if (inet_ntop(AF_INET, &a, text, sizeof text))
                found = QString::fromLatin1(text);
        }
        // The list is freed inside the success branch, after the loop has copied the chosen text
        // into found.
        freeifaddrs(list);
    }
    return found.isEmpty() ? QStringLiteral("127.0.0.1") : found;
}

// Whether the address listens on every interface: 0.0.0.0 or :: in any spelling.
bool IsAnyAddress(const QString& address) {
    const QByteArray text = address.toLatin1();
    in_addr v4{};
    // Text that is neither an IPv4 nor an IPv6 literal, such as a host name, does not count as a
    // wildcard, so PoswebBaseUrl uses it as the host itself.
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return v4.s_addr == 0;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return std::all_of(std::begin(v6.s6_addr), std::end(v6.s6_addr),
                           [](unsigned char b) { return b == 0; });
    return false;
}

} // namespace

PoswebSettings ReadPoswebSettings(const IniFile& ini) {
    PoswebSettings s;
    s.address = ini.readString(kSection, QStringLiteral("Cim"), s.address).trimmed();
    if (s.address.isEmpty())
        s.address = QStringLiteral("127.0.0.1");
    s.port = ini.readInt(kSection, QStringLiteral("Port"), s.port);
    s.certificate = ini.readString(kSection, QStringLiteral("Tanusitvany"), {}).trimmed();
    s.key = ini.readString(kSection, QStringLiteral("Kulcs"), {}).trimmed();
    s.publicHost = ini.readString(kSection, QStringLiteral("KulsoCim"), {}).trimmed();
    // A limit set to nothing sensible keeps its default.
    auto limit = [&](const char* key, int& value, int most) {
        // A missing key returns the current value, which is the default; values outside 1..most,
        // including 0 and negatives, also leave the default. For example, KeresIdo=900 keeps 10.
        const int read = ini.readInt(kSection, QString::fromLatin1(key), value);
        if (read >= 1 && read <= most)
            value = read;
    };
    limit("KeresIdo", s.requestSeconds, 600);
    limit("TetlenIdo", s.idleSeconds, 3600);
    limit("CimKapcsolat", s.unpairedConnections, 10000);
    return s;
}

PoswebSettings ReadPoswebSettings(const QString& settingsFile) {
    // An empty path or a missing file gives the struct's defaults without opening any ini file.
    if (settingsFile.isEmpty() || !QFileInfo::exists(settingsFile))
        return {};
    return ReadPoswebSettings(IniFile(settingsFile));
}

// The three limits are read but not written here.
void WritePoswebSettings(const PoswebSettings& s, IniFile& ini) {
    ini.writeString(kSection, QStringLiteral("Cim"), s.address);
    ini.writeInt(kSection, QStringLiteral("Port"), s.port);
    ini.writeString(kSection, QStringLiteral("Tanusitvany"), s.certificate);
    ini.writeString(kSection, QStringLiteral("Kulcs"), s.key);
    ini.writeString(kSection, QStringLiteral("KulsoCim"), s.publicHost);
}

QString PoswebBaseUrl(const PoswebSettings& s) {
    QString host = s.publicHost;
    if (host.isEmpty()) {
        host = IsAnyAddress(s.address) ? FirstLanAddress() : s.address;
    }
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']'); // IPv6 literal
    return QStringLiteral("%1://%2:%3")
        .arg(s.https() ? QStringLiteral("https") : QStringLiteral("http"), host)
        .arg(s.port);
}
