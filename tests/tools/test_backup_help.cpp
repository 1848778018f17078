#include "TestDataFolder.h"
#include "ToolsTestUtil.h"
#include "core/DataFolder.h"
#include "core/Presence.h"
#include "tools/Backup.h"
#include "tools/Help.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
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
    f.app.jog.rendszergazda = true;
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

// A user's settings folder lies apart from the data folder
// (~/.local/share/ZelmoOne against ~/ZelmoOne/Data): the backups go beside the
// data folder, where the owner looks for them; those of a server store, which
// has no data folder, into the settings folder's.
TEST(Backup, BackupsGoBesideTheDataFolder) {
    TestDataFolder f;
    const QString settings = QDir(f.folder()).filePath(".local/share/ZelmoOne");
    ASSERT_TRUE(QDir().mkpath(settings));
    f.app.paths.settingsFolder = settings;
    const QString want =
        TestOnServer() ? settings + "/Archiv" : QDir(f.folder()).filePath("Archiv");
    EXPECT_EQ(ArchiveFolder(f.app), want);
    EXPECT_EQ(ProposeBackupName(f.app), want + "/20110105.zip");
    EXPECT_TRUE(QFileInfo(want).isDir());
}

TEST(Backup, ArchivesTheDataFolderWithAConsistentDatabaseCopy) {
    TestDataFolder f;
    if (f.db.isServer())
        GTEST_SKIP() << "a server store is dumped instead";
    f.app.jog.rendszergazda = true;
    AddItem(f.db, 1, "A1", "alma", 100);
    const QDir data(f.dataFolder());
    // A till working with the store: its presence mark stays out of the copy.
    Database till;
    OpenDataFolder(till, f.store());
    PresenceMark mark(till, f.store());
    ASSERT_EQ(QDir(data.filePath("Jelenlet")).entryList(QDir::Files).size(), 1);
    WriteFile(data.filePath(".rejtett"), "h");
    WriteFile(data.filePath("alt/jegyzet.txt"), "jegyzet");
    WriteFile(data.filePath("zelmoone.sqlite-journal"), "garbage");

    const QString name = ProposeBackupName(f.app);
    EXPECT_EQ(name, QDir(f.folder()).filePath("Archiv/20110105.zip"));
    EXPECT_TRUE(QFileInfo(QDir(f.folder()).filePath("Archiv")).isDir());
    WriteFile(name, "an older archive of the same day");

    RecordingProgress p;
    f.ui.confirm(true); // the older archive is replaced
    ASSERT_TRUE(BackupDataFolder(f.app, name, p));
    ASSERT_EQ(f.ui.texts(Kind::Confirm).size(), 1);
    EXPECT_TRUE(f.ui.texts(Kind::Confirm)[0].contains("már létezik"));
    // The program goes on: no restart is asked for.
    EXPECT_EQ(f.ui.texts(Kind::Info),
              QStringList{"Archív állomány kész:\r\n" + QDir::toNativeSeparators(name)});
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
    f.app.jog.rendszergazda = true;
    RecordingProgress p;
    EXPECT_FALSE(BackupDataFolder(f.app, QDir(f.folder()).filePath("nincs/ilyen/mappa.zip"), p));
    ASSERT_EQ(f.ui.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(f.ui.texts(Kind::Error)[0].startsWith("Hiba az archiválás közben\r\n"));
    EXPECT_TRUE(f.db.isOpen());
}

// Every password and PIN hash is in the archive: only an administrator may
// take one, and never into the data folder or over a file unasked.
TEST(Backup, NeedsTheAdministratorAndASafeTarget) {
    TestDataFolder f;
    const QString name = ProposeBackupName(f.app);
    RecordingProgress p;
    EXPECT_FALSE(BackupDataFolder(f.app, name, p));
    EXPECT_EQ(f.ui.texts(Kind::Error), QStringList{"Nincs jogosultság a művelethez."});
    EXPECT_FALSE(QFileInfo::exists(name));

    f.app.jog.rendszergazda = true;
    f.ui.clear();
    WriteFile(name, "earlier");
    f.ui.confirm(false);
    EXPECT_FALSE(BackupDataFolder(f.app, name, p));
    EXPECT_EQ(ReadAll(name), QByteArray("earlier")) << "declined: the file stays";

    if (f.db.isServer())
        return; // a server store has no data folder here
    const QString store = DatabaseFile(f.dataFolder());
    const QByteArray before = ReadAll(store);
    for (const QString& target : {store, QDir(f.dataFolder()).filePath("mentes.zip"),
                                  QDir(f.dataFolder()).filePath("alt/../mentes.zip")}) {
        f.ui.clear();
        EXPECT_FALSE(BackupDataFolder(f.app, target, p)) << target.toStdString();
        ASSERT_EQ(f.ui.texts(Kind::Error).size(), 1);
        EXPECT_TRUE(f.ui.texts(Kind::Error)[0].startsWith("A fájl nem kerülhet az adatmappába"));
    }
    EXPECT_EQ(ReadAll(store), before);
    EXPECT_FALSE(QFileInfo::exists(QDir(f.dataFolder()).filePath("mentes.zip")));
    // A link to the data folder is the data folder.
    const QString link = QDir(f.folder()).filePath("link");
    ASSERT_TRUE(QFile::link(f.dataFolder(), link));
    f.ui.clear();
    EXPECT_FALSE(BackupDataFolder(f.app, QDir(link).filePath("zelmoone.sqlite"), p));
    EXPECT_EQ(ReadAll(store), before);
}

// What a killed backup leaves in "Archiv" (its snapshot, the note of its
// archive and libzip's partial file) goes at the next backup or start; a
// backup running in another program keeps its files.
TEST(Backup, AKilledBackupsFilesAreRemovedLater) {
    TestDataFolder f;
    const QDir archiv(BackupFolder(f.app.paths.settingsFolder));
    ASSERT_TRUE(archiv.mkpath("."));
    QProcess gone;
    gone.start("true");
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 dead = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    const QString stem = archiv.filePath(QStringLiteral(".mentes-%1").arg(dead));
    // A lock file as a killed program leaves it: its process is gone.
    WriteFile(
        stem + ".lock",
        QStringLiteral("%1\nzelmo\n%2\n").arg(dead).arg(QSysInfo::machineHostName()).toUtf8());
    WriteFile(stem + ".sqlite", "snapshot");
    const QString elsewhere = QDir(f.folder()).filePath("mashol/20110105.zip");
    WriteFile(stem + ".cel", elsewhere.toUtf8());
    WriteFile(elsewhere + ".Ab12Cd", "partial");
    WriteFile(elsewhere, "an earlier whole archive");
    WriteFile(archiv.filePath("20110104.zip.x1Y2z3"), "partial");
    WriteFile(archiv.filePath("20110104.zip"), "whole");

    // A backup running now in another program of this machine.
    const QString liveStem = archiv.filePath(".mentes-1");
    QLockFile live(liveStem + ".lock");
    ASSERT_TRUE(live.tryLock(0));
    WriteFile(liveStem + ".sqlite", "in use");

    RemoveStaleBackupWork(f.app.paths.settingsFolder);
    for (const QString& file :
         {stem + ".lock", stem + ".sqlite", stem + ".cel", elsewhere + ".Ab12Cd"})
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
    EXPECT_TRUE(QFileInfo::exists(archiv.filePath("20110104.zip")));
    EXPECT_TRUE(QFileInfo::exists(liveStem + ".sqlite"));
    EXPECT_TRUE(QFileInfo::exists(archiv.filePath("20110104.zip.x1Y2z3")))
        << "a running backup's partial archive may be any of them";

    live.unlock();
    QFile::remove(liveStem + ".sqlite");
    // The next backup clears the rest first and leaves nothing of its own.
    f.app.jog.rendszergazda = true;
    RecordingProgress p;
    ASSERT_TRUE(BackupDataFolder(f.app, archiv.filePath("20110105.zip"), p))
        << f.ui.texts(Kind::Error).join("|").toStdString();
    QStringList left = archiv.entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{"20110104.zip", "20110105.zip"}));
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

// The import window's help page is the settings folder's when it has one,
// else the one beside the program (or the package's).
TEST(Help, TheImportPageComesFromTheSettingsFolderFirst) {
    TestDataFolder f;
    f.app.paths.programFolder = QDir(f.folder()).filePath("usr/bin");
    f.app.paths.settingsFolder = QDir(f.folder()).filePath("beall");
    const QString shared = QDir(f.folder()).filePath("usr/share/zelmoone/");
    const QString own = QDir(f.folder()).filePath("beall/Help/cikktorzsfrissit.htm");
    WriteFile(shared + "Help/cikktorzsfrissit.htm", "<html></html>");
    EXPECT_EQ(HelpTargetUrl(HelpTarget::ItemImport, f.app.paths).toLocalFile(),
              shared + "Help/cikktorzsfrissit.htm");
    WriteFile(own, "<html></html>");
    EXPECT_EQ(HelpTargetUrl(HelpTarget::ItemImport, f.app.paths).toLocalFile(), own);
    // The other pages stay beside the program.
    WriteFile(QDir(f.folder()).filePath("beall/Help/index.htm"), "<html></html>");
    EXPECT_EQ(HelpTargetUrl(HelpTarget::Index, f.app.paths).toLocalFile(),
              QDir(f.folder()).filePath("usr/bin/Help/index.htm"));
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
