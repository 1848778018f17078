/*
 * Tests the printer list file. WritePrinterCsv writes TNyomtato records as Windows-1250 CSV: a
 * version line, a definition block, a label row, then one row per printer. ReadPrinterCsv reads
 * that format or a hand-written one back into a list sorted by number, pulls out-of-range numbers
 * into range, and throws PrinterFileError naming the line and the fault. ReadPrinterFile and
 * WritePrinterFile do the same for a path. Reading a missing file gives an empty list, and the
 * path is put into errors.
 */
#include "core/Win1250.h"
#include "print/PrinterCsv.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A graphic printer with a font and size, no code page (-1), no brand and no cutter, so those
// cells are written empty.
TNyomtato GraphicPrinter() {
    TNyomtato p;
    p.nyomtato = 1;
    p.nyomtato_nev = QStringLiteral("Pult");
    p.nyomtipus = KindGraphic;
    p.kodlapkonv = -1;
    p.betutipus = QStringLiteral("Courier New");
    p.betumeret = 10;
    p.szeles = 40;
    p.extrasor = 5;
    p.marka = -1;
    p.hasCutter = false;
    SetDisplayNames(p);
    return p;
}

// A raw-queue printer with PC852, the Star brand and a cutter; hasBetumeret false leaves the font
// cells empty.
TNyomtato RawPrinter() {
    TNyomtato p;
    p.nyomtato = 2;
    p.nyomtato_nev = QStringLiteral("Konyha");
    p.nyomtipus = KindRawQueue;
    p.kodlapkonv = CodePagePC852;
    p.szeles = 42;
    p.extrasor = 3;
    p.marka = BrandStar;
    p.cutter = true;
    p.hasBetumeret = false;
    SetDisplayNames(p);
    return p;
}

// Each definition row is one quoted cell whose inner quotes are doubled. Every data row ends with
// a comma and CRLF. The first printer's cutter, code page and brand names are empty cells, as are
// the second printer's font and size.
const char* const kFileText =
    "\"@@FILE VERSION@@\",\"251\"\r\n"
    "\"@@TABLEDEF START@@\"\r\n"
    "\"nyomtato=Integer,0,\"\"sorszám\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
    "\"nyomtato_nev=String,50,\"\"nyomtató\"\",\"\"\"\",50,Data,\"\"\"\"\"\r\n"
    "\"nyomtipus=Integer,0,\"\"nyomtipus\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
    "\"kodlapkonv=Integer,0,\"\"kodlapkonv\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
    "\"betutipus=String,20,\"\"betűtípus\"\",\"\"\"\",20,Data,\"\"\"\"\"\r\n"
    "\"betumeret=Integer,0,\"\"betűméret\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
    "\"szeles=Integer,0,\"\"széles\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
    "\"extrasor=Integer,0,\"\"extra sor\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
    "\"marka=Integer,0,\"\"marka\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
    "\"cutter=Boolean,0,\"\"cutter\"\",\"\"\"\",5,Data,\"\"\"\"\"\r\n"
    "\"nyomtipus_nev=String,50,\"\"nyomt.típusa\"\",\"\"\"\",50,Data,\"\"\"\"\"\r\n"
    "\"kodlapkonv_nev=String,50,\"\"kódlap\"\",\"\"\"\",50,Data,\"\"\"\"\"\r\n"
    "\"marka_nev=String,50,\"\"márka\"\",\"\"\"\",50,Data,\"\"\"\"\"\r\n"
    "\"@@INDEXDEF START@@\"\r\n"
    "\"@@INDEXDEF END@@\"\r\n"
    "\"@@TABLEDEF END@@\"\r\n"
    "\"sorszám\",\"nyomtató\",\"nyomtipus\",\"kodlapkonv\",\"betűtípus\",\"betűméret\","
    "\"széles\",\"extra sor\",\"marka\",\"cutter\",\"nyomt.típusa\",\"kódlap\",\"márka\",\r\n"
    "\"1\",\"Pult\",\"0\",\"-1\",\"Courier New\",\"10\",\"40\",\"5\",\"-1\",,"
    "\"Rendszernyomtató, CUPS (grafikus)\",,,\r\n"
    "\"2\",\"Konyha\",\"1\",\"2\",,,\"42\",\"3\",\"0\",\"True\","
    "\"Rendszernyomtató, CUPS (szöveges)\",\"PC852\",\"Star\",\r\n";

// Both sides are read as Latin-1, which maps each byte to one character, so the comparison is
// exact byte for byte.
TEST(PrinterCsv, WritesTheFormatByteForByte) {
    const QByteArray file = WritePrinterCsv({GraphicPrinter(), RawPrinter()});
    EXPECT_EQ(QString::fromLatin1(file),
              QString::fromLatin1(ToWin1250(QString::fromUtf8(kFileText))));
    // Windows-1250 on disk: "betűtípus" holds ű as the single byte FB.
    EXPECT_TRUE(file.contains("bet\xFBt\xEDpus"));
}

TEST(PrinterCsv, WhatItWritesReadsBackIdentically) {
    TNyomtato port = RawPrinter();
    port.nyomtato = 3;
    port.nyomtipus = KindPort;
    // The name mixes a percent sign, quotes, CR and LF. As the next check shows, % is doubled,
    // quotes are doubled, CR becomes %c and LF becomes %n.
    port.nyomtato_nev = QStringLiteral("50% \"Bár\"\r\nfelső%0");
    port.cutter = false;
    port.marka = BrandOther;
    SetDisplayNames(port);
    const QList<TNyomtato> list{GraphicPrinter(), RawPrinter(), port};
    const QByteArray file = WritePrinterCsv(list);
    EXPECT_TRUE(file.contains("\"50%% \"\"B\xE1r\"\"%c%nfels\xF5%%0\""));
    EXPECT_EQ(ReadPrinterCsv(file), list);
    // Reading and writing again must reproduce the same bytes, so nothing is lost or reordered.
    EXPECT_EQ(WritePrinterCsv(ReadPrinterCsv(file)), file);
}

// The rows come back sorted by number, so the second data row becomes list[0]. Its type 2 reads as
// KindPort, code page 2 as PC852 and brand 0 as Star.
TEST(PrinterCsv, ReadsAHandWrittenFile) {
    // No version line or definitions, LF line ends, blank lines, labels in
    // another case and order, unquoted values, an unknown column, missing
    // values, a boolean other than "True", unsorted numbers.
    const QByteArray file = ToWin1250(QStringLiteral(
        "SORSZÁM,Nyomtató,megjegyzés,széles,nyomtipus,kodlapkonv,marka,CUTTER,extra sor\n"
        "\n"
        "2,\"COM1\",\"x\",24,2,1,1,true,0\n"
        "1,FILE,,42,2,2,0,\"True\",\n"));
    const QList<TNyomtato> list = ReadPrinterCsv(file);
    ASSERT_EQ(list.size(), 2);
    const TNyomtato& a = list[0];
    EXPECT_EQ(a.nyomtato, 1);
    EXPECT_EQ(a.nyomtato_nev, "FILE");
    EXPECT_EQ(a.szeles, 42);
    EXPECT_EQ(a.nyomtipus, KindPort);
    EXPECT_EQ(a.kodlapkonv, CodePagePC852);
    EXPECT_EQ(a.marka, BrandStar);
    EXPECT_TRUE(a.cutter);
    EXPECT_EQ(a.extrasor, 0);
    EXPECT_EQ(a.betutipus, QString());
    EXPECT_EQ(a.betumeret, 0);
    const TNyomtato& b = list[1];
    EXPECT_EQ(b.nyomtato, 2);
    EXPECT_EQ(b.nyomtato_nev, "COM1");
    EXPECT_EQ(b.szeles, 24);
    EXPECT_FALSE(b.cutter); // only the exact text "True" is true
}

// Too-high values are capped: width at 200, size at 72, extra rows at 50, brand at 99 and number
// at 99. Negatives rise to 0, and a code page below -1 becomes -1. The type 7 is kept, and number
// 2147483647 becomes 99, which sorts that row last.
TEST(PrinterCsv, NumbersOutOfTheirRangeArePulledIn) {
    // A width of two thousand million would make every start build a line
    // of that many spaces.
    const QList<TNyomtato> list =
        ReadPrinterCsv("nyomtato,szeles,betumeret,extrasor,nyomtipus,kodlapkonv,marka\n"
                       "1,2000000000,1000,99999,7,-9,123456\n"
                       "2147483647,-2147483648,-5,-1,2,3,0\n"
                       "3,42,,,2,0,0\n");
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].szeles, 200);
    EXPECT_EQ(list[0].betumeret, 72);
    EXPECT_EQ(list[0].extrasor, 50);
    EXPECT_EQ(list[0].nyomtipus, 7);
    EXPECT_EQ(list[0].kodlapkonv, -1);
    EXPECT_EQ(list[0].marka, 99);
    EXPECT_EQ(list[2].nyomtato, 99); // the list is in number order
    EXPECT_EQ(list[2].szeles, 0);
    EXPECT_EQ(list[2].betumeret, 0);
    EXPECT_EQ(list[2].extrasor, 0);
    // Values in range and missing values stay as they are.
    EXPECT_EQ(list[1].szeles, 42);
    EXPECT_EQ(list[1].betumeret, 0);
    EXPECT_FALSE(list[1].hasBetumeret);
}

// Header labels are matched against the labels in the definitions regardless of case, so "no"
// finds nyomtato and "WIDTH" finds szeles. The extra REQ token in the first definition is
// accepted.
TEST(PrinterCsv, DefinitionBlockNamesTheColumnsByItsLabels) {
    // A file whose definitions give the fields other labels.
    const QByteArray file = ToWin1250(
        QStringLiteral("\"@@FILE VERSION@@\",\"251\"\r\n"
                       "\"@@TABLEDEF START@@\"\r\n"
                       "\"nyomtato=Integer,0,\"\"No\"\",\"\"\"\",10,REQ,Data,\"\"\"\"\"\r\n"
                       "\"szeles=Integer,0,\"\"Width\"\",\"\"\"\",10,Data,\"\"\"\"\"\r\n"
                       "\"@@INDEXDEF START@@\"\r\n"
                       "\"@@INDEXDEF END@@\"\r\n"
                       "\"@@TABLEDEF END@@\"\r\n"
                       "\"no\",\"WIDTH\",\r\n"
                       "\"1\",\"33\",\r\n"));
    const QList<TNyomtato> list = ReadPrinterCsv(file);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].nyomtato, 1);
    EXPECT_EQ(list[0].szeles, 33);
}

// An empty input and the output of an empty list both read as an empty list without throwing.
TEST(PrinterCsv, EmptyContentIsAnEmptyList) {
    EXPECT_TRUE(ReadPrinterCsv({}).isEmpty());
    EXPECT_TRUE(ReadPrinterCsv(WritePrinterCsv({})).isEmpty());
}

// One damaged body paired with the exact message it must raise.
struct Damaged {
    const char* text;
    const char* message;
};

TEST(PrinterCsv, DamagedContentNamesTheLineAndTheFault) {
    const QString header = QStringLiteral("\"sorszám\",\"széles\",\r\n");
    const Damaged cases[] = {
        {"\"1\",\"40,\r\n", "2. sor: lezáratlan idézőjel"},
        {"\"1\"x,\"40\",\r\n", "2. sor: az idézőjeles érték után vesszőnek kell állnia"},
        {"\"1\",\"negyven\",\r\n", "2. sor: a(z) „széles” oszlop értéke nem egész szám: „negyven”"},
        {"\"1\",\"40\",\"x\",\r\n", "2. sor: több érték áll a sorban, mint ahány oszlop van"},
    };
    for (const Damaged& c : cases) {
        try {
            ReadPrinterCsv(ToWin1250(header + QString::fromUtf8(c.text)));
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const PrinterFileError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    // Beyond the messages, a header of only the nyomtató column, a definition with too few parts
    // and a definition without '=' must all throw.
    EXPECT_THROW(ReadPrinterCsv("\"nyomtató\",\r\n\"x\",\r\n"), PrinterFileError);
    EXPECT_THROW(ReadPrinterCsv("\"@@TABLEDEF START@@\"\r\n\"nyomtato=Integer\"\r\n"),
                 PrinterFileError);
    EXPECT_THROW(ReadPrinterCsv("\"@@TABLEDEF START@@\"\r\n\"garbage\"\r\n"), PrinterFileError);
}

// A file that does not exist reads as an empty list, not an error.
TEST(PrinterCsv, FileFunctionsNameTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Nyomtato.csv"));
    EXPECT_TRUE(ReadPrinterFile(path).isEmpty());
    WritePrinterFile(path, {GraphicPrinter()});
    EXPECT_EQ(ReadPrinterFile(path), QList<TNyomtato>{GraphicPrinter()});

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"sorsz\xE1m\",\r\n\"1\r\n");
    f.close();
    try {
        ReadPrinterFile(path);
        ADD_FAILURE() << "no error";
    } catch (const PrinterFileError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("A nyomtatók listája (")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("Nyomtato.csv) hibás, 2. sor")));
    }
    // Writing into a folder that does not exist throws instead of silently failing.
    EXPECT_THROW(WritePrinterFile(dir.filePath(QStringLiteral("nincs/Nyomtato.csv")), {}),
                 PrinterFileError);
}

} // namespace
