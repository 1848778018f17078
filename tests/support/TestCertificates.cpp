/*
 * Runs the openssl command to make a self-signed certificate and key, waiting up to one minute. A
 * timeout or a nonzero exit fails the test with openssl's error output and returns empty paths.
 */
#include "TestCertificates.h"

#include <QProcess>
#include <gtest/gtest.h>

TestCertificate MakeTestCertificate(const QString& folder, const QString& name) {
    const QString cert = folder + QLatin1Char('/') + name + QStringLiteral(".crt");
    const QString key = folder + QLatin1Char('/') + name + QStringLiteral(".key");
    QProcess p;
    p.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                        key, "-out", cert, "-days", "2", "-subj", "/CN=" + name});
    const bool done = p.waitForFinished(60000);
    EXPECT_TRUE(done && p.exitCode() == 0) << p.readAllStandardError().toStdString();
    if (!done || p.exitCode() != 0)
        return {};
    return {cert, key};
}
