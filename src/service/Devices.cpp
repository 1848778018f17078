/*
 * Pairs devices with the till in two steps: NewPairingCode issues a short one-time code, storing
 * only its hash and expiry in parositas, then ClaimPairingCode takes that code from a device,
 * marks it used and returns a random bearer token whose hash goes into eszkoz. Later requests find
 * their device through DeviceByToken, which skips revoked rows. TouchDevice stamps the last
 * contact, and RevokeDevice marks a device and logs the change. Codes and tokens are compared only
 * as libsodium generic hashes, so neither is kept in plain text.
 */
#include "service/Devices.h"

#include "app/PoswebSettings.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/RowReader.h"
#include "core/UnitOfWork.h"
#include "service/KitchenFlow.h"

#include <QUrl>
#include <QUrlQuery>
#include <cstring>
#include <sodium.h>

namespace {

// No 0/O, 1/I: the code is read off a screen and typed.
const char kCodeAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
// NormalisedPairingCode accepts only this length. The 32-letter alphabet gives 5 bits per
// character, so 40 bits per code.
constexpr int kCodeLength = 8;
// 32 bytes encode to 43 base64url characters without padding, which is what DeviceByToken's length
// check expects.
constexpr int kTokenBytes = 32;
// Fixed-width stamps sort as strings in time order, so the SQL comparisons on lejar work as time
// comparisons.
const QString kStamp = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

void EnsureSodium() {
    // The static runs sodium_init once; a failure is remembered and throws on every later call. A
    // return of 1 means already initialised and counts as success.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw DbError(QStringLiteral("A titkosító könyvtár nem indult el."));
}

// Unkeyed 32-byte hash of the UTF-8 text, as 64 hex characters, so equal texts give equal hashes
// for SQL lookups.
QString HashText(const QString& text) {
    EnsureSodium();
    const QByteArray in = text.toUtf8();
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(in.constData()),
                       size_t(in.size()), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex());
}

QString Stamp(const QDateTime& t) {
    return t.toString(kStamp);
}

QDateTime FromStamp(const QVariant& v) {
    return QDateTime::fromString(v.toString(), kStamp);
}

PairedDevice ReadDevice(const RowReader& f) {
    PairedDevice d;
    d.id = f["eszkoz"].toInt();
    d.name = f["eszkoz_nev"].toString();
    d.kind = f["fajta"].toString();
    d.stationId = f["allomas"].toInt();
    // A stamp that does not parse gives an invalid QDateTime. This covers the empty utoljara
    // written at claim time.
    d.created = FromStamp(f["letrehozva"]);
    d.lastSeen = FromStamp(f["utoljara"]);
    d.revoked = f["visszavonva"].toString() == QLatin1String("I");
    return d;
}

const QString kDeviceColumns =
    QStringLiteral("eszkoz, eszkoz_nev, fajta, allomas, letrehozva, utoljara, visszavonva");

QString DefaultDeviceName(const QString& kind, int id) {
    // Any kind other than the waiter kind gets the kitchen display name.
    return (kind == kDeviceWaiter ? QStringLiteral("Pincér eszköz %1")
                                  : QStringLiteral("Konyhai kijelző %1"))
        .arg(id);
}

} // namespace

// Drops dashes and spaces and uppercases the rest. "abcd-efgh" gives "ABCDEFGH", while "abcd-efg0"
// gives an empty string because 0 is not in the alphabet.
QString NormalisedPairingCode(const QString& typed) {
    QString out;
    for (const QChar c : typed) {
        if (c == QLatin1Char('-') || c.isSpace())
            continue;
        const QChar u = c.toUpper();
        // The NUL test is needed because strchr finds the terminator for '\0'. The >127 test keeps
        // the char cast from truncating a non-ASCII character into an alphabet letter.
        if (u.unicode() == 0 || u.unicode() > 127 || !std::strchr(kCodeAlphabet, char(u.unicode())))
            return {};
        out += u;
    }
    return out.size() == kCodeLength ? out : QString();
}

PairingCode NewPairingCode(AppContext& app, const QString& kind, int stationId,
                           const QString& baseUrl) {
    if (kind != kDeviceKitchen && kind != kDeviceWaiter)
        throw DbError(QStringLiteral("Ismeretlen eszközfajta: %1").arg(kind));
    if (kind == kDeviceKitchen && stationId <= 0)
        throw DbError(QStringLiteral("Konyhai kijelzőt csak állomáshoz lehet párosítani."));
    if (kind == kDeviceKitchen && LoadStation(app.db, stationId).id == 0)
        throw DbError(QStringLiteral("Nincs ilyen konyhai állomás."));
    EnsureSodium();
    QString code;
    for (int i = 0; i < kCodeLength; ++i)
        code += QLatin1Char(kCodeAlphabet[randombytes_uniform(sizeof kCodeAlphabet - 1)]);
    PairingCode out;
    out.expires = app.clock.now().addSecs(kPairingMinutes * 60);
    // The dash is for display only: the undashed code is hashed below, and the claim strips the
    // dash before hashing.
    out.code = code.left(4) + QLatin1Char('-') + code.mid(4);
    QUrl url(baseUrl + QStringLiteral("/parositas"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("kod"), out.code);
    url.setQuery(query);
    out.url = url.toString();

    UnitOfWork uow(app.db);
    // Codes that can no longer be used are of no interest to anyone.
    app.db.run(QStringLiteral("DELETE FROM parositas WHERE lejar < ?;"),
               {Stamp(app.clock.now().addDays(-1))});
    app.db.run(QStringLiteral("INSERT INTO parositas (kod_hash, fajta, allomas, lejar, "
                              "felhasznalva, eszkoz) VALUES (?, ?, ?, ?, 'N', 0);"),
               {HashText(code), kind, kind == kDeviceKitchen ? stationId : 0, Stamp(out.expires)});
    uow.commit();
    return out;
}

PairingCode NewPairingCode(AppContext& app, const QString& kind, int stationId) {
    return NewPairingCode(app, kind, stationId,
                          PoswebBaseUrl(ReadPoswebSettings(app.paths.settingsFile)));
}

// Every kind of failure returns the same message with ok left false, so a caller cannot tell an
// unknown code from an expired or used one.
PairingResult ClaimPairingCode(AppContext& app, const QString& code, const QString& deviceName) {
    PairingResult r;
    const QString normal = NormalisedPairingCode(code);
    const QString refused =
        QStringLiteral("A párosító kód érvénytelen, lejárt vagy már felhasználták. "
                       "Kérjen új kódot a pénztárnál (Konyhai kijelzők).");
    if (normal.isEmpty()) {
        r.message = refused;
        return r;
    }
    // The same stamp is used for the expiry test and as the new device's creation time.
    const QString now = Stamp(app.clock.now());
    UnitOfWork uow(app.db);
    QSqlQuery q = app.db.exec(
        QStringLiteral("SELECT parositas, fajta, allomas FROM parositas WHERE kod_hash = ? "
                       "AND felhasznalva = 'N' AND lejar >= ?;"),
        {HashText(normal), now});
    if (!q.next()) {
        r.message = refused;
        return r;
    }
    const RowReader f(q);
    const int pairing = f["parositas"].toInt();
    const QString kind = f["fajta"].toString();
    const int station = f["allomas"].toInt();
    // The read is finished before the writes inside the same unit of work.
    q.finish();
    // Used once: of two devices claiming the same code only one changes the row.
    if (app.db.run(QStringLiteral("UPDATE parositas SET felhasznalva = 'I' WHERE parositas = ? "
                                  "AND felhasznalva = 'N';"),
                   {pairing}) != 1) {
        r.message = refused;
        return r;
    }
    EnsureSodium();
    unsigned char raw[kTokenBytes];
    // Only the token's hash is stored. The plain token exists only in the result, and the raw
    // bytes are wiped.
    randombytes_buf(raw, sizeof raw);
    r.token = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(raw), sizeof raw)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    sodium_memzero(raw, sizeof raw);
    // The name is trimmed and cut to 40 characters.
    const QString name = deviceName.trimmed().left(40);
    app.db.run(
        QStringLiteral("INSERT INTO eszkoz (eszkoz_nev, fajta, allomas, token_hash, "
                       "letrehozva, utoljara, visszavonva) VALUES (?, ?, ?, ?, ?, '', 'N');"),
        {name, kind, station, HashText(r.token), now});
    // The id is read back through the token hash, which the fresh random token makes unique.
    const int id = app.db
                       .value(QStringLiteral("SELECT eszkoz FROM eszkoz WHERE token_hash = ?;"),
                              {HashText(r.token)})
                       .toInt();
    // The default name needs the new id, so it can only be set after the insert.
    if (name.isEmpty())
        app.db.run(QStringLiteral("UPDATE eszkoz SET eszkoz_nev = ? WHERE eszkoz = ?;"),
                   {DefaultDeviceName(kind, id), id});
    app.db.run(QStringLiteral("UPDATE parositas SET eszkoz = ? WHERE parositas = ?;"),
               {id, pairing});
    uow.commit();
    r.ok = true;
    r.device.id = id;
    r.device.name = name.isEmpty() ? DefaultDeviceName(kind, id) : name;
    r.device.kind = kind;
    r.device.stationId = station;
    r.device.created = app.clock.now();
    return r;
}

std::optional<PairedDevice> DeviceByToken(Database& db, const QString& token) {
    // A token is 43 characters of base64url; anything else cannot match.
    if (token.size() < 40 || token.size() > 64)
        return std::nullopt;
    // A cached prepared query, because every device request runs it.
    CachedQuery q = db.execCached(
        QStringLiteral("SELECT ") + kDeviceColumns +
            QStringLiteral(" FROM eszkoz WHERE token_hash = ? AND visszavonva = 'N';"),
        {HashText(token)});
    if (!q.next())
        return std::nullopt;
    return ReadDevice(RowReader(q.query()));
}

void TouchDevice(AppContext& app, int deviceId) {
    // A single update, outside any unit of work.
    app.db.run(QStringLiteral("UPDATE eszkoz SET utoljara = ? WHERE eszkoz = ?;"),
               {Stamp(app.clock.now()), deviceId});
}

std::vector<PairedDevice> ListDevices(Database& db) {
    std::vector<PairedDevice> out;
    // 'I' sorts before 'N', so revoked devices come first, each group ordered by id.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + kDeviceColumns +
                          QStringLiteral(" FROM eszkoz ORDER BY visszavonva, eszkoz;"));
    const RowReader f(q);
    while (q.next())
        out.push_back(ReadDevice(f));
    return out;
}

void RevokeDevice(AppContext& app, int deviceId) {
    // The flag and the change-log entry commit together, or neither does.
    UnitOfWork uow(app.db);
    app.db.run(QStringLiteral("UPDATE eszkoz SET visszavonva = 'I' WHERE eszkoz = ?;"), {deviceId});
    // The web program hears of it through the change log and drops the
    // device's open connections at once.
    LogChange(app.db, QStringLiteral("eszkoz"), 0);
    uow.commit();
}
