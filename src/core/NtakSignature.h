#pragma once

#include <QByteArray>
#include <QString>

// The restaurant's NTAK client certificate and its key (PEM files), and the
// detached JWS signature (RS256) every message carries. OpenSSL does the
// cryptography.

// Why the certificate and the key cannot be used, in Hungarian; empty when
// both load, the key is an RSA key and it belongs to the certificate.
QString NtakKeyProblem(const QString& certificateFile, const QString& keyFile);

struct NtakSignature {
    QByteArray jws;         // "<protected header>..<signature>", base64url, the payload left out
    QByteArray certificate; // the certificate (DER) base64-encoded, for x-certificate
    QString error;          // Hungarian; empty when signed
};

// Signs the body as a JWS with the protected header {"alg":"RS256"}: the
// signature is over "<base64url header>.<base64url body>", and the payload
// part is left empty in the result (detached).
NtakSignature SignNtakBody(const QByteArray& body, const QString& certificateFile,
                           const QString& keyFile);
