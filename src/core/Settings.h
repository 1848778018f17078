#pragma once

#include <QString>

// Process-wide settings: workstation keys from the settings file and the
// shared row of beallit, in one record every flow reads.
struct TBeall {
    QString BarcodeFont;
    int BarcodeFontSize = 32;
    bool BarcodeEnabled = false;
    QString BarcodePrefix;
    double defafakulcs = 27.0;
    int KonyhaBlokkFontSize = 8;
    int KonyhaBlokk60FontSize = 8;
    bool vanfigyelmeztetes = false;
    bool elobbnyomkep = false;
    bool csiliviliblokk = false;
    bool keskenyblokk = false;
    bool vankerdes = false;
    bool pincerbuksza = false;
    QString UdvozletSzoveg;
    QString UdvozletSzoveg2;
    bool TeljesKep = true;
    QString Tulajdonos;
    QString TulCim;
    QString TulVaros;
    QString TulUtca;
    QString TulTel;
    QString utvonal;
    int mert = 0;
    int muszakdb = 1;
    QString stornojelszo; // hash as stored in beallit
    bool PincerKerdez = false;
    double KisAdagAr = 0.7;
    // The largest quantity of one order line.
    int MaxMennyiseg = 999;
    bool VanAdossag = false;
    bool VanValuta = false;
    double Szorzo = 250.0;
    int BetuMeret = 9;
    bool MutatAfa = false;
    int kedvsor = 0;
    int szervsor = 0;
    bool PincerNyom = false;
    bool PinPincer = false;
    bool KedvNevhez = false;
    bool vanszervizjelszo = false;
    QString szervizjelszo; // hash as stored in beallit
    QString Lang;
    // After "Fizet,szabad" and the other cash settlements: ask the amount the
    // guest handed over and show the change to give back.
    bool KapottOsszeg = false;
    // "Kasszazárás" as a blind count: the expected cash stays hidden until
    // the count is typed.
    bool VakSzamolas = false;
    // Computed at start from the width of printer 1.
    int ReceiptWidthOffset = -2;
    QString ReceiptColumnGap = QStringLiteral(" ");
    bool NarrowReceipt = false;
    // The maker's web address (narrow list footer, URL form) and host name
    // (wide list footer, 14 characters).
    QString MakerWebAddress = QStringLiteral("https://www.example.com");
    QString MakerHostName = QStringLiteral("www.example.hu");

    bool operator==(const TBeall&) const = default;
};
