#include "TestDataFolder.h"
#include "app/DbSettings.h"
#include "app/OwnerData.h"
#include "app/SettingsFile.h"
#include "core/IniFile.h"
#include "core/SqlHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(SettingsFile, NoFileGivesExactlyTheDefaults) {
    QTemporaryDir dir;
    TBeall b;
    b.Szorzo = 1;
    b.KisAdagAr = 2;
    b.TeljesKep = false;
    b.muszakdb = 4;
    ReadWorkstationSettings(b, IniFile(dir.filePath(QStringLiteral("ZelmoOne.ini"))), dir.path());
    TBeall expected;
    expected.utvonal = QDir(dir.path()).filePath(QStringLiteral("Data"));
    EXPECT_TRUE(b == expected);
    EXPECT_EQ(b.Szorzo, 250.0);
    EXPECT_EQ(b.KisAdagAr, 0.7);
    EXPECT_TRUE(b.TeljesKep);
    EXPECT_EQ(b.muszakdb, 1);
    EXPECT_EQ(b.BetuMeret, 9);
    EXPECT_EQ(b.BarcodeFontSize, 32);
    EXPECT_EQ(b.KonyhaBlokk60FontSize, 8);
}

TEST(SettingsFile, FindsKeysInAnyCaseAndKeepsUnknownLinesOnSave) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZelmoOne.ini"));
    writeAll(path, "[ALAPERTEK]\r\nbetumeret=12\r\nVANADOSSAG=1\r\nKisAdagAr=0,5\r\n"
                   "MUSZAKDB=3\r\nsajat=marad\r\nmert=4\r\n; megjegyzes\r\n[valuta]\r\n"
                   "vanvaluta=7\r\nSZORZO=310,5\r\n[Nyomtato]\r\nvalami=x\r\n");
    TBeall b;
    ReadWorkstationSettings(b, IniFile(path), dir.path());
    EXPECT_EQ(b.BetuMeret, 12);
    EXPECT_TRUE(b.VanAdossag);
    EXPECT_EQ(b.KisAdagAr, 0.5);
    EXPECT_EQ(b.muszakdb, 3);
    EXPECT_EQ(b.mert, 4);
    EXPECT_TRUE(b.VanValuta);
    EXPECT_EQ(b.Szorzo, 310.5);

    b.mert = 6;
    b.UdvozletSzoveg = QStringLiteral("Köszönjük, hogy nálunk fogyasztott!");
    b.KisAdagAr = 0.65;
    {
        IniFile ini(path);
        WriteWorkstationSettings(b, ini);
        ASSERT_TRUE(ini.save());
    }
    const IniFile saved(path);
    for (const char* line : {"sajat=marad", "; megjegyzes", "[Nyomtato]", "valami=x", "mert=4"})
        EXPECT_TRUE(saved.lines().contains(QString::fromLatin1(line))) << line;
    EXPECT_TRUE(
        saved.lines().contains(QStringLiteral("vanvaluta=1"))); // spelled as the file has it
    TBeall again;
    ReadWorkstationSettings(again, saved, dir.path());
    EXPECT_TRUE(again == b);
    EXPECT_EQ(again.mert, 6); // "alapmert" wins over the older "mert"
}

TEST(SettingsFile, TheShiftCountIsBoundedWhenRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZelmoOne.ini"));
    const std::pair<const char*, int> cases[] = {{"300000", 10}, {"2147483647", 10}, {"10", 10},
                                                 {"4", 4},       {"0", 1},           {"-5", 1}};
    for (const auto& [stored, expected] : cases) {
        writeAll(path, QByteArray("[Alapertek]\r\nMuszakDb=") + stored + "\r\n");
        TBeall b;
        ReadWorkstationSettings(b, IniFile(path), dir.path());
        EXPECT_EQ(b.muszakdb, expected) << stored;
    }
}

TEST(SettingsFile, BlanksAndQuotesAtTheEndsOfAValueComeBack) {
    TBeall b;
    b.UdvozletSzoveg = QStringLiteral("  Köszönjük!  ");
    b.UdvozletSzoveg2 = QStringLiteral("\"Viszontlátásra\"");
    b.Tulajdonos = QStringLiteral("'Kis' Bt.");
    IniFile ini;
    WriteWorkstationSettings(b, ini);
    TBeall again;
    ReadWorkstationSettings(again, IniFile::fromContent(ini.content()), QStringLiteral("/x"));
    EXPECT_EQ(again.UdvozletSzoveg, b.UdvozletSzoveg);
    EXPECT_EQ(again.UdvozletSzoveg2, b.UdvozletSzoveg2);
    EXPECT_EQ(again.Tulajdonos, b.Tulajdonos);
}

TEST(SettingsFile, ValuesThatWouldNotComeBackUnchangedAreNamed) {
    const struct {
        const char* value;
        const char* problem; // empty: fine
    } cases[] = {
        {"/srv/étterem/Data", ""},
        {"C:\\Program Files\\Zelmo\\Data", ""},
        {"/srv/Data ", "szóközzel kezdődik vagy végződik"},
        {" /srv/Data", "szóközzel kezdődik vagy végződik"},
        {"\"/srv/Data\"", "idézőjelek között áll"},
        {"/srv/Da\nta", "sortörés van benne"},
        {"/srv/kávézó☕", "a Windows-1250 kódlapon nem szereplő betű van benne"},
        {"/srv/Łódź", ""}, // Polish letters are in the code page
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniValueProblem(QString::fromUtf8(c.value)), QString::fromUtf8(c.problem))
            << c.value;
}

TEST(SettingsFile, MissingDataFolderIsReportedAndReset) {
    TestDataFolder f;
    writeAll(f.app.paths.settingsFile, "[Alapertek]\r\nutvonal=/nincs/ilyen/mappa\r\n");
    LoadWorkstationSettings(f.app);
    EXPECT_EQ(
        f.ui.texts(ScriptedDialogs::Kind::Error),
        QStringList{QStringLiteral("Nem létező adatbázis mappa, alapértelmezés visszaállítva.\r\n"
                                   "A beállított mappa: /nincs/ilyen/mappa\r\nHelyette: ") +
                    f.dataFolder()});
    EXPECT_EQ(f.app.beall.utvonal, f.dataFolder());
    EXPECT_EQ(IniFile(f.app.paths.settingsFile)
                  .readString(QStringLiteral("Alapertek"), QStringLiteral("Utvonal"), {}),
              f.dataFolder());
}

TEST(DbSettings, NullsGiveDefaultsAndOnlyCapitalIIsOn) {
    TestDataFolder f;
    ExecSql(f.db,
            QStringLiteral("UPDATE beallit SET defafakulcs=NULL, kedvsor=NULL, szervsor=NULL, "
                           "stornojelszo=NULL, szervizjelszo=NULL, vanfigyelmeztetes='i', "
                           "elobbnyomkep=NULL, vankerdes='I';"));
    f.app.beall.kedvsor = 9;
    LoadDbSettings(f.app);
    const TBeall& b = f.app.beall;
    EXPECT_EQ(b.defafakulcs, 27.0);
    EXPECT_EQ(b.kedvsor, 0);
    EXPECT_EQ(b.szervsor, 0);
    EXPECT_TRUE(b.stornojelszo.isEmpty());
    EXPECT_FALSE(b.vanfigyelmeztetes);
    EXPECT_FALSE(b.elobbnyomkep);
    EXPECT_TRUE(b.vankerdes);
    EXPECT_FALSE(ActionsFor(b).discount);
    EXPECT_FALSE(ActionsFor(b).serviceCharge);
}

TEST(DbSettings, WrittenSettingsComeBack) {
    TestDataFolder f;
    TBeall b;
    b.defafakulcs = 18;
    b.kedvsor = 12;
    b.keskenyblokk = true;
    b.vanszervizjelszo = true;
    b.stornojelszo = QStringLiteral("$argon2id$hash");
    WriteDbSettings(f.db, b);
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT keskenyblokk FROM beallit;"), {}),
              QStringLiteral("I"));
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT csiliviliblokk FROM beallit;"), {}),
              QStringLiteral("N"));
    TBeall back;
    ReadDbSettings(f.db, back);
    EXPECT_EQ(back.defafakulcs, 18);
    EXPECT_EQ(back.kedvsor, 12);
    EXPECT_TRUE(back.keskenyblokk);
    EXPECT_TRUE(back.vanszervizjelszo);
    EXPECT_EQ(back.stornojelszo, QStringLiteral("$argon2id$hash"));
    EXPECT_TRUE(ActionsFor(back).discount);
    EXPECT_FALSE(ActionsFor(back).serviceCharge);
}

TEST(OwnerData, FirstRowIsEditedAndFeedsThePrintouts) {
    TestDataFolder f;
    TTulajdonos o;
    o.tulajdonos = QStringLiteral("Kék Osztriga Bt.");
    o.telefon = QStringLiteral("06-1-234-5678");
    o.irsz = QStringLiteral("1051");
    o.varos = QStringLiteral("Budapest");
    o.cim = QStringLiteral("Október 6. u. 7.");
    o.adoszam = QStringLiteral("12345678241");
    WriteOwner(f.db, o);
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM tulajdonos;"), -1), 1);
    const TTulajdonos back = ReadOwner(f.db);
    EXPECT_EQ(back.tulajdonos, o.tulajdonos);
    EXPECT_EQ(back.adoszam, o.adoszam);
    EXPECT_TRUE(back.mobil.isEmpty());
    ApplyOwner(f.app.beall, back);
    EXPECT_EQ(f.app.beall.TulCim, QStringLiteral("1051 Budapest, Október 6. u. 7."));
    EXPECT_EQ(f.app.beall.TulVaros, QStringLiteral("1051 Budapest"));
    EXPECT_EQ(f.app.beall.TulTel, QStringLiteral("06-1-234-5678"));
}
