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
