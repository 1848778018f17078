#include "TestDataFolder.h"
#include "ToolsTestUtil.h"
#include "tools/ItemImport.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using Kind = ScriptedDialogs::Kind;

namespace {

std::optional<ImportResult> Import(TestDataFolder& f, const QString& text, bool onlyNew = false) {
    const QStringList lines = text.split('\n');
    auto columns = ImportColumnsOfHeader(lines.first());
    return ImportItems(f.app, lines, columns, onlyNew, NoProgress());
}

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
    explicit TinyHttpServer(QByteArray response) : response_(std::move(response)) {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                request += s->readAll();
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
    QByteArray request;

private:
    QByteArray response_;
};

} // namespace

TEST(ItemImport, HeaderGivesTheTickListWithFieldNumbers) {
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
    EXPECT_EQ(r->newItems,
              (QStringList{"a1;kis alma", "A1;alma szóközzel", "B'2;it's \"quoted\""}));
    EXPECT_EQ(Items(f.db), "3|A1|alma|1250.5|2|N||\n"
                           "4|a1|kis alma|2.5|3|N|0|I\n"
                           "5|A1|alma szóközzel|7||N|0|I\n"
                           "6|B'2|it's \"quoted\"|12.5|4|N|0|I");
    EXPECT_TRUE(f.ui.messages().empty());

    // The same file again: every line whose code is stored counts as updated.
    const auto again = Import(f, "cikkszam;ar\nA1;1\nB'2;2");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->updated, 2);
    EXPECT_EQ(again->added, 0);
    // Only new lines: stored codes are left alone.
    const auto onlyNew = Import(f, "cikkszam;ar\nA1;5\nC3;6", true);
    ASSERT_TRUE(onlyNew);
    EXPECT_EQ(onlyNew->updated, 0);
    EXPECT_EQ(onlyNew->added, 1);
    EXPECT_EQ(SqlFloat(f.db, "SELECT ar FROM cikkszam WHERE cikkazon = 3;", 0), 1);
}

TEST(ItemImport, LongTextsAreCutToTheColumnWidth) {
    TestDataFolder f;
    ASSERT_TRUE(Import(f, "cikkszam;cikkszam_nev\nX;" + QString(60, 'n')));
    EXPECT_EQ(SqlStr(f.db, "SELECT cikkszam_nev FROM cikkszam;", {}), QString(42, 'n'));
}

TEST(ItemImport, HeaderOnlyAndMissingKey) {
    TestDataFolder f;
    const auto empty = Import(f, "cikkszam;ar");
    ASSERT_TRUE(empty);
    EXPECT_EQ(ImportLogLines(*empty, QDate(2011, 1, 5)),
              (QStringList{"2011.01.05", "", "Frissített cikkek száma: 0", "Új cikkek száma: 0", "",
                           "Új cikkek:", ""}));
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

TEST(ItemDownload, StoresTheFileOrKeepsTheOldOne) {
    TestDataFolder f;
    const QString body = "cikkszam;ar\nA1;5\n";
    TinyHttpServer ok("HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\nContent-Length: " +
                      QByteArray::number(body.toUtf8().size()) + "\r\nConnection: close\r\n\r\n" +
                      body.toUtf8());
    const QString file = QDir(f.folder()).filePath("letoltott.csv");
    ASSERT_TRUE(DownloadFile(f.app, ok.url("/cikk.csv"), file));
    EXPECT_TRUE(ok.request.startsWith("GET /cikk.csv HTTP/1.1"));
    EXPECT_EQ(ReadAll(file), body.toUtf8());

    TinyHttpServer missing(
        "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_FALSE(DownloadFile(f.app, missing.url("/nincs.csv"), file));
    EXPECT_EQ(ReadAll(file), body.toUtf8());
    EXPECT_FALSE(DownloadFile(f.app, QUrl("file:///etc/passwd"), file));
    EXPECT_FALSE(DownloadFile(f.app, ok.url("/x"), QDir(f.folder()).filePath("nincs/mappa/x.csv")));
    const QStringList errors = f.ui.texts(Kind::Error);
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[0].startsWith("Hiba letöltés közben: Kiszolgáló nem elérhető, vagy\r\n"
                                     "speciális proxibeállítások szükségesek\r\n"));
    EXPECT_EQ(errors[1], "A file linkje csak http:// vagy https:// cím lehet.");
    EXPECT_EQ(errors[2], "File létrehozási hiba");
}
