#pragma once

#include <QDate>
#include <QString>

class Database;
struct AppContext;

// The NTAK data supply settings of the store, shared by every till and
// posweb (the ntakbeallit row). Nothing is written for NTAK while it is off,
// nor for business days before the day it was switched on.
struct NtakSettings {
    bool enabled = false;
    QDate since;                                  // the first business day reported
    QString taxNumber;                            // adoszam, digits only
    QString regNumber;                            // the restaurant's NTAK registration number
    QString softwareId;                           // the software's NTAK id
    QString softwareVersion;                      // the software's version as registered
    QString certificateFile;                      // the client certificate (PEM)
    QString keyFile;                              // its private key (PEM)
    QString baseUrl;                              // the test, production or a custom base address
    bool zeroIsExempt = false;                    // 0% VAT as D_AJT instead of E_0
    QString creditCode = QStringLiteral("EGYEB"); // credit to a customer
    int alertMinutes = 30;                        // a message older than this is marked on the till

    // Whether a booking of the business day writes its message.
    bool reports(const QDate& businessDay) const {
        return enabled && (!since.isValid() || businessDay >= since);
    }
    bool operator==(const NtakSettings&) const = default;
};

// The store's settings; the defaults (off) when there is no row.
NtakSettings ReadNtakSettings(Database& db);
// Writes them into the row (made when missing); switching on without a first
// day takes `today` as the first one. Run it inside the caller's unit of
// work.
void WriteNtakSettings(Database& db, NtakSettings settings, const QDate& today);

// Why the settings cannot be saved, in Hungarian; empty when they can. While
// the supply is off anything goes; switched on it needs the tax number (8
// or 11 digits, dashes and spaces aside), the registration number, the
// software's id and version, an https base address, a PEM certificate
// with its RSA key (NtakKeyProblem), and a known payment method for credit.
QString NtakSettingsRefusal(const NtakSettings& settings);
// The tax number as it is sent: its digits only.
QString NtakTaxDigits(const QString& typed);

// "OK" of the NTAK settings: refused settings are named and nothing changes;
// otherwise they are written in one unit of work (the tax number as its
// digits). True when saved.
bool SaveNtakSettings(AppContext& app, NtakSettings settings);
