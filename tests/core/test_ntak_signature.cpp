/*
 * Tests NTAK request signing against test certificates made in a temporary folder. SignNtakBody
 * must return a compact JWS with an RS256 header, an empty payload part, and the certificate as
 * base64 DER. Its signature is checked by running the openssl program on the reconstructed signing
 * input. NtakKeyProblem and SignNtakBody must both report an unusable certificate or key with the
 * same message opening.
 */
#include "TestCertificates.h"
#include "core/NtakSignature.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A failing ASSERT inside this helper returns only from the helper, not from the test that called
// it.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// The signature verifies with the certificate's public key in the openssl
// program itself; the certificate travels as its DER in base64.
TEST(NtakSignature, DetachedRs256VerifiesWithTheCertificate) {
    QTemporaryDir dir;
    const TestCertificate c = MakeTestCertificate(dir.path(), QStringLiteral("etterem"));
    ASSERT_FALSE(c.certificate.isEmpty());
    // An empty string means that the certificate and key were found usable together.
    EXPECT_EQ(NtakKeyProblem(c.certificate, c.key), QString());

    const QByteArray body = R"({"rendelesOsszesitok":[{"megnevezes":"Gulyásleves"}]})";
    const NtakSignature s = SignNtakBody(body, c.certificate, c.key);
    ASSERT_EQ(s.error, QString());
    // The compact form is header.payload.signature, each part base64url-encoded.
    const QList<QByteArray> parts = s.jws.split('.');
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(parts[1].isEmpty()) << "the payload is detached";
    EXPECT_EQ(QByteArray::fromBase64(parts[0], QByteArray::Base64UrlEncoding),
              R"({"alg":"RS256"})");

    // The payload is detached and not carried in the JWS, so the signed input is rebuilt: the
    // header, a dot, and the body in base64url without '=' padding.
    const QByteArray input =
        parts[0] + '.' +
        body.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    Write(dir.filePath("input"), input);
    Write(dir.filePath("sig"), QByteArray::fromBase64(parts[2], QByteArray::Base64UrlEncoding));
    Write(dir.filePath("cert.der"), QByteArray::fromBase64(s.certificate));
    // openssl extracts the public key from the DER certificate returned in the signature into a
    // PEM file for the dgst check.
    QProcess pub;
    pub.start("openssl", {"x509", "-inform", "DER", "-in", dir.filePath("cert.der"), "-pubkey",
                          "-noout", "-out", dir.filePath("pub.pem")});
    ASSERT_TRUE(pub.waitForFinished(30000) && pub.exitCode() == 0)
        << pub.readAllStandardError().toStdString();
    // The check passes only when openssl dgst exits with 0, that is, when the signature matches
    // the given file.
    auto verify = [&dir](const QString& input) {
        QProcess p;
        p.start("openssl", {"dgst", "-sha256", "-verify", dir.filePath("pub.pem"), "-signature",
                            dir.filePath("sig"), input});
        EXPECT_TRUE(p.waitForFinished(30000));
        return p.exitCode() == 0;
    };
    EXPECT_TRUE(verify(dir.filePath("input")));
    // One appended space must make the check fail. This shows the check can fail at all, rather
    // than passing for any input.
    Write(dir.filePath("changed"), input + ' ');
    EXPECT_FALSE(verify(dir.filePath("changed")));
}

TEST(NtakSignature, UnusableCertificatesAndKeysAreNamed) {
    QTemporaryDir dir;
    const TestCertificate a = MakeTestCertificate(dir.path(), QStringLiteral("a"));
    const TestCertificate b = MakeTestCertificate(dir.path(), QStringLiteral("b"));
    // A real key for b is required, so that the first case tests a mismatched key rather than a
    // missing one.
    ASSERT_FALSE(b.key.isEmpty());
    Write(dir.filePath("junk.pem"), "-----BEGIN CERTIFICATE-----\nnem tanúsítvány\n");
    const QString missing = dir.filePath("nincs.pem");
    struct Case {
        QString cert;
        QString key;
        QString starts;
    } cases[] = {
        {a.certificate, b.key, "A titkos kulcs nem a tanúsítványhoz tartozik."},
        {missing, a.key, "A tanúsítvány nem olvasható: " + missing},
        {a.certificate, missing, "A titkos kulcs nem olvasható: " + missing},
        {dir.filePath("junk.pem"), a.key, "A tanúsítvány nem PEM formátumú tanúsítvány: "},
        {a.certificate, a.certificate, "A titkos kulcs nem olvasható be (PEM, jelszó nélkül): "},
    };
    // Each case pairs a certificate and a key with the opening of the expected message. Only the
    // opening is compared, since the text may go on with detail.
    for (const Case& c : cases) {
        EXPECT_TRUE(NtakKeyProblem(c.cert, c.key).startsWith(c.starts))
            << NtakKeyProblem(c.cert, c.key).toStdString();
        // Signing with the same bad pair must yield no JWS and an error with the same opening.
        const NtakSignature s = SignNtakBody("{}", c.cert, c.key);
        EXPECT_TRUE(s.jws.isEmpty());
        EXPECT_TRUE(s.error.startsWith(c.starts));
    }
}
