#include "core/Secrets.h"

#include "core/DbError.h"

#include <sodium.h>

namespace {

void ensureSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw DbError(QStringLiteral("A titkosító könyvtár nem indítható."));
}

QString hashWith(const QString& plain, unsigned long long ops, size_t mem) {
    ensureSodium();
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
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
