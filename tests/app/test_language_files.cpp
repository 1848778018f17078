/*
 * Tests how window texts are exported to language ini files and read back from them. A
 * LanguageTexts object is installed as an application-wide event filter. When a window is shown,
 * it can write every text of that window into lang.ini in the data folder, and it replaces texts
 * from the file named by f.app.beall.Lang. Most tests show a SampleWindow or a real window and
 * then check the file through FileText or the widgets' texts. Other tests cover
 * CaptionExportRequested, the size limit of ReadLanguageFile, ChooseLanguage and the escaping of
 * characters outside the code page.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "app/ui/Tfrm_Beallit.h"
#include "app/ui/WindowTexts.h"
#include "core/IniFile.h"
#include "core/Win1250.h"
#include "service/ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using Kind = ScriptedDialogs::Kind;

namespace {

// A small window with one text of every kind the language files hold.
struct SampleWindow : QDialog {
    // Every text-bearing child gets an object name except the last label, so the export is checked
    // both for named keys and for the generated name of an unnamed widget, which the expected file
    // shows as Label_1.
    SampleWindow() {
        setObjectName("frm_Minta");
        setWindowTitle("Minta ablak");
        auto* l = new QVBoxLayout(this);
        // No hint is set here, yet the expected export holds aMentes.Hint equal to the caption,
        // because a QAction with no tool tip reports its text as its tool tip.
        auto* a = new QAction("Mentés", this);
        a->setObjectName("aMentes");
        addAction(a);
        label = new QLabel("Név", this);
        label->setObjectName("Label1");
        l->addWidget(label);
        auto* box = new QGroupBox("Fizetés", this);
        box->setObjectName("rgFizetes");
        auto* bl = new QVBoxLayout(box);
        for (const char* t : {"Készpénz", "Kártya"}) {
            auto* r = new QRadioButton(QString::fromUtf8(t), box);
            // Object names are "rb" plus the UTF-8 text, for example rbKártya, which the later
            // findChild lookup in the test depends on.
            r->setObjectName(QString("rb") + t);
            bl->addWidget(r);
        }
        l->addWidget(box);
        button = new QPushButton("Bezár", this);
        button->setObjectName("btBezar");
        l->addWidget(button);
        auto* grid = new QTableView(this);
        grid->setObjectName("DBGrid1");
        // Zero rows and one column: the only text of the grid is its header label, exported under
        // the key DBGrid1[0].Caption.Item0.
        auto* model = new QStandardItemModel(0, 1, grid);
        model->setHorizontalHeaderLabels({"Összeg"});
        grid->setModel(model);
        l->addWidget(grid);
        // No object name is set, so the export must invent a key for this label, and the expected
        // file lists it last as Label_1.Caption.
        auto* unnamed = new QLabel("névtelen", this);
        l->addWidget(unnamed);
    }
    QLabel* label;
    QPushButton* button;
};

// Reads the whole file and decodes it from Windows-1250. When the file cannot be opened it returns
// an empty string, so a missing export fails the comparison instead of crashing.
QString FileText(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? FromWin1250(f.readAll()) : QString();
}

} // namespace

// Only an exact, case-sensitive "kiir" in element 1 requests the export; element 0 is treated as
// the program name, and "kiir" in a later position does not count.
TEST(LanguageFiles, KiirIsTheExactFirstParameter) {
    EXPECT_TRUE(CaptionExportRequested({"pos", "kiir"}));
    EXPECT_TRUE(CaptionExportRequested({"pos", "kiir", "x"}));
    EXPECT_FALSE(CaptionExportRequested({"pos", "KIIR"}));
    EXPECT_FALSE(CaptionExportRequested({"pos", "x", "kiir"}));
    EXPECT_FALSE(CaptionExportRequested({"pos"}));
}

// Checks three things. Showing a window exports its texts when export is on. A second export keeps
// edited values and refills empty ones. A chosen language file replaces the texts it fills.
TEST(LanguageFiles, ExportKeepsEditedValuesAndTheChosenFileIsApplied) {
    TestDataFolder f;
    const QString langIni = QDir(f.folder()).filePath("lang.ini");
    {
        // Export is off here. The scope destroys both the filter and the window before the
        // exporting filter is installed, so the first window cannot write a file.
        LanguageTexts texts(f.app, false);
        qApp->installEventFilter(&texts);
        SampleWindow w;
        w.show();
        EXPECT_FALSE(QFile::exists(langIni)); // no "kiir": no template
    }
    // Export is on and stays installed for the rest of the test, so every later SampleWindow
    // passes through it.
    LanguageTexts texts(f.app, true);
    qApp->installEventFilter(&texts);
    {
        SampleWindow w;
        w.show();
    }
    // The export is Windows-1250 text with CRLF line ends and one section named after the window's
    // object name. Keys follow the widget order: caption, action caption and hint, label, group
    // box with its radio buttons as Item0 and Item1, button, grid header, unnamed label.
    EXPECT_EQ(FileText(langIni), "[frm_Minta]\r\nCaption=Minta ablak\r\naMentes.Caption=Mentés\r\n"
                                 "aMentes.Hint=Mentés\r\nLabel1.Caption=Név\r\n"
                                 "rgFizetes.Caption=Fizetés\r\nrgFizetes.Item0=Készpénz\r\n"
                                 "rgFizetes.Item1=Kártya\r\nbtBezar.Caption=Bezár\r\n"
                                 "DBGrid1[0].Caption.Item0=Összeg\r\n"
                                 "Label_1.Caption=névtelen\r\n");
    // Edits the exported file by hand. Label1 gets a new value and btBezar is emptied, to see how
    // the next export treats each case.
    IniFile ini(langIni);
    ini.writeString("frm_Minta", "Label1.Caption", "Name");
    ini.writeString("frm_Minta", "btBezar.Caption", "");
    ASSERT_TRUE(ini.save());
    {
        SampleWindow w;
        w.show();
    }
    const IniFile again(langIni);
    EXPECT_EQ(again.readString("frm_Minta", "Label1.Caption", ""), "Name");
    // An empty value counts as missing and is filled again from the window, while a non-empty
    // edited value is left as the user wrote it.
    EXPECT_EQ(again.readString("frm_Minta", "btBezar.Caption", ""), "Bezár");

    // A chosen language file replaces the texts it fills; hints stay alone.
    QDir().mkpath(QDir(f.folder()).filePath("Lang"));
    // The chosen file lives in the Lang subfolder and is named in beall.Lang by its full path.
    const QString de = QDir(f.folder()).filePath("Lang/deutsch.ini");
    IniFile german(de);
    german.writeString("frm_Minta", "Caption", "Beispiel");
    german.writeString("frm_Minta", "aMentes.Caption", "Speichern");
    german.writeString("frm_Minta", "aMentes.Hint", "Egal");
    german.writeString("frm_Minta", "rgFizetes.Item1", "Karte");
    german.writeString("frm_Minta", "DBGrid1[0].Caption.Item0", "Betrag");
    // An empty value in the chosen file leaves the window's own text, as the expectation that
    // Label1 keeps "Név" shows.
    german.writeString("frm_Minta", "Label1.Caption", "");
    ASSERT_TRUE(german.save());
    f.app.beall.Lang = de;
    SampleWindow w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "Beispiel");
    EXPECT_EQ(w.findChild<QAction*>("aMentes")->text(), "Speichern");
    EXPECT_EQ(w.findChild<QRadioButton*>("rbKártya")->text(), "Karte");
    EXPECT_EQ(w.label->text(), "Név");
    EXPECT_EQ(w.findChild<QTableView*>()->model()->headerData(0, Qt::Horizontal).toString(),
              "Betrag");
}

// A file that is too large is refused, and the message is shown only once for the same choice. A
// file of exactly kMaxLanguageFileBytes is accepted and one byte more is refused. A chosen file is
// read only once, while choosing another path reads again.
TEST(LanguageFiles, TheChosenFileIsReadOnceAndItsSizeIsCapped) {
    TestDataFolder f;
    LanguageTexts texts(f.app, false);
    qApp->installEventFilter(&texts);

    // A device that never ends: the program starts without it and says so once.
    f.app.beall.Lang = "/dev/zero";
    // Two windows are shown, but only one error is expected below, because the failed read is
    // remembered for this choice and not repeated for each window.
    for (int i = 0; i < 2; ++i) {
        SampleWindow w;
        w.show();
        EXPECT_EQ(w.windowTitle(), "Minta ablak");
    }
    ASSERT_EQ(f.ui.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(f.ui.texts(Kind::Error)[0].startsWith(
        "A nyelvi file túl nagy (legfeljebb 4 MB lehet), a program nélküle indul:\r\n/dev/zero"))
        << f.ui.texts(Kind::Error)[0].toStdString();

    // A file just over the limit is refused, one at the limit read.
    QTemporaryDir dir;
    const QString big = dir.filePath("nagy.ini");
    {
        QFile out(big);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The header is 28 bytes: the section line, CRLF, "Caption=Nagy", CRLF and ";". The
        // padding that follows does not disturb the Caption key.
        QByteArray bytes = "[frm_Minta]\r\nCaption=Nagy\r\n;";
        // The padding is kMaxLanguageFileBytes − 28 bytes, so the file is exactly at the limit.
        bytes += QByteArray(kMaxLanguageFileBytes - bytes.size(), 'x');
        out.write(bytes);
    }
    QString problem;
    // problem is an out-parameter that stays empty when the read succeeds.
    EXPECT_EQ(ReadLanguageFile(big, &problem).readString("frm_Minta", "Caption", ""), "Nagy");
    EXPECT_TRUE(problem.isEmpty());
    {
        QFile out(big);
        ASSERT_TRUE(out.open(QIODevice::Append));
        // One more byte puts the file at the limit plus one. The whole file is refused (no lines
        // at all) and problem names the size.
        out.write("x");
    }
    EXPECT_TRUE(ReadLanguageFile(big, &problem).lines().isEmpty());
    EXPECT_TRUE(problem.contains("túl nagy"));

    // Read once: a later change of the file is not read for every window;
    // another choice is.
    const QString first = dir.filePath("elso.ini");
    IniFile one(first);
    one.writeString("frm_Minta", "Caption", "Egy");
    ASSERT_TRUE(one.save());
    f.app.beall.Lang = first;
    {
        SampleWindow w;
        w.show();
        EXPECT_EQ(w.windowTitle(), "Egy");
    }
    // The file on disk now holds a new caption, but the next window still shows the old one,
    // because the text read for this choice is reused.
    one.writeString("frm_Minta", "Caption", "Kettő");
    ASSERT_TRUE(one.save());
    {
        SampleWindow w;
        w.show();
        EXPECT_EQ(w.windowTitle(), "Egy");
    }
    const QString second = dir.filePath("masodik.ini");
    // A copy under a new path is a new choice, so it is read afresh and the changed caption
    // appears.
    ASSERT_TRUE(QFile::copy(first, second));
    f.app.beall.Lang = second;
    {
        SampleWindow w;
        w.show();
        EXPECT_EQ(w.windowTitle(), "Kettő");
    }
    // Still a single error: the readable files added none.
    EXPECT_EQ(f.ui.texts(Kind::Error).size(), 1);
}

// With no Lang folder, ChooseLanguage shows an error, returns false and leaves the chosen value
// untouched. With files present, it lists only the .ini names in sorted order and returns the
// picked file name.
TEST(LanguageFiles, ChooseLanguageListsTheFilesOrSaysThereAreNone) {
    TestDataFolder f;
    QString chosen = "régi";
    EXPECT_FALSE(ChooseLanguage(f.app, nullptr, chosen));
    EXPECT_EQ(f.ui.texts(Kind::Error), QStringList{"Nincsenek nyelvi file-ok."});
    EXPECT_EQ(chosen, "régi");

    QDir().mkpath(QDir(f.folder()).filePath("Lang"));
    // The files are created empty; readme.txt is there to prove that non-ini files are not listed.
    for (const char* n : {"english.ini", "deutsch.ini", "readme.txt"}) {
        QFile file(QDir(f.folder()).filePath(QString("Lang/") + n));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList listed;
    // The callback receives the dialog that ChooseLanguage shows. It records the list, picks row 1
    // and confirms with OK.
    OnNextModal([&listed](QWidget* d) {
        auto* list = child<QListWidget>(d, "lbNyelvek");
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        list->setCurrentRow(1);
        child<QPushButton>(d, "btOK")->click();
    });
    EXPECT_TRUE(ChooseLanguage(f.app, nullptr, chosen));
    EXPECT_EQ(listed, (QStringList{"deutsch.ini", "english.ini"}));
    // Row 1 of the sorted list is english.ini, and only the file name is returned, not the folder
    // path.
    EXPECT_EQ(chosen, "english.ini");
}

TEST(LanguageFiles, CharactersOutsideTheCodePageAreWrittenAsReferencesAndReadBack) {
    struct Case {
        const char* text;
        const char* stored;
    };
    // Each case goes from text to stored form and back. Letters of Windows-1250 stay as they are;
    // other characters become hex references with uppercase digits. The emoji is one code point
    // and becomes one reference, though QString holds it as two UTF-16 units. In the last case,
    // forms this program does not write, such as decimal references, an empty hex reference and a
    // bare "&", pass through both ways unchanged.
    for (const Case c : {Case{"Betű −", "Betű &#x2212;"}, Case{"✕ → ő", "&#x2715; &#x2192; ő"},
                         Case{"Kód: 😀", "Kód: &#x1F600;"}, Case{"&#65; & &#x;", "&#65; & &#x;"}}) {
        EXPECT_EQ(EscapeLanguageText(QString::fromUtf8(c.text)), QString::fromUtf8(c.stored));
        EXPECT_EQ(UnescapeLanguageText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.text));
    }
    // An older file's text is read as it was: a reference to a letter of the
    // code page is not one this program wrote.
    EXPECT_EQ(UnescapeLanguageText("&#x151;&#246;"), "&#x151;&#246;");
}

// Exports the real main window and checks two things: characters outside the code page are
// escaped, and status-bar panels and the window caption are left out. It then applies a translated
// copy and checks that the live status text survives.
TEST(LanguageFiles, TheMainWindowRoundTripsItsTextsButNeverItsLivePanels) {
    TestDataFolder f;
    const QString langIni = QDir(f.folder()).filePath("lang.ini");
    LanguageTexts texts(f.app, true);
    qApp->installEventFilter(&texts);
    {
        Tfrm_Main w(f.app);
        // Status panel 2 gets a text before the window is shown, so the test can check that live
        // panel contents never reach the file.
        w.statusPanel(2)->setText("exportalo");
        w.show();
    }
    QFile exported(langIni);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray bytes = exported.readAll();
    // "Betű −": the minus sign has no place in Windows-1250.
    EXPECT_TRUE(bytes.contains("\r\naBetuCsokkent.IconText=Bet\xFB &#x2212;\r\n"));
    // The first menu of the menu bar has no object name and is exported under the generated key
    // Menu_1.
    EXPECT_TRUE(bytes.contains("\r\nMenu_1.Caption=F\xF5men\xFC\r\n"));
    EXPECT_FALSE(bytes.contains("exportalo"));
    EXPECT_FALSE(bytes.contains("sbPanel"));
    EXPECT_FALSE(IniFile(langIni).hasKey("frm_Main", "Caption")); // the title names the owner

    // A translation of the exported file; a stale status-bar line in it is ignored.
    QDir().mkpath(QDir(f.folder()).filePath("Lang"));
    const QString de = QDir(f.folder()).filePath("Lang/deutsch.ini");
    // The translation starts from a copy of the export, so every other key holds the window's own
    // text.
    ASSERT_TRUE(QFile::copy(langIni, de));
    IniFile german(de);
    // writeString stores the value as given, so the text is escaped first. The applied action must
    // show the minus sign decoded again.
    german.writeString("frm_Main", "aBetuCsokkent.IconText", EscapeLanguageText("Schrift −"));
    german.writeString("frm_Main", "Menu_1.Caption", "Hauptmenü");
    // A status-bar key in the file is ignored when applying: panel 2 keeps the text set at run
    // time.
    german.writeString("frm_Main", "sbPanel3.Caption", "exportalo");
    ASSERT_TRUE(german.save());
    f.app.beall.Lang = de;
    Tfrm_Main w(f.app);
    w.statusPanel(2)->setText("bejelentkezett");
    w.show();
    EXPECT_EQ(w.action("aBetuCsokkent")->iconText(), "Schrift −");
    EXPECT_EQ(w.menuBar()->actions().value(0)->text(), "Hauptmenü");
    EXPECT_EQ(w.action("aBetuNovel")->iconText(), "Betű +"); // untouched keys keep their text
    EXPECT_EQ(w.statusPanel(2)->text(), "bejelentkezett");
}

// Exports the settings window and checks what ends up in the file. Unnamed tab pages get
// TabSheet_N keys. Unnamed labels and group boxes appear with an empty name before ".Caption". The
// "✕" text is stored as a hex reference. The contents of edit fields are not exported.
TEST(LanguageFiles, UnnamedLabelsTabPagesAndGroupBoxesOfTheSettingsWindowAreExported) {
    TestDataFolder f;
    LanguageTexts texts(f.app, true);
    qApp->installEventFilter(&texts);
    {
        Tfrm_Beallit w(f.app);
        w.show();
    }
    const QString text = FileText(QDir(f.folder()).filePath("lang.ini"));
    // Each line must appear with its CRLF end, so a match on part of a longer value does not
    // count.
    for (const char* line :
         {"TabSheet_1.Caption=Általános", "TabSheet_5.Caption=Tulajdonos", ".Caption=Adatok",
          ".Caption=ÁFA kulcs", ".Caption=Max. mennyiség", ".Caption=&#x2715;",
          "chkKapottOsszeg.Caption=Készpénzes fizetésnél kapott összeg és "
          "visszajáró"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line) + "\r\n")) << line;
    // The fields hold data: none of their contents is a text of the window.
    EXPECT_FALSE(text.contains("ed_tulajdonos"));
}
