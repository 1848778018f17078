/*
 * Drives the tool windows directly: the SQL window's run action and result pages, the export
 * window's field and option choices, the import window's load, edit and import steps, and the
 * backup's save dialog. Modal dialogs that the code opens are answered through OnNextModal, and
 * f.ui records the program's own messages.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "ToolsTestUtil.h"
#include "tools/Backup.h"
#include "tools/sqleditor/CodeEditor.h"
#include "tools/ui/ExportWindow.h"
#include "tools/ui/ImportWindow.h"
#include "tools/ui/SqlWindow.h"
#include "tools/ui/ToolActions.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

using Kind = ScriptedDialogs::Kind;

TEST(SqlWindow, SelectShowsTheResultPageAndEnablesExport) {
    TestDataFolder f;
    AddItem(f.db, 1, "A1", "alma", 100);
    AddItem(f.db, 2, "B2", "barack", 200);
    Tfrm_SQL w(f.app);
    // Export stays disabled until a select result is shown.
    EXPECT_FALSE(w.action("aExport")->isEnabled());
    w.editor()->setText("select cikkszam, cikkszam_nev from cikkszam order by 1");
    w.action("aFuttat")->trigger();
    // Page 1 is the result grid, and a select switches to it.
    EXPECT_EQ(w.pages()->currentIndex(), 1);
    ASSERT_TRUE(w.grid()->model());
    EXPECT_EQ(w.grid()->model()->rowCount(), 2);
    EXPECT_EQ(w.grid()->columnWidth(1), 64);
    EXPECT_TRUE(w.action("aExport")->isEnabled());

    // A failing query keeps the text and shows the store's message.
    w.editor()->setText("SELECT nincs FROM cikkszam");
    // After a failing query, export is disabled again and the text is not cleared.
    w.run();
    EXPECT_EQ(w.editor()->text(), "SELECT nincs FROM cikkszam");
    EXPECT_FALSE(w.action("aExport")->isEnabled());
    ASSERT_EQ(f.ui.texts(Kind::Error).size(), 1);
}

TEST(SqlWindow, RunsOnlyTheSelectedLineAndBrowsesTables) {
    TestDataFolder f;
    AddItem(f.db, 1, "A1", "alma", 100);
    Tfrm_SQL w(f.app);
    w.editor()->setText("UPDATE cikkszam SET ar = 1;\nUPDATE cikkszam SET ar = 2;\n"
                        "UPDATE cikkszam SET ar = 3;");
    // Selects the whole second line, row 1 from column 0 to 27, which is exactly "UPDATE cikkszam
    // SET ar = 2;", so only that statement runs.
    w.editor()->setSelection(1, 0, 1, 27);
    w.run();
    EXPECT_EQ(SqlFloat(f.db, "SELECT ar FROM cikkszam;", 0), 2);
    EXPECT_EQ(f.ui.texts(Kind::Info), QStringList{"SQL futtatás kész."});
    // A script run stays on the editor page.
    EXPECT_EQ(w.pages()->currentIndex(), 0);

    w.editor()->setText("TABLE:cikkszam.DB");
    w.run();
    EXPECT_EQ(w.pages()->currentIndex(), 1);
    EXPECT_EQ(w.grid()->model()->rowCount(), 1);
    // A TABLE: text is shown through a select of the whole table.
    EXPECT_EQ(w.resultSelect(), "SELECT * FROM cikkszam");
}

TEST(ExportWindow, ExportsTheTickedFieldsWithTheChosenOptions) {
    TestDataFolder f;
    const QString file = QDir(f.folder()).filePath("ki.csv");
    Tfrm_Hatarolt w(f.app, "SELECT 1 AS a, 'abc' AS b", {"a", "b"}, file);
    EXPECT_EQ(w.fieldList()->count(), 2);
    // Unticks every field, then ticks only b.
    child<QPushButton>(&w, "btEgyikSem")->click();
    w.fieldList()->item(1)->setCheckState(Qt::Checked);
    // These option buttons give double-quoted text and a '|' after each field, as the expected
    // file shows.
    child<QAbstractButton>(&w, "rgSzovegjelolo_0")->click();
    child<QAbstractButton>(&w, "rgHatarolo_3")->click();
    // Stop is off both before the export and after startExport returns.
    EXPECT_FALSE(child<QPushButton>(&w, "btStop")->isEnabled());
    w.startExport();
    EXPECT_EQ(ReadAll(file), "\"b\"|\r\n\"abc\"|\r\n");
    EXPECT_EQ(f.ui.texts(Kind::Info).size(), 1);
    EXPECT_FALSE(child<QPushButton>(&w, "btStop")->isEnabled());
}

TEST(ImportWindow, LoadsTheFileImportsTheEditedTextAndShowsTheLog) {
    TestDataFolder f;
    AddItem(f.db, 1, "A1", "alma", 100);
    const QString file = QDir(f.folder()).filePath("cikk.csv");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The file has CRLF line ends and an unknown nincs column.
        out.write("cikkszam;ar;nincs\r\nA1;150\r\n");
    }
    Tfrm_CikktorzsFrissit w(f.app);
    EXPECT_FALSE(child<QPushButton>(&w, "btLetoltes")->isVisibleTo(&w));
    ASSERT_TRUE(w.loadFile(file));
    ASSERT_EQ(w.tickList()->count(), 3);
    // The tick list shows each header name in brackets.
    EXPECT_EQ(w.tickList()->item(0)->text(), "[cikkszam]");
    // What is imported is the editor's text, edits included.
    w.editor()->setText(w.editor()->text() + "N1;75\n");
    QString log;
    // The import's log opens as a modal dialog. The handler copies its text and closes it so that
    // startImport can return.
    OnNextModal([&log](QWidget* d) {
        log = child<QPlainTextEdit>(d, "Memo1")->toPlainText();
        child<QPushButton>(d, "btBezar")->click();
    });
    w.startImport();
    // One update (A1) and one new item (N1), which is listed with an empty name.
    EXPECT_EQ(log,
              "2011.01.05\n\nFrissített cikkek száma: 1\nÚj cikkek száma: 1\n\nÚj cikkek:\n\nN1;");
    // The unknown nincs column ends up unticked.
    EXPECT_EQ(w.tickList()->item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(SqlFloat(f.db, "SELECT ar FROM cikkszam WHERE cikkszam = 'A1';", 0), 150);

    // Choosing the second access option shows the download button.
    w.access()->button(1)->click();
    EXPECT_TRUE(child<QPushButton>(&w, "btLetoltes")->isVisibleTo(&w));
}

// The save dialogs leave the question before replacing a file to the
// program, which asks it in Hungarian: the dialog's own question would come
// in whatever language Qt's translations give.
TEST(SaveDialogs, TheOverwriteQuestionIsOurs) {
    TestDataFolder f;
    f.app.jog.rendszergazda = true;
    const QString archive = ProposeBackupName(f.app);
    {
        QFile old(archive);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("regi");
    }
    bool optionSet = false;
    // Records whether the dialog was told not to ask about overwriting, then accepts the name of
    // the existing archive.
    OnNextModal([&](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        optionSet = dlg->testOption(QFileDialog::DontConfirmOverwrite);
        dlg->selectFile(archive);
        static_cast<QDialog*>(dlg)->accept(); // the file dialog's own accept
    });
    // The program's own overwrite question is answered no, so the backup stops and the old archive
    // keeps its content.
    f.ui.confirm(false);
    EXPECT_FALSE(RunBackup(f.app, nullptr));
    EXPECT_TRUE(optionSet);
    ASSERT_EQ(f.ui.texts(Kind::Confirm).size(), 1);
    EXPECT_TRUE(f.ui.texts(Kind::Confirm)[0].endsWith("fájl már létezik.\r\nFelülírja?"));
    EXPECT_EQ(ReadAll(archive), "regi");
}
