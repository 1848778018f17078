/*
 * Round-trips a URL through QrCodeImage and an external scanner, and skips when zbarimg is not
 * installed.
 */
#include "print/QrCode.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(QrCode, APairingAddressIsReadBackByAScanner) {
    const QString zbarimg = QStandardPaths::findExecutable("zbarimg");
    if (zbarimg.isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    const QString url = QStringLiteral("https://konyha.etterem.lan:8443/parositas?kod=ABCD-EFGH");
    const QImage image = QrCodeImage(url, 4);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), image.height());
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("qr.png"));
    ASSERT_TRUE(image.save(png));
    QProcess zbar;
    // With --raw and -q, zbarimg prints only the decoded text, which is compared after trimming
    // the line end.
    zbar.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    ASSERT_TRUE(zbar.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), url);
}
