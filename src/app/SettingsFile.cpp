/*
 * Maps the workstation fields of TBeall to sections and keys of the settings ini through a table
 * of pointers to members, so one loop reads every entry and one writes them. Each entry's variant
 * picks the typed read or write call at compile time, and reading falls back to the field of a
 * default-built TBeall. The data folder is handled outside the table. Loading checks that folder
 * and, when it is missing, puts the Data folder beside the settings in its place and writes that
 * back at once; saving reports a failed write in an error box.
 */
#include "app/SettingsFile.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/ShiftCount.h"

#include "core/SqlDialect.h"

#include <QDir>
#include <type_traits>
#include <variant>

namespace {
const QString kAlap = QStringLiteral("Alapertek");

using Member = std::variant<QString TBeall::*, int TBeall::*, bool TBeall::*, double TBeall::*>;

// One value of the settings file: where it lives and which field it fills.
// `oldKey`, when set, is read if the file lacks `key` (an older name of it).
struct SettingKey {
    const char* section;
    const char* key;
    // The alternative held in the variant fixes the field type, and with it which IniFile read and
    // write calls the visitors make.
    Member member;
    // Null for every entry but alapmert, whose older name is mert.
    const char* oldKey = nullptr;
};

// Every workstation value of the settings file, in the order they are written.
// The data folder (utvonal) is not here: its default depends on the folder.
const SettingKey kKeys[] = {
    {"Barcode", "BarcodeFont", &TBeall::BarcodeFont},
    {"Barcode", "BarcodeFontSize", &TBeall::BarcodeFontSize},
    {"Barcode", "BarcodeEnabled", &TBeall::BarcodeEnabled},
    {"Barcode", "BarcodePrefix", &TBeall::BarcodePrefix},
    {"KonyhaBlokk", "KonyhaBlokkFontSize", &TBeall::KonyhaBlokkFontSize},
    {"KonyhaBlokk", "KonyhaBlokk60FontSize", &TBeall::KonyhaBlokk60FontSize},
    {"Tulajdonos", "Tulajdonos", &TBeall::Tulajdonos},
    {"Tulajdonos", "TulCim", &TBeall::TulCim},
    {"Tulajdonos", "TulTel", &TBeall::TulTel},
    {"Alapertek", "UdvozletSzoveg", &TBeall::UdvozletSzoveg},
    {"Alapertek", "UdvozletSzoveg2", &TBeall::UdvozletSzoveg2},
    {"Alapertek", "TeljesKep", &TBeall::TeljesKep},
    {"Alapertek", "MuszakDb", &TBeall::muszakdb},
    {"Alapertek", "alapmert", &TBeall::mert, "mert"},
    {"Alapertek", "PincerKerdez", &TBeall::PincerKerdez},
    // Edited in the settings window, so it is kept across restarts as well.
    {"Alapertek", "KisAdagAr", &TBeall::KisAdagAr},
    {"Alapertek", "VanAdossag", &TBeall::VanAdossag},
    {"Alapertek", "MaxMennyiseg", &TBeall::MaxMennyiseg},
    {"Alapertek", "BetuMeret", &TBeall::BetuMeret},
    {"Alapertek", "MutatAfa", &TBeall::MutatAfa},
    {"Alapertek", "PincerNyom", &TBeall::PincerNyom},
    {"Alapertek", "PinPincer", &TBeall::PinPincer},
    {"Alapertek", "KedvNevhez", &TBeall::KedvNevhez},
    {"Alapertek", "KapottOsszeg", &TBeall::KapottOsszeg},
    {"Kassza", "VakSzamolas", &TBeall::VakSzamolas},
    {"Valuta", "VanValuta", &TBeall::VanValuta},
    {"Valuta", "Szorzo", &TBeall::Szorzo},
    {"Lang", "Lang", &TBeall::Lang},
};

void ReadKey(TBeall& b, const TBeall& d, const IniFile& ini, const SettingKey& k) {
    const QString section = QLatin1String(k.section);
    QString key = QLatin1String(k.key);
    // The old name is used only when the new key is absent, so once alapmert has been saved it
    // wins over a leftover mert.
    if (k.oldKey && !ini.hasKey(section, key))
        key = QLatin1String(k.oldKey);
    std::visit(
        [&](auto m) {
            using T = std::remove_reference_t<decltype(b.*m)>;
            // The branch is picked at compile time from the field type; any type other than
            // QString, int or bool is the double alternative. The fallback is d's field, not b's,
            // so a missing key restores the built-in default whatever b held before.
            if constexpr (std::is_same_v<T, QString>)
                b.*m = ini.readString(section, key, d.*m);
            else if constexpr (std::is_same_v<T, int>)
                b.*m = ini.readInt(section, key, d.*m);
            else if constexpr (std::is_same_v<T, bool>)
                b.*m = ini.readBool(section, key, d.*m);
            else
                b.*m = ini.readFloat(section, key, d.*m);
        },
        k.member);
}

void WriteKey(const TBeall& b, IniFile& ini, const SettingKey& k) {
    const QString section = QLatin1String(k.section);
    const QString key = QLatin1String(k.key);
    std::visit(
        [&](auto m) {
            using T = std::remove_cvref_t<decltype(b.*m)>;
            // std::remove_cvref_t is needed here because b is const, which makes b.*m a const
            // reference.
            if constexpr (std::is_same_v<T, QString>)
                ini.writeString(section, key, b.*m);
            else if constexpr (std::is_same_v<T, int>)
                ini.writeInt(section, key, b.*m);
            else if constexpr (std::is_same_v<T, bool>)
                ini.writeBool(section, key, b.*m);
            else
                ini.writeFloat(section, key, b.*m);
        },
        k.member);
}

} // namespace

QString DefaultDataFolder(const QString& settingsFolder) {
    return QDir(settingsFolder).filePath(QStringLiteral("Data"));
}

void ReadWorkstationSettings(TBeall& b, const IniFile& ini, const QString& settingsFolder) {
    // A freshly built TBeall supplies the fallbacks, so values already in b do not survive a
    // missing key.
    const TBeall d; // the defaults
    for (const SettingKey& k : kKeys)
        ReadKey(b, d, ini, k);
    // A damaged or hand-edited count must not build a dialog of thousands of
    // shifts at every start.
    b.muszakdb = BoundedShiftCount(b.muszakdb);
    // utvonal is read after the table because its default depends on the settings folder;
    // /var/lib/ZelmoOne gives /var/lib/ZelmoOne/Data.
    b.utvonal = ini.readString(kAlap, QStringLiteral("utvonal"), DefaultDataFolder(settingsFolder));
}

void WriteWorkstationSettings(const TBeall& b, IniFile& ini) {
    for (const SettingKey& k : kKeys)
        WriteKey(b, ini, k);
    // Written last, after every table entry.
    ini.writeString(kAlap, QStringLiteral("utvonal"), b.utvonal);
}

QString MissingDataFolderMessage(const QString& expected, const QString& fallback) {
    return QStringLiteral("Nem létező adatbázis mappa, alapértelmezés visszaállítva.\r\n"
                          "A beállított mappa: %1\r\nHelyette: %2")
        .arg(QDir::toNativeSeparators(expected), QDir::toNativeSeparators(fallback));
}

void LoadWorkstationSettings(AppContext& app) {
    IniFile ini(app.paths.settingsFile);
    ReadWorkstationSettings(app.beall, ini, app.paths.settingsFolder);
    const QString def = DefaultDataFolder(app.paths.settingsFolder);
    // The default folder of a new installation is made by the start-up itself.
    if (IsServerLocation(app.beall.utvonal) || QDir(app.beall.utvonal).exists() ||
        QDir::cleanPath(app.beall.utvonal) == def)
        return;
    // Reached only when the folder is not a server location, does not exist and is not the
    // default; the default is exempt because start-up creates it.
    app.ui.ErrorBox(MissingDataFolderMessage(app.beall.utvonal, def));
    app.beall.utvonal = def;
    // Only this one key is written and saved here, so the other fields of app.beall reach the file
    // only through SaveWorkstationSettings.
    ini.writeString(kAlap, QStringLiteral("Utvonal"), app.beall.utvonal);
    ini.save();
}

bool SaveWorkstationSettings(AppContext& app) {
    IniFile ini(app.paths.settingsFile);
    WriteWorkstationSettings(app.beall, ini);
    // The failure is reported here, so callers need only check the returned bool.
    if (ini.save())
        return true;
    app.ui.ErrorBox(QStringLiteral("A beállítások nem menthetők: %1")
                        .arg(QDir::toNativeSeparators(app.paths.settingsFile)));
    return false;
}
