/*
 * Exercises the pairing functions directly against a test database. A one-time code is made for a
 * kind and station, claimed for a long-lived token, and the token is later looked up and revoked.
 * The tests pin the ten-minute window at both edges, single use of a code, hashed storage of the
 * token, the forms a typed code may take, and the checks on kind and station when a code is made.
 */
#include "TestDataFolder.h"
#include "core/RowReader.h"
#include "service/Devices.h"
#include "service/KitchenFlow.h"

#include <gtest/gtest.h>

namespace {

// Saves a kitchen station with one printer and returns its new id, since a kitchen code is refused
// without a real station.
int MakeStation(TestDataFolder& f) {
    KitchenStation st;
    st.name = QStringLiteral("Meleg konyha");
    st.printers = {1};
    const KitchenResult r = SaveStation(f.app, st);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return r.id;
}

} // namespace

TEST(Devices, CodeWorksOnceWithinTenMinutesAndTheTokenUntilRevoked) {
    TestDataFolder f;
    const int station = MakeStation(f);
    const PairingCode code =
        NewPairingCode(f.app, kDeviceKitchen, station, QStringLiteral("http://10.0.0.5:8080"));
    // The address is the base passed in plus the pairing path and the code; 600 seconds is the
    // ten-minute life of a code.
    EXPECT_EQ(code.url, QStringLiteral("http://10.0.0.5:8080/parositas?kod=") + code.code);
    EXPECT_EQ(code.expires, f.app.clock.now().addSecs(600));

    // Typed in lower case with blanks, at the last minute.
    f.app.clock.setFixed(code.expires);
    const PairingResult first =
        ClaimPairingCode(f.app, code.code.toLower().replace(QLatin1Char('-'), QLatin1Char(' ')),
                         QStringLiteral("Tablet"));
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_EQ(first.device.stationId, station);
    EXPECT_EQ(first.device.kind, kDeviceKitchen);
    // A second claim of the same code fails with no token but a message, so each code works once.
    const PairingResult again = ClaimPairingCode(f.app, code.code, {});
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.token.isEmpty());
    EXPECT_FALSE(again.message.isEmpty());

    // Neither the code nor the token is stored as it is.
    QSqlQuery q = f.db.exec(QStringLiteral("SELECT token_hash FROM eszkoz;"));
    ASSERT_TRUE(q.next());
    EXPECT_NE(q.value(0).toString(), first.token);
    // Checking containment as well rules out a stored value that merely wraps the plain token.
    EXPECT_FALSE(q.value(0).toString().contains(first.token));

    const auto dev = DeviceByToken(f.db, first.token);
    ASSERT_TRUE(dev.has_value());
    EXPECT_EQ(dev->name, QStringLiteral("Tablet"));
    // After revoking, the token no longer finds the device, yet the list still holds it, flagged
    // as revoked.
    RevokeDevice(f.app, dev->id);
    EXPECT_FALSE(DeviceByToken(f.db, first.token).has_value());
    const auto list = ListDevices(f.db);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].revoked);
}

TEST(Devices, ExpiredOrUnknownCodesAreRefused) {
    TestDataFolder f;
    const int station = MakeStation(f);
    const PairingCode code =
        NewPairingCode(f.app, kDeviceKitchen, station, QStringLiteral("http://h:1"));
    // One second past expiry is refused; a minute before it, a well-formed but never issued code
    // fails while the real one passes.
    f.app.clock.setFixed(code.expires.addSecs(1));
    EXPECT_FALSE(ClaimPairingCode(f.app, code.code, {}).ok);
    f.app.clock.setFixed(code.expires.addSecs(-60));
    EXPECT_FALSE(ClaimPairingCode(f.app, QStringLiteral("ABCD-EFGH"), {}).ok);
    EXPECT_TRUE(ClaimPairingCode(f.app, code.code, {}).ok);
    // With no name given, the claimed device gets a default name with this prefix.
    EXPECT_TRUE(ListDevices(f.db)[0].name.startsWith(QStringLiteral("Konyhai kijelző")));
}

TEST(Devices, PairingCodeInput) {
    struct Case {
        const char* typed;
        const char* normal;
    } cases[] = {
        {"abcd-efgh", "ABCDEFGH"}, {" AB CD EF GH ", "ABCDEFGH"},
        {"ABCD-EFG", ""},          {"ABCD-EFGHJ", ""},
        {"ABCD-EF0H", ""}, /* 0 is never in a code */
        {"ÁBCD-EFGH", ""},         {"", ""},
    };
    // Dashes and blanks are dropped and letters raised to upper case; a wrong length, an accented
    // letter or empty input gives an empty result.
    for (const Case& c : cases)
        EXPECT_EQ(NormalisedPairingCode(QString::fromUtf8(c.typed)), QString::fromUtf8(c.normal))
            << c.typed;
}

TEST(Devices, KitchenCodeNeedsAStationAndAKnownKind) {
    TestDataFolder f;
    // A kitchen code without a station and an unknown kind both throw DbError, while a waiter code
    // takes station 0 and can be claimed.
    EXPECT_THROW(NewPairingCode(f.app, kDeviceKitchen, 0, QStringLiteral("http://h:1")), DbError);
    EXPECT_THROW(NewPairingCode(f.app, QStringLiteral("admin"), 1, QStringLiteral("http://h:1")),
                 DbError);
    const PairingCode waiter =
        NewPairingCode(f.app, kDeviceWaiter, 0, QStringLiteral("http://h:1"));
    const PairingResult r = ClaimPairingCode(f.app, waiter.code, {});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.device.kind, kDeviceWaiter);
}
