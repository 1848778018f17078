#pragma once

#include <QString>

class IniFile;

// The settings of the web program in the workstation's settings file,
// section [Posweb]: where it listens, the optional certificate and key for
// HTTPS, and the host name the devices reach it by (for the pairing address).
struct PoswebSettings {
    QString address = QStringLiteral("127.0.0.1"); // "Cim"; a LAN address only when set
    int port = 8080;                               // "Port"
    QString certificate;                           // "Tanusitvany": PEM file
    QString key;                                   // "Kulcs": PEM file
    QString publicHost;                            // "KulsoCim": host shown to devices
    int requestSeconds = 10;      // "KeresIdo": a request arrives whole within this
    int idleSeconds = 15;         // "TetlenIdo": a connection with nothing to do closes after this
    int unpairedConnections = 32; // "CimKapcsolat": per address, before a paired device shows

    bool https() const { return !certificate.isEmpty() && !key.isEmpty(); }
};

inline constexpr const char* kPoswebSection = "Posweb";

PoswebSettings ReadPoswebSettings(const IniFile& ini);
// Reads the settings file at path (defaults when it is missing).
PoswebSettings ReadPoswebSettings(const QString& settingsFile);
void WritePoswebSettings(const PoswebSettings& s, IniFile& ini);

// The address the devices open: the public host when set, the listen address
// when it names one machine, otherwise the first LAN IPv4 address of this
// machine ("127.0.0.1" when there is none). No trailing slash.
QString PoswebBaseUrl(const PoswebSettings& s);
