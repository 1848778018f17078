/*
 * Tests kitchen tickets. PrintKitchenTickets gathers a table's unsent lines and groups them by the
 * printer numbers held in each item's port columns. It shows one text preview per defined printer
 * and sends the accepted ones. It then marks the lines as sent and stores the run for
 * ReprintKitchenTickets. The fixture seeds table 3 and three items: soup for printer 1 (listed
 * twice), beer for printers 2 and 3, and bread for none. ScriptedDialogs answers previews,
 * confirmations and choices in the order they were queued, while t.printer records jobs and can
 * make named queues fail.
 */
#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/SqlHelpers.h"
#include "print/KitchenTickets.h"
#include "print/PrinterCsv.h"
#include "service/KitchenFlow.h"
#include "service/KitchenRuns.h"

#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// Builds a graphic-kind printer with the given number, queue name and character width. It has no
// code page, brand or cutter, and SetDisplayNames is called once the fields are set.
TNyomtato TextPrinter(int number, const QString& queue, int width) {
    TNyomtato p;
    p.nyomtato = number;
    p.nyomtato_nev = queue;
    p.nyomtipus = KindGraphic;
    p.szeles = width;
    p.kodlapkonv = -1;
    p.marka = -1;
    p.hasCutter = false;
    SetDisplayNames(p);
    return p;
}

class KitchenTickets : public ::testing::Test {
protected:
    void SetUp() override {
        t.app.beall.Tulajdonos = QStringLiteral("Kék Kakas");
        ExecSql(t.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                                     "kiszallitas, szoba, mostfizet, torolve) "
                                     "VALUES (3, 'Terasz 2', 0, 'I', 'N', 'N', 'N', 'N');"));
        item(10, "Gulyásleves", "1", "1", "0", "0");
        item(11, "Sör", "2", "3", "0", "0");
        item(12, "Kenyér", "0", "0", "0", "0");
    }
    // Every item costs 100. The four port values are printer numbers as text, and "0" means no
    // printer.
    void item(int key, const char* name, const char* p1, const char* p2, const char* p3,
              const char* p4) {
        ExecSql(t.db,
                QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                               "torolve, port1, port2, port3, port4, kellar) "
                               "VALUES (?, ?, ?, 100, 'N', ?, ?, ?, ?, 'N');"),
                {key, QString::number(key), QString::fromUtf8(name), p1, p2, p3, p4});
    }
    // Returns the new line's rendelesazon by taking the largest key, which relies on each insert
    // getting a higher key. The defaults put the line on table 3 with knyom 'N'.
    int line(int item, int db, const QString& note = {}, const char* knyom = "N", int asztal = 3) {
        ExecSql(t.db,
                QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                               "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, megjegyzes, "
                               "knyom, rogzitve) VALUES ('2011-01-05', 1, ?, 1, 0, ?, ?, 100, 'N', "
                               "'N', 'N', -1, ?, ?, '18:00:00');"),
                {asztal, item, db, note, knyom});
        return SqlInt(t.db, QStringLiteral("SELECT MAX(rendelesazon) FROM rendelma;"), 0);
    }
    // Concatenates the two flags, so "II" means the line went through a run and "NN" means it was
    // left alone.
    QString printed(int key) {
        return SqlStr(
            t.db, QStringLiteral("SELECT nyomtatva || knyom FROM rendelma WHERE rendelesazon = ?;"),
            {}, {key});
    }
    void define(const QList<TNyomtato>& list) { WritePrinterFile(PrinterListFile(t.app), list); }
    TestDataFolder t;
};

} // namespace

// The soup's printer 1 appears in two ports, yet it is printed once. The bread has no printer, but
// it is still marked and stored in the run. The line on table 4 stays untouched.
TEST_F(KitchenTickets, EachPrinterGetsItsLinesOnceAndEveryReadLineIsMarked) {
    define({TextPrinter(1, "konyha", 32), TextPrinter(2, "pult", 32), TextPrinter(3, "bar", 32)});
    const int soup = line(10, 2, QStringLiteral("csípős"));
    const int beer = line(11, 1);
    const int bread = line(12, 1);
    const int other = line(10, 1, {}, "N", 4);
    // One accepted preview is queued for each of the three printers; previews come in printer
    // order.
    for (int i = 0; i < 3; ++i)
        t.ui.preview(true);
    PrintKitchenTickets(t.app, 3);

    ASSERT_EQ(t.ui.previews().size(), 3u);
    // The note row is padded with spaces to the 32-character width, while blank rows stay empty
    // strings.
    const QStringList kitchen = {"",
                                 "            Kék Kakas",
                                 "",
                                 "        Asztal: Terasz 2",
                                 "",
                                 " Gulyásleves                   2",
                                 " csípős                         ",
                                 "",
                                 "2011.január.05 18:05:00"};
    EXPECT_EQ(t.ui.previews()[0].lines, kitchen);
    EXPECT_EQ(t.ui.previews()[0].printerNo, 1);
    EXPECT_EQ(t.ui.previews()[0].rightEdge, 32);
    // "2","3": the beer is on the tickets of printers 2 and 3, nowhere else.
    for (int i : {1, 2}) {
        EXPECT_EQ(t.ui.previews()[i].printerNo, i + 1);
        EXPECT_EQ(t.ui.previews()[i].lines.mid(5, 2).join('|'),
                  " Sör                           1|" + QString(32, ' '));
    }
    ASSERT_EQ(t.printer.jobs().size(), 3u);
    EXPECT_EQ(t.printer.jobs()[0].name, "konyha");
    EXPECT_EQ(t.printer.jobs()[2].name, "bar");
    for (int key : {soup, beer, bread})
        EXPECT_EQ(printed(key), "II") << key;
    EXPECT_EQ(printed(other), "NN");
    // The run is stored for a reprint.
    QList<int> run;
    for (const KitchenRunLine& l : LastKitchenRun(t.db, 3).lines)
        run << l.rendelesazon;
    EXPECT_EQ(run, QList<int>({soup, beer, bread}));
}

// The name row is a space, the truncated name, three spaces and the count. At width 24 this is 1 +
// 18 + 3 + 2 = 24, and the note gets 23 characters. At 32 the split is 26 and 31. Width 20 gets
// the same layout as 24, so lines never shrink below that.
TEST_F(KitchenTickets, LayoutFollowsThePrinterWidth) {
    const QString name = QStringLiteral("Rántott sertésszelet hasábburgonyával");
    const QString note = QStringLiteral("sok ketchup, kevés só, extra citrom");
    ExecSql(t.db, QStringLiteral("UPDATE cikkszam SET cikkszam_nev = ? WHERE cikkazon = 10;"),
            {name});
    line(10, 12, note);
    struct Case {
        int width, nameChars, noteChars;
    };
    for (const Case c : {Case{24, 18, 23}, Case{32, 26, 31}, Case{20, 18, 23}}) {
        const QStringList ticket =
            KitchenTicketText(t.app, LoadDueKitchenLines(t.db, 3), 1, c.width, "Terasz 2");
        ASSERT_EQ(ticket.size(), 9) << c.width;
        EXPECT_EQ(ticket[5], " " + name.left(c.nameChars) + "   12") << c.width;
        EXPECT_EQ(ticket[6], " " + note.left(c.noteChars)) << c.width;
    }
}

// A line with knyom 'I' is not shown again. The run still sets nyomtatva, so it reads "II"
// afterwards.
TEST_F(KitchenTickets, TextTicketsLeaveOutLinesAlreadyThroughATextRun) {
    define({TextPrinter(1, "konyha", 32)});
    const int done = line(10, 1, {}, "I");
    PrintKitchenTickets(t.app, 3); // nothing for the text ticket: no preview
    EXPECT_TRUE(t.ui.previews().empty());
    EXPECT_EQ(printed(done), "II");
}

// Closing the preview raises a confirmation; answering no keeps both flags at 'N' so the next run
// picks the line up. allAnswered shows that both scripted answers were used.
TEST_F(KitchenTickets, ClosingThePreviewPrintsNothingAndLeavesTheLinesUnsent) {
    define({TextPrinter(1, "konyha", 32)});
    const int soup = line(10, 1);
    t.ui.preview(false);
    t.ui.confirm(false); // not discarded
    PrintKitchenTickets(t.app, 3);
    EXPECT_TRUE(t.printer.jobs().empty());
    EXPECT_EQ(printed(soup), "NN");
    EXPECT_TRUE(t.ui.allAnswered());
}

// With no printer file there is nothing to preview, but the lines are marked as sent anyway.
TEST_F(KitchenTickets, UndefinedPrintersGetNoTicketAndTheLinesAreStillMarked) {
    const int soup = line(10, 1);
    PrintKitchenTickets(t.app, 3);
    EXPECT_TRUE(t.ui.previews().empty());
    EXPECT_EQ(printed(soup), "II");
}

namespace {
// A waiter at another till adds a line while this run's preview is open.
struct OtherTillMeanwhile : ScriptedDialogs {
    // std::exchange empties the hook before calling it, so it runs on the first preview only and
    // never on later ones.
    std::function<void()> meanwhile;
    bool ShowTextPreview(const QStringList& lines, int& printerNo, int rightEdge,
                         bool canPrint) override {
        if (meanwhile)
            std::exchange(meanwhile, {})();
        return ScriptedDialogs::ShowTextPreview(lines, printerNo, rightEdge, canPrint);
    }
};
} // namespace

// The first run takes the soup line, then opens its preview. During the preview, another
// connection to the same store runs the tickets for table 3. It finds nothing to send, so its
// previews stay empty, and it adds a line of 5. That late line stays "NN" after the first run and
// appears only on the second.
TEST_F(KitchenTickets, ALineAddedDuringTheRunIsLeftForTheNextRun) {
    define({TextPrinter(1, "konyha", 32)});
    OtherTillMeanwhile ui;
    AppContext app(t.db, ui);
    app.paths = t.app.paths;
    app.printer = &t.printer;
    line(10, 1);
    int late = 0;
    // Meanwhile a second till runs the tickets of the same table: the line
    // this run took is not sent twice.
    Database db2;
    // A second Database opened on the same store stands in for the other till; it records its
    // dialogs in t.ui, apart from ui.
    OpenDataFolder(db2, t.store());
    AppContext other(db2, t.ui);
    other.paths = t.app.paths;
    other.printer = &t.printer;
    ui.meanwhile = [&] {
        PrintKitchenTickets(other, 3);
        late = line(10, 5);
    };
    ui.preview(true);
    PrintKitchenTickets(app, 3);
    EXPECT_TRUE(t.ui.previews().empty());
    EXPECT_EQ(printed(late), "NN");
    ui.preview(true);
    PrintKitchenTickets(app, 3);
    ASSERT_EQ(ui.previews().size(), 2u);
    EXPECT_EQ(ui.previews()[1].lines[5], " Gulyásleves                   5");
}

// Sending to "konyha" fails and an error is shown. Choosing printer 0 (the same one) fails a
// second time, and choosing 1 sends the ticket to "pult". That makes two errors and one job. The
// second question lists the defined printers as "number. nyomtató (queue)", joined by commas.
TEST_F(KitchenTickets, AFailedPrinterIsRetriedAtOnceOnTheChosenPrinter) {
    define({TextPrinter(1, "konyha", 32), TextPrinter(2, "pult", 32)});
    t.printer.failing = QStringList{"konyha"};
    line(10, 1);
    t.ui.preview(true);
    t.ui.choose(0); // the same printer, still off
    t.ui.choose(1); // then the bar printer
    PrintKitchenTickets(t.app, 3);
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    EXPECT_EQ(t.printer.jobs()[0].name, "pult");
    EXPECT_EQ(t.ui.texts(K::Error).size(), 2);
    const auto& asked = t.ui.asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1].prompt, "1. nyomtató (konyha),2. nyomtató (pult)");

    // Giving up keeps the run's lines for a reprint from the order view.
    t.ui.clear();
    t.printer.failing.clear();
    t.ui.preview(true);
    // The reprint goes to printer 1's own queue again, now that it no longer fails.
    EXPECT_TRUE(ReprintKitchenTickets(t.app, 3));
    ASSERT_EQ(t.printer.jobs().size(), 2u);
    EXPECT_EQ(t.printer.jobs()[1].name, "konyha");
}

// Without a stored run for the table, the reprint returns false and shows only the info message.
TEST_F(KitchenTickets, ReprintWithoutAnEarlierRunSaysSo) {
    EXPECT_FALSE(ReprintKitchenTickets(t.app, 3));
    EXPECT_EQ(t.ui.texts(K::Info),
              QStringList{"Ennél az asztalnál nincs újranyomtatható konyhai blokk."});
}
