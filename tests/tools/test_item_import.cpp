/*
 * Tests the item import: a header line names the columns, each later line updates the item whose
 * cikkszam matches exactly or adds a new one, and one bad line rolls the whole import back with a
 * single error naming the line and field. The Import helper feeds text to ImportColumnsOfHeader
 * and ImportItems. Items dumps the cikkszam table as one string that a test can compare, and f.ui
 * collects the dialogs the import raises. TinyHttpServer answers DownloadFile's requests on the
 * loopback address.
 */
#include "TestDataFolder.h"
#include "ToolsTestUtil.h"
#include "core/SqlDialect.h"
#include "tools/ItemImport.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using Kind = ScriptedDialogs::Kind;

namespace {

// The first line is the header. All lines, header included, go to ImportItems with the column list
// built from that header, and a failed import comes back as an empty optional. Lines are split on
// '\n' only.
std::optional<ImportResult> Import(TestDataFolder& f, const QString& text, bool onlyNew = false) {
    const QStringList lines = text.split('\n');
    auto columns = ImportColumnsOfHeader(lines.first());
    return ImportItems(f.app, lines, columns, onlyNew, NoProgress());
}

// Joins each row's eight fields with '|', orders rows by cikkazon and joins them with newlines, so
// one string comparison checks every stored value, e.g. "3|A1|alma|1250.5|2|N||" when port1 and
// vankedv are null.
QString Items(Database& db) {
    QStringList out;
    QSqlQuery q = db.exec("SELECT cikkazon, cikkszam, cikkszam_nev, ar, mert, torolve, port1, "
                          "vankedv FROM cikkszam ORDER BY cikkazon;");
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 8; ++i)
            row << (q.value(i).isNull() ? QString() : q.value(i).toString());
        out << row.join('|');
    }
    return out.join('\n');
}

// Serves one fixed HTTP response to every connection on 127.0.0.1.
class TinyHttpServer : public QTcpServer {
public:
    // Listening starts at once, so url() works right after construction, and each new connection
    // gets its own readyRead handler.
    explicit TinyHttpServer(QByteArray response) : response_(std::move(response)) {
        // Port 0 lets the system pick a free port, which url() reads back through serverPort().
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                request += s->readAll();
                // The response goes out only once the blank line ending the request header has
                // arrived, which may take several reads; request keeps everything read, across all
                // connections.
                if (request.contains("\r\n\r\n")) {
                    s->write(response_);
                    s->disconnectFromHost();
                }
            });
        });
    }
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }
    // Tests read this to check the request line DownloadFile sent.
    QByteArray request;

private:
    QByteArray response_;
};

} // namespace

TEST(ItemImport, HeaderGivesTheTickListWithFieldNumbers) {
    // Empty header fields are dropped but still counted, and unknown names such as nincs are kept.
    // Fields are numbered from 1, so Ar is field 3 and nincs is field 4, while the trimmed,
    // lower-cased CikkSzam comes first.
    const auto cols = ImportColumnsOfHeader(" CikkSzam ;;Ar;nincs;");
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[0].name, "cikkszam");
    EXPECT_EQ(cols[1].name, "ar");
    EXPECT_EQ(cols[1].field, 3);
    EXPECT_EQ(cols[2].field, 4);
}

TEST(ItemImport, UpdatesByExactCodeAndAddsNewItems) {
    TestDataFolder f;
    AddItem(f.db, 3, "A1", "alma", 100);
    ExecSql(f.db, "UPDATE cikkszam SET mert = 2 WHERE cikkazon = 3;");
    // A1 matches item 3: its empty cells keep their stored values and its cikkazon 99 is ignored.
    // a1 and "A1 " differ in case or blanks, so they become items 4 and 5, B'2 keeps its quotes,
    // and the final empty line is skipped. "1 250,5" reads as 1250.5 and "2.5" as 2.5.
    const QString file = "cikkszam;cikkszam_nev;ar;mert;kategoria;nincs;cikkazon\n"
                         "A1;;1 250,5;;;x;99\n"
                         "a1;kis alma;2.5;3;K1;;\n"
                         "A1 ;alma szóközzel;7;;;;\n"
                         "B'2;it's \"quoted\";12,5;4;;;\n"
                         "\n";
    const auto r = Import(f, file);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->updated, 1);
    EXPECT_EQ(r->added, 3);
    // newItems gives each added item as code;name, in file order.
    EXPECT_EQ(r->newItems,
              (QStringList{"a1;kis alma", "A1 ;alma szóközzel", "B'2;it's \"quoted\""}));
    // A code is stored exactly as it was looked up, blanks and all.
    EXPECT_EQ(Items(f.db), "3|A1|alma|1250.5|2|N||\n"
                           "4|a1|kis alma|2.5|3|N|0|I\n"
                           "5|A1 |alma szóközzel|7||N|0|I\n"
                           "6|B'2|it's \"quoted\"|12.5|4|N|0|I");
    // A successful import raises no dialog at all.
    EXPECT_TRUE(f.ui.messages().empty());

    // The same file again: every line whose code is stored counts as updated.
    const auto again = Import(f, "cikkszam;ar\nA1;1\nB'2;2\nA1 ;8");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->updated, 3);
    EXPECT_EQ(again->added, 0);
    // Only new lines: stored codes are left alone.
    const auto onlyNew = Import(f, "cikkszam;ar\nA1;5\nC3;6", true);
    ASSERT_TRUE(onlyNew);
    EXPECT_EQ(onlyNew->updated, 0);
    EXPECT_EQ(onlyNew->added, 1);
    // Item 3 keeps the price 1 from the second import, not the 5 of the only-new run.
    EXPECT_EQ(SqlFloat(f.db, "SELECT ar FROM cikkszam WHERE cikkazon = 3;", 0), 1);
}

TEST(ItemImport, LongTextsAreCutToTheColumnWidth) {
    TestDataFolder f;
    ASSERT_TRUE(Import(f, "cikkszam;cikkszam_nev\nX;" + QString(60, 'n')));
    // The 60-character name is stored as its first 42 characters, and the import still succeeds.
    EXPECT_EQ(SqlStr(f.db, "SELECT cikkszam_nev FROM cikkszam;", {}), QString(42, 'n'));
}

TEST(ItemImport, HeaderOnlyAndMissingKey) {
    TestDataFolder f;
    const auto empty = Import(f, "cikkszam;ar");
    ASSERT_TRUE(empty);
    // A header with no data lines is a success with both counts 0. The log holds the date line,
    // the counts and an empty list of new items, with blank lines between them.
    EXPECT_EQ(ImportLogLines(*empty, QDate(2011, 1, 5)),
              (QStringList{"2011.01.05", "", "Frissített cikkek száma: 0", "Új cikkek száma: 0", "",
                           "Új cikkek:", ""}));
    // Without a cikkszam column nothing is imported, and one error names the missing column.
    EXPECT_FALSE(Import(f, "kod;ar\nA;1"));
    EXPECT_EQ(f.ui.texts(Kind::Error),
              QStringList{"Nem található cikkszám az állományban. [cikkszam]"});
}

TEST(ItemImport, AFailingLineRollsTheWholeImportBack) {
    TestDataFolder f;
    AddItem(f.db, 1, "A1", "alma", 100);
    EXPECT_FALSE(Import(f, "cikkszam;ar\nA1;200\nNEW;5\n;7\nLAST;1"));
    EXPECT_EQ(Items(f.db), "1|A1|alma|100||N||");
    ASSERT_EQ(f.ui.texts(Kind::Error).size(), 1);
    EXPECT_EQ(f.ui.texts(Kind::Error)[0],
              "Hiba az import 4. sorában, a cikktörzs nem változott:\r\nhiányzik a cikkszám.");
}

TEST(ItemImport, NewItemsGetTheDefaultVatRateAndEmptyLinesAreSkipped) {
    TestDataFolder f;
    // New items with an empty afakulcs cell take this default.
    f.app.beall.defafakulcs = 18;
    // Spreadsheets end with empty lines and rows of empty cells.
    const auto r = Import(f, "cikkszam;cikkszam_nev;afakulcs\n"
                             "A1;alma;\n"
                             "\n"
                             ";;\n"
                             " ; ;  \n"
                             "B2;körte;5\n"
                             ";;\n");
    // Only A1 and B2 are added: the empty line and the lines of empty or blank cells are skipped
    // without error.
    ASSERT_TRUE(r) << f.ui.texts(Kind::Error).join('|').toStdString();
    EXPECT_EQ(r->added, 2);
    EXPECT_EQ(SqlFloat(f.db, "SELECT afakulcs FROM cikkszam WHERE cikkszam = 'A1';", -1), 18);
    EXPECT_EQ(SqlFloat(f.db, "SELECT afakulcs FROM cikkszam WHERE cikkszam = 'B2';", -1), 5);
    // An existing item keeps its rate when the file leaves it empty.
    ExecSql(f.db, "UPDATE cikkszam SET afakulcs = 27 WHERE cikkszam = 'A1';");
    ASSERT_TRUE(Import(f, "cikkszam;afakulcs\nA1;"));
    EXPECT_EQ(SqlFloat(f.db, "SELECT afakulcs FROM cikkszam WHERE cikkszam = 'A1';", -1), 27);
}

TEST(ItemImport, NumbersAreReadStrictlyInTheWorkstationFormat) {
    TestDataFolder f;
    AddItem(f.db, 1, "A1", "alma", 100);
    ExecSql(f.db, "UPDATE cikkszam SET mert = 2, afakulcs = 27 WHERE cikkazon = 1;");
    // This snapshot is compared after each failing import to show that nothing was written.
    const QString before = Items(f.db);

    struct Bad {
        const char* column;
        const char* value;
        const char* problem;
    };
    const Bad bad[] = {
        {"ar", "=1+2", "\"=1+2\" képlet, nem szám"},
        {"ar", "@SUM(A1)", "képlet, nem szám"},
        {"ar", "1e308", "\"1e308\" nem érvényes szám"},
        {"ar", "1E3", "nem érvényes szám"},
        {"ar", "99999999999999999999999", "túl nagy érték, legfeljebb 999\u00a0999\u00a0999 lehet"},
        {"ar", "1000000000", "túl nagy érték"},
        {"ar", "1.234,50", "\"1.234,50\" nem érvényes szám (a gép számformátuma: 1\u00a0234,5)"},
        {"ar", "12,5,0", "nem érvényes szám"},
        {"ar", "1 23,5", "nem érvényes szám"},
        {"ar", "1234 567", "nem érvényes szám"},
        {"ar", "abc", "\"abc\" nem érvényes szám"},
        {"ar", "12abc", "nem érvényes szám"},
        {"ar", "+5", "nem érvényes szám"},
        {"ar", ",5", "nem érvényes szám"},
        {"ar", "5,", "nem érvényes szám"},
        {"ar", "inf", "nem érvényes szám"},
        {"ar", "-10", "\"-10\": negatív érték nem lehet"},
        {"afakulcs", "-5", "negatív érték nem lehet"},
        {"afakulcs", "101", "túl nagy érték, legfeljebb 100 lehet"},
        {"mert", "2,5", "\"2,5\": csak egész szám lehet"},
        {"mert", "3000000000", "túl nagy érték"},
        {"torolve", "X", "\"X\" nem érvényes, a törlés jele csak I vagy N lehet"},
        {"torolve", "igen", "a törlés jele csak I vagy N lehet"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(std::string(b.column) + " = " + b.value);
        f.ui.clear();
        // The bad value is on the third line, in the fourth field; an item
        // line before it would be written if the import went on.
        const QString sound = QString::fromLatin1(b.column) == "torolve" ? "N" : "1";
        const QString file = QStringLiteral("cikkszam;cikkszam_nev;nincs;%1\n"
                                            "NEW;új;;%2\n"
                                            "A1;alma;;%3\n")
                                 .arg(b.column, sound, QString::fromUtf8(b.value));
        // The bad value is field 4 because the nincs column, though unknown, keeps its place as
        // field 3.
        EXPECT_FALSE(Import(f, file));
        EXPECT_EQ(Items(f.db), before);
        ASSERT_EQ(f.ui.texts(Kind::Error).size(), 1);
        EXPECT_TRUE(f.ui.texts(Kind::Error)[0].startsWith(
            QStringLiteral("Hiba az import 3. sorában, a cikktörzs nem változott:\r\n"
                           "4. mező (%1): ")
                .arg(b.column)))
            << f.ui.texts(Kind::Error)[0].toStdString();
        EXPECT_TRUE(f.ui.texts(Kind::Error)[0].contains(QString::fromUtf8(b.problem)))
            << f.ui.texts(Kind::Error)[0].toStdString();
    }

    struct Good {
        const char* value;
        double price;
    };
    // Accepted forms: blank or no-break-space thousands separators, a decimal comma or dot, and
    // surrounding blanks. -0 is read as 0 and not refused as negative. 999 999 999 is the largest
    // price, one below the refused 1000000000.
    const Good good[] = {{"1 250,5", 1250.5}, {"1\u00a0250,5", 1250.5},
                         {"1250,50", 1250.5}, {"2.5", 2.5},
                         {" 12 ", 12},        {"0", 0},
                         {"-0", 0},           {"999 999 999", 999999999}};
    for (const Good& g : good) {
        SCOPED_TRACE(g.value);
        ASSERT_TRUE(Import(f, QStringLiteral("cikkszam;ar\nA1;%1").arg(QString::fromUtf8(g.value))))
            << f.ui.texts(Kind::Error).join('|').toStdString();
        EXPECT_DOUBLE_EQ(SqlFloat(f.db, "SELECT ar FROM cikkszam WHERE cikkazon = 1;", -1),
                         g.price);
    }
    // A lower-case i for torolve is stored as I.
    ASSERT_TRUE(Import(f, "cikkszam;torolve;mert\nA1;i;3"));
    EXPECT_EQ(SqlStr(f.db, "SELECT torolve FROM cikkszam WHERE cikkazon = 1;", {}), "I");
    EXPECT_EQ(SqlInt(f.db, "SELECT mert FROM cikkszam WHERE cikkazon = 1;", 0), 3);
}

TEST(ItemImport, CodesLongerThanTheColumnAreRefused) {
    TestDataFolder f;
    // Fifteen characters, the longest code accepted.
    const QString fifteen = "ABCDEFGHIJKLMNO";
    ASSERT_TRUE(Import(f, "cikkszam;ar\n" + fifteen + ";5"));
    // Stored and looked up alike: the same code again updates the item.
    const auto again = Import(f, "cikkszam;ar\n" + fifteen + ";6");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->updated, 1);
    EXPECT_EQ(again->added, 0);

    EXPECT_FALSE(Import(f, "cikkszam;ar\nX;1\n" + fifteen + "P;7"));
    EXPECT_EQ(f.ui.texts(Kind::Error).last(),
              "Hiba az import 3. sorában, a cikktörzs nem változott:\r\n1. mező (cikkszam): a "
              "cikkszám legfeljebb 15 karakter lehet, ez 16 karakteres.");
    EXPECT_EQ(SqlInt(f.db, "SELECT COUNT(*) FROM cikkszam;", -1), 1);
    // The single item keeps the price 6 from the second import.
    EXPECT_EQ(SqlFloat(f.db, "SELECT ar FROM cikkszam;", -1), 6);
}

TEST(ItemImport, TheCodeLookupUsesTheIndex) {
    TestDataFolder f;
    // Exact: letter case and blanks count.
    AddItem(f.db, 1, "Ab", "x", 1);
    // The condition takes the code as two bound values, here both the same.
    const QString match = f.db.dialect().exactTextMatch("cikkszam");
    // A change in letter case or a leading or trailing blank finds no row.
    for (const char* other : {"AB", "ab", "Ab ", " Ab"})
        EXPECT_EQ(
            SqlInt(f.db, "SELECT COUNT(*) FROM cikkszam WHERE " + match + ";", -1, {other, other}),
            0)
            << other;
    EXPECT_EQ(SqlInt(f.db, "SELECT COUNT(*) FROM cikkszam WHERE " + match + ";", -1, {"Ab", "Ab"}),
              1);
    // When the test runs against a database server, only the plan check below is skipped.
    if (TestOnServer())
        GTEST_SKIP() << "the planner's choice on a tiny table says nothing; bench/ measures it";
    QStringList plan;
    // SQLite's EXPLAIN QUERY PLAN returns one row per step, with its text in the detail column.
    // The lookup must use an index rather than scan the table.
    QSqlQuery q = f.db.exec(
        "EXPLAIN QUERY PLAN SELECT MIN(cikkazon) FROM cikkszam WHERE " + match + ";", {"A", "A"});
    while (q.next())
        plan << q.value("detail").toString();
    EXPECT_TRUE(plan.join('|').contains("USING INDEX")) << plan.join('|').toStdString();
}

TEST(ItemDownload, StoresTheFileOrKeepsTheOldOne) {
    TestDataFolder f;
    const QString body = "cikkszam;ar\nA1;5\n";
    // A complete response whose Content-Length matches the body, so the client reads exactly the
    // CSV text.
    TinyHttpServer ok("HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\nContent-Length: " +
                      QByteArray::number(body.toUtf8().size()) + "\r\nConnection: close\r\n\r\n" +
                      body.toUtf8());
    const QString file = QDir(f.folder()).filePath("letoltott.csv");
    // The body is written to the file, and the server saw a GET for the given path.
    ASSERT_TRUE(DownloadFile(f.app, ok.url("/cikk.csv"), file));
    EXPECT_TRUE(ok.request.startsWith("GET /cikk.csv HTTP/1.1"));
    EXPECT_EQ(ReadAll(file), body.toUtf8());

    TinyHttpServer missing(
        "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // A 404 fails the download and leaves the file from the first download in place.
    EXPECT_FALSE(DownloadFile(f.app, missing.url("/nincs.csv"), file));
    EXPECT_EQ(ReadAll(file), body.toUtf8());
    // Only http and https URLs are taken; a file: URL is refused.
    EXPECT_FALSE(DownloadFile(f.app, QUrl("file:///etc/passwd"), file));
    // A target inside a folder that does not exist fails when the file is created.
    EXPECT_FALSE(DownloadFile(f.app, ok.url("/x"), QDir(f.folder()).filePath("nincs/mappa/x.csv")));
    const QStringList errors = f.ui.texts(Kind::Error);
    // Each failed call gives one error, in call order: the 404, the scheme, then the file
    // creation.
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[0].startsWith("Hiba letöltés közben: Kiszolgáló nem elérhető, vagy\r\n"
                                     "speciális proxibeállítások szükségesek\r\n"));
    EXPECT_EQ(errors[1], "A file linkje csak http:// vagy https:// cím lehet.");
    EXPECT_EQ(errors[2], "File létrehozási hiba");
}

// The NTAK mapping travels in optional columns; the codes may be written in
// any case, and a line that leaves its item with a bad mapping fails the file.
TEST(ItemImport, NtakColumnsAreImportedAndCheckedAsAWhole) {
    TestDataFolder f;
    AddItem(f.db, 1, "A1", "alma", 100);
    // A1 gets a mapping written in mixed case with no unit. P1 is new and gets a unit and a
    // quantity written with a decimal comma.
    ASSERT_TRUE(Import(f, "cikkszam;ntakfokat;ntakalkat;ntakegyseg;ntakmennyiseg\n"
                          "A1;etel;Desszert;;\n"
                          "P1;ALKOHOLOSITAL;PARLAT;liter;0,04"));
    // Reads an item's mapping as main/sub/unit, with a missing unit shown as an empty string.
    auto mapping = [&f](const char* code) {
        return SqlStr(f.db,
                      QStringLiteral("SELECT ntakfokat || '/' || ntakalkat || '/' || "
                                     "COALESCE(ntakegyseg, '') FROM cikkszam WHERE cikkszam = ?;"),
                      {}, {QString::fromLatin1(code)});
    };
    // The codes are stored upper-cased.
    EXPECT_EQ(mapping("A1"), "ETEL/DESSZERT/");
    EXPECT_EQ(mapping("P1"), "ALKOHOLOSITAL/PARLAT/LITER");
    // "0,04" is read with the decimal comma as 0.04.
    EXPECT_DOUBLE_EQ(
        f.db.value(QStringLiteral("SELECT ntakmennyiseg FROM cikkszam WHERE cikkszam = 'P1';"))
            .toDouble(),
        0.04);

    struct Case {
        const char* file;
        const char* error;
    } cases[] = {
        // Only the subcategory changes, to one of another main category.
        {"cikkszam;ntakalkat\nA1;SOR",
         "Hiba az import 2. sorában, a cikktörzs nem változott:\r\nNTAK besorolás: A(z) SOR "
         "alkategória nem tartozik a(z) ETEL főkategóriához."},
        {"cikkszam;ntakfokat;ntakalkat\nA1;ETEL;LEVES\nB1;ITAL;SOR",
         "Hiba az import 3. sorában, a cikktörzs nem változott:\r\nNTAK besorolás: Ismeretlen "
         "NTAK főkategória: ITAL"},
        {"cikkszam;ntakegyseg\nA1;DECI",
         "Hiba az import 2. sorában, a cikktörzs nem változott:\r\nNTAK besorolás: Ismeretlen "
         "NTAK mértékegység: DECI"},
    };
    for (const Case& c : cases) {
        f.ui.clear();
        EXPECT_FALSE(Import(f, c.file)) << c.file;
        ASSERT_EQ(f.ui.texts(Kind::Error).size(), 1) << c.file;
        EXPECT_EQ(f.ui.texts(Kind::Error)[0], QString::fromUtf8(c.error));
        EXPECT_EQ(mapping("A1"), "ETEL/DESSZERT/") << c.file;
        EXPECT_EQ(SqlInt(f.db, "SELECT COUNT(*) FROM cikkszam WHERE cikkszam = 'B1';", -1), 0);
    }
}
