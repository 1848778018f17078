/*
 * Checks raw print jobs byte for byte. WithFeedLines adds the extra blank lines and a closing "."
 * line. The job builders then add a brand- and code-page-specific init, convert the Windows-1250
 * text to the printer's code page and add the brand's cut command when the printer has a cutter.
 * Port jobs are also framed by CR LF. Separate tests cover the code-page tables directly.
 */
#include "core/Win1250.h"
#include "print/RawReceipt.h"

#include <gtest/gtest.h>

namespace {

// QByteArray::fromHex skips the blanks, so the constants can be written in groups.
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex));
}

TNyomtato TextPrinter(int kind, int brand, int codePage, bool cutter, int extrasor = 1) {
    TNyomtato p;
    p.nyomtato = 1;
    p.nyomtipus = kind;
    p.marka = brand;
    p.kodlapkonv = codePage;
    p.cutter = cutter;
    // The default of 1 gives exactly one blank feed line, matching the kText constants.
    p.extrasor = extrasor;
    p.szeles = 42;
    return p;
}

// "Árvíztűrő", one feed line of a blank and the "." line, each with CR LF, in
// the code page of the printer.
const QByteArray kText1250 = Hex("C17276ED7A74FB72F5 0D0A 200D0A 2E0D0A");
const QByteArray kText850 = Hex("B57276A17A74817294 0D0A 200D0A 2E0D0A");
const QByteArray kText852 = Hex("B57276A17A74FB728B 0D0A 200D0A 2E0D0A");
const QByteArray kText437 = Hex("8F7276A17A74817294 0D0A 200D0A 2E0D0A");

const QByteArray kStarInit1250 = Hex("1B1D74211B4D0D0A");
// PC850 and PC852 share this Star init; only the Win1250 and PC437 inits differ.
const QByteArray kStarInit85x = Hex("1B1D74051B4D0D0A");
const QByteArray kStarInit437 = Hex("1B1D74011B4D0D0A");
// The Samsung init is the same for every code page.
const QByteArray kSamsungInit = Hex("1B401B20011B21010D0A");
const QByteArray kStarCut = Hex("1B6430");
const QByteArray kSamsungCut = Hex("1D5601");
const QByteArray kCrLf("\r\n");

struct JobCase {
    const char* name;
    int kind;
    int brand;
    int codePage;
    bool cutter;
    QByteArray expected;
};

// gtest prints the case name instead of dumping the struct's bytes.
void PrintTo(const JobCase& c, std::ostream* os) {
    *os << c.name;
}

class JobBytes : public ::testing::TestWithParam<JobCase> {};

TEST_P(JobBytes, AreExact) {
    const JobCase& c = GetParam();
    const TNyomtato p = TextPrinter(c.kind, c.brand, c.codePage, c.cutter);
    const QStringList lines = WithFeedLines({QStringLiteral("Árvíztűrő")}, p.extrasor);
    // The kind picks the builder: kind 1 cases go to the queue builder and kind 2 cases to the
    // port builder.
    const QByteArray job = c.kind == KindRawQueue ? RawQueueJob(p, lines) : PortJob(p, lines);
    // Comparing the hex text gives a readable diff on failure.
    EXPECT_EQ(job.toHex(' '), c.expected.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(
    BrandCodePageCutterKind, JobBytes,
    ::testing::Values(
        JobCase{"StarWin1250CutQueue", 1, BrandStar, CodePageWin1250, true,
                kStarInit1250 + kText1250 + kStarCut},
        JobCase{"StarPC850NoCutQueue", 1, BrandStar, CodePagePC850, false, kStarInit85x + kText850},
        JobCase{"StarPC852CutPort", 2, BrandStar, CodePagePC852, true,
                kStarInit85x + kCrLf + kText852 + kStarCut + kCrLf},
        JobCase{"StarPC437CutQueue", 1, BrandStar, CodePagePC437, true,
                kStarInit437 + kText437 + kStarCut},
        JobCase{"StarWithoutCodePageNoInit", 1, BrandStar, -1, true, kText1250 + kStarCut},
        JobCase{"SamsungPC852NoCutQueue", 1, BrandSamsung, CodePagePC852, false,
                kSamsungInit + kText852},
        JobCase{"SamsungWin1250CutPort", 2, BrandSamsung, CodePageWin1250, true,
                kSamsungInit + kCrLf + kText1250 + kSamsungCut + kCrLf},
        JobCase{"SamsungPC437CutQueue", 1, BrandSamsung, CodePagePC437, true,
                kSamsungInit + kText437 + kSamsungCut},
        JobCase{"ElzabCutterIgnoredQueue", 1, BrandElzab, CodePagePC850, true, kText850},
        JobCase{"ElzabPort", 2, BrandElzab, CodePagePC852, true, kCrLf + kText852 + kCrLf},
        JobCase{"OtherPC437CutterIgnoredPort", 2, BrandOther, CodePagePC437, true,
                kCrLf + kText437 + kCrLf}),
    [](const ::testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });

TEST(CodePage, HungarianLettersFollowTheTables) {
    const QByteArray letters = ToWin1250(QStringLiteral("ÁÉÍÓŐÖÚŰÜáéíóőöúűü"));
    ASSERT_EQ(letters.toHex(' '), "c1 c9 cd d3 d5 d6 da db dc e1 e9 ed f3 f5 f6 fa fb fc");
    // PC850 has no separate Ő or Ű, so they share the bytes of Ö and Ü.
    EXPECT_EQ(ConvertCodePage(letters, CodePagePC850).toHex(' '),
              "b5 90 d6 e0 99 99 e9 9a 9a a0 82 a1 a2 94 94 a3 81 81");
    EXPECT_EQ(ConvertCodePage(letters, CodePagePC852).toHex(' '),
              "b5 90 d6 e0 8a 99 e9 eb 9a a0 82 a1 a2 8b 94 a3 fb 81");
    // In PC437 the capitals Í, Ó, Ő, Ö, Ú, Ű and Ü collapse onto three shared bytes.
    EXPECT_EQ(ConvertCodePage(letters, CodePagePC437).toHex(' '),
              "8f 90 49 4f 4f 4f 55 55 55 a0 82 a1 a2 94 94 a3 81 81");
    EXPECT_EQ(ConvertCodePage(letters, CodePageWin1250), letters);
}

TEST(CodePage, OtherBytesStayAndOnlyPC852BlanksControlBytes) {
    // a tab, ä (E4 in 1250, not a Hungarian letter), line ends, ESC and 0x01
    const QByteArray text = Hex("41 09 E4 0D 0A 1B 01 7F");
    // PC852 turns the tab, ESC and 0x01 into blanks but keeps CR, LF and 0x7F. A non-Hungarian
    // byte such as E4 passes through unchanged.
    EXPECT_EQ(ConvertCodePage(text, CodePagePC852), Hex("41 20 E4 0D 0A 20 20 7F"));
    EXPECT_EQ(ConvertCodePage(text, CodePagePC850), text);
    EXPECT_EQ(ConvertCodePage(text, CodePagePC437), text);
}

TEST(RawJob, TabInAnItemNamePrintsAsBlankOnPC852AndLinesKeepTheirBreaks) {
    const TNyomtato p = TextPrinter(KindPort, BrandOther, CodePagePC852, false, 0);
    // With no extra lines, the job ends with just the "." line and the closing CR LF of the port
    // frame.
    const QByteArray job = PortJob(p, WithFeedLines({QStringLiteral("Sör\tkorsó"), "2"}, 0));
    EXPECT_EQ(job, kCrLf + Hex("53 94 72 20 6B 6F 72 73 A2") + kCrLf + "2" + kCrLf + "." + kCrLf +
                       kCrLf);
}

TEST(RawJob, FeedLinesAreBlankLinesFollowedByTheDotLine) {
    EXPECT_EQ(WithFeedLines({"a"}, 0), QStringList({"a", "."}));
    EXPECT_EQ(WithFeedLines({"a"}, 3), QStringList({"a", " ", " ", " ", "."}));
    // Even an empty input gets its feed lines and the dot line.
    EXPECT_EQ(WithFeedLines({}, 1), QStringList({" ", "."}));
}

} // namespace
