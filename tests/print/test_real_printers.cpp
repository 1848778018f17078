// Output on real peers: a PDF printer for the graphic kind, a raw CUPS queue
// (set up by scripts/start-test-cups.sh) for the raw kind.
#include "TestDataFolder.h"
#include "print/PrinterCsv.h"
#include "print/TextOutput.h"
#include "print/backend/SystemPrinterOutput.h"

#include <QElapsedTimer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs an external tool for up to 30 seconds. On failure it returns a marker holding the tool's
// stderr, so the failing assertion shows why.
QString Tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(GraphicPrint, PdfHoldsTheLinesInTheChosenFontAndBreaksThePageAtLine76) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
    QStringList lines{QStringLiteral("Árvíztűrő tükörfúrógép")};
    for (int i = 2; i <= 76; ++i)
        lines << QStringLiteral("sor %1").arg(i);
    {
        // The printer lives in its own scope, so it is destroyed before the tools read the PDF.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        PaintTextLines(printer, pdf, QStringLiteral("DejaVu Sans Mono"), 7, lines);
    }
    EXPECT_TRUE(Tool("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2\\n")))
        << Tool("pdfinfo", {pdf}).toStdString();
    // pdffonts shows the font embedded in the PDF, which confirms that the chosen font was used.
    EXPECT_TRUE(Tool("pdffonts", {pdf}).contains("DejaVuSansMono"))
        << Tool("pdffonts", {pdf}).toStdString();

    const QString page1 = Tool("pdftotext", {"-layout", "-f", "1", "-l", "1", pdf, "-"});
    const QString page2 = Tool("pdftotext", {"-layout", "-f", "2", "-l", "2", pdf, "-"});
    EXPECT_TRUE(page1.contains(QStringLiteral("Árvíztűrő tükörfúrógép"))) << page1.toStdString();
    EXPECT_TRUE(page1.contains(QStringLiteral("sor 75\n")));
    EXPECT_FALSE(page1.contains(QStringLiteral("sor 76")));
    EXPECT_EQ(page2.trimmed(), QStringLiteral("sor 76"));
}

// Raw queue: a job reaches the device behind the queue byte for byte.
TEST(RawQueue, JobArrivesAtTheDeviceByteForByte) {
    const QString queue = qEnvironmentVariable("ZO_TEST_RAW_QUEUE");
    const int port = qEnvironmentVariableIntValue("ZO_TEST_RAW_PORT");
    if (queue.isEmpty() || port <= 0)
        GTEST_SKIP() << "no raw CUPS queue configured: scripts/test.sh sets ZO_TEST_RAW_QUEUE and "
                        "ZO_TEST_RAW_PORT through scripts/start-test-cups.sh (needs root)";

    // The server stands in for the device behind the queue, which is expected to connect to this
    // port.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, quint16(port)))
        << server.errorString().toStdString();

    TestDataFolder t;
    SystemPrinterOutput real;
    // The real system output replaces the scripted one, so the job really goes through CUPS.
    t.app.printer = &real;
    TNyomtato p;
    p.nyomtato = 1;
    p.nyomtato_nev = queue;
    p.nyomtipus = KindRawQueue;
    p.kodlapkonv = CodePagePC852;
    p.marka = BrandStar;
    p.cutter = true;
    p.szeles = 42;
    p.extrasor = 1;
    p.hasBetumeret = false;
    SetDisplayNames(p);
    // PrintText finds printer number 1 in the list file written here.
    WritePrinterFile(PrinterListFile(t.app), {p});
    PrintText(t.app, {QStringLiteral("Számla"), QStringLiteral("Sör\t2 db")}, 1, false);
    // Any message means the print failed; the first one is shown.
    ASSERT_TRUE(t.ui.messages().empty()) << t.ui.messages()[0].text.toStdString();

    ASSERT_TRUE(server.waitForNewConnection(60000)) << "the queue did not deliver the job";
    QTcpSocket* socket = server.nextPendingConnection();
    QByteArray received;
    QElapsedTimer timer;
    timer.start();
    // Reads until the queue closes the connection or 30 seconds pass.
    while (socket->state() == QAbstractSocket::ConnectedState && timer.elapsed() < 30000) {
        socket->waitForReadyRead(1000);
        received += socket->readAll();
    }
    received += socket->readAll();
    // Expected: the Star PC85x init, the two lines in PC852 with the tab as a blank, one feed
    // line, the dot line and the Star cut. There is no CR LF frame, because this is a queue job.
    const QByteArray expected = QByteArray::fromHex("1B1D74051B4D0D0A") + "Sz\xA0mla\r\n" +
                                "S\x94r 2 db\r\n" + " \r\n" + ".\r\n" +
                                QByteArray::fromHex("1B6430");
    EXPECT_EQ(received.toHex(' '), expected.toHex(' '));
}

} // namespace
