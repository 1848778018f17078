#include "core/ModuleLoader.h"
#include "core/network/NetworkModule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The modules are found from where the program is, in a build folder and in
// an installed tree under any prefix; nowhere else.
TEST(ModuleLoader, FindsTheModulesBesideTheProgramAndInTheInstalledTree) {
    const QString built =
        QStringLiteral(ZO_BINARY_DIR "/") + QLatin1String(kNetworkModule) + QStringLiteral(".so");
    ASSERT_TRUE(QFile::exists(built));

    QTemporaryDir root;
    const QString prefix = root.filePath(QStringLiteral("opt/zelmo"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    // A program whose tree has no modules finds none.
    EXPECT_EQ(ModuleFunctionFrom(prefix + QStringLiteral("/bin"), kNetworkModule, kHttpGet),
              nullptr);

    // The installed layout: bin/ and lib/zelmoone/modules/ under one prefix.
    const QString installed = prefix + QStringLiteral("/lib/zelmoone/modules");
    ASSERT_TRUE(QDir().mkpath(installed));
    ASSERT_TRUE(QFile::copy(built, installed + QStringLiteral("/") + QLatin1String(kNetworkModule) +
                                       QStringLiteral(".so")));
    EXPECT_NE(ModuleFunctionFrom(prefix + QStringLiteral("/bin"), kNetworkModule, kHttpGet),
              nullptr);
    EXPECT_EQ(ModuleFunctionFrom(prefix + QStringLiteral("/bin"), kNetworkModule, "no_such_fn"),
              nullptr);

    // The build folder: the programs beside the modules, the tests one below.
    for (const char* program : {ZO_BINARY_DIR, ZO_BINARY_DIR "/tests"})
        EXPECT_NE(ModuleFunctionFrom(QString::fromUtf8(program), kNetworkModule, kHttpGet), nullptr)
            << program;
}
