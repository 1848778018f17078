/*
 * Tests IniFile and the window-place helpers built on it. The cases check that a missing file
 * reads as empty and that save creates its folders, that sections and keys match in any case while
 * comments, unknown keys and the file's own casing survive a save, how booleans and floats are
 * parsed, and that window rects are saved, defaulted and clamped to the work area.
 */
#include "core/IniFile.h"
#include "core/WindowPlaces.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    // This is EXPECT and not ASSERT because ASSERT_TRUE only compiles in functions returning void,
    // and readAll returns a QByteArray.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(IniFile, MissingFileReadsEmptyAndSaveCreatesTheFolder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("uj/mappa/ZelmoOne.ini"));
    IniFile ini(path);
    EXPECT_TRUE(ini.lines().isEmpty());
    EXPECT_EQ(ini.readInt(QStringLiteral("Alapertek"), QStringLiteral("BetuMeret"), 9), 9);
    ini.writeInt(QStringLiteral("Alapertek"), QStringLiteral("BetuMeret"), 11);
    ASSERT_TRUE(ini.save());
    // Save writes CRLF line ends and creates both missing folders, uj and mappa.
    EXPECT_EQ(readAll(path), QByteArray("[Alapertek]\r\nBetuMeret=11\r\n"));
}

TEST(IniFile, MatchesSectionsAndKeysInAnyCaseAndKeepsOtherLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    // "Üdvözlet" in Windows-1250: Ü = DC, ö = F6.
    writeAll(path, "; kezi megjegyzes\r\n[ALAPERTEK]\r\nbetumeret = 12\r\nIsmeretlen=marad\r\n"
                   "UdvozletSzoveg=\xdc"
                   "dv\xf6zlet\r\n\r\n[Egyeb]\r\nvalami=1\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readInt(QStringLiteral("Alapertek"), QStringLiteral("BetuMeret"), 9), 12);
    EXPECT_EQ(ini.readString(QStringLiteral("alapertek"), QStringLiteral("udvozletszoveg"), {}),
              QStringLiteral("Üdvözlet"));
    // The existing "betumeret = 12" line is rewritten in place with the file's key casing and
    // without the spaces around '='. A new key is added after the section's last non-blank line,
    // and a new section goes after a blank line at the end.
    ini.writeInt(QStringLiteral("Alapertek"), QStringLiteral("BETUMERET"), 10);
    ini.writeBool(QStringLiteral("Alapertek"), QStringLiteral("TeljesKep"), false);
    // "Ő" is saved as the single byte 0xD5, in the same one-byte encoding as the Ü and ö above.
    ini.writeString(QStringLiteral("Lang"), QStringLiteral("Lang"), QStringLiteral("Ő"));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readAll(path),
              QByteArray("; kezi megjegyzes\r\n[ALAPERTEK]\r\nbetumeret=10\r\nIsmeretlen=marad\r\n"
                         "UdvozletSzoveg=\xdc"
                         "dv\xf6zlet\r\nTeljesKep=0\r\n\r\n[Egyeb]\r\n"
                         "valami=1\r\n\r\n[Lang]\r\nLang=\xd5\r\n"));
}

TEST(IniFile, ReadsBooleansAsNonZeroAndNumbersInTheWorkstationFormat) {
    IniFile ini;
    const QString s = QStringLiteral("S");
    ini.writeString(s, QStringLiteral("b2"), QStringLiteral("2"));
    ini.writeString(s, QStringLiteral("b0"), QStringLiteral("0"));
    ini.writeString(s, QStringLiteral("bx"), QStringLiteral("igen"));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("b2"), false));
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("b0"), true));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("bx"), true)); // unreadable: default

    ini.writeFloat(s, QStringLiteral("f"), 0.7);
    // Floats are written with a decimal comma, and a point such as "2.5" below fails to parse and
    // reads as the default 1.5.
    EXPECT_EQ(ini.readString(s, QStringLiteral("f"), {}), QStringLiteral("0,7")); // Hungarian
    EXPECT_DOUBLE_EQ(ini.readFloat(s, QStringLiteral("f"), 0), 0.7);
    ini.writeFloat(s, QStringLiteral("g"), 250);
    EXPECT_EQ(ini.readString(s, QStringLiteral("g"), {}), QStringLiteral("250"));
    ini.writeString(s, QStringLiteral("pont"), QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(ini.readFloat(s, QStringLiteral("pont"), 1.5), 1.5);
}

TEST(WindowPlaces, MissingPlaceReadsTenAndSavedPlaceComesBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZelmoOne.ini"));
    // A form with no saved place reads as (10,10), and name lookup ignores case, so FRM_INP finds
    // frm_Inp.
    EXPECT_EQ(LoadWindowPos(path, QStringLiteral("frm_Inp")), QPoint(10, 10));
    ASSERT_TRUE(SaveWindowPos(path, QStringLiteral("frm_Inp"), 120, 80));
    EXPECT_EQ(LoadWindowPos(path, QStringLiteral("FRM_INP")), QPoint(120, 80));
    ASSERT_TRUE(SaveWindowRect(path, QStringLiteral("frm_Main"), QRect(5, 6, 700, 500)));
    EXPECT_EQ(LoadWindowRect(path, QStringLiteral("frm_Main"), 1039, 676, QRect(0, 0, 1280, 800)),
              QRect(5, 6, 700, 500));
    // An unsaved rect gets its default 300x200 size at (10,10).
    EXPECT_EQ(LoadWindowRect(path, QStringLiteral("frm_Uj"), 300, 200, QRect(0, 0, 1280, 800)),
              QRect(10, 10, 300, 200));
}

TEST(WindowPlaces, ClampsToTheWorkArea) {
    struct Case {
        QRect in;
        QRect out;
    } cases[] = {
        {{100, 50, 400, 300}, {100, 50, 400, 300}},    // fits
        {{2000, 900, 400, 300}, {0, 0, 400, 300}},     // beyond both edges
        {{1000, 600, 400, 300}, {880, 460, 400, 300}}, // overhangs: moved back
        {{50, 20, 1500, 900}, {0, 0, 1280, 760}},      // larger than the area
    };
    // Traced for the overhang case: 1000+400 passes 1280, so x becomes 1280-400=880, and 600+300
    // passes 760, so y becomes 460.
    for (const Case& c : cases)
        EXPECT_EQ(ClampToWorkArea(c.in, 1280, 760), c.out) << c.in.x() << "," << c.in.y();
}
