// Secrets guessed over the network: the store's counts per device and per
// secret, and the owner's warning at the till.
#include "KitchenSeed.h"
#include "TestDataFolder.h"
#include "app/Login.h"
#include "core/FailedChecks.h"
#include "service/Devices.h"
#include "service/SecretGuesses.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kEvening(QDate(2011, 1, 5), QTime(19, 0));

int PairedPhone(TestDataFolder& f) {
    return DeviceByToken(f.db, PairWaiterPhone(f.app))->id;
}

// Seconds to wait, rounded up as the devices are told.
int WaitSeconds(TestDataFolder& f, GuessedSecret s, int device) {
    return int((GuessWaitMs(f.app, s, device) + 999) / 1000);
}

} // namespace

TEST(SecretGuesses, ADeviceWaitsAsTheLoginAndTheStoreOnceItsCountGrows) {
    TestDataFolder f;
    f.app.clock.setFixed(kEvening);
    const int a = PairedPhone(f);
    const int b = PairedPhone(f);

    RecordWrongGuess(f.app, GuessedSecret::Pin, a);
    RecordWrongGuess(f.app, GuessedSecret::Pin, a);
    EXPECT_EQ(WaitSeconds(f, GuessedSecret::Pin, a), 0) << "the first two are free";
    RecordWrongGuess(f.app, GuessedSecret::Pin, a);
    EXPECT_EQ(WaitSeconds(f, GuessedSecret::Pin, a), 1);
    RecordWrongGuess(f.app, GuessedSecret::Pin, a);
    EXPECT_EQ(WaitSeconds(f, GuessedSecret::Pin, a), 2);
    EXPECT_EQ(WaitSeconds(f, GuessedSecret::Pin, b), 0) << "four in the store: others go on";
    EXPECT_EQ(WaitSeconds(f, GuessedSecret::StornoPassword, a), 0) << "another secret";

    // The fifth wrong PIN of the store, from another device: every device
    // now waits, and each further guess anywhere starts the wait again.
    RecordWrongGuess(f.app, GuessedSecret::Pin, b);
    EXPECT_EQ(WaitSeconds(f, GuessedSecret::Pin, b), kStoreGuessDelayMs / 1000);
    EXPECT_EQ(WaitSeconds(f, GuessedSecret::Pin, PairedPhone(f)), kStoreGuessDelayMs / 1000);
    f.app.clock.setFixed(kEvening.addMSecs(kStoreGuessDelayMs));
    EXPECT_EQ(WaitSeconds(f, GuessedSecret::Pin, b), 0);
    // An hour of guessing gets the store no more than a few a minute.
    int checked = 0;
    for (QDateTime t = f.app.clock.now(); t < kEvening.addSecs(3600); t = t.addSecs(2)) {
        f.app.clock.setFixed(t);
        const int device = checked % 2 ? a : b;
        if (GuessWaitMs(f.app, GuessedSecret::Pin, device) > 0)
            continue;
        RecordWrongGuess(f.app, GuessedSecret::Pin, device);
        ++checked;
    }
    EXPECT_LE(checked, 60 * 60000 / kStoreGuessDelayMs) << "a few a minute";

    // Quiet for a while, the counts start again.
    f.app.clock.setFixed(f.app.clock.now().addSecs(kGuessQuietMinutes * 60 + 1));
    EXPECT_EQ(WaitSeconds(f, GuessedSecret::Pin, a), 0);
    RecordWrongGuess(f.app, GuessedSecret::Pin, a);
    EXPECT_EQ(WaitSeconds(f, GuessedSecret::Pin, a), 0) << "one wrong PIN after the quiet";
    EXPECT_EQ(ReadFailedChecks(f.db, QStringLiteral("*pin")).count, 1);
}

TEST(SecretGuesses, PairingCodesCountForTheStore) {
    TestDataFolder f;
    f.app.clock.setFixed(kEvening);
    for (int i = 0; i < kFreeStoreGuesses; ++i) {
        EXPECT_EQ(GuessWaitMs(f.app, GuessedSecret::PairingCode, 0), 0) << i;
        RecordWrongGuess(f.app, GuessedSecret::PairingCode, 0);
    }
    EXPECT_EQ(WaitSeconds(f, GuessedSecret::PairingCode, 0), kStoreGuessDelayMs / 1000);
    EXPECT_EQ(GuessWaitMs(f.app, GuessedSecret::Pin, 0), 0);
}

TEST(SecretGuesses, ATillLoginNeitherClearsNorAddsToTheDevicesCounts) {
    TestDataFolder f;
    f.app.clock.setFixed(kEvening);
    const int a = PairedPhone(f);
    for (int i = 0; i < kFreeStoreGuesses; ++i)
        RecordWrongGuess(f.app, GuessedSecret::Pin, a);
    // A user whose code is a count's key logs in and fails: the keys are untouched.
    EXPECT_FALSE(LoginAttempt(f.app, QStringLiteral("*pin"), QStringLiteral("x")));
    EXPECT_EQ(ReadFailedChecks(f.db, QStringLiteral("*pin")).count, kFreeStoreGuesses);
    EXPECT_EQ(ReadFailedChecks(f.db, QString::fromLatin1(kUnknownLoginCode)).count, 1);
}

TEST(SecretGuesses, TheOwnerIsAskedOnceToRevokeAGuessingDevice) {
    TestDataFolder f;
    f.app.clock.setFixed(kEvening);
    const int guesser = PairedPhone(f);
    const int storno = PairedPhone(f);
    const int honest = PairedPhone(f);
    // A waiter mistypes a few times before the store is slowed down: not
    // named.
    for (int i = 0; i < kFreeStoreGuesses - 1; ++i)
        RecordWrongGuess(f.app, GuessedSecret::Pin, honest);
    for (int i = 0; i < kWarnAfter + 2; ++i)
        RecordWrongGuess(f.app, GuessedSecret::Pin, guesser);
    for (int i = 0; i < kWarnAfter; ++i)
        RecordWrongGuess(f.app, GuessedSecret::StornoPassword, storno);
    // A waiter at the till is not asked.
    f.app.jog = TJog{};
    ReviewGuessingDevices(f.app);
    EXPECT_TRUE(f.ui.asked().empty());

    f.app.jog.rendszergazda = true;
    const std::vector<GuessingDevice> guessing = GuessingDevices(f.db);
    ASSERT_EQ(guessing.size(), 2u);
    f.ui.confirm(true);  // revoke the PIN guesser
    f.ui.confirm(false); // keep the other one
    ReviewGuessingDevices(f.app);
    ASSERT_TRUE(f.ui.allAnswered());
    ASSERT_EQ(f.ui.asked().size(), 2u);
    const QString pinWarning = f.ui.asked()[0].prompt;
    const QString name = guessing[0].device.name;
    EXPECT_TRUE(
        pinWarning.startsWith(QStringLiteral("Sok hibás PIN-kód a(z) %1 eszközről").arg(name)))
        << pinWarning.toStdString();
    EXPECT_TRUE(pinWarning.contains(QStringLiteral(": %1 hibás próbálkozás").arg(kWarnAfter + 2)));
    EXPECT_TRUE(f.ui.asked()[1].prompt.contains(QStringLiteral("sztornó jelszó")));
    bool revoked = false;
    for (const PairedDevice& d : ListDevices(f.db))
        if (d.id == guesser)
            revoked = d.revoked;
    EXPECT_TRUE(revoked);

    // Asked once; the kept device comes back only when it guesses wrong again.
    ReviewGuessingDevices(f.app);
    EXPECT_EQ(f.ui.asked().size(), 2u);
    RecordWrongGuess(f.app, GuessedSecret::StornoPassword, storno);
    ASSERT_EQ(GuessingDevices(f.db).size(), 1u);
    EXPECT_EQ(GuessingDevices(f.db)[0].device.id, storno);
}
