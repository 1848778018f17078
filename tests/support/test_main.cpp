#include "TestEngine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Offscreen, the tests see one screen of a till: 1024 x 768 with window frames.
QString writeTillScreen() {
    const QString path = QDir::temp().filePath(
        QStringLiteral("zo_screen_%1.json").arg(QCoreApplication::applicationPid()));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(R"({"windowFrameMargins": true, "screens": [{"name": "till", "x": 0, "y": 0,
               "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96,
               "dpr": 1}]})");
    return path;
}

} // namespace

// Every test program runs with a QApplication (offscreen under CTest) and a
// Hungarian workstation locale: decimal comma, Hungarian month names.
int main(int argc, char** argv) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? "offscreen" : platform);
    // The screen goes to this process only; programs the tests start get the plain platform.
    std::vector<char*> args(argv, argv + argc);
    QString screenFile;
    QByteArray platformArg;
    QByteArray platformFlag("-platform");
    if (platform.isEmpty() || platform == "offscreen") {
        screenFile = writeTillScreen();
        if (!screenFile.isEmpty()) {
            platformArg = "offscreen:configfile=" + QFile::encodeName(screenFile);
            args.push_back(platformFlag.data());
            args.push_back(platformArg.data());
        }
    }
    int qtArgc = int(args.size());
    args.push_back(nullptr);
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    QApplication app(qtArgc, args.data());
    if (!screenFile.isEmpty())
        QFile::remove(screenFile);
    ::testing::InitGoogleTest(&argc, argv);
    // The PostgreSQL run without a test server: every test reports itself
    // skipped (CTest reads the marker), never passed.
    if (TestOnServer() && TestServerUri().isEmpty() && !::testing::GTEST_FLAG(list_tests)) {
        std::printf("[  SKIPPED ] no PostgreSQL test server (ZO_TEST_PG_URI is not set)\n");
        return 0;
    }
    return RUN_ALL_TESTS();
}
