#include "web/PrintWorkers.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A port that takes no data until it is let go; every other port prints at once.
class HangingPort : public PrinterOutput {
public:
    QSemaphore letGo;
    std::atomic<int> written{0};

    QStringList installedPrinters() override { return {}; }
    void printGraphic(const QString&, const QString&, int, const QStringList&) override {}
    void sendRaw(const QString&, const QByteArray&) override {}
    void writePort(const QString& port, const QByteArray&) override {
        if (port == QLatin1String("stuck"))
            letGo.acquire();
        ++written;
    }
    void printReport(const QString&, const RenderedReport&) override {}
};

QString Failure(PrintWorkers& workers, const QString& port) {
    try {
        workers.writePort(port, "x");
        return {};
    } catch (const PrintError& e) {
        return e.message();
    }
}

} // namespace

// A job queued behind one that hangs gives up when the hanging one passes
// the limit, not a whole limit after it was queued itself; other ports print
// meanwhile, and the port prints again once the device takes data.
TEST(PrintWorkers, AJobBehindAHangingOneGivesUpWithItAndOtherPortsGoOn) {
    HangingPort port;
    constexpr int kLimitMs = 2000;
    PrintWorkers workers(port, kLimitMs, [](const QString& d) { return d == "stuck" ? 2 : 0; });
    QString first;
    std::thread hanging([&] { first = Failure(workers, QStringLiteral("stuck")); });
    std::this_thread::sleep_for(std::chrono::milliseconds(kLimitMs / 2));
    EXPECT_EQ(Failure(workers, QStringLiteral("FILE")), QString()) << "another port prints";
    QElapsedTimer queued;
    queued.start();
    EXPECT_EQ(Failure(workers, QStringLiteral("stuck")),
              QStringLiteral("A(z) 2. nyomtató nem válaszol."));
    EXPECT_LT(queued.elapsed(), kLimitMs - 100) << "it waited out a limit of its own";
    hanging.join();
    EXPECT_EQ(first, QStringLiteral("A(z) 2. nyomtató nem válaszol."));
    // Still hanging: a new job fails at once.
    queued.restart();
    EXPECT_FALSE(Failure(workers, QStringLiteral("stuck")).isEmpty());
    EXPECT_LT(queued.elapsed(), 500);
    // The device takes the hanging job's data: the port prints again.
    port.letGo.release(2);
    for (int i = 0; i < 100 && port.written < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Failure(workers, QStringLiteral("stuck")), QString());
}
