/*
 * Tests two Qt windows. Tfrm_NyomBeall edits the printer list: its actions move, delete and add
 * printers while the grid and the position label follow, and RunPrinterSettings shows it modally
 * and writes the file on close. Tfrm_NyomtatKep is the text preview, with radio buttons for
 * printers 1 to 4 and buttons to print, close and save a PDF. OnNextModal scripts clicks into the
 * next modal window before it blocks, and ScriptedDialogs answers the questions the add action
 * asks.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/ui/FocusColour.h"
#include "core/ui/GridLook.h"
#include "print/PrinterCsv.h"
#include "print/ui/PreviewTextView.h"
#include "print/ui/PrintDialogs.h"
#include "print/ui/Tfrm_NyomBeall.h"
#include "print/ui/Tfrm_NyomtatKep.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

// A port-kind printer 42 characters wide with no font size, enough to fill one grid row.
TNyomtato Named(int number, const QString& name) {
    TNyomtato p;
    p.nyomtato = number;
    p.nyomtato_nev = name;
    p.nyomtipus = KindPort;
    p.szeles = 42;
    p.hasBetumeret = false;
    SetDisplayNames(p);
    return p;
}

// The grid has ten columns. Each must be at least its title's pixel width plus 8, and all of them
// together must fit in the grid's width minus 40.
TEST(PrintersWindow, ActionsEditTheListAndTheGridFollows) {
    TestDataFolder t;
    Tfrm_NyomBeall w(t.app, PrinterList({Named(1, "a"), Named(2, "b"), Named(3, "c")}));
    w.resize(840, 300);
    w.show();
    auto* grid = w.findChild<QTableView*>("grid");
    auto* position = w.findChild<QLabel*>("position");
    ASSERT_TRUE(grid && position);
    EXPECT_EQ(w.windowTitle(), "Nyomtatók");
    ASSERT_EQ(grid->model()->columnCount(), 10);
    QStringList titles;
    const QFontMetrics fm(grid->horizontalHeader()->font());
    int total = 0;
    for (int c = 0; c < 10; ++c) {
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        // No title is clipped, and the columns share the grid's width.
        EXPECT_GE(grid->columnWidth(c), fm.horizontalAdvance(titles.last()) + 8) << c;
        total += grid->columnWidth(c);
    }
    EXPECT_EQ(titles, QStringList({"sorszám", "nyomt.típusa", "nyomtató", "betűtípus", "betűméret",
                                   "széles", "extra sor", "cutter", "márka", "kódlap"}));
    EXPECT_LE(total, grid->width() - 40);
    EXPECT_EQ(position->text(), "3: 1");

    EXPECT_EQ(child<QAction>(&w, "aUj")->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(child<QAction>(&w, "aTorol")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(child<QAction>(&w, "aFeljebb")->text(), "Feljebb");

    // Moving down swaps rows 0 and 1, and the current row follows the moved printer to row 1.
    child<QAction>(&w, "aLejjebb")->trigger();
    EXPECT_EQ(w.list().at(1).nyomtato_nev, "a");
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(position->text(), "3: 2");
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), "a");

    // Deleting asks for confirmation first. After it, the remaining printers are renumbered, so
    // "c" now carries number 2.
    t.ui.confirm(true);
    child<QAction>(&w, "aTorol")->trigger();
    EXPECT_EQ(w.list().count(), 2);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->index(1, 0).data().toInt(), 2);
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), "c");
    EXPECT_EQ(position->text(), "2: 1");

    // The answers are taken in order by the add action's questions. allAnswered afterwards proves
    // that none was left over, and the new row becomes the current one.
    t.ui.choose(2); // port
    t.ui.choose(3); // COM1
    t.ui.choose(0);
    t.ui.choose(0);
    t.ui.number(24);
    t.ui.number(2);
    t.ui.confirm(true);
    child<QAction>(&w, "aUj")->trigger();
    EXPECT_TRUE(t.ui.allAnswered());
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(grid->model()->index(2, 2).data().toString(), "COM1");
    EXPECT_EQ(grid->model()->index(2, 7).data().toString(), "igen");
    EXPECT_EQ(grid->model()->index(2, 8).data().toString(), "Star");
}

TEST(PrintersWindow, ClosingWithEscWritesTheFileAndWarnsAboutTheRestart) {
    TestDataFolder t;
    WritePrinterFile(PrinterListFile(t.app), {Named(1, "a"), Named(2, "b")});
    // The script runs once the settings window is shown modally. It selects row 1, moves that
    // printer up, then closes the window, which writes the file.
    OnNextModal([](QWidget* w) {
        auto* grid = w->findChild<QTableView*>("grid");
        grid->setCurrentIndex(grid->model()->index(1, 0));
        child<QAction>(w, "aFeljebb")->trigger();
        child<QAction>(w, "aBezar")->trigger();
    });
    RunPrinterSettings(t.app, nullptr);
    const QList<TNyomtato> written = ReadPrinterFile(PrinterListFile(t.app));
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0].nyomtato_nev, "b");
    EXPECT_EQ(written[1].nyomtato_nev, "a");
    EXPECT_EQ(t.ui.texts(K::Warning),
              QStringList({"Indítsa újra a programot a beállítások érvénybe léptetéséhez."}));
}

TEST(PreviewWindow, OffersPrinters1To4AndPrintsOnTheChosenOne) {
    const QStringList lines{"Első sor", "második"};
    // The arguments are the lines, the preselected printer 2, the right edge at column 32 and
    // whether printing is offered.
    Tfrm_NyomtatKep w(nullptr, lines, 2, 32, true);
    EXPECT_EQ(w.windowTitle(), "Blokknyomtatás");
    auto* text = w.findChild<PreviewTextView*>("memo");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->toPlainText(), "Első sor\nmásodik");
    EXPECT_EQ(text->rightEdge(), 32);
    EXPECT_TRUE(w.findChild<QRadioButton*>("rbNyomtato2")->isChecked());
    EXPECT_EQ(w.findChild<QRadioButton*>("rbNyomtato4")->text(), "4. nyomtató");

    int printer = 1;
    OnNextModal([](QWidget* d) {
        d->findChild<QRadioButton*>("rbNyomtato3")->click();
        d->findChild<QPushButton*>("btnNyomtat")->click();
    });
    // On print the function returns true and writes the chosen radio button's number into the
    // reference.
    EXPECT_TRUE(ShowTextPreviewWindow(nullptr, nullptr, lines, printer, 42, true));
    EXPECT_EQ(printer, 3);

    OnNextModal([](QWidget* d) {
        EXPECT_FALSE(d->findChild<QPushButton*>("btnNyomtat")->isVisible());
        d->findChild<QPushButton*>("btnBezar")->click();
    });
    printer = 1;
    // With printing not offered, the print button is hidden. Closing returns false and leaves the
    // printer number as it was.
    EXPECT_FALSE(ShowTextPreviewWindow(nullptr, nullptr, lines, printer, 42, false));
    EXPECT_EQ(printer, 1);
}

// The text shows as text under the program's focus colours: nothing selected,
// and no sky-blue field (which would look all selected) while it has the focus.
TEST(PreviewWindow, TheTextOpensUnselectedInItsOwnColour) {
    // The application's style sheet is saved and restored at the end. The inner scope destroys
    // both widgets before the restore.
    const QString sheet = qApp->styleSheet();
    qApp->setStyleSheet(FocusStyleSheet());
    {
        Tfrm_NyomtatKep w(nullptr, {"Első sor", "második"}, 1, 40, true);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto* text = w.findChild<PreviewTextView*>("memo");
        text->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(text->hasFocus());
        EXPECT_FALSE(text->textCursor().hasSelection());
        const QImage shot = text->viewport()->grab().toImage();
        // A pixel near the bottom-right corner lies past the text, so it shows the field's
        // background rather than a glyph.
        const QColor blank = shot.pixelColor(shot.width() - 5, shot.height() - 5);
        EXPECT_NE(blank, FocusColour()) << blank.name().toStdString();
        EXPECT_EQ(text->palette().color(QPalette::Highlight), QColor(192, 192, 192));
        // An edit field still turns sky blue.
        QLineEdit field;
        field.show();
        field.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
        field.setFocus();
        QApplication::processEvents();
        const QImage edit = field.grab().toImage();
        EXPECT_EQ(edit.pixelColor(edit.width() / 2, edit.height() / 2), FocusColour());
    }
    qApp->setStyleSheet(sheet);
}

// Even without printing offered, the PDF button stays, and savePdf writes a file whose text
// pdftotext can extract.
TEST(PreviewWindow, WithoutAPrinterStillOpensAndSavesAPdf) {
    const QStringList lines{QStringLiteral("Árlista"), QStringLiteral("SOR   Csapolt sör   990,0")};
    Tfrm_NyomtatKep w(nullptr, lines, 1, 42, false);
    w.show();
    EXPECT_FALSE(w.findChild<QPushButton*>("btnNyomtat")->isVisible());
    EXPECT_TRUE(w.findChild<QPushButton*>("btnPdf")->isVisible());
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("lista.pdf"));
    ASSERT_TRUE(w.savePdf(pdf));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Árlista"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Csapolt sör"))) << out.toStdString();
    // A file path inside a folder that does not exist makes savePdf return false.
    EXPECT_FALSE(w.savePdf(QDir(dir.path()).filePath(QStringLiteral("nincs/lista.pdf"))));
}

} // namespace
