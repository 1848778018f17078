#include "TestDataFolder.h"
#include "ToolsTestUtil.h"
#include "core/DataFolder.h"
#include "tools/Backup.h"
#include "tools/Help.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Kind = ScriptedDialogs::Kind;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(Backup, ServerStoreGoesInAsADumpThatRestores) {
    if (!TestOnServer())
        GTEST_SKIP() << "only a server store is dumped";
    TestDataFolder f;
    AddItem(f.db, 1, "A1", "almás 'rétes'", 100);
    const QString name = ProposeBackupName(f.app);
    EXPECT_EQ(name, QDir(f.folder()).filePath("Archiv/20110105.zip"));

    RecordingProgress p;
    ASSERT_TRUE(BackupDataFolder(f.app, name, p))
        << f.ui.texts(Kind::Error).join("|").toStdString();
    EXPECT_EQ(p.last, 100);
    QString out;
    ASSERT_EQ(RunTool("unzip", {"-t", name}, &out), 0) << out.toStdString();
    ASSERT_EQ(RunTool("unzip", {"-Z1", name}, &out), 0);
    const QStringList names = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names[0].endsWith(".sql"));

    // The dump restores into an empty database with the row intact.
    QTemporaryDir unpacked;
    ASSERT_EQ(RunTool("unzip", {"-q", name, "-d", unpacked.path()}), 0);
    TestServerDatabase restored(false);
    ASSERT_EQ(RunTool("psql",
                      {"-q", "-v", "ON_ERROR_STOP=1", "-d", restored.uri(), "-f",
                       QDir(unpacked.path()).filePath(names[0])},
                      &out),
              0)
        << out.toStdString();
    ASSERT_EQ(RunTool("psql",
                      {"-tA", "-d", restored.uri(), "-c", "SELECT cikkszam_nev FROM cikkszam"},
                      &out),
              0);
    EXPECT_EQ(out.trimmed(), "almás 'rétes'");
}

TEST(Backup, ArchivesTheDataFolderWithAConsistentDatabaseCopy) {
    TestDataFolder f;
    if (f.db.isServer())
        GTEST_SKIP() << "a server store is dumped instead";
    AddItem(f.db, 1, "A1", "alma", 100);
    const QDir data(f.dataFolder());
    WriteFile(data.filePath(".rejtett"), "h");
    WriteFile(data.filePath("alt/jegyzet.txt"), "jegyzet");
    WriteFile(data.filePath("zelmoone.sqlite-journal"), "garbage");

    const QString name = ProposeBackupName(f.app);
    EXPECT_EQ(name, QDir(f.folder()).filePath("Archiv/20110105.zip"));
    EXPECT_TRUE(QFileInfo(QDir(f.folder()).filePath("Archiv")).isDir());
    WriteFile(name, "an older archive of the same day");

    RecordingProgress p;
    ASSERT_TRUE(BackupDataFolder(f.app, name, p));
    EXPECT_EQ(f.ui.texts(Kind::Info),
              QStringList{"Archív állomány kész, program újraindítása szükséges."});
    EXPECT_EQ(p.last, 100);
    EXPECT_TRUE(f.db.isOpen());

    QString out;
    ASSERT_EQ(RunTool("unzip", {"-t", name}, &out), 0) << out.toStdString();
    ASSERT_EQ(RunTool("unzip", {"-Z1", name}, &out), 0);
    QStringList names = out.split('\n', Qt::SkipEmptyParts);
    names.sort();
    EXPECT_EQ(names, (QStringList{".rejtett", "alt/jegyzet.txt", "zelmoone.sqlite"}));
    ASSERT_EQ(RunTool("unzip", {"-v", name}, &out), 0);
    EXPECT_TRUE(out.contains("Defl:X")) << out.toStdString(); // the best level

    QTemporaryDir restored;
    ASSERT_EQ(RunTool("unzip", {"-q", name, "-d", restored.path()}), 0);
    ASSERT_EQ(RunTool("sqlite3",
                      {QDir(restored.path()).filePath("zelmoone.sqlite"),
                       "SELECT cikkszam_nev FROM cikkszam;"},
                      &out),
              0);
    EXPECT_EQ(out.trimmed(), "alma");
}

TEST(Backup, AnArchiveThatCannotBeWrittenIsReported) {
    TestDataFolder f;
    RecordingProgress p;
    EXPECT_FALSE(BackupDataFolder(f.app, QDir(f.folder()).filePath("nincs/ilyen/mappa.zip"), p));
    ASSERT_EQ(f.ui.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(f.ui.texts(Kind::Error)[0].startsWith("Hiba az archiválás közben\r\n"));
    EXPECT_TRUE(f.db.isOpen());
}

TEST(Help, TargetsAndMissingFiles) {
    TestDataFolder f;
    f.app.paths.programFolder = QDir(f.folder()).filePath("prog");
    std::vector<QUrl> opened;
    const UrlOpener saved = DesktopOpener();
    DesktopOpener() = [&opened](const QUrl& u) {
        opened.push_back(u);
        return true;
    };
    WriteFile(QDir(f.folder()).filePath("prog/Help/index.htm"), "<html></html>");
    EXPECT_TRUE(OpenHelpTarget(f.app, HelpTarget::Index));
    EXPECT_TRUE(OpenHelpTarget(f.app, HelpTarget::Mail));
    EXPECT_TRUE(OpenHelpTarget(f.app, HelpTarget::HomePage));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].toLocalFile(), QDir(f.folder()).filePath("prog/Help/index.htm"));
    EXPECT_EQ(opened[1].scheme(), "mailto");
    EXPECT_TRUE(opened[1].toString().contains("subject=Zelmo.One program"));
    EXPECT_EQ(opened[2].scheme(), "https");

    EXPECT_FALSE(OpenHelpTarget(f.app, HelpTarget::Documentation));
    EXPECT_FALSE(OpenHelpTarget(f.app, HelpTarget::News));
    EXPECT_EQ(opened.size(), 3u);
    const QStringList errors = f.ui.texts(Kind::Error);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith("A file nem található:\r\n"));
    EXPECT_TRUE(errors[0].endsWith("Tobrin.pdf"));
    EXPECT_TRUE(errors[1].startsWith("Az Újdonságok program nincs telepítve"));
    DesktopOpener() = saved;
}

// An installed program (bin/) opens the help the package put into
// share/zelmoone; a file beside the program still comes first.
TEST(Help, InstalledProgramFindsItsSharedFiles) {
    TestDataFolder f;
    f.app.paths.programFolder = QDir(f.folder()).filePath("usr/bin");
    const QString shared = QDir(f.folder()).filePath("usr/share/zelmoone/");
    WriteFile(shared + "Help/index.htm", "<html></html>");
    WriteFile(shared + "Docs/Tobrin.pdf", "%PDF");
    WriteFile(QDir(f.folder()).filePath("usr/bin/Docs/Tobrin.pdf"), "%PDF");
    EXPECT_EQ(HelpTargetUrl(HelpTarget::Index, f.app.paths).toLocalFile(),
              shared + "Help/index.htm");
    EXPECT_EQ(HelpTargetUrl(HelpTarget::Documentation, f.app.paths).toLocalFile(),
              QDir(f.folder()).filePath("usr/bin/Docs/Tobrin.pdf"));
}

// The program documentation is printed from the help pages at build time.
TEST(Help, DocumentationIsBuiltFromTheHelpPages) {
    const QString pdf = QStringLiteral(ZO_BINARY_DIR "/Docs/Tobrin.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(ZO_BINARY_DIR "/Help/index.htm")));
    QString text;
    ASSERT_EQ(RunTool("pdftotext", {pdf, "-"}, &text), 0);
    for (const char* heading : {"Belépés", "Rendelés felvétele", "Fizetés", "Napzárás",
                                "Beállítások", "Cikktörzs frissítés"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
}
