/*
 * Drives the device pairing panel through its widgets, found by object name, to check four things:
 * a kitchen code needs a chosen station, a new code shows its text, address and QR image, revoking
 * the selected device row cuts off its token, and a waiter's phone pairs with no station. The
 * panel asks a callback for the station, so each test steers it through a captured variable.
 * Confirmations and shown messages go through f.ui, with answers queued before the click that
 * needs them.
 */
#include "KitchenSeed.h"
#include "TestDataFolder.h"
#include "service/Devices.h"
#include "service/ui/DevicePairingPanel.h"
#include "service/ui/KitchenStationsWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

TEST(DevicePairingPanel, ShowsACodeWithItsQrAndRevokesTheChosenDevice) {
    TestDataFolder f;
    f.app.clock.setFixed({});
    const int station = SeedKitchen(f.app);
    const QString token = PairKitchenScreen(f.app, station);
    int chosen = 0;
    // The callback reads chosen by reference at each click, so setting chosen below changes the
    // station the next code is made for.
    DevicePairingPanel panel(f.app, [&chosen] { return chosen; });

    // Without a station there is nothing to pair with.
    panel.findChild<QPushButton*>(QStringLiteral("aUjParositoKod"))->click();
    ASSERT_EQ(f.ui.messages().size(), 1u);
    chosen = station;
    panel.findChild<QPushButton*>(QStringLiteral("aUjParositoKod"))->click();
    const QString code = panel.findChild<QLabel*>(QStringLiteral("parositoKod"))->text();
    EXPECT_FALSE(NormalisedPairingCode(code).isEmpty());
    EXPECT_TRUE(panel.findChild<QLabel*>(QStringLiteral("parositoCim"))->text().endsWith(code));
    EXPECT_FALSE(panel.findChild<QLabel*>(QStringLiteral("parositoQr"))->pixmap().isNull());

    // In its window, under the chosen station, for a look by eye.
    if (const char* shots = getenv("ZO_SCREENSHOT_DIR")) {
        KitchenStationsWindow window(f.app);
        // Parented to the window, this panel is owned and deleted by it; the screenshot is taken
        // only when the environment variable names a folder.
        auto* inWindow = new DevicePairingPanel(
            f.app, [&chosen] { return chosen; }, &window);
        window.addPanel(inWindow);
        window.resize(1000, 700);
        window.show();
        inWindow->findChild<QPushButton*>(QStringLiteral("aUjParositoKod"))->click();
        window.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/konyhai-kijelzok.png"));
    }

    auto* devices = panel.findChild<QTableWidget*>(QStringLiteral("eszkozok"));
    // The single row is the kitchen screen paired by PairKitchenScreen before the panel was built.
    ASSERT_EQ(devices->rowCount(), 1);
    devices->selectRow(0);
    // The yes answer is queued before the revoke click so the confirmation it asks for is already
    // answered.
    f.ui.confirm(true);
    panel.findChild<QPushButton*>(QStringLiteral("aEszkozVisszavon"))->click();
    EXPECT_FALSE(DeviceByToken(f.db, token).has_value());
    EXPECT_EQ(devices->item(0, 4)->text(), QStringLiteral("Visszavonva"));
}

TEST(DevicePairingPanel, AWaitersPhoneIsPairedWithoutAStation) {
    TestDataFolder f;
    f.app.clock.setFixed({});
    DevicePairingPanel panel(f.app, [] { return 0; });
    auto* kind = panel.findChild<QComboBox*>(QStringLiteral("parositasFajta"));
    ASSERT_NE(kind, nullptr);
    kind->setCurrentIndex(kind->findData(kDeviceWaiter));
    panel.findChild<QPushButton*>(QStringLiteral("aUjParositoKod"))->click();
    EXPECT_TRUE(f.ui.messages().empty());
    const QString code = panel.findChild<QLabel*>(QStringLiteral("parositoKod"))->text();
    const PairingResult r = ClaimPairingCode(f.app, code, QStringLiteral("Anna telefonja"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.device.kind, kDeviceWaiter);
    EXPECT_EQ(r.device.stationId, 0);
    // The claim happened outside the panel, so the device table is re-read before row 0 is
    // checked; column 1 holds the kind's label.
    panel.reload();
    EXPECT_EQ(panel.findChild<QTableWidget*>(QStringLiteral("eszkozok"))->item(0, 1)->text(),
              QStringLiteral("Pincér"));
}
