/*
 * Tests the printer list behind the printer setup screen. Dialog answers are queued on the
 * scripted UI of a TestDataFolder in the order addNew asks its questions, and the test then checks
 * the prompts shown, the errors raised and the printer stored. Edits renumber the printers by
 * position and move the current index. The list file is read and written through the folder's app
 * context, and a damaged file is set aside as a copy.
 */
#include "TestDataFolder.h"
#include "print/PrinterCsv.h"
#include "print/PrinterList.h"
#include "print/RawJobs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// Builds a port-kind printer of width 42. SetDisplayNames fills the *_nev display fields, so the
// result compares equal to printers that the list builds itself.
TNyomtato Named(int number, const QString& name) {
    TNyomtato p;
    p.nyomtato = number;
    p.nyomtato_nev = name;
    p.nyomtipus = KindPort;
    p.szeles = 42;
    SetDisplayNames(p);
    return p;
}

// Joins number and name per printer, e.g. "1a 2c 3d", so one string check covers both the order
// and the renumbering.
QString Order(const PrinterList& list) {
    QStringList out;
    for (const TNyomtato& p : list.printers())
        out << QStringLiteral("%1%2").arg(p.nyomtato).arg(p.nyomtato_nev);
    return out.join(QLatin1Char(' '));
}

PrinterList Four() {
    return PrinterList({Named(1, "a"), Named(2, "b"), Named(3, "c"), Named(4, "d")});
}

// The list starts with one printer, so a new printer gets number 2 and lands at index 1.
class NewPrinter : public ::testing::Test {
protected:
    TestDataFolder t;
    PrinterList list{{Named(1, "a")}};
};

TEST_F(NewPrinter, GraphicAsksPrinterFontWidthAndExtraLines) {
    t.ui.choose(0); // kind
    t.ui.choose(1); // installed printer "Konyha"
    t.ui.font("DejaVu Sans Mono", 12);
    // A fractional width is rounded: 39.6 is stored as 40 in the expected printer below.
    t.ui.number(39.6); // width
    t.ui.number(4);    // extra lines
    ASSERT_TRUE(list.addNew(t.app));
    EXPECT_TRUE(t.ui.allAnswered());
    ASSERT_EQ(t.ui.asked().size(), 5u);
    EXPECT_EQ(t.ui.asked()[0].caption, "Nyomtatás típusa");
    EXPECT_EQ(t.ui.asked()[0].prompt, "Rendszernyomtató, CUPS (grafikus),Rendszernyomtató, CUPS "
                                      "(szöveges),Direkt nyomtatás (Port)");
    EXPECT_EQ(t.ui.asked()[1].caption, "Nyomtató választás");
    EXPECT_EQ(t.ui.asked()[1].prompt, "Pult,Konyha");
    EXPECT_EQ(t.ui.asked()[2].prompt, "Courier New 10"); // the font dialog's start
    EXPECT_EQ(t.ui.asked()[3].caption, "Szélesség");
    EXPECT_EQ(t.ui.asked()[3].prompt, "Adja meg a papír szélességét karakterben!");
    EXPECT_EQ(t.ui.asked()[4].caption, "Extra sorok");
    EXPECT_EQ(t.ui.asked()[4].prompt, "Hány sort emeljen a nyomtató a nyomtatás után?");

    ASSERT_EQ(list.count(), 2);
    // The new printer becomes the current one.
    EXPECT_EQ(list.current(), 1);
    TNyomtato want;
    want.nyomtato = 2;
    want.nyomtato_nev = "Konyha";
    want.nyomtipus = KindGraphic;
    // A graphic printer is not asked for a code page or a brand, so both stay at -1.
    want.kodlapkonv = -1;
    want.marka = -1;
    want.betutipus = "DejaVu Sans Mono";
    want.betumeret = 12;
    want.szeles = 40;
    want.extrasor = 4;
    want.hasCutter = false;
    want.nyomtipus_nev = "Rendszernyomtató, CUPS (grafikus)";
    EXPECT_EQ(list.at(1), want);
}

TEST_F(NewPrinter, APrinterNameTheListFileCannotHoldIsRefused) {
    // The second name has a character that cannot be encoded in Windows-1250, which the list file
    // uses for names.
    t.printer.printers = {QStringLiteral("Pult"), QStringLiteral("Konyha☕")};
    t.ui.choose(1); // Windows text
    t.ui.choose(1); // "Konyha☕"
    EXPECT_FALSE(list.addNew(t.app));
    EXPECT_TRUE(t.ui.allAnswered());
    ASSERT_EQ(t.ui.texts(K::Error).size(), 1);
    EXPECT_TRUE(t.ui.texts(K::Error)[0].contains("Windows-1250"));
    EXPECT_EQ(list.count(), 1);
}

// Two printers are added in a row. The first add asks seven questions, at indexes 0 to 6. The
// second add starts at index 7, so its port question is at index 8.
TEST_F(NewPrinter, TextAndPortPrintersAskCodePageBrandWidthExtraLinesAndCutter) {
    t.ui.choose(1); // Windows text
    t.ui.choose(0); // "Pult"
    t.ui.choose(2); // PC852
    t.ui.choose(1); // Samsung
    t.ui.number(42);
    t.ui.number(3);
    t.ui.confirm(true);
    ASSERT_TRUE(list.addNew(t.app));
    t.ui.choose(2);          // port
    // Index 9 is FILE, after LPT1 to LPT3 and COM1 to COM6.
    t.ui.choose(9);          // FILE
    t.ui.choose(3);          // PC437
    t.ui.choose(3);          // other
    t.ui.number(2000000000); // out of range: asked again
    t.ui.number(24);
    t.ui.number(-3);
    t.ui.number(0);
    t.ui.confirm(false);
    ASSERT_TRUE(list.addNew(t.app));
    EXPECT_TRUE(t.ui.allAnswered());

    QStringList captions;
    for (const auto& a : t.ui.asked())
        captions << a.caption;
    EXPECT_EQ(captions.mid(0, 7),
              QStringList({"Nyomtatás típusa", "Nyomtató választás", "Kódlap", "Nyomtató gyártmány",
                           "Szélesség", "Extra sorok", "Vágóegység"}));
    EXPECT_EQ(t.ui.asked()[6].prompt, "A nyomtató rendelkezik vágóegységgel?");
    EXPECT_EQ(t.ui.asked()[8].caption, "Port választás");
    // The stored names first, the system's queues and the network printer last.
    EXPECT_TRUE(t.ui.asked()[8].prompt.startsWith("LPT1,LPT2,LPT3,COM1,COM2,COM3,COM4,COM5,COM6,"
                                                  "FILE,"));
    EXPECT_TRUE(t.ui.asked()[8].prompt.endsWith(
        ",cups:Pult,cups:Konyha,Hálózati nyomtató (socket://gép:9100)…"));
    EXPECT_EQ(t.ui.texts(K::Error),
              (QStringList{"Az érték 10 és 200 között lehet.", "Az érték 0 és 50 között lehet."}));

    const TNyomtato& raw = list.at(1);
    EXPECT_EQ(raw.nyomtato, 2);
    EXPECT_EQ(raw.nyomtato_nev, "Pult");
    EXPECT_EQ(raw.kodlapkonv_nev, "PC852");
    EXPECT_EQ(raw.marka_nev, "Samsung");
    EXPECT_EQ(raw.nyomtipus_nev, "Rendszernyomtató, CUPS (szöveges)");
    EXPECT_TRUE(raw.cutter);
    EXPECT_TRUE(raw.hasCutter);
    // A text-kind printer has no font, so there is no font size and the font name stays empty.
    EXPECT_FALSE(raw.hasBetumeret);
    EXPECT_EQ(raw.betutipus, QString());
    const TNyomtato& port = list.at(2);
    EXPECT_EQ(port.nyomtato, 3);
    EXPECT_EQ(port.nyomtato_nev, "FILE");
    EXPECT_EQ(port.nyomtipus_nev, "Direkt nyomtatás (Port)");
    EXPECT_EQ(port.kodlapkonv_nev, "PC437");
    EXPECT_EQ(port.marka_nev, "Egyéb nyomtató");
    EXPECT_EQ(port.szeles, 24);
    EXPECT_FALSE(port.cutter);
}

TEST_F(NewPrinter, APortIsADevicePathAQueueOrANetworkPrinterAskedByAddress) {
    t.printer.printers = {QStringLiteral("Pult")};
    const QStringList choices = PortChoices(t.printer.printers);
    // The network entry is found by its position rather than a fixed index, because the number of
    // entries depends on the printers that are present.
    const int network = int(choices.indexOf(NetworkPortChoice()));
    ASSERT_GE(network, 0);
    // The kind enum value doubles as its position in the kind list.
    t.ui.choose(KindPort);
    t.ui.choose(network);
    // An answer with no usable address raises one error naming it, with an example, and the
    // address is asked again.
    t.ui.text("nyomtato/..");  // no address: asked again
    t.ui.text("192.168.1.50"); // the usual port is added
    for (int i = 0; i < 2; ++i)
        t.ui.choose(0); // code page, brand
    t.ui.number(42);
    t.ui.number(3);
    t.ui.confirm(false);
    ASSERT_TRUE(list.addNew(t.app));
    EXPECT_TRUE(t.ui.allAnswered());
    EXPECT_EQ(t.ui.texts(K::Error),
              QStringList{"„nyomtato/..” nem nyomtatócím. Például: socket://192.168.1.50:9100"});
    EXPECT_EQ(list.at(1).nyomtato_nev, "socket://192.168.1.50:9100");
}

TEST(PortChoices, TheStoredNamesStayFirstAndTheMachinesDevicesFollow) {
    QTemporaryDir dev;
    // Builds a fake device folder. Only the usb/lp*, lp* and ttyUSB* files are expected to show
    // up, so ttyS0 and sda are left out.
    for (const char* f : {"usb/lp0", "usb/lp10", "usb/lp2", "lp0", "ttyUSB0", "ttyS0", "sda"}) {
        QDir(dev.path()).mkpath(QFileInfo(dev.filePath(f)).path());
        QFile file(dev.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString d = dev.path();
    // The usb printers come first, sorted by number so lp2 comes before lp10. Then come lp0 and
    // ttyUSB0, then each queue as cups:<name>, and the network entry last.
    const QStringList want =
        PortNames() + QStringList{d + "/usb/lp0", d + "/usb/lp2", d + "/usb/lp10",    d + "/lp0",
                                  d + "/ttyUSB0", "cups:Pult",    NetworkPortChoice()};
    EXPECT_EQ(PortChoices({"Pult"}, d), want);

    const struct {
        const char* typed;
        const char* port; // empty: refused
    } cases[] = {{"pult-nyomtato", "socket://pult-nyomtato:9100"},
                 {"10.0.0.7:9101", "socket://10.0.0.7:9101"},
                 {" socket://[fe80::1]:9100 ", "socket://[fe80::1]:9100"},
                 {"socket://", ""},
                 {"http://gep:9100", ""},
                 {"socket://gep:9100/x", ""},
                 {"a b", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(NetworkPortName(c.typed), QString::fromUtf8(c.port)) << c.typed;
}

TEST_F(NewPrinter, CancellingAnyStepAddsNothing) {
    // Answers up to the step that is cancelled, for a Windows text printer.
    for (int step = 0; step < 6; ++step) {
        t.ui.clear();
        // These are the dialog kinds in the order they are asked for a text printer. The cutter
        // question is not covered here.
        const K kinds[] = {K::Choose, K::Choose, K::Choose, K::Choose, K::Number, K::Number};
        for (int i = 0; i < step; ++i) {
            if (kinds[i] == K::Choose)
                t.ui.choose(i == 0 ? 1 : 0);
            else
                t.ui.number(40);
        }
        // The cancel must be consumed by the dialog of that very step, which allAnswered checks.
        t.ui.cancel(kinds[step]);
        EXPECT_FALSE(list.addNew(t.app)) << step;
        EXPECT_TRUE(t.ui.allAnswered()) << step;
        EXPECT_EQ(list.count(), 1) << step;
    }
    t.ui.clear();
    // The graphic kind, first installed printer, then cancel at the font dialog.
    t.ui.choose(0);
    t.ui.choose(0);
    t.ui.cancel(K::Font);
    EXPECT_FALSE(list.addNew(t.app));
    EXPECT_EQ(list.count(), 1);
}

TEST_F(NewPrinter, WithoutInstalledPrintersSaysSoAndAddsNothing) {
    t.printer.printers.clear();
    // With no installed printers, choosing the graphic kind ends the add with an error.
    t.ui.choose(0);
    EXPECT_FALSE(list.addNew(t.app));
    EXPECT_EQ(t.ui.texts(K::Error), QStringList({"Nincs telepített nyomtató."}));
    EXPECT_EQ(list.count(), 1);
}

TEST_F(NewPrinter, TheListStopsAt98Printers) {
    QList<TNyomtato> many;
    for (int i = 1; i <= 98; ++i)
        many << Named(i, "p");
    // A full list of 98 refuses to add, with an error naming the limit.
    PrinterList full(many);
    EXPECT_FALSE(full.addNew(t.app));
    EXPECT_EQ(t.ui.texts(K::Error), QStringList({"Legfeljebb 98 nyomtató adható meg."}));
}

TEST(PrinterListEdit, DeleteRenumbersAndConfirmationDecidesOnlyTheDelete) {
    TestDataFolder t;
    PrinterList list = Four();
    list.setCurrent(1);
    t.ui.confirm(true);
    // Removing index 1 drops "b", renumbers the rest 1 to 3 and moves the current index to 0.
    list.removeCurrent(t.app);
    EXPECT_EQ(Order(list), "1a 2c 3d");
    EXPECT_EQ(list.current(), 0);
    EXPECT_EQ(t.ui.messages()[0].text, "Valóban töröljem a nyomtatót?");
    EXPECT_EQ(t.ui.messages()[0].caption, "Megerősítés");

    PrinterList gaps({Named(2, "x"), Named(5, "y"), Named(9, "z")});
    gaps.setCurrent(2);
    t.ui.confirm(false);
    // The answer is no, yet the printers are still renumbered by position (2, 5, 9 become 1, 2, 3)
    // and the current index goes back to 0.
    gaps.removeCurrent(t.app);
    EXPECT_EQ(Order(gaps), "1x 2y 3z");
    EXPECT_EQ(gaps.current(), 0);
}

TEST(PrinterListEdit, MovesSwapWithTheNeighbourAndStopAtTheEnds) {
    PrinterList list = Four();
    list.setCurrent(2);
    // Each move swaps the current printer with its neighbour, keeps the numbers in place and
    // follows the printer with the current index.
    list.moveUp();
    EXPECT_EQ(Order(list), "1a 2c 3b 4d");
    EXPECT_EQ(list.current(), 1);
    list.moveUp();
    EXPECT_EQ(Order(list), "1c 2a 3b 4d");
    // At the top, moveUp changes nothing; likewise moveDown at the last index.
    list.moveUp();
    EXPECT_EQ(Order(list), "1c 2a 3b 4d");
    EXPECT_EQ(list.current(), 0);
    list.moveDown();
    EXPECT_EQ(Order(list), "1a 2c 3b 4d");
    EXPECT_EQ(list.current(), 1);
    list.setCurrent(3);
    list.moveDown();
    EXPECT_EQ(Order(list), "1a 2c 3b 4d");
    EXPECT_EQ(list.current(), 3);
    // Moves on an empty list must do nothing rather than index out of range.
    PrinterList empty;
    empty.moveUp();
    empty.moveDown();
    EXPECT_EQ(empty.count(), 0);
}

TEST(PrinterListFile, DamagedFileIsKeptAsACopyAndOpensEmpty) {
    TestDataFolder t;
    const QString path = PrinterListFile(t.app);
    const QByteArray damaged("\"sorsz\xE1m\",\r\n\"1\r\n");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(damaged);
    f.close();
    PrinterList list = ReadPrinterList(t.app);
    EXPECT_EQ(list.count(), 0);
    ASSERT_EQ(t.ui.texts(K::Error).size(), 1);
    const QString msg = t.ui.texts(K::Error)[0];
    EXPECT_TRUE(msg.contains(QStringLiteral("hibás, 2. sor: lezáratlan idézőjel")))
        << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("A nyomtatók listája üresen nyílik meg.")));
    EXPECT_TRUE(msg.contains(QStringLiteral("Nyomtato_hibas.csv")));
    QFile copy(QFileInfo(path).dir().filePath("Nyomtato_hibas.csv"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy holds the damaged bytes unchanged.
    EXPECT_EQ(copy.readAll(), damaged);

    // Closing the window without a change (Esc) leaves the damaged file alone.
    EXPECT_FALSE(SavePrinterListIfChanged(t.app, list));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);
    f.close();
    // A list the user changed is written; one changed back is not.
    PrinterList moved = Four();
    moved.moveDown();
    ASSERT_TRUE(SavePrinterListIfChanged(t.app, moved));
    EXPECT_EQ(ReadPrinterFile(path), moved.printers());
    // changed() compares against the loaded content rather than keeping a flag, so undoing the
    // move reports no change.
    moved.moveUp();
    EXPECT_FALSE(moved.changed());

    // WritePrinterList writes even an empty list, replacing the file.
    ASSERT_TRUE(WritePrinterList(t.app, list));
    EXPECT_EQ(ReadPrinterFile(path).size(), 0);
    ASSERT_TRUE(WritePrinterList(t.app, Four()));
    EXPECT_EQ(ReadPrinterFile(path), Four().printers());
}

} // namespace
