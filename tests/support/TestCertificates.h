#pragma once

#include <QString>

// A self-signed RSA certificate and its unencrypted key made by the openssl
// program in folder (name.crt, name.key); empty paths when it failed (the
// failure is reported to the test).
struct TestCertificate {
    QString certificate;
    QString key;
};
TestCertificate MakeTestCertificate(const QString& folder, const QString& name);
