// OpenSSL's libcrypto, opened by the first NTAK signature or key check: the
// programs start without it (see LazyLibrary.h).
#include "core/LazyLibrary.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace {
// Constant-initialized through the constexpr constructor, so it is ready before any stub below can
// run; every stub shares its one handle.
LazyLibrary crypto("libcrypto.so.3");
} // namespace

extern "C" {

// Each stub has the exact name and signature from OpenSSL's header, so callers bind to it in place
// of the library; a signature that drifted would clash with that declaration at compile time.
BIO* BIO_new_mem_buf(const void* buf, int len) {
    return ZO_LAZY_FN(crypto, BIO_new_mem_buf)(buf, len);
}
// When libcrypto cannot be opened, DbError is thrown from this call itself; the lookup's static is
// then left unset and the next call tries again.
int BIO_free(BIO* a) {
    return ZO_LAZY_FN(crypto, BIO_free)(a);
}
EVP_PKEY* PEM_read_bio_PrivateKey(BIO* bp, EVP_PKEY** x, pem_password_cb* cb, void* u) {
    return ZO_LAZY_FN(crypto, PEM_read_bio_PrivateKey)(bp, x, cb, u);
}
X509* PEM_read_bio_X509(BIO* bp, X509** x, pem_password_cb* cb, void* u) {
    return ZO_LAZY_FN(crypto, PEM_read_bio_X509)(bp, x, cb, u);
}
void X509_free(X509* a) {
    ZO_LAZY_FN(crypto, X509_free)(a);
}
void EVP_PKEY_free(EVP_PKEY* pkey) {
    ZO_LAZY_FN(crypto, EVP_PKEY_free)(pkey);
}
int X509_check_private_key(const X509* x509, const EVP_PKEY* pkey) {
    return ZO_LAZY_FN(crypto, X509_check_private_key)(x509, pkey);
}
EVP_MD_CTX* EVP_MD_CTX_new(void) {
    return ZO_LAZY_FN(crypto, EVP_MD_CTX_new)();
}
void EVP_MD_CTX_free(EVP_MD_CTX* ctx) {
    ZO_LAZY_FN(crypto, EVP_MD_CTX_free)(ctx);
}
const EVP_MD* EVP_sha256(void) {
    return ZO_LAZY_FN(crypto, EVP_sha256)();
}
int EVP_DigestSignInit(EVP_MD_CTX* ctx, EVP_PKEY_CTX** pctx, const EVP_MD* type, ENGINE* e,
                       EVP_PKEY* pkey) {
    return ZO_LAZY_FN(crypto, EVP_DigestSignInit)(ctx, pctx, type, e, pkey);
}
int EVP_DigestSign(EVP_MD_CTX* ctx, unsigned char* sigret, size_t* siglen, const unsigned char* tbs,
                   size_t tbslen) {
    return ZO_LAZY_FN(crypto, EVP_DigestSign)(ctx, sigret, siglen, tbs, tbslen);
}
int EVP_PKEY_get_base_id(const EVP_PKEY* pkey) {
    return ZO_LAZY_FN(crypto, EVP_PKEY_get_base_id)(pkey);
}
// The error queue read here is filled by the library's own functions, which all the stubs above
// reach in the same loaded copy.
unsigned long ERR_get_error(void) {
    return ZO_LAZY_FN(crypto, ERR_get_error)();
}
void ERR_error_string_n(unsigned long e, char* buf, size_t len) {
    ZO_LAZY_FN(crypto, ERR_error_string_n)(e, buf, len);
}

} // extern "C"
