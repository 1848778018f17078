/*
 * Hashes and checks passwords and PINs as libsodium argon2 strings, makes random hex keys and
 * keyed PIN digests, and works out the wait after failed checks. Each function that calls
 * libsodium first calls ensureSodium.
 */
#include "core/Secrets.h"

#include "core/DbError.h"

#include <sodium.h>

#include <algorithm>

namespace {

void ensureSodium() {
    // The static is set on the first call only, so a failed start is remembered and every later
    // call throws too.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw DbError(QStringLiteral("A titkosító könyvtár nem indítható."));
}

QString hashWith(const QString& plain, unsigned long long ops, size_t mem) {
    ensureSodium();
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // A nonzero return here is reported as lack of memory.
    if (crypto_pwhash_str(out, utf8.constData(), utf8.size(), ops, mem) != 0)
        throw DbError(QStringLiteral("Nincs elég memória a jelszó titkosításához."));
    return QString::fromLatin1(out);
}

} // namespace

QString HashSecret(const QString& plain) {
    return hashWith(plain, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
}

QString HashPin(const QString& pin) {
    return hashWith(pin, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
}

bool IsSecretHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2"));
}

bool VerifySecret(const QString& storedHash, const QString& plain) {
    ensureSodium();
    // The prefix test keeps an empty or plain stored value away from libsodium's parser.
    if (!IsSecretHash(storedHash))
        return false;
    const QByteArray h = storedHash.toLatin1();
    const QByteArray p = plain.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), p.constData(), p.size()) == 0;
}

bool PasswordMatches(const QString& storedHash, const QString& typed) {
    if (storedHash.isEmpty())
        return typed.isEmpty();
    return VerifySecret(storedHash, typed);
}

QString NewSecretKeyHex(int bytes) {
    ensureSodium();
    QByteArray key(bytes, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    return QString::fromLatin1(key.toHex());
}

QString PinDigest(const QByteArray& key, const QString& pin) {
    ensureSodium();
    // A key outside libsodium's allowed sizes is reported as a damaged store key.
    if (key.size() < int(crypto_generichash_KEYBYTES_MIN) ||
        key.size() > int(crypto_generichash_KEYBYTES_MAX))
        throw DbError(QStringLiteral("Az adatbázis PIN-kulcsa sérült."));
    const QByteArray p = pin.toUtf8();
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(p.constData()),
                       size_t(p.size()), reinterpret_cast<const unsigned char*>(key.constData()),
                       size_t(key.size()));
    // The 32 digest bytes become 64 hex characters, which is kPinDigestWidth.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(out), int(sizeof out)).toHex());
}

int FailedCheckDelayMs(int failuresInARow) {
    if (failuresInARow < 3)
        return 0;
    // Example: 3 failures give 1000 << 0 = 1000 ms, 5 give 4000 ms, and 7 or more cap the shift at
    // 4 for 16000 ms.
    return std::min(16000, 1000 << std::min(4, failuresInARow - 3));
}
