/*
 * Tests the export of a query result to delimited text, to the binary worksheet format and to
 * xlsx, and the rules on where an export or an SQL script may be written. Each test opens a
 * TestDataFolder, calls ExportResult with ExportOptions built by Options, then reads the file
 * back: delimited output byte for byte in Win1250, worksheets through Python's xlrd and openpyxl
 * run as outside programs. Dialogs are scripted through f.ui, so an answer for an existing target
 * is queued before the call and the messages are checked afterwards by kind.
 */
#include "TestDataFolder.h"
#include "ToolsTestUtil.h"
#include "core/SqlHelpers.h"
#include "core/Win1250.h"
#include "tools/DelimitedExport.h"
#include "tools/SqlScript.h"
#include "tools/XlsxWriter.h"

#include <QDir>
#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

using Kind = ScriptedDialogs::Kind;

namespace {

// Truncating keeps a shorter content from leaving a tail of earlier bytes; the ASSERT returns from
// this helper only, not from the calling test.
void WriteBytes(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// One row of two columns, a number and a text, so a tick list for it has two entries.
const QString kTwoFields = QStringLiteral("SELECT 1 AS szam, 'abc' AS szoveg;");

// ticked holds one flag per result column in column order; an unticked column is left out of the
// file, as the third delimited case shows.
ExportOptions Options(const QString& file, std::vector<bool> ticked) {
    ExportOptions o;
    o.fileName = file;
    o.ticked = std::move(ticked);
    return o;
}

// Reads a worksheet with xlrd: one line per sheet "name rows cols", then the
// cells asked for as "sheet,row,col=value".
QString ReadXls(const QString& file, const QString& cells) {
    // The script goes in with -c, so the file and the cell list arrive as sys.argv[1] and
    // sys.argv[2]; cells are space-separated "sheet,row,col" triples, and "0,1,2" prints "0,1,2="
    // followed by that cell's value.
    const QString script =
        QStringLiteral("import sys, xlrd\n"
                       "b = xlrd.open_workbook(sys.argv[1])\n"
                       "for s in b.sheets(): print(s.name, s.nrows, s.ncols)\n"
                       "for c in sys.argv[2].split():\n"
                       "    s, r, k = map(int, c.split(','))\n"
                       "    print(c + '=' + str(b.sheet_by_index(s).cell_value(r, k)))\n");
    QString out;
    // EXPECT rather than ASSERT: the output is still returned, so the caller's comparison fails
    // with the Python error in view.
    EXPECT_EQ(RunTool(QStringLiteral("/usr/bin/python3"), {"-c", script, file, cells}, &out), 0)
        << out.toStdString();
    return out;
}

// Reads a workbook with openpyxl: "name rows cols" per sheet, then every
// cell of the first sheet's first two rows.
QString ReadXlsx(const QString& file) {
    // Rows print as Python tuples, so texts appear quoted and numbers bare.
    const QString script = QStringLiteral(
        "import sys, openpyxl\n"
        "b = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
        "for s in b.worksheets: print(s.title, s.max_row, s.max_column)\n"
        "for row in b.worksheets[0].iter_rows(max_row=2, values_only=True): print(row)\n");
    QString out;
    EXPECT_EQ(RunTool(QStringLiteral("/usr/bin/python3"), {"-c", script, file}, &out), 0)
        << out.toStdString();
    return out;
}

} // namespace

TEST(DelimitedExport, WritesQualifiedDelimitedLinesInWin1250) {
    // delimiter and qualifier are indexes for ExportDelimiter and ExportQualifier; the expected
    // bytes show 0 as ';', 1 as tab, 3 as '|', and qualifier 0 as double quote, 1 as apostrophe, 2
    // as none. Every field is followed by the delimiter and every line ends in CRLF.
    struct Case {
        int delimiter, qualifier;
        bool noHeader, fieldNames;
        std::vector<bool> ticked;
        QByteArray expected;
    };
    // With noHeader the header line is still there, empty; fieldNames decides whether the header
    // names are qualified like the values, as the first two cases differ.
    const std::vector<Case> cases = {
        {0, 2, false, false, {true, true}, "szam;szoveg;\r\n1;abc;\r\n"},
        {1, 0, false, true, {true, true}, "\"szam\"\t\"szoveg\"\t\r\n\"1\"\t\"abc\"\t\r\n"},
        {3, 1, true, false, {false, true}, "\r\n'abc'|\r\n"},
        // No field ticked: one empty line per row.
        {0, 2, false, false, {false, false}, "\r\n\r\n"},
    };
    TestDataFolder f;
    const QString file = QDir(f.folder()).filePath(QStringLiteral("ki.csv"));
    for (const Case& c : cases) {
        // No answer is queued in this loop, so an existing file must not be left for the overwrite
        // question.
        QFile::remove(file);
        ExportOptions o = Options(file, c.ticked);
        o.delimiter = ExportDelimiter(c.delimiter);
        o.qualifier = ExportQualifier(c.qualifier);
        o.noHeader = c.noHeader;
        o.fieldNames = c.fieldNames;
        RecordingProgress p;
        ASSERT_TRUE(ExportResult(f.app, kTwoFields, {}, o, p));
        EXPECT_EQ(ReadAll(file), c.expected);
        // maximum is the row count, one for kTwoFields.
        EXPECT_EQ(p.maximum, 1);
        EXPECT_TRUE(p.finished);
    }
    // Each finished export gives one Info message, so the four cases give four.
    EXPECT_EQ(f.ui.texts(Kind::Info).size(), cases.size());
    EXPECT_EQ(f.ui.texts(Kind::Info)[0], QDir::toNativeSeparators(file) + " file kész.");
}

// The tests run with the Hungarian locale: decimal comma.
TEST(DelimitedExport, AccentsNumbersMemosAndBlobs) {
    TestDataFolder f;
    const QString file = QDir(f.folder()).filePath(QStringLiteral("ki.txt"));
    // Typed SQL: a binary literal in the engine's own words.
    const QString sql =
        QStringLiteral("SELECT 'árvíztűrő' AS nev, 1250.5 AS ar, 'egy;\nketto' AS memo, %1 AS kep;")
            .arg(TestOnServer() ? QStringLiteral("decode('00FF', 'hex')")
                                : QStringLiteral("X'00FF'"));
    // Every column is ticked; without memoFields both the memo text and the binary value come out
    // as BLOB, and 1250.5 is written as 1250,5.
    ExportOptions o = Options(file, {true, true, true, true});
    o.noHeader = true;
    ASSERT_TRUE(ExportResult(f.app, sql, {}, o, NoProgress()));
    // ToWin1250 builds the expected bytes so the accented letters compare in the file's code page;
    // the leading CRLF is the empty header line.
    EXPECT_EQ(ReadAll(file), "\r\n" + ToWin1250(QStringLiteral("árvíztűrő;1250,5;BLOB;BLOB;\r\n")));
    o.memoFields = true;
    f.ui.confirm(true); // the file of the first run is replaced
    // With memoFields the memo is written out with its ';' turned into ',' and its line break into
    // '|': 'egy;\nketto' gives egy,|ketto.
    ASSERT_TRUE(ExportResult(f.app, sql, {}, o, NoProgress()));
    EXPECT_EQ(ReadAll(file),
              "\r\n" + ToWin1250(QStringLiteral("árvíztűrő;1250,5;egy,|ketto;BLOB;\r\n")));
}

// A memo column is known by its type, not by a line break; a value holding the
// delimiter or a quote is quoted so it stays one column; a date column is
// written in the workstation's date format.
TEST(DelimitedExport, MemoColumnsByTypeQuotedValuesAndWorkstationDates) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, megjegyzes) VALUES "
                                 "(1, 'Kiss; \"Pali\"', 'törzsvendég; VIP');"));
    ExecSql(f.db, QStringLiteral("INSERT INTO mozgas (mozgas, datum, ugyfel) VALUES "
                                 "(1, '2011-01-04', 'Nagy''s Kft.');"));
    const QString file = QDir(f.folder()).filePath(QStringLiteral("ki.csv"));
    const QString customers = QStringLiteral("SELECT ugyfel_nev, megjegyzes FROM ugyfel;");
    ExportOptions o = Options(file, {true, true});
    o.noHeader = true;
    // "Kiss; \"Pali\"" holds both the delimiter and a double quote: with no qualifier (2) or the
    // double quote (0) it is wrapped in double quotes with the inner ones doubled, while the
    // apostrophe qualifier (1) wraps it and leaves the double quotes single. The memo column needs
    // no wrapping without a qualifier, since its ';' already became ','.
    const struct {
        bool memoFields;
        int qualifier;
        const char* line;
    } cases[] = {
        {false, 2, "\"Kiss; \"\"Pali\"\"\";BLOB;"},
        {true, 2, "\"Kiss; \"\"Pali\"\"\";törzsvendég, VIP;"},
        {true, 0, "\"Kiss; \"\"Pali\"\"\";\"törzsvendég, VIP\";"},
        {true, 1, "'Kiss; \"Pali\"';'törzsvendég, VIP';"},
    };
    for (const auto& c : cases) {
        o.memoFields = c.memoFields;
        o.qualifier = ExportQualifier(c.qualifier);
        QFile::remove(file); // an existing file would be asked about
        ASSERT_TRUE(ExportResult(f.app, customers, {}, o, NoProgress()));
        EXPECT_EQ(ReadAll(file), "\r\n" + ToWin1250(QString::fromUtf8(c.line) + "\r\n")) << c.line;
    }

    o.qualifier = ExportQualifier(1); // the apostrophe, doubled inside
    QFile::remove(file);
    ASSERT_TRUE(ExportResult(f.app, QStringLiteral("SELECT datum, ugyfel FROM mozgas;"), {}, o,
                             NoProgress()));
    // The expected date is the default locale's short format, set to Hungarian in the test main;
    // the inequality keeps the test from passing when the stored ISO text is written unchanged.
    const QString day = QLocale().toString(QDate(2011, 1, 4), QLocale::ShortFormat);
    EXPECT_NE(day, QStringLiteral("2011-01-04"));
    // The SQL literal 'Nagy''s Kft.' stores Nagy's Kft.; in the file the apostrophe qualifier
    // doubles it again.
    EXPECT_EQ(ReadAll(file), "\r\n" + ToWin1250("'" + day + "';'Nagy''s Kft.';\r\n"));
}

TEST(DelimitedExport, StopKeepsTheRowsWrittenSoFar) {
    TestDataFolder f;
    for (int i = 1; i <= 5; ++i)
        AddItem(f.db, i, QStringLiteral("K%1").arg(i), QStringLiteral("n"), i);
    const QString file = QDir(f.folder()).filePath(QStringLiteral("ki.csv"));
    RecordingProgress p;
    // stopRequested turns true after the second row's step: the two rows written stay in the file,
    // the export still returns true, and its one Info message still comes, while maximum shows all
    // 5 rows.
    p.stopAfter = 2;
    ASSERT_TRUE(ExportResult(f.app, QStringLiteral("SELECT cikkszam FROM cikkszam ORDER BY 1"), {},
                             Options(file, {true}), p));
    EXPECT_EQ(ReadAll(file), "cikkszam;\r\nK1;\r\nK2;\r\n");
    EXPECT_EQ(p.maximum, 5);
    EXPECT_EQ(f.ui.texts(Kind::Info).size(), 1);
}

TEST(DelimitedExport, ErrorsKeepTheOldFileAndSayHiba) {
    TestDataFolder f;
    const QString file = QDir(f.folder()).filePath(QStringLiteral("ki.csv"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("regi");
    old.close();
    // The yes lets the export reach the query; its error still leaves regi untouched.
    f.ui.confirm(true);
    EXPECT_FALSE(ExportResult(f.app, QStringLiteral("SELECT nincs FROM cikkszam"), {},
                              Options(file, {true}), NoProgress()));
    EXPECT_EQ(ReadAll(file), "regi");
    ASSERT_EQ(f.ui.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(f.ui.texts(Kind::Error)[0].startsWith("Hiba: "));
    EXPECT_FALSE(ExportResult(
        f.app, kTwoFields, {},
        Options(QDir(f.folder()).filePath("nincs/mappa/ki.csv"), {true, true}), NoProgress()));
    // A folder that does not exist is a second error message, not a crash or a silent false.
    EXPECT_EQ(f.ui.texts(Kind::Error).size(), 2);
}

// An export never goes into the data folder (a file there can take the
// store's place) and replaces an existing file only when the user says yes;
// the SQL script files likewise.
TEST(ExportTarget, TheDataFolderIsRefusedAndAnExistingFileNeedsAYes) {
    TestDataFolder f;
    using Save = std::function<bool(const QString&)>;
    // Each writer is driven the same way: a no keeps the old file and returns false after exactly
    // one question, a yes replaces the file.
    const std::pair<const char*, Save> writers[] = {
        {"export",
         [&f](const QString& file) {
             return ExportResult(f.app, kTwoFields, {}, Options(file, {true, true}), NoProgress());
         }},
        {"sql",
         [&f](const QString& file) {
             return SaveSqlScript(f.app, file, QStringLiteral("SELECT 1;"));
         }},
    };
    const QString existing = QDir(f.folder()).filePath(QStringLiteral("meglevo.csv"));
    for (const auto& [what, save] : writers) {
        WriteBytes(existing, "regi");
        f.ui.clear();
        f.ui.confirm(false);
        EXPECT_FALSE(save(existing)) << what;
        EXPECT_EQ(ReadAll(existing), "regi") << what;
        ASSERT_EQ(f.ui.texts(Kind::Confirm).size(), 1) << what;
        EXPECT_EQ(f.ui.texts(Kind::Confirm)[0], "A(z) " + QDir::toNativeSeparators(existing) +
                                                    " fájl már létezik.\r\nFelülírja?");
        f.ui.confirm(true);
        EXPECT_TRUE(save(existing)) << what;
        EXPECT_NE(ReadAll(existing), "regi") << what;
    }
    if (f.db.isServer())
        return; // a server store has no data folder on this machine
    const QString store = QDir(f.dataFolder()).filePath(QStringLiteral("zelmoone.sqlite"));
    const QString link = QDir(f.folder()).filePath(QStringLiteral("adat"));
    // A symbolic link to the data folder must be refused like the folder itself, so the same store
    // file is tried through it.
    ASSERT_TRUE(QFile::link(f.dataFolder(), link));
    const QByteArray before = ReadAll(store);
    for (const auto& [what, save] : writers) {
        for (const QString& target :
             {store, QDir(f.dataFolder()).filePath(QStringLiteral("ki.csv")),
              QDir(link).filePath(QStringLiteral("zelmoone.sqlite")), f.dataFolder()}) {
            f.ui.clear();
            EXPECT_FALSE(save(target)) << what << " " << target.toStdString();
            ASSERT_EQ(f.ui.texts(Kind::Error).size(), 1) << what << " " << target.toStdString();
            // A refused target gives one Error and no Info, so nothing reports a file done.
            EXPECT_TRUE(f.ui.texts(Kind::Info).isEmpty());
        }
    }
    EXPECT_EQ(ReadAll(store), before);
    EXPECT_FALSE(QFileInfo::exists(QDir(f.dataFolder()).filePath(QStringLiteral("ki.csv"))));
    // The store still answers with its single beallit row after all refusals.
    EXPECT_EQ(SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM beallit;"), 0), 1);
}

TEST(WorksheetExport, UpperCaseXlsNameWritesAWorksheetOfTheTickedColumns) {
    TestDataFolder f;
    AddItem(f.db, 1, "A1", "árvíztűrő tükörfúrógép", 1250.5);
    const QString file = QDir(f.folder()).filePath(QStringLiteral("KI.XLS"));
    RecordingProgress p;
    // The upper-case .XLS name still selects the worksheet writer; with cikkazon unticked three
    // columns remain, and header plus one item make 2 rows.
    ASSERT_TRUE(ExportResult(
        f.app, QStringLiteral("SELECT cikkazon, cikkszam, cikkszam_nev, ar FROM cikkszam"), {},
        Options(file, {false, true, true, true}), p));
    EXPECT_TRUE(ReadAll(file).startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
    EXPECT_EQ(f.ui.texts(Kind::Info), QStringList{QDir::toNativeSeparators(file) + " file kész."});
    EXPECT_EQ(p.maximum, 1);
    // xlrd reads the price cell as a float, so it shows 1250.5 with a point, unlike the delimited
    // export's comma.
    EXPECT_EQ(ReadXls(file, QStringLiteral("0,0,0 0,1,1 0,1,2")),
              QStringLiteral("Munkalap1 2 3\n0,0,0=cikkszam\n0,1,1=árvíztűrő tükörfúrógép\n"
                             "0,1,2=1250.5\n"));
}

// 100,000 rows fill two sheets, and the file needs the extra allocation tables.
TEST(WorksheetExport, LongResultsContinueOnFurtherSheets) {
    TestDataFolder f;
    const QString file = QDir(f.folder()).filePath(QStringLiteral("nagy.xls"));
    const QString sql = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "SELECT i, 'sor száma ' || i AS szoveg, i * 1.5 AS fel, 'még egy hosszabb szöveg' AS t "
        "FROM n");
    RecordingProgress p;
    ASSERT_TRUE(ExportResult(f.app, sql, {}, Options(file, {true, true, true, true}), p));
    // One progress step per row: the 100,000 rows give 100,000 steps.
    EXPECT_EQ(p.steps, 100000);
    EXPECT_GT(QFileInfo(file).size(), 109 * 128 * 512); // beyond the header's allocation list
    // A sheet holds 65,536 rows with its header: the first takes rows 1 to 65,535, the second its
    // header plus the remaining 34,465, so its last row, index 34465, holds i = 100000 and fel =
    // 150000.
    EXPECT_EQ(ReadXls(file, QStringLiteral("0,65535,1 1,0,1 1,34465,0 1,34465,2")),
              QStringLiteral("Munkalap1 65536 4\nMunkalap2 34466 4\n"
                             "0,65535,1=sor száma 65535\n1,0,1=szoveg\n"
                             "1,34465,0=100000.0\n1,34465,2=150000.0\n"));
}

TEST(WorksheetExport, XlsxIsReadBackAndSplitsIntoSheets) {
    TestDataFolder f;
    AddItem(f.db, 1, "A1", "árvíztűrő", 1250.5);
    const QString file = QDir(f.folder()).filePath(QStringLiteral("ki.xlsx"));
    ASSERT_TRUE(ExportResult(f.app,
                             QStringLiteral("SELECT cikkszam, cikkszam_nev, ar FROM cikkszam"), {},
                             Options(file, {true, true, true}), NoProgress()));
    // Like a CSV file, a worksheet is reported done.
    EXPECT_EQ(f.ui.texts(Kind::Info), QStringList{QDir::toNativeSeparators(file) + " file kész."});
    EXPECT_EQ(ReadXlsx(file), QStringLiteral("Munkalap1 2 3\n('cikkszam', 'cikkszam_nev', 'ar')\n"
                                             "('A1', 'árvíztűrő', 1250.5)\n"));

    // Rows beyond a sheet's limit continue on further sheets, each with the header.
    const QString small = QDir(f.folder()).filePath(QStringLiteral("kicsi.xlsx"));
    // The limit of 3 counts the header: 5 rows give 3, 3 and 2 rows on three sheets, each starting
    // with the header "n".
    XlsxWriter w(small, 3);
    w.setHeader({"n"});
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(w.addRow({i}));
    // The file is read only after finish has returned true.
    ASSERT_TRUE(w.finish());
    EXPECT_TRUE(ReadXlsx(small).startsWith("Munkalap1 3 1\nMunkalap2 3 1\nMunkalap3 2 1\n"));
}
