#include "app/SettingsFile.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"

#include "core/SqlDialect.h"

#include <QDir>

namespace {
const QString kBarcode = QStringLiteral("Barcode");
const QString kKonyha = QStringLiteral("KonyhaBlokk");
const QString kTulajdonos = QStringLiteral("Tulajdonos");
const QString kAlap = QStringLiteral("Alapertek");
const QString kValuta = QStringLiteral("Valuta");
const QString kLang = QStringLiteral("Lang");
} // namespace

QString DefaultDataFolder(const QString& settingsFolder) {
    return QDir(settingsFolder).filePath(QStringLiteral("Data"));
}

void ReadWorkstationSettings(TBeall& b, const IniFile& ini, const QString& settingsFolder) {
    const TBeall d; // the defaults
    b.BarcodeFont = ini.readString(kBarcode, QStringLiteral("BarcodeFont"), d.BarcodeFont);
    b.BarcodeFontSize = ini.readInt(kBarcode, QStringLiteral("BarcodeFontSize"), d.BarcodeFontSize);
    b.BarcodeEnabled = ini.readBool(kBarcode, QStringLiteral("BarcodeEnabled"), d.BarcodeEnabled);
    b.BarcodePrefix = ini.readString(kBarcode, QStringLiteral("BarcodePrefix"), d.BarcodePrefix);
    b.KonyhaBlokkFontSize =
        ini.readInt(kKonyha, QStringLiteral("KonyhaBlokkFontSize"), d.KonyhaBlokkFontSize);
    b.KonyhaBlokk60FontSize =
        ini.readInt(kKonyha, QStringLiteral("KonyhaBlokk60FontSize"), d.KonyhaBlokk60FontSize);
    b.UdvozletSzoveg = ini.readString(kAlap, QStringLiteral("UdvozletSzoveg"), d.UdvozletSzoveg);
    b.UdvozletSzoveg2 = ini.readString(kAlap, QStringLiteral("UdvozletSzoveg2"), d.UdvozletSzoveg2);
    b.TeljesKep = ini.readBool(kAlap, QStringLiteral("TeljesKep"), d.TeljesKep);
    b.Tulajdonos = ini.readString(kTulajdonos, QStringLiteral("Tulajdonos"), d.Tulajdonos);
    b.TulCim = ini.readString(kTulajdonos, QStringLiteral("TulCim"), d.TulCim);
    b.TulTel = ini.readString(kTulajdonos, QStringLiteral("TulTel"), d.TulTel);
    b.utvonal = ini.readString(kAlap, QStringLiteral("utvonal"), DefaultDataFolder(settingsFolder));
    b.mert = ini.hasKey(kAlap, QStringLiteral("alapmert"))
                 ? ini.readInt(kAlap, QStringLiteral("alapmert"), d.mert)
                 : ini.readInt(kAlap, QStringLiteral("mert"), d.mert);
    b.muszakdb = ini.readInt(kAlap, QStringLiteral("muszakdb"), d.muszakdb);
    b.PincerKerdez = ini.readBool(kAlap, QStringLiteral("PincerKerdez"), d.PincerKerdez);
    b.KisAdagAr = ini.readFloat(kAlap, QStringLiteral("KisAdagAr"), d.KisAdagAr);
    b.VanAdossag = ini.readBool(kAlap, QStringLiteral("VanAdossag"), d.VanAdossag);
    b.VanValuta = ini.readBool(kValuta, QStringLiteral("VanValuta"), d.VanValuta);
    b.Szorzo = ini.readFloat(kValuta, QStringLiteral("Szorzo"), d.Szorzo);
    b.BetuMeret = ini.readInt(kAlap, QStringLiteral("BetuMeret"), d.BetuMeret);
    b.MutatAfa = ini.readBool(kAlap, QStringLiteral("MutatAfa"), d.MutatAfa);
    b.PincerNyom = ini.readBool(kAlap, QStringLiteral("PincerNyom"), d.PincerNyom);
    b.PinPincer = ini.readBool(kAlap, QStringLiteral("PinPincer"), d.PinPincer);
    b.KedvNevhez = ini.readBool(kAlap, QStringLiteral("KedvNevhez"), d.KedvNevhez);
    b.Lang = ini.readString(kLang, QStringLiteral("Lang"), d.Lang);
}

void WriteWorkstationSettings(const TBeall& b, IniFile& ini) {
    ini.writeString(kBarcode, QStringLiteral("BarcodeFont"), b.BarcodeFont);
    ini.writeInt(kBarcode, QStringLiteral("BarcodeFontSize"), b.BarcodeFontSize);
    ini.writeBool(kBarcode, QStringLiteral("BarcodeEnabled"), b.BarcodeEnabled);
    ini.writeString(kBarcode, QStringLiteral("BarcodePrefix"), b.BarcodePrefix);
    ini.writeInt(kKonyha, QStringLiteral("KonyhaBlokkFontSize"), b.KonyhaBlokkFontSize);
    ini.writeInt(kKonyha, QStringLiteral("KonyhaBlokk60FontSize"), b.KonyhaBlokk60FontSize);
    ini.writeString(kTulajdonos, QStringLiteral("Tulajdonos"), b.Tulajdonos);
    ini.writeString(kTulajdonos, QStringLiteral("TulCim"), b.TulCim);
    ini.writeString(kTulajdonos, QStringLiteral("TulTel"), b.TulTel);
    ini.writeString(kAlap, QStringLiteral("UdvozletSzoveg"), b.UdvozletSzoveg);
    ini.writeString(kAlap, QStringLiteral("UdvozletSzoveg2"), b.UdvozletSzoveg2);
    ini.writeBool(kAlap, QStringLiteral("TeljesKep"), b.TeljesKep);
    ini.writeString(kAlap, QStringLiteral("utvonal"), b.utvonal);
    ini.writeInt(kAlap, QStringLiteral("MuszakDb"), b.muszakdb);
    ini.writeInt(kAlap, QStringLiteral("alapmert"), b.mert);
    ini.writeBool(kAlap, QStringLiteral("PincerKerdez"), b.PincerKerdez);
    // Edited in the settings window, so it is kept across restarts as well.
    ini.writeFloat(kAlap, QStringLiteral("KisAdagAr"), b.KisAdagAr);
    ini.writeBool(kAlap, QStringLiteral("VanAdossag"), b.VanAdossag);
    ini.writeInt(kAlap, QStringLiteral("BetuMeret"), b.BetuMeret);
    ini.writeBool(kAlap, QStringLiteral("MutatAfa"), b.MutatAfa);
    ini.writeBool(kAlap, QStringLiteral("PincerNyom"), b.PincerNyom);
    ini.writeBool(kAlap, QStringLiteral("PinPincer"), b.PinPincer);
    ini.writeBool(kAlap, QStringLiteral("KedvNevhez"), b.KedvNevhez);
    ini.writeBool(kValuta, QStringLiteral("VanValuta"), b.VanValuta);
    ini.writeFloat(kValuta, QStringLiteral("Szorzo"), b.Szorzo);
    ini.writeString(kLang, QStringLiteral("Lang"), b.Lang);
}

void LoadWorkstationSettings(AppContext& app) {
    IniFile ini(app.paths.settingsFile);
    ReadWorkstationSettings(app.beall, ini, app.paths.settingsFolder);
    const QString def = DefaultDataFolder(app.paths.settingsFolder);
    // The default folder of a new installation is made by the start-up itself.
    if (IsServerLocation(app.beall.utvonal) || QDir(app.beall.utvonal).exists() ||
        QDir::cleanPath(app.beall.utvonal) == def)
        return;
    app.ui.ErrorBox(QStringLiteral("Nem létező adatbázis mappa, alapértelmezés visszaállítva."));
    app.beall.utvonal = def;
    ini.writeString(kAlap, QStringLiteral("Utvonal"), app.beall.utvonal);
    ini.save();
}

bool SaveWorkstationSettings(AppContext& app) {
    IniFile ini(app.paths.settingsFile);
    WriteWorkstationSettings(app.beall, ini);
    if (ini.save())
        return true;
    app.ui.ErrorBox(QStringLiteral("A beállítások nem menthetők: %1")
                        .arg(QDir::toNativeSeparators(app.paths.settingsFile)));
    return false;
}
