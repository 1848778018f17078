// libsodium, opened by the first password, PIN or key the program hashes or
// makes: the login window shows before it is loaded (see LazyLibrary.h).
#include "core/LazyLibrary.h"

#include <sodium.h>

namespace {
LazyLibrary sodium("libsodium.so.23");
} // namespace

extern "C" {

int sodium_init(void) {
    return ZO_LAZY_FN(sodium, sodium_init)();
}
void sodium_memzero(void* const pnt, const size_t len) {
    ZO_LAZY_FN(sodium, sodium_memzero)(pnt, len);
}
void randombytes_buf(void* const buf, const size_t size) {
    ZO_LAZY_FN(sodium, randombytes_buf)(buf, size);
}
uint32_t randombytes_uniform(const uint32_t upper_bound) {
    return ZO_LAZY_FN(sodium, randombytes_uniform)(upper_bound);
}
int crypto_generichash(unsigned char* out, size_t outlen, const unsigned char* in,
                       unsigned long long inlen, const unsigned char* key, size_t keylen) {
    return ZO_LAZY_FN(sodium, crypto_generichash)(out, outlen, in, inlen, key, keylen);
}
int crypto_pwhash_str(char out[crypto_pwhash_STRBYTES], const char* const passwd,
                      unsigned long long passwdlen, unsigned long long opslimit, size_t memlimit) {
    return ZO_LAZY_FN(sodium, crypto_pwhash_str)(out, passwd, passwdlen, opslimit, memlimit);
}
int crypto_pwhash_str_verify(const char* str, const char* const passwd,
                             unsigned long long passwdlen) {
    return ZO_LAZY_FN(sodium, crypto_pwhash_str_verify)(str, passwd, passwdlen);
}

} // extern "C"
