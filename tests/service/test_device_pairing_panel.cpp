#include "KitchenSeed.h"
#include "TestDataFolder.h"
#include "service/Devices.h"
#include "service/ui/DevicePairingPanel.h"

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

    auto* devices = panel.findChild<QTableWidget*>(QStringLiteral("eszkozok"));
    ASSERT_EQ(devices->rowCount(), 1);
    devices->selectRow(0);
    f.ui.confirm(true);
    panel.findChild<QPushButton*>(QStringLiteral("aEszkozVisszavon"))->click();
    EXPECT_FALSE(DeviceByToken(f.db, token).has_value());
    EXPECT_EQ(devices->item(0, 4)->text(), QStringLiteral("Visszavonva"));
}
