/*
 * Tests how text lists reach a printer. PrintText picks the way to print from the printer's kind
 * in the printer list file: a graphic job with a font, a raw job to a queue, or bytes to a port.
 * The fixture writes that file through define and then reads the results from the recording
 * printer in t.printer and the scripted dialogs in t.ui. The file also covers the preview window's
 * choice of printer, error texts, and LoadPrinter. It checks SystemPrinterOutput against real
 * files, TCP sockets and queues, and the centring and cutting done by the list header, footer and
 * receipt width settings.
 */
#include "TestDataFolder.h"
#include "core/Win1250.h"
#include "print/ListFrame.h"
#include "print/PrinterCsv.h"
#include "print/RawJobs.h"
#include "print/ReceiptWidth.h"
#include "print/TextOutput.h"
#include "print/backend/SystemPrinterOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// Graphic printers get a font and size, no cutter, and -1 for code page and brand; every other
// kind gets the PC852 code page, the Samsung brand and a cutter. The extrasor of 2 shows up in the
// jobs as two extra " " lines before the closing ".".
TNyomtato Printer(int number, int kind, const QString& name, int width = 42) {
    TNyomtato p;
    p.nyomtato = number;
    p.nyomtato_nev = name;
    p.nyomtipus = kind;
    p.szeles = width;
    p.extrasor = 2;
    if (kind == KindGraphic) {
        p.kodlapkonv = -1;
        p.marka = -1;
        p.betutipus = QStringLiteral("DejaVu Sans Mono");
        p.betumeret = 9;
        p.hasCutter = false;
    } else {
        p.kodlapkonv = CodePagePC852;
        p.marka = BrandSamsung;
        p.cutter = true;
        p.hasBetumeret = false;
    }
    SetDisplayNames(p);
    return p;
}

class TextOutput : public ::testing::Test {
protected:
    // Each call rewrites the whole printer list file, so a later define replaces every printer
    // defined before it.
    void define(const QList<TNyomtato>& list) { WritePrinterFile(PrinterListFile(t.app), list); }
    TestDataFolder t;
    // The first line holds a non-ASCII letter, so the raw jobs show the code page conversion.
    const QStringList lines{QStringLiteral("Fizetendő"), QStringLiteral("1 200")};
};

TEST_F(TextOutput, DirectPrintGoesByTheKindOfThePrinter) {
    define({Printer(1, KindGraphic, "Pult"), Printer(2, KindRawQueue, "konyha"),
            Printer(3, KindPort, "LPT1")});
    // Printers 1, 2 and 3 are graphic, raw queue and port; the jobs are recorded in call order, so
    // index n - 1 is printer n.
    PrintText(t.app, lines, 1, false);
    PrintText(t.app, lines, 2, false);
    PrintText(t.app, lines, 3, false);
    ASSERT_EQ(t.printer.jobs().size(), 3u);

    const auto& graphic = t.printer.jobs()[0];
    // A graphic job (kind 0) carries lines and a font, while the text kinds 1 and 2 carry bytes.
    EXPECT_EQ(graphic.kind, 0);
    EXPECT_EQ(graphic.name, "Pult");
    EXPECT_EQ(graphic.fontName, "DejaVu Sans Mono");
    EXPECT_EQ(graphic.pointSize, 9);
    EXPECT_EQ(graphic.lines, QStringList({"Fizetendő", "1 200", " ", " ", "."}));

    const QByteArray samsungInit = QByteArray::fromHex("1B401B20011B21010D0A");
    // Each line ends in CRLF, and the non-ASCII letter becomes one byte through the PC852 code
    // page.
    const QByteArray text = QByteArray("Fizetend\x8B\r\n1 200\r\n \r\n \r\n.\r\n");
    const QByteArray cut = QByteArray::fromHex("1D5601");
    EXPECT_EQ(t.printer.jobs()[1].kind, 1);
    EXPECT_EQ(t.printer.jobs()[1].name, "konyha");
    EXPECT_EQ(t.printer.jobs()[1].data, samsungInit + text + cut);
    EXPECT_EQ(t.printer.jobs()[2].kind, 2);
    EXPECT_EQ(t.printer.jobs()[2].name, "LPT1");
    // The port job differs from the queue job only by a CRLF after the init bytes and another
    // after the cut.
    EXPECT_EQ(t.printer.jobs()[2].data, samsungInit + "\r\n" + text + cut + "\r\n");
    EXPECT_TRUE(t.ui.messages().empty());
}

TEST_F(TextOutput, DirectPrintOnAnUndefinedPrinterUsesTheDefaultPrinter) {
    // No printer file exists, so printer 4 is unknown and the default printer gets the job with an
    // empty name and font. No extra blank lines are added, only the closing ".".
    PrintText(t.app, lines, 4, false);
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_EQ(t.printer.jobs()[0].kind, 0);
    EXPECT_EQ(t.printer.jobs()[0].name, QString());
    EXPECT_EQ(t.printer.jobs()[0].fontName, QString());
    EXPECT_EQ(t.printer.jobs()[0].lines, QStringList({"Fizetendő", "1 200", "."}));
}

TEST_F(TextOutput, PreviewShowsTheListAndPrintsOnTheChosenPrinter) {
    define({Printer(1, KindRawQueue, "pult", 40), Printer(2, KindPort, "FILE", 32)});
    // The preview is scripted to press print with printer 2 chosen. It opens for printer 1, whose
    // width of 40 is the right edge, but the job goes to printer 2's "FILE".
    t.ui.preview(true, 2);
    EXPECT_EQ(PrintText(t.app, lines, 1, true), PrintResult::Printed);
    ASSERT_EQ(t.ui.previews().size(), 1u);
    EXPECT_EQ(t.ui.previews()[0].lines, lines);
    EXPECT_EQ(t.ui.previews()[0].printerNo, 1);
    EXPECT_EQ(t.ui.previews()[0].rightEdge, 40);
    EXPECT_TRUE(t.ui.previews()[0].canPrint);
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_EQ(t.printer.jobs()[0].name, "FILE");
}

TEST_F(TextOutput, PreviewChoosingAnUndefinedPrinterPrintsOnTheOneItOpenedFor) {
    define({Printer(1, KindRawQueue, "pult"), Printer(2, KindPort, "FILE")});
    // Choosing printer 3, which is not defined, falls back to printer 2, the one the preview was
    // opened for.
    t.ui.preview(true, 3);
    PrintText(t.app, lines, 2, true);
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_EQ(t.printer.jobs()[0].name, "FILE");
}

TEST_F(TextOutput, PreviewClosedOrWithoutPrinterPrintsNothing) {
    define({Printer(1, KindRawQueue, "pult")});
    // Closing the preview without printing gives Cancelled and no job.
    t.ui.preview(false);
    EXPECT_EQ(PrintText(t.app, lines, 1, true), PrintResult::Cancelled);
    t.ui.preview(true, 1); // the window has no "Nyomtat" for printer 3
    EXPECT_EQ(PrintText(t.app, lines, 3, true), PrintResult::Cancelled);
    EXPECT_TRUE(t.printer.jobs().empty());
    ASSERT_EQ(t.ui.previews().size(), 2u);
    // Printer 3 is not defined, so the window cannot print. Its right edge is 40 even though
    // printer 1 is 42 wide.
    EXPECT_FALSE(t.ui.previews()[1].canPrint);
    EXPECT_EQ(t.ui.previews()[1].rightEdge, 40);
}

TEST_F(TextOutput, PrintingErrorsAreShownForEveryKind) {
    define({Printer(1, KindGraphic, "Pult"), Printer(2, KindRawQueue, "nincs"),
            Printer(3, KindPort, "COM1")});
    // With failWith set, every job on the recording printer fails with this text.
    t.printer.failWith = QStringLiteral("A nyomtató nem létezik.");
    for (int n : {1, 2, 3})
        EXPECT_EQ(PrintText(t.app, lines, n, false), PrintResult::Failed);
    // Only the text printers (kinds 1 and 2) put the failure under the
    // printing error's caption; a graphic print shows the message itself.
    EXPECT_EQ(t.ui.texts(K::Error),
              QStringList({QStringLiteral("A nyomtató nem létezik."),
                           QStringLiteral("Hiba nyomtatás közben:\r\nA nyomtató nem létezik."),
                           QStringLiteral("Hiba nyomtatás közben:\r\nA nyomtató nem létezik.")}));
}

TEST_F(TextOutput, DamagedPrinterListIsReportedAndNothingPrints) {
    QFile f(PrinterListFile(t.app));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"sorsz\xE1m\",\"sz\xE9les\",\r\n\"1\",\"x\r\n");
    f.close();
    t.ui.preview(false);
    PrintText(t.app, lines, 1, true);
    ASSERT_EQ(t.ui.texts(K::Error).size(), 1);
    EXPECT_TRUE(t.ui.texts(K::Error)[0].contains(QStringLiteral("hibás, 2. sor: lezáratlan")));
    // The preview still opens after the load error, but without a print button.
    EXPECT_FALSE(t.ui.previews()[0].canPrint);
}

TEST_F(TextOutput, LoadPrinterReadsTheFileOnEveryCall) {
    TNyomtato p;
    p.szeles = 7;
    // A failed load returns false and leaves p as it was.
    EXPECT_FALSE(LoadPrinter(t.app, 1, p));
    EXPECT_EQ(p.szeles, 7); // unchanged
    define({Printer(1, KindPort, "LPT2", 33)});
    ASSERT_TRUE(LoadPrinter(t.app, 1, p));
    EXPECT_EQ(p.szeles, 33);
    // Rewriting the file with width 24 shows up at the next call, so nothing is cached between
    // calls.
    define({Printer(1, KindPort, "LPT2", 24)});
    ASSERT_TRUE(LoadPrinter(t.app, 1, p));
    EXPECT_EQ(p.szeles, 24);
    EXPECT_FALSE(LoadPrinter(t.app, 2, p));
}

// Port output on the real device files: "FILE" in the current folder.
TEST(PortOutput, FileIsWrittenInTheCurrentFolderAndReplaced) {
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    // "FILE" resolves against the current folder, so the test moves into a temporary one and moves
    // back before any assertion that could return early.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    SystemPrinterOutput out;
    out.writePort(QStringLiteral("FILE"), QByteArray("elso nyomtatas\r\n"));
    // The second write replaces the first instead of appending to it.
    out.writePort(QStringLiteral("FILE"), QByteArray("\x1B@\r\nm\xE1sodik\r\n"));
    QDir::setCurrent(before);
    QFile f(dir.filePath(QStringLiteral("FILE")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\x1B@\r\nm\xE1sodik\r\n"));
}

TEST(PortOutput, PortsMapToDeviceFiles) {
    // COMn maps to ttyS(n - 1). The LPT check accepts either device path.
    EXPECT_EQ(PortDevicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(PortDevicePath("COM6"), "/dev/ttyS5");
    const QString lpt2 = PortDevicePath("LPT2");
    EXPECT_TRUE(lpt2 == "/dev/usb/lp1" || lpt2 == "/dev/lp1") << lpt2.toStdString();
    // The current folder is read at call time.
    EXPECT_EQ(PortDevicePath("FILE"), QDir::current().filePath("FILE"));
}

// A port whose device is missing is never made into a file: the print fails
// with "Hiba nyomtatás közben" and nothing appears at the device's place.
TEST_F(TextOutput, AMissingPortDeviceIsReportedAndNotCreated) {
    QTemporaryDir dir;
    // The device path lies in an empty temporary folder, so it does not exist yet.
    const QString device = dir.filePath(QStringLiteral("lp0"));
    define({Printer(1, KindPort, device)});
    SystemPrinterOutput out;
    // Pointing the app at a real SystemPrinterOutput replaces the recording printer for this test
    // only.
    t.app.printer = &out;
    EXPECT_EQ(PrintText(t.app, lines, 1, false), PrintResult::Failed);
    EXPECT_FALSE(QFile::exists(device));
    ASSERT_EQ(t.ui.texts(K::Error).size(), 1);
    EXPECT_EQ(
        t.ui.texts(K::Error)[0],
        QStringLiteral("Hiba nyomtatás közben:\r\nA(z) %1 port (%1) nem található.").arg(device));
    // An existing device (here a file standing in for one) is written.
    QFile f(device);
    // Once an empty file exists at the path, the same print succeeds and writes bytes into it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(PrintText(t.app, lines, 1, false), PrintResult::Printed);
    EXPECT_GT(QFileInfo(device).size(), 0);
}

TEST(PortOutput, AnUnwritablePortRaisesAHungarianError) {
    SystemPrinterOutput out;
    try {
        // A path under missing folders throws PrintError instead of creating anything.
        out.writePort(QStringLiteral("/nincs/ilyen/port"), "x");
        ADD_FAILURE() << "no error";
    } catch (const PrintError& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("A(z) /nincs/ilyen/port port (/nincs/ilyen/port) nem található")));
    }
}

TEST(PortOutput, ANetworkPrinterGetsTheBytesOverTcpAndAQueuePortIsARawJob) {
    QTcpServer printer;
    // Listening on port 0 of localhost lets the system choose a free port, which serverPort then
    // reports.
    ASSERT_TRUE(printer.listen(QHostAddress::LocalHost));
    // The length is given because the job ends in a zero byte, which a plain C-string constructor
    // would drop.
    const QByteArray job("\x1B@Sor\r\n\x1DV\x00", 10);
    SystemPrinterOutput out;
    out.writePort(QStringLiteral("socket://127.0.0.1:%1").arg(printer.serverPort()), job);
    ASSERT_TRUE(printer.waitForNewConnection(5000));
    QTcpSocket* in = printer.nextPendingConnection();
    QByteArray got;
    // Reading goes on while the sender is connected or bytes are left, and stops after 5 seconds
    // without data, so got holds everything sent up to the close.
    while (in->state() == QAbstractSocket::ConnectedState || in->bytesAvailable() > 0) {
        if (!in->bytesAvailable() && !in->waitForReadyRead(5000))
            break;
        got += in->readAll();
    }
    EXPECT_EQ(got, job);

    // No printer listening there: a Hungarian error names the address.
    const quint16 closed = printer.serverPort();
    // After close nothing listens on the saved port, so the connection is refused.
    printer.close();
    try {
        out.writePort(QStringLiteral("socket://127.0.0.1:%1").arg(closed), job);
        ADD_FAILURE() << "no error";
    } catch (const PrintError& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("A(z) socket://127.0.0.1:%1 hálózati nyomtató nem érhető el: ")
                .arg(closed)))
            << e.message().toStdString();
    }
    // "cups:" names a system queue: the job goes to it, not to a file.
    try {
        // The "cups:" prefix sends the job to the named queue, which fails with the same message
        // as sendRaw.
        out.writePort(QStringLiteral("cups:zo_nincs_ilyen_sor"), "x");
        ADD_FAILURE() << "no error";
    } catch (const PrintError& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("A(z) „zo_nincs_ilyen_sor” nyomtatóra nem indítható nyomtatás: ")));
    }
}

TEST(RawQueueOutput, AQueueThatDoesNotExistRaisesAnError) {
    SystemPrinterOutput out;
    try {
        out.sendRaw(QStringLiteral("zo_nincs_ilyen_sor"), "x");
        ADD_FAILURE() << "no error";
    } catch (const PrintError& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("A(z) „zo_nincs_ilyen_sor” nyomtatóra nem indítható nyomtatás: ")));
    }
}

// List header and footer.

class ListFrame : public ::testing::Test {
protected:
    // The wide header uses TulCim, while the narrow one uses TulVaros and TulUtca as separate
    // lines.
    ListFrame() {
        TBeall& b = t.app.beall;
        b.Tulajdonos = QStringLiteral("Kisvendéglő");
        b.TulCim = QStringLiteral("1234 Bárhol, Fő utca 1.");
        b.TulVaros = QStringLiteral("1234 Bárhol");
        b.TulUtca = QStringLiteral("Fő utca 1.");
        b.TulTel = QStringLiteral("06-1-234-5678");
    }
    void setWidth(int width) {
        // Only the offset and the narrow flag are copied, since the header and footer read just
        // these two.
        const ReceiptWidthSettings s = ComputeReceiptWidth(width);
        t.app.beall.ReceiptWidthOffset = s.offset;
        t.app.beall.NarrowReceipt = s.narrow;
    }
    TestDataFolder t;
};

TEST_F(ListFrame, NarrowHeaderCentresFourOwnerLinesAndTheTitleIn24) {
    setWidth(24);
    QStringList list{QStringLiteral("előtte")};
    AddListHeader(t.app, list, QStringLiteral("Lista"));
    auto blanks = [](int n) { return QString(n, ' '); };
    // Left padding is (width - length) / 2, rounded up: "Kisvendéglő" has 11 letters, so (24 - 11)
    // / 2 = 6.5 gives 7, and "06-1-234-5678" with 13 gives 6. Lines already in the list stay in
    // front of the header.
    EXPECT_EQ(list, QStringList({"előtte", "", blanks(7) + "Kisvendéglő", blanks(7) + "1234 Bárhol",
                                 blanks(7) + "Fő utca 1.", blanks(6) + "06-1-234-5678", "",
                                 blanks(10) + "Lista", ""}));
    list.clear();
    AddListHeader(t.app, list, QStringLiteral("Forgalom pincérek szerint időszakra"));
    // A title longer than 24 characters is cut to exactly 24, so it gets no padding.
    EXPECT_EQ(list[6], QStringLiteral("Forgalom pincérek szerin"));
}

TEST_F(ListFrame, WideHeaderCentresThreeOwnerLinesInTheReceiptWidth) {
    setWidth(42);
    QStringList list;
    AddListHeader(t.app, list, QStringLiteral("Belépési napló"));
    auto blanks = [](int n) { return QString(n, ' '); };
    EXPECT_EQ(list,
              QStringList({"", blanks(16) + "Kisvendéglő", blanks(10) + "1234 Bárhol, Fő utca 1.",
                           blanks(15) + "06-1-234-5678", "", blanks(14) + "Belépési napló", ""}));
    setWidth(40);
    list.clear();
    AddListHeader(t.app, list, QStringLiteral("Lista"));
    EXPECT_EQ(list[5], QString(18, ' ') + "Lista");
}

TEST_F(ListFrame, FooterHasTheMomentTheVersionAndTheMaker) {
    setWidth(42);
    QStringList list;
    AddListFooter(t.app, list);
    // At width 42, the 20-character version, 8 blanks and the 14-character address fill exactly 42
    // characters on one line.
    EXPECT_EQ(list, QStringList({"", "2011.01.05 18:05:00",
                                 "Zelmo.One 17.0.0.503" + QString(8, ' ') + "www.example.hu", "",
                                 "", "", ""}));
    setWidth(24);
    list.clear();
    AddListFooter(t.app, list);
    // At width 24, the version is padded to 24 and the address goes on a line of its own.
    EXPECT_EQ(list, QStringList({"", "2011.01.05 18:05:00", "Zelmo.One 17.0.0.503    ",
                                 "https://www.example.com", "", "", "", ""}));
    setWidth(30); // the version text is cut to 30 - 14 characters
    list.clear();
    AddListFooter(t.app, list);
    // The 30 - 14 = 16 characters of version leave exactly room for the address, with no gap.
    EXPECT_EQ(list[2], "Zelmo.One 17.0.0www.example.hu");
}

// Receipt width settings.

TEST(ReceiptWidth, FollowsThePaperWidthOfPrinter1) {
    struct Case {
        int width, offset;
        int gap;
        bool narrow;
    };
    // The expected offset is width - 42, and the gap is width - 39 blanks, but never below zero:
    // 30 gives -9, so no blanks. Only 24 counts as narrow, not 30.
    for (const Case& c : {Case{24, -18, 0, true}, Case{40, -2, 1, false}, Case{42, 0, 3, false},
                          Case{48, 6, 9, false}, Case{30, -12, 0, false}}) {
        const ReceiptWidthSettings s = ComputeReceiptWidth(c.width);
        EXPECT_EQ(s.offset, c.offset) << c.width;
        EXPECT_EQ(s.columnGap, QString(c.gap, ' ')) << c.width;
        EXPECT_EQ(s.narrow, c.narrow) << c.width;
    }
}

TEST_F(TextOutput, StartUpTakesTheWidthOfPrinter1OrWarnsAndFallsBack) {
    // With no printer file, one error is shown and the settings fall back to a width of 40: offset
    // -2, one blank gap, not narrow.
    ApplyReceiptWidth(t.app);
    EXPECT_EQ(t.ui.texts(K::Error),
              QStringList({"Nincsenek nyomtatók beállítva: válassza a rendszer "
                           "menü/Nyomtatók beállítása pontját!"}));
    EXPECT_EQ(t.app.beall.ReceiptWidthOffset, -2);
    EXPECT_EQ(t.app.beall.ReceiptColumnGap, " ");
    EXPECT_FALSE(t.app.beall.NarrowReceipt);

    t.ui.clear();
    // Only printer 1's width of 24 is used; printer 2's 48 has no effect.
    define({Printer(1, KindRawQueue, "pult", 24), Printer(2, KindRawQueue, "x", 48)});
    ApplyReceiptWidth(t.app);
    EXPECT_TRUE(t.ui.messages().empty());
    EXPECT_EQ(t.app.beall.ReceiptWidthOffset, -18);
    EXPECT_EQ(t.app.beall.ReceiptColumnGap, "");
    EXPECT_TRUE(t.app.beall.NarrowReceipt);
}

} // namespace
