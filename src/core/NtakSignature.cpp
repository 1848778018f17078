/*
 * Loads a PEM certificate and an unencrypted RSA private key from files, checks that they belong
 * together, and signs a message body as a detached RS256 JWS. Load is the one loading path:
 * NtakKeyProblem keeps only its error text, while SignNtakBody goes on to sign with the key and to
 * return the certificate as base64 DER. Each OpenSSL object is held by an Owned pointer, so every
 * early return frees whatever was made so far. Failures come back as Hungarian text, with
 * OpenSSL's reason appended where the library queued one.
 */
#include "core/NtakSignature.h"

#include <QFile>
#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace {

// One mebibyte: ReadFile reads at most this many bytes, so a longer file is cut at this size
// before parsing.
constexpr qint64 kMaxPemFile = 1 << 20;

struct Freer {
    void operator()(BIO* b) const { BIO_free(b); }
    void operator()(X509* x) const { X509_free(x); }
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
template <class T> using Owned = std::unique_ptr<T, Freer>;

bool ReadFile(const QString& path, QByteArray& out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    out = f.read(kMaxPemFile);
    return true;
}

// The engine's reason of the last failure, after our sentence.
QString OpenSslReason() {
    // ERR_get_error takes the oldest queued error; the loop below empties the rest of the queue,
    // so a later failure does not report one of these.
    const unsigned long e = ERR_get_error();
    if (e == 0)
        return {};
    char text[256] = {};
    ERR_error_string_n(e, text, sizeof text);
    while (ERR_get_error() != 0) {
    }
    return QStringLiteral(" (") + QString::fromLatin1(text) + QLatin1Char(')');
}

Owned<BIO> Bio(const QByteArray& bytes) {
    // The memory BIO reads the array's bytes in place, so the array must outlive it; the
    // temporaries in Load live until the end of the full expression that uses them.
    return Owned<BIO>(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

struct Loaded {
    Owned<X509> certificate;
    Owned<EVP_PKEY> key;
    QByteArray certificatePem;
    QString error;
};

Loaded Load(const QString& certificateFile, const QString& keyFile) {
    Loaded out;
    QByteArray keyPem;
    if (!ReadFile(certificateFile, out.certificatePem)) {
        out.error = QStringLiteral("A tanúsítvány nem olvasható: %1").arg(certificateFile);
        return out;
    }
    if (!ReadFile(keyFile, keyPem)) {
        out.error = QStringLiteral("A titkos kulcs nem olvasható: %1").arg(keyFile);
        return out;
    }
    out.certificate.reset(
        PEM_read_bio_X509(Bio(out.certificatePem).get(), nullptr, nullptr, nullptr));
    if (!out.certificate) {
        out.error =
            QStringLiteral("A tanúsítvány nem PEM formátumú tanúsítvány: %1").arg(certificateFile) +
            OpenSslReason();
        return out;
    }
    // A key protected by a password is not read: no password is asked here.
    static char noPassword[] = "";
    // With no callback, OpenSSL takes this argument as the passphrase instead of prompting on the
    // console; an encrypted key then fails to load and is reported below.
    out.key.reset(PEM_read_bio_PrivateKey(Bio(keyPem).get(), nullptr, nullptr, noPassword));
    if (!out.key) {
        out.error = QStringLiteral("A titkos kulcs nem olvasható be (PEM, jelszó nélkül): %1")
                        .arg(keyFile) +
                    OpenSslReason();
        return out;
    }
    if (EVP_PKEY_get_base_id(out.key.get()) != EVP_PKEY_RSA) {
        out.error = QStringLiteral("A titkos kulcs nem RSA kulcs: %1").arg(keyFile);
        return out;
    }
    if (X509_check_private_key(out.certificate.get(), out.key.get()) != 1) {
        // Called only to drain the error queue; the mismatch message carries no library reason.
        OpenSslReason();
        out.error = QStringLiteral("A titkos kulcs nem a tanúsítványhoz tartozik.");
    }
    return out;
}

// The DER bytes of the first certificate block of a PEM text.
QByteArray CertificateDer(const QByteArray& pem) {
    const QByteArray begin = QByteArrayLiteral("-----BEGIN CERTIFICATE-----");
    const QByteArray end = QByteArrayLiteral("-----END CERTIFICATE-----");
    const qsizetype from = pem.indexOf(begin);
    const qsizetype to = pem.indexOf(end, from);
    if (from < 0 || to < 0)
        return {};
    // The base64 text between the markers is decoded with its line breaks, which Qt's decoder
    // skips as characters outside the alphabet.
    return QByteArray::fromBase64(pem.mid(from + begin.size(), to - from - begin.size()));
}

QByteArray Base64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

QString NtakKeyProblem(const QString& certificateFile, const QString& keyFile) {
    return Load(certificateFile, keyFile).error;
}

NtakSignature SignNtakBody(const QByteArray& body, const QString& certificateFile,
                           const QString& keyFile) {
    NtakSignature out;
    const Loaded loaded = Load(certificateFile, keyFile);
    if (!loaded.error.isEmpty()) {
        out.error = loaded.error;
        return out;
    }
    const QByteArray header = Base64Url(QByteArrayLiteral("{\"alg\":\"RS256\"}"));
    const QByteArray input = header + '.' + Base64Url(body);
    Owned<EVP_MD_CTX> ctx(EVP_MD_CTX_new());
    size_t length = 0;
    if (!ctx ||
        EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, loaded.key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &length,
                       reinterpret_cast<const unsigned char*>(input.constData()),
                       size_t(input.size())) != 1) {
        out.error = QStringLiteral("Az üzenet aláírása nem sikerült.") + OpenSslReason();
        return out;
    }
    // The first EVP_DigestSign call only reported the largest signature size; this buffer receives
    // the second call's signature, and length is set to the bytes actually written.
    QByteArray signature(qsizetype(length), Qt::Uninitialized);
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(input.constData()),
                       size_t(input.size())) != 1) {
        out.error = QStringLiteral("Az üzenet aláírása nem sikerült.") + OpenSslReason();
        return out;
    }
    signature.truncate(qsizetype(length));
    // The payload part between the two dots stays empty because the body is signed but sent
    // separately; a 2048-bit RSA key gives a 256-byte signature, 342 base64url characters without
    // padding.
    out.jws = header + ".." + Base64Url(signature);
    // Standard base64 with padding, not base64url; empty when the PEM text holds no certificate
    // block.
    out.certificate = CertificateDer(loaded.certificatePem).toBase64();
    return out;
}
