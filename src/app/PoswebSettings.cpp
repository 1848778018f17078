#include "app/PoswebSettings.h"

#include "core/IniFile.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>

namespace {

const QString kSection = QString::fromLatin1(kPoswebSection);

QString FirstLanAddress() {
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    return QStringLiteral("127.0.0.1");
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
    return s;
}

PoswebSettings ReadPoswebSettings(const QString& settingsFile) {
    if (settingsFile.isEmpty() || !QFileInfo::exists(settingsFile))
        return {};
    return ReadPoswebSettings(IniFile(settingsFile));
}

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
        const QHostAddress listen(s.address);
        const bool anyAddress = listen == QHostAddress::Any || listen == QHostAddress::AnyIPv4 ||
                                listen == QHostAddress::AnyIPv6 ||
                                s.address == QLatin1String("0.0.0.0");
        host = anyAddress ? FirstLanAddress() : s.address;
    }
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']'); // IPv6 literal
    return QStringLiteral("%1://%2:%3")
        .arg(s.https() ? QStringLiteral("https") : QStringLiteral("http"), host)
        .arg(s.port);
}
