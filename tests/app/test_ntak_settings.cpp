/*
 * Tests the NTAK settings: validation, storage for the whole store, and the settings window.
 * Complete builds a switched-on settings set that passes validation, using a test certificate and
 * key made in the data folder. Each refusal case changes one field and expects NtakSettingsRefusal
 * to name exactly that problem. SaveNtakSettings validates and stores the settings, and stamps
 * since from the business date when they are switched on. OpenNtakSettings runs the window, driven
 * here through OnNextModal.
 */
#include "ModalDriver.h"
#include "TestCertificates.h"
#include "TestDataFolder.h"
#include "app/ui/NtakSettingsWindow.h"
#include "core/NtakSettings.h"
#include "core/SqlHelpers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using Kind = ScriptedDialogs::Kind;

namespace {

NtakSettings Complete(const TestDataFolder& f) {
    NtakSettings s;
    s.enabled = true;
    s.taxNumber = QStringLiteral("12345678-1-23");
    s.regNumber = QStringLiteral("ET12345678");
    s.softwareId = QStringLiteral("RMS-1");
    s.softwareVersion = QStringLiteral("1.0");
    // A new certificate and key pair is made for each call. A second call in the cases below
    // therefore yields a key that does not match this certificate.
    const TestCertificate c = MakeTestCertificate(f.folder(), QStringLiteral("etterem"));
    s.certificateFile = c.certificate;
    s.keyFile = c.key;
    s.baseUrl = QStringLiteral("https://ntak.example.test/api");
    return s;
}

} // namespace

TEST(NtakSettings, SwitchedOnTheyMustBeCompleteAndUsable) {
    TestDataFolder f;
    const NtakSettings good = Complete(f);
    // An empty string means the settings are accepted.
    EXPECT_EQ(NtakSettingsRefusal(good), QString());
    struct Case {
        std::function<void(NtakSettings&)> change;
        QString refusal;
    } cases[] = {
        {[](NtakSettings& s) { s.taxNumber = "1234567"; },
         "Adja meg az adószámot (8 vagy 11 számjegy)."},
        {[](NtakSettings& s) { s.taxNumber = "1234567A"; },
         "Az adószám csak számjegyeket tartalmazhat."},
        {[](NtakSettings& s) { s.regNumber = " "; },
         "Adja meg a vendéglátó üzlet NTAK regisztrációs számát."},
        {[](NtakSettings& s) { s.softwareVersion.clear(); },
         "Adja meg a program NTAK azonosítóját és verziószámát."},
        {[](NtakSettings& s) { s.baseUrl = "http://ntak.example.test"; },
         "Az NTAK címe https://-sel kezdődő webcím legyen."},
        {[](NtakSettings& s) { s.baseUrl = "https://"; },
         "Az NTAK címe https://-sel kezdődő webcím legyen."},
        {[&f](NtakSettings& s) { s.certificateFile = f.folder() + "/nincs.pem"; },
         "A tanúsítvány nem olvasható: " + f.folder() + "/nincs.pem"},
        {[&f](NtakSettings& s) {
             s.keyFile = MakeTestCertificate(f.folder(), QStringLiteral("masik")).key;
         },
         "A titkos kulcs nem a tanúsítványhoz tartozik."},
        {[](NtakSettings& s) { s.creditCode = "KEREKITES"; },
         "Ismeretlen fizetési mód a hitelre fizetéshez: KEREKITES"},
        // Off, nothing is needed.
        {[](NtakSettings& s) { s = NtakSettings(); }, ""},
    };
    // Each case starts from the good settings, so only one field differs and only one refusal can
    // apply.
    for (const Case& c : cases) {
        NtakSettings s = good;
        c.change(s);
        EXPECT_EQ(NtakSettingsRefusal(s), c.refusal) << c.refusal.toStdString();
    }
}

// Saved as digits; switching on starts the reports at the business day, and
// switching on again after a pause starts them anew.
TEST(NtakSettings, SavedForTheWholeStoreFromTheDayTheyAreSwitchedOn) {
    TestDataFolder f;
    // With nothing saved, reading gives default-constructed settings.
    EXPECT_EQ(ReadNtakSettings(f.db), NtakSettings());
    f.app.state.BusinessDate = QDate(2011, 1, 5);
    NtakSettings s = Complete(f);
    ASSERT_TRUE(SaveNtakSettings(f.app, s));
    NtakSettings read = ReadNtakSettings(f.db);
    // The hyphens are dropped on saving: "12345678-1-23" is stored as the 11 digits "12345678123".
    EXPECT_EQ(read.taxNumber, "12345678123");
    EXPECT_EQ(read.since, QDate(2011, 1, 5));
    EXPECT_TRUE(read.reports(QDate(2011, 1, 5)));
    EXPECT_FALSE(read.reports(QDate(2011, 1, 4)));
    // After restoring the two fields that saving changes, the rest reads back equal to what was
    // saved.
    read.taxNumber = s.taxNumber;
    read.since = {};
    EXPECT_EQ(read, s);

    f.app.state.BusinessDate = QDate(2011, 1, 9);
    s.enabled = false;
    ASSERT_TRUE(SaveNtakSettings(f.app, s));
    // Switched off, nothing is reported, not even for the day of the save.
    EXPECT_FALSE(ReadNtakSettings(f.db).reports(QDate(2011, 1, 9)));
    f.app.state.BusinessDate = QDate(2011, 2, 1);
    s.enabled = true;
    ASSERT_TRUE(SaveNtakSettings(f.app, s));
    // Switching on again after the pause moves since to the new business date.
    EXPECT_EQ(ReadNtakSettings(f.db).since, QDate(2011, 2, 1));

    // A refusal is shown and changes nothing.
    s.baseUrl = "ftp://x";
    // The refusal is shown as an error and the stored address stays the one saved before.
    EXPECT_FALSE(SaveNtakSettings(f.app, s));
    EXPECT_EQ(f.ui.texts(Kind::Error),
              QStringList{"Az NTAK címe https://-sel kezdődő webcím legyen."});
    EXPECT_EQ(ReadNtakSettings(f.db).baseUrl, "https://ntak.example.test/api");
}

TEST(NtakSettings, WindowKeepsARefusedEntryAndSavesACompleteOne) {
    TestDataFolder f;
    const NtakSettings good = Complete(f);
    // An item with no NTAK category mapping, which the window must name when the settings are
    // switched on.
    ExecSql(f.db, "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, afakulcs, "
                  "torolve) VALUES (1, 'KV', 'Kávé', 450, 27, 'N');");
    // The first OK comes with only the check box and the tax number filled. It is refused with the
    // registration-number message and the window stays open. The second OK comes with every field
    // filled.
    OnNextModal([&](QWidget* w) {
        child<QCheckBox>(w, "cbBekapcsolva")->setChecked(true);
        child<QLineEdit>(w, "edAdoszam")->setText(good.taxNumber);
        child<QPushButton>(w, "btnOK")->click();
        EXPECT_EQ(f.ui.texts(Kind::Error),
                  QStringList{"Adja meg a vendéglátó üzlet NTAK regisztrációs számát."});
        EXPECT_TRUE(w->isVisible());
        child<QLineEdit>(w, "edRegszam")->setText(good.regNumber);
        child<QLineEdit>(w, "edRmsAzon")->setText(good.softwareId);
        child<QLineEdit>(w, "edRmsVerzio")->setText(good.softwareVersion);
        child<QLineEdit>(w, "edTanusitvany")->setText(good.certificateFile);
        child<QLineEdit>(w, "edKulcs")->setText(good.keyFile);
        child<QLineEdit>(w, "edCim")->setText(good.baseUrl);
        child<QCheckBox>(w, "cbMentes")->setChecked(true);
        child<QPushButton>(w, "btnOK")->click();
    });
    // Returns true once the complete entry is saved.
    EXPECT_TRUE(OpenNtakSettings(f.app));
    // Switched on: the items without a mapping are named at once.
    ASSERT_EQ(f.ui.texts(Kind::Info).size(), 1);
    EXPECT_TRUE(f.ui.texts(Kind::Info)[0].contains("KV Kávé: nincs NTAK fő- és alkategóriája"));
    const NtakSettings read = ReadNtakSettings(f.db);
    EXPECT_TRUE(read.enabled);
    // Neither value was entered in the window, yet both are saved this way: zeroIsExempt is on and
    // the credit payment code is "EGYEB".
    EXPECT_TRUE(read.zeroIsExempt);
    EXPECT_EQ(read.regNumber, good.regNumber);
    EXPECT_EQ(read.creditCode, "EGYEB");
}
