#pragma once

#include <QString>

// Passwords and PINs are stored only as libsodium hash strings (argon2id).
// Login and storno passwords use the interactive cost; waiter PINs use a low
// cost so that finding a waiter by PIN among dozens of hashes stays instant.
QString HashSecret(const QString& plain);
QString HashPin(const QString& pin);
// True when plain matches the stored hash. An empty or malformed hash never matches.
bool VerifySecret(const QString& storedHash, const QString& plain);
// A password that may also be unset (storno, service charge): with nothing
// stored only an empty entry passes, otherwise the entry must match the hash.
bool PasswordMatches(const QString& storedHash, const QString& typed);
// True when the stored value looks like one of our hashes.
bool IsSecretHash(const QString& stored);

// Size of the key of the waiters' PIN digests.
inline constexpr int kPinKeyBytes = 32;
// A new random key of the given size, hexadecimal.
QString NewSecretKeyHex(int bytes);
// The keyed digest of a cleaned PIN (keyed BLAKE2b, 32 bytes, hexadecimal):
// with the store's key it finds a waiter by one indexed read. Four-digit PINs
// are few, so the digest does not hide them from whoever has the store; the
// slow-down after wrong PINs and access to the store protect them.
QString PinDigest(const QByteArray& key, const QString& pin);

// The wait before the next check of a password or PIN after failures in a
// row: none for the first two, then 1 s doubling up to 16 s.
int FailedCheckDelayMs(int failuresInARow);
